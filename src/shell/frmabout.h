#pragma once
// The About box: the program's name and version, and a button that starts the system-information
// tool of the workstation. A child window of the main window; 确定, Enter and Esc close it.
#include "shell/singleinstance.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace shell {

class frmAbout : public QWidget, public SingleInstance<frmAbout> {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);
    // Opens the box as a child of the main window, centred in it, with a close button only (no
    // minimise or maximise), also when the other child windows are maximised.
    static void showCentred();

    QPushButton *cmdOK = nullptr;
    QPushButton *cmdSysInfo = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblDescription = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// Starts the system-information tool: the program named by "PATH" of
// HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Shared Tools\MSINFO, else MSINFO32.EXE in the folder named
// by "MSINFO" of HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Shared Tools Location. When neither can be
// started: "此时系统信息不可用".
void StartSysInfo();

} // namespace shell
