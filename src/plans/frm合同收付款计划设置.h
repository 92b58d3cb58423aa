#pragma once
// frm合同收付款计划设置: the receipt or payment plan of one contract, a modal dialog. The stored
// category of the contract's type chooses the plan (合同收款计划表 or 合同付款计划表; the opener's
// table value only where the type has none, the caption only shows it); the Tag "查看" makes it
// read-only, and so does a state in which the ledger's life table lets no plan change. Save, clear
// and delete are ledger commands that read the contract and its lines again and refuse in the
// ledger's words. Rows are edited in the grid and stored by 计划保存 (one transaction, the stored
// plan then equals the grid); the panel Picture1 generates a plan by one of five rules into the
// grid, which 计划保存 stores.
#include <functional>
#include "plans/plangenerators.h"
#include "ledger/plans.h"
#include "shell/plansopener.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace grid {
class FlexGrid;
class RowWork;
}

class frm合同收付款计划设置 : public QDialog {
public:
    explicit frm合同收付款计划设置(QWidget *parent = nullptr);
    static void registerOpener();
    // The opener's presets.
    void apply(const shell::PlanDialogRequest &request);

    void Form_Activate();
    // The stored plan into the grid, the editor on its last line (an empty plan: a line to add).
    // When it cannot be read the grid stays as it was and the dialog writes nothing more (reopened,
    // it reads again); `stored` names the save just written, told with the failure. False when it
    // could not be read.
    bool LoadPlanGrid(const QString &stored = {});
    void ClearPlanEditor();
    void Command1_Click(); // 计划确定
    void Command2_Click(); // 新增计划 / 取消新增
    void Command3_Click(); // 计划删除
    void Command4_Click(); // 关闭
    void Command8_Click(); // 计划保存
    void Command9_Click(); // 清空计划
    void MSFlexGrid1_Click();

    // The generator panel.
    void Command5_Click(); // 自动生成计划
    void Command6_Click(); // 生成计划
    void Command7_Click(); // 取消
    void Option4_Click(int index);
    void Option1_Click(int index);
    void LoadControlNodes();
    bool 每次相同金额();
    bool 按周期生成计划();
    bool 按长期合同();
    bool 按比例生成计划();
    bool 按节点生成计划();

    QString Tag;
    QString PlanTableName;
    QList<QDate> ControlNodeDates;

    QLabel *Label1 = nullptr, *Label8 = nullptr;
    std::array<QLabel *, 3> Label13{};
    QLabel *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr;
    grid::FlexGrid *MSFlexGrid1 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QDateEdit *DTPicker1 = nullptr;
    QLineEdit *Text1 = nullptr, *Text2 = nullptr;
    QPlainTextEdit *Text3 = nullptr;
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr,
                *Command5 = nullptr, *Command8 = nullptr, *Command9 = nullptr;

    QFrame *Picture1 = nullptr;
    QLineEdit *Text8 = nullptr, *Text4 = nullptr, *Text10 = nullptr, *Text9 = nullptr, *Text6 = nullptr,
              *Text5 = nullptr;
    QPlainTextEdit *Text7 = nullptr;
    QDateEdit *DTPicker2 = nullptr, *DTPicker3 = nullptr, *DTPicker4 = nullptr;
    QGroupBox *Frame3 = nullptr, *frame4 = nullptr, *Frame2 = nullptr, *Frame5 = nullptr;
    std::array<QRadioButton *, 4> Option4{};
    std::array<QRadioButton *, 8> Option1{}; // 0..3 in Frame2, 5..7 in Frame5
    std::array<QLabel *, 5> Label6{};
    QCheckBox *Check1 = nullptr, *Check2 = nullptr;
    QComboBox *Combo1 = nullptr;
    QListWidget *List1 = nullptr;
    QPushButton *Command6 = nullptr, *Command7 = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    QWidget *buildPanel();
    ledger::PlanTable table() const;
    bool receiptMode() const;
    QString kind() const;       // <收款|付款> of the messages
    ledger::ShownPlan shownPlan() const; // the contract as every write is handed it
    bool planRowCurrent() const; // a plan row (not the header, not the total row) is current
    void showRowInEditor(int row); // the row's date, amount, balance and condition in the editor
    void addTotalRow();
    void removeTotalRow();
    QList<ledger::PlanRow> gridRows() const;
    void writeRow(int row, const ledger::PlanRow &r);
    bool writeGenerated(const plans::PlanResult &result);
    void inform(const QString &text);
    void lockEditing();
    // After a write, the ledger is asked again whether the plan may still change: a plan brought
    // to add up (in "签约中", in force) is frozen from then on, and the editing buttons go. That reading failed:
    // the write is told as stored (`stored`, the words said when all goes well) and not read again,
    // the editing buttons go, and false.
    bool lockOnceFrozen(const QString &stored);
    // After a refused save, 计划删除 or 清空计划: the ledger is asked about the contract again. The
    // contract shown gone (or its number another contract's): the dialog says so, keeps its grid and
    // edits nothing more. Otherwise it says why and keeps what was typed (a line changed or deleted
    // elsewhere is named); a plan it opened to mend that adds up now is shown as stored,
    // frozen. A line changed elsewhere: the stored plan is read again with what was typed put back
    // (rereadKeepingTyped).
    void showRefused(const ledger::Refusal &refusal);
    // What the stored rows already refuse, told before a button's question (the command judges
    // again in its write): false when refused, or when the rows could not be read.
    bool allowedBeforeQuestion(const std::function<ledger::Done()> &check);
    // The stored plan read again, each line with its new version, and what was typed here since the
    // last load put back over it cell by cell: a line's cells typed here, the lines added here, the
    // editor's boxes typed in and not yet put into the grid; a line deleted here stays out unless it
    // was changed elsewhere since. The grid so shows the other workstation's change, and the next
    // 计划保存 writes only what was typed. A line another workstation deleted leaves the grid when
    // nothing was typed into it here; one typed into stays, as a line to add again. Gives what the
    // user is told of those lines and how to go on (empty when none); nothing changes when the grid
    // holds a line the dialog did not read.
    QString rereadKeepingTyped();
    void showLines(const QList<ledger::PlanRow> &lines);
    // LoadPlanGrid's reading, the editor left as it is.
    bool showStoredPlan(const QString &stored);
    // After a save that left work in the editor: the editor as it stood, in its mode; in edit mode
    // the stored `line` it works on shown chosen (found by its ID), the work moved with it.
    void keepEditorOver(bool editing, qint64 line);

    QString m_kind; // MSFlexGrid1.Tag
    shell::PlanDialogTable m_table = shell::PlanDialogTable::Payment;
    // The stored lines as the grid was loaded with them, each with its version (minus those deleted
    // since): every write hands them over, so that no line changed elsewhere is written over.
    QList<ledger::PlanRow> m_read;
    // The grid's texts, and as they stood when the grid last showed the stored plan (loaded, saved,
    // cleared, or a row deleted with nothing else typed): what differs is typed work.
    QStringList planGridTexts() const;
    QStringList m_storedGrid;
    int m_contractId = 0;     // the row (合同信息.ID) its opener showed, handed to every write
    bool m_mending = false;   // opened on a plan that may change where it stands until it adds up
    bool m_unread = false;    // the opening could not read the contract: told once, nothing offered
    // Whether m_read is the stored plan as the grid last showed it (false before the first reading
    // and after a reading that failed).
    bool m_linesRead = false;
public:
    // For the opener, as the dialog closes (PlanDialogRequest::linesAtClose).
    void tellLinesAtClose(const shell::PlanDialogRequest &r) const;
private:
    int m_editRow = -1;       // the plan row the editor shows (edit mode)
    // What is typed into the editor for that row, or for a line to add: a key or a press that
    // would show another row in it asks first.
    grid::RowWork *m_editorWork = nullptr;
    bool m_editingLocked = false; // the editing buttons withheld (lockEditing): nothing typed is taken
};
