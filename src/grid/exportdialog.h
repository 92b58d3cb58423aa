#pragma once
// The grid-to-workbook export dialog. One dialog serves both forms of the export window: the user
// names the file (typed, or chosen with the browse button), edits the titles and the worksheet
// name, and presses the export button; the form says what differs (captions and buttons, the
// layout written, what is checked and what a failure says).
#include <QDialog>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace grid {

class FlexGrid;
class ExportDialog;

struct ExportDialogForm {
    QString objectName;
    QString caption;          // the title bar
    QStringList boxCaptions;  // Label1(i) of Text1(i): the file, the title, the worksheet, [the second title]
    QList<int> boxRows;       // the form row of each box
    bool browseIcon = false;  // the browse button shows a folder picture instead of "..."
    QString browseFilter;
    bool browseErrorsSaid = false; // an error of the browse dialog is reported (else dropped)
    QString startExcel;       // Check1's caption
    QString exportButton;     // Command2
    QString closeButton;      // Command3
    QString hint;             // the status bar's hint; empty: no status bar
    QSize size;
    bool titlesRequired = false; // the title and worksheet boxes must be filled before exporting
    bool failureWithReason = false; // "输出到Execl失败: " followed by what stopped the export
    // Writes the workbook at path from the grid (throws on failure).
    std::function<void(ExportDialog &, FlexGrid &, const QString &path)> write;
};

class ExportDialog : public QDialog {
public:
    ExportDialog(const ExportDialogForm &form, QWidget *parent);

    // Writes the workbook named in Text1(0) from the grid as the form lays it out (the title and
    // sheet arguments are not read: the boxes are). False when nothing was written; lastError()
    // then says why.
    bool To_Execl(FlexGrid *grid, const QString &title, const QString &sheetName);
    QString lastError() const { return m_lastError; }

    QPointer<FlexGrid> SourceGrid;
    QString Tag; // the subtitle of the newer layout; the older layout's marker of column 1

    std::array<QLineEdit *, 4> Text1{}; // Text1(3) only in a form with a second title
    std::array<QLabel *, 4> Label1{};
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    FlexGrid *Grid1 = nullptr;
    QCheckBox *Check1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;

protected:
    void Command1_Click();
    void Command2_Click();

private:
    ExportDialogForm m_form;
    QString m_lastError;
};

} // namespace grid
