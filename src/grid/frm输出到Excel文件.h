#pragma once
// The earlier form of the export window. No window opens it: nothing sets its grid, fills its
// chooser or calls its export.
#include "shell/singleinstance.h"

#include <QDialog>
#include <QPointer>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace grid {
class FlexGrid;
}

// No Q_OBJECT: moc (Qt 6.4) cannot read class names written in Chinese; the window needs no signals
// of its own, its buttons are connected to member functions.
class frm输出到Excel文件 : public QDialog, public shell::SingleInstance<frm输出到Excel文件> {
public:
    explicit frm输出到Excel文件(QWidget *parent = nullptr);

    // Writes every column of the grid into the worksheet named in Text1(2) of the workbook named
    // in Text1(0), titles from Text1(1) and Text1(3). False when nothing was written.
    bool To_Execl(grid::FlexGrid *grid, const QString &title, const QString &sheetName);

    QPointer<grid::FlexGrid> SourceGrid;
    QString Tag;

    std::array<QLineEdit *, 4> Text1{};
    std::array<QLabel *, 4> Label1{};
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    grid::FlexGrid *Grid1 = nullptr;
    QCheckBox *Check1 = nullptr;

private:
    void Command1_Click();
    void Command2_Click();
};
