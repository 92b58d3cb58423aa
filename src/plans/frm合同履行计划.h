#pragma once
// frm合同履行计划: the performance plan of one contract, a modal dialog. With the Tag "编辑" it
// edits the control nodes (stage, requirement, due date); with any other Tag it shows the
// completion checks and writes them, with the files of each node in the attachment strip. It works
// on the contract's row its opener showed: a number that holds another contract now, or none,
// shows no node and takes no write.
#include "shell/plansopener.h"

#include "ledger/life.h"
#include "plans/performanceplan.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <array>
#include <functional>

class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace grid {
class FlexGrid;
class RowFollower;
class RowWork;
}

// The attachment strip MSFlexGrid3: one cell per file of the selected node, then the add cell.
struct StripCell {
    enum Kind { Blank, Attachment, Add };
    Kind kind = Blank;
    QString name; // 文件名
    QString path; // the chosen file, or the copy once a stored file was opened
    qint64 id = 0; // stored attachment's ID; 0 for pending files and the add cell
    bool selected = false;
};

class frm合同履行计划 : public QDialog {
public:
    explicit frm合同履行计划(QWidget *parent = nullptr);
    static void registerOpener();
    void apply(const shell::PerformancePlanRequest &request);
    // Whether the nodes and files stored now are the ones the window shows (each node's row and
    // files as last read); false when they cannot be read.
    bool storedAsShown() const;
    // Chooses a file for the add cell (the file dialog; tests put their own in). Empty: cancelled.
    static std::function<QString()> &fileChooser();

    void Form_Activate();
    // "编辑"
    void Command3_Click(); // 新增 / 取消新增
    void Command1_Click(); // 确定
    void Command4_Click(); // 删除
    void Command2_Click(); // 关闭
    void MSFlexGrid1_Click();
    // checks
    void MSFlexGrid2_Click();
    void Command5_Click(); // 确定
    void Command6_Click(); // 退出
    // the strip
    void 附件刷新(qint64 nodeId);
    void 下载文件();
    void rereadStrip(); // the current node's stored files listed again, the pending ones kept
    void MSFlexGrid3_Click(int cell);
    void MSFlexGrid3_DblClick(int cell);
    void Picture2_Click();

    QString Tag;
    std::array<QLineEdit *, 2> Text4{};
    QGroupBox *Frame1 = nullptr, *Frame2 = nullptr, *Frame3 = nullptr, *Frame4 = nullptr, *Frame5 = nullptr;
    grid::FlexGrid *MSFlexGrid1 = nullptr, *MSFlexGrid2 = nullptr;
    QLineEdit *Text1 = nullptr, *Text3 = nullptr, *Text6 = nullptr;
    QPlainTextEdit *Text2 = nullptr, *Text5 = nullptr;
    QDateEdit *DTPicker1 = nullptr;
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr,
                *Command5 = nullptr, *Command6 = nullptr;
    QWidget *Picture1 = nullptr;
    QWidget *editPage = nullptr;
    QWidget *MSFlexGrid3 = nullptr;
    QLabel *Label1_4 = nullptr; // the count label
    QToolButton *Picture2 = nullptr;
    QList<StripCell> Cells;
    int CurrentCell = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void loadEditLayout();
    void loadBrowseLayout();
    void enterAddState();
    void writeNodeRow(int row, qint64 id, const QString &stage, const QString &requirement, const QString &due);
    void stripStartUp();
    void stripReset();
    void stripShow();
    void placeDeleteMark();
    void failed(const std::exception &e);
    // The node of a grid's row as read (its ID in `idCol`), to hand to a write.
    ledger::NodeAsRead nodeAsRead(const grid::FlexGrid &g, int row, int idCol) const;
    // The check grid's row shown from the node as stored now, its version kept.
    void showCheckRow(int row, const plans::ControlNodeRow &n);
    // After a write refused for a node changed elsewhere: the node as stored now when it is still
    // one of the shown contract's nodes (its row then shows it, with its new version), so that the
    // editor can put back over it only what was typed; nullopt when the node or the contract is gone.
    std::optional<plans::ControlNodeRow> nodeChangedElsewhere(const ledger::Refusal &refusal, qint64 id) const;
    // The node editor's row shown as stored now, its new version kept; the editor keeps each field
    // typed here (one that differs from what the row showed) and shows the stored value in the others.
    void showNodeKeepingTyped(int row, const plans::ControlNodeRow &n);
    // Whether the life table refuses the action on the contract's row as stored now (a row gone is
    // left to the commands, which say so at each press).
    bool lifeRefuses(ledger::ContractAction action) const;
    // The node editor offered only while the stored contract's life lets its nodes change: asked
    // as the editor loads and after each refusal (the contract moved on elsewhere meanwhile).
    void offerNodeEditing();
    void lockNodeEditing(); // the editor's buttons withheld, its boxes read-only
    // A node command refused: the refusal, then the editor as the stored contract now allows it.
    void nodeRefused(const ledger::Refusal &refusal);
    // The nodes as stored, in the layout of the window's mode; throws when they cannot be read, the
    // grid then empty and nothing offered.
    void loadNodes();
    // Whether a refusal says the node is gone (deleted on another workstation).
    static bool nodeGone(const ledger::Refusal &refusal);
    // After such a refusal: the nodes as stored, the editor's work for the node that is no more
    // gone with it (the refusal says it was not saved), then the refusal; nodes that cannot be read
    // are shown as none.
    void nodeGoneRefused(const ledger::Refusal &refusal);

    bool m_nodesLocked = false;   // the node editor's buttons withheld (offerNodeEditing)
    bool m_checksOffered = false; // the check's 确定 offered on a row click (the life table)
    int m_contractId = 0; // the row (合同信息.ID) its opener showed, handed to every write
    QHash<qint64, ledger::NodeAsRead> m_versions; // each node (its row and its files) as the grid shows it
    grid::RowFollower *m_nodeShown = nullptr, *m_checkShown = nullptr; // the node each editor shows
    grid::RowWork *m_nodeWork = nullptr, *m_checkWork = nullptr;    // what is typed into each for it
};
