/*
 * Edits a submitted contract's route in place. Each opening rebuilds the department tree, reads
 * the stored steps into the grid and keeps them as m_shown, the route that every later add, delete
 * or swap is written against. A department picked in the drop-down tree fills Text13, and that
 * change loads the department's posts into Combo5; 添加 takes both. Each change goes through ledger
 * under the contract's lock, and when a change is written or refused, LoadRouteGrid re-reads the
 * stored route. The flowed count given to openFor decides which rows are painted and which changes
 * are refused.
 */
#include "platform/widgetnames.h"
#include "routing/frm合同流转路径修改.h"

#include "common/departmenttree.h"
#include "common/errors.h"
#include "grid/flexgrid.h"
#include "ledger/rowversions.h"
#include "platform/listchoice.h"
#include "platform/prompt.h"
#include "platform/screenunits.h"
#include "platform/windowkeys.h"
#include "routing/routeeditor.h"
#include "routing/routes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <climits>

namespace routing {

using platform::named;
using platform::Prompt;
using platform::PromptIcon;

namespace {

// Background painted on every visible cell of a flowed row.
const QColor kFlowed(200, 190, 250);
// Hidden last grid column: LoadRouteGrid writes each step's id there, but the constructor gives it
// width zero.
const int kIdCol = 7;

} // namespace

Frm合同流转路径修改::Frm合同流转路径修改(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm合同流转路径修改"));
    setWindowTitle(QStringLiteral("合同流转路径修改"));
    auto *v = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    Label21 = named(new QLabel(QStringLiteral("部门"), this), QStringLiteral("Label21"));
    Text13 = named(new QLineEdit(this), QStringLiteral("Text13"));
    Command3 = named(new QToolButton(this), QStringLiteral("Command3"));
    Command3->setArrowType(Qt::DownArrow);
    Label22 = named(new QLabel(QStringLiteral("岗位"), this), QStringLiteral("Label22"));
    Combo5 = named(new QComboBox(this), QStringLiteral("Combo5"));
    Combo5->setEditable(true);
    Check1 = named(new QCheckBox(QStringLiteral("单级流转"), this), QStringLiteral("Check1"));
    // Check1 only displays the route type that showRouteType sets from routeIsParallel; the user
    // cannot change it.
    Check1->setEnabled(false);
    Label23 = named(new QLabel(QStringLiteral("环节序号"), this), QStringLiteral("Label23"));
    Text14 = named(new QLineEdit(this), QStringLiteral("Text14"));
    Text14->setEnabled(false);
    // Check2's state becomes the decision right of the step that 添加 writes.
    Check2 = named(new QCheckBox(QStringLiteral("决策权"), this), QStringLiteral("Check2"));
    auto *dept = new QHBoxLayout;
    dept->setSpacing(0);
    dept->addWidget(Text13, 1);
    dept->addWidget(Command3);
    g->addWidget(Label21, 0, 0);
    g->addLayout(dept, 0, 1);
    g->addWidget(Label22, 0, 2);
    g->addWidget(Combo5, 0, 3);
    g->addWidget(Check1, 1, 0, 1, 2);
    g->addWidget(Label23, 1, 2);
    g->addWidget(Text14, 1, 3);
    g->addWidget(Check2, 1, 4);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    v->addLayout(g);

    MSFlexGrid1 = named(new grid::FlexGrid(this), QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setFormatString(QStringLiteral("^序|<合同编号|<部门|<岗位|<决策权|环节序号|流转方式|"));
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setColWidth(kIdCol, 0);
    // The step the buttons act on is the row shown chosen, reached by a key as by a click.
    MSFlexGrid1->setRowsChosenWhole(true);
    v->addWidget(MSFlexGrid1, 1);

    auto *buttons = new QHBoxLayout;
    Command32[0] = named(new QPushButton(QStringLiteral("↑"), this), QStringLiteral("Command32_0"));
    Command32[1] = named(new QPushButton(QStringLiteral("↓"), this), QStringLiteral("Command32_1"));
    Command6 = named(new QPushButton(QStringLiteral("添加"), this), QStringLiteral("Command6"));
    Command8 = named(new QPushButton(QStringLiteral("删除"), this), QStringLiteral("Command8"));
    for (QPushButton *b : Command32)
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(Command6);
    buttons->addWidget(Command8);
    v->addLayout(buttons);

    // The tree drops down below the department box, over the controls beneath it.
    TreeView1 = named(new QTreeWidget(this), QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->hide();
    resize(760, 460);

    // Every edit of the department text reloads the post list, whether it is typed or set from the
    // tree.
    connect(Text13, &QLineEdit::textChanged, this, [this] { Text13_Change(); });
    connect(Command3, &QToolButton::clicked, this, [this] { Command3_Click(); });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { TreeView1_DblClick(); });
    // Enter takes the department shown chosen as a double click does (none while one is merely
    // framed); Tab stays in the tree.
    platform::installPopupKeys(TreeView1, {.opener = [this] { return static_cast<QWidget *>(Command3); },
                                           .choose = [this] { TreeView1_DblClick(); }, .keepsTab = true});
    connect(MSFlexGrid1, &grid::FlexGrid::Click, this, [this] { MSFlexGrid1_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command32[0], &QPushButton::clicked, this, [this] { Command32_Click(0); });
    connect(Command32[1], &QPushButton::clicked, this, [this] { Command32_Click(1); });
}

void Frm合同流转路径修改::tell(const QString &text)
{
    Prompt::show(text, QString(), PromptIcon::Information);
}

// The flowed count is kept on Text13's dynamic property, so flowedSteps re-reads it on every
// check. Clearing the flag means a bad count is reported once per opening. An already visible
// window gets no new showEvent from show(), so the reload is called directly.
void Frm合同流转路径修改::openFor(const QString &contractNumber, const QString &flowedSteps)
{
    Tag = contractNumber;
    Text13->setProperty("Tag", flowedSteps);
    m_flowedReported = false;
    if (isVisible())
        Form_Activate();
    else
        show();
}

void Frm合同流转路径修改::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only shows requested by the program reload. Spontaneous ones, such as the window system
    // restoring a minimized dialog, keep the grid and the chosen row as they are.
    if (!event->spontaneous())
        Form_Activate();
}

void Frm合同流转路径修改::Form_Activate()
{
    try {
        // The tree is built first, so departments are offered even when the route read fails.
        // LoadRouteGrid tells its own failure, which is why the return here is silent.
        DataToTreeView();
        if (!LoadRouteGrid())
            return;
        if (!showRouteType())
            tell(QStringLiteral("合同【%1】没有流转路径！").arg(Tag));
    } catch (const std::exception &e) {
        // Nothing of a route this window showed before (another contract's, perhaps) stands.
        showNoRoute();
        tell(common::ErrorInfo::from(e).description);
    }
}

bool Frm合同流转路径修改::showRouteType()
{
    // nullopt means no route is stored. true checks 单级流转 and disables both moves; false unchecks
    // it and enables them.
    const std::optional<bool> parallel = routeIsParallel(Tag);
    if (!parallel)
        return false;
    Check1->setChecked(*parallel);
    for (QPushButton *b : Command32)
        b->setEnabled(!*parallel);
    return true;
}

void Frm合同流转路径修改::showNoRoute()
{
    MSFlexGrid1->setRows(1);
    // With m_shown emptied, shownStep finds no step, so 删除 and the moves return at once.
    m_shown = {};
    for (QPushButton *b : {Command6, Command8, Command32[0], Command32[1]})
        b->setEnabled(false);
}

void Frm合同流转路径修改::DataToTreeView()
{
    TreeView1->clear();
    QHash<QString, QTreeWidgetItem *> nodes;
    // A department hangs under its parent only when that parent appeared earlier in the list. An
    // empty or not yet seen parent code makes it a top-level node.
    for (const EditorDepartment &d : editorDepartments()) {
        QTreeWidgetItem *parent = d.parentCode.isEmpty() ? nullptr : nodes.value(d.parentCode);
        auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView1);
        // The node text "code name" is what TreeView1_DblClick copies into Text13.
        node->setText(0, d.code + QLatin1Char(' ') + d.name);
        node->setData(0, common::DepartmentKeyRole, QStringLiteral("B") + d.code);
        nodes.insert(d.code, node);
    }
    TreeView1->expandAll();
}

int Frm合同流转路径修改::flowedSteps()
{
    // Read afresh on each call. Example: "2" makes rows 1 and 2 flowed. "" or "x" fails to parse
    // and gives INT_MAX, so every row counts as flowed; this is told only the first time after
    // each openFor.
    const QString text = Text13->property("Tag").toString().trimmed();
    bool ok = false;
    const int n = text.toInt(&ok);
    if (ok)
        return n;
    if (!m_flowedReported) {
        m_flowedReported = true;
        tell(QStringLiteral("已流转环节数【%1】不是整数，所有环节都按已流转处理！").arg(text));
    }
    return INT_MAX;
}

void Frm合同流转路径修改::fitCell(int row, int col)
{
    const QFontMetrics fm(font());
    // Text width is converted to twips, plus 90 twips of margin. A column only ever widens, so a
    // long value once shown keeps its column wide.
    const int wanted = int(platform::pixelsToTwipsX(fm.horizontalAdvance(MSFlexGrid1->TextMatrix(row, col)))) + 90;
    if (wanted > MSFlexGrid1->ColWidth(col))
        MSFlexGrid1->setColWidth(col, wanted);
}

bool Frm合同流转路径修改::LoadRouteGrid(const QString &stored)
{
    grid::FlexGrid *g = MSFlexGrid1;
    try {
        const std::vector<EditorStep> steps = editorSteps(Tag);
        // The snapshot is taken before any cell is written; later changes are compared with it.
        m_shown = shownRoute(steps);
        const int flowed = flowedSteps();
        // Redraw stays off while rows are added and is turned back on in both the success path and
        // the failure path.
        g->setRedraw(false);
        g->setRows(1);
        for (const EditorStep &s : steps) {
            const int r = g->Rows();
            g->setRows(r + 1);
            g->setRow(r);
            // 序 is the 1-based grid row, not the stored 环节序号, which goes in column 5. An empty
            // department or post name shows the code twice.
            const QStringList cells{QString::number(r),
                                    Tag,
                                    s.deptCode + QLatin1Char(' ') + (s.deptName.isEmpty() ? s.deptCode : s.deptName),
                                    s.postCode + QLatin1Char(' ') + (s.postName.isEmpty() ? s.postCode : s.postName),
                                    s.decides ? QStringLiteral("有") : QStringLiteral("无"),
                                    QString::number(s.order),
                                    s.singleLevel ? QStringLiteral("单级流转") : QStringLiteral("多级流转"),
                                    QString::number(s.id)};
            for (int c = 0; c < cells.size(); ++c)
                g->setTextMatrix(r, c, cells[c]);
            // Only columns 0 to 6 are handled, so the hidden id column is neither fitted nor
            // painted. With flowed = 2, rows 1 and 2 get kFlowed and row 3 does not; with INT_MAX
            // every row does.
            for (int c = 0; c <= 6; ++c) {
                fitCell(r, c);
                if (flowed >= r) {
                    g->setRow(r);
                    g->setCol(c);
                    g->setCellBackColor(kFlowed);
                }
            }
        }
        g->setRedraw(true);
        // The last step ends up chosen. With no steps, Rows() - 1 is 0 and selectRow ignores it.
        selectRow(g->Rows() - 1);
        // 添加 and 删除 are re-enabled here after a showNoRoute; ↑ and ↓ are left to showRouteType.
        Command6->setEnabled(true);
        Command8->setEnabled(true);
        return true;
    } catch (const std::exception &e) {
        g->setRedraw(true);
        // A route not read is not shown: the one shown before (before this window's own change, or
        // another contract's) would have the next change refused as changed elsewhere, or made on
        // steps that are not there. The changes wait for the window to be opened again.
        showNoRoute();
        const QString description = common::ErrorInfo::from(e).description;
        tell(stored.isEmpty() ? description
                              : common::storedNotReadText(stored, QStringLiteral("流转路径")) + QStringLiteral("\r\n") + description);
        return false;
    }
}

const ledger::ShownStep *Frm合同流转路径修改::shownStep(int row) const
{
    // Row 0 is the header. Rows beyond either the snapshot or the grid have no step.
    if (row < 1 || row > int(m_shown.steps.size()) || row >= MSFlexGrid1->Rows())
        return nullptr;
    return &m_shown.steps[size_t(row - 1)];
}

void Frm合同流转路径修改::refused(const ledger::Refusal &refusal, int row)
{
    // The route as stored, read again before the refusal, which says so, stands over it, its type
    // and the moves as it gives them; a reading that fails is told first, and the refusal then
    // says nothing of it.
    bool reread = LoadRouteGrid();
    if (reread) {
        try {
            showRouteType();
        } catch (const std::exception &e) {
            showNoRoute();
            tell(common::ErrorInfo::from(e).description);
            reread = false;
        }
    }
    // The row the change was tried on stays chosen, clamped to the last row when the re-read route
    // is shorter.
    selectRow(qMin(row, MSFlexGrid1->Rows() - 1));
    tell(ledger::refusalAfterReading(refusal.text, reread));
}

void Frm合同流转路径修改::Text13_Change()
{
    Combo5->clear();
    const QString text = Text13->text();
    // A blank department leaves the post list empty.
    if (text.trimmed().isEmpty())
        return;
    try {
        Combo5->addItems(editorPosts(codeOf(text)));
    } catch (const std::exception &e) {
        tell(common::ErrorInfo::from(e).description);
    }
    // No post starts chosen, so 添加 asks for one until it is picked or typed. This also runs after
    // a failed read.
    Combo5->setCurrentIndex(-1);
    Combo5->setEditText(QString());
}

void Frm合同流转路径修改::Command3_Click()
{
    if (TreeView1->isVisible()) {
        TreeView1->hide();
        return;
    }
    const QPoint below = Text13->mapTo(this, QPoint(0, Text13->height()));
    // The tree spans the department box and its button. It is at most 300 pixels tall and stops 8
    // pixels above the dialog's bottom edge.
    TreeView1->setGeometry(below.x(), below.y(), Text13->width() + Command3->width(), qMin(300, height() - below.y() - 8));
    TreeView1->show();
    TreeView1->raise();
}

void Frm合同流转路径修改::TreeView1_DblClick()
{
    // Nothing happens without a chosen node. Otherwise the node's text fills Text13, which reloads
    // the posts through Text13_Change.
    QTreeWidgetItem *node = platform::chosenItem(TreeView1);
    if (!node)
        return;
    Text13->setText(node->text(0));
    TreeView1->hide();
}

void Frm合同流转路径修改::selectRow(int row)
{
    // The header row and rows past the end are ignored; a valid row is chosen across all its
    // columns.
    if (row < 1 || row >= MSFlexGrid1->Rows())
        return;
    MSFlexGrid1->setRow(row);
    MSFlexGrid1->setCol(0);
    MSFlexGrid1->setColSel(MSFlexGrid1->Cols() - 1);
}

void Frm合同流转路径修改::MSFlexGrid1_Click()
{
    selectRow(MSFlexGrid1->Row());
}

bool Frm合同流转路径修改::currentRowFlowed()
{
    // With an unreadable count (INT_MAX), every row counts as flowed.
    return MSFlexGrid1->Row() <= flowedSteps();
}

void Frm合同流转路径修改::Command6_Click()
{
    grid::FlexGrid *g = MSFlexGrid1;
    const QString dept = Text13->text().trimmed();
    const QString post = Combo5->currentText().trimmed();
    if (dept.isEmpty()) {
        tell(QStringLiteral("请选择部门！"));
        return;
    }
    if (post.isEmpty()) {
        tell(QStringLiteral("请选择岗位！"));
        return;
    }
    // Duplicates are judged by post code alone, across every row and whatever the department, so a
    // post already on the route is refused even under another department.
    for (int r = 1; r < g->Rows(); ++r)
        if (codeOf(g->TextMatrix(r, 3)) == codeOf(post)) {
            tell(QStringLiteral("此岗位信息已存在！"));
            return;
        }
    // The step is written under the contract's lock against the route this window shows; the
    // grid then shows the stored route.
    try {
        // The shown route goes with the call, so ledger can refuse when the stored route no longer
        // matches it.
        const auto added = ledger::addRouteStep(Tag, m_shown, codeOf(dept), codeOf(post), Check2->isChecked());
        if (!added) {
            refused(added.refusal(), g->Row());
            return;
        }
    } catch (const std::exception &e) { // nothing written
        tell(common::ErrorInfo::from(e).description);
        return;
    }
    // Success is not announced; the text is told only if this re-read fails.
    LoadRouteGrid(QStringLiteral("流转环节已添加。"));
}

void Frm合同流转路径修改::Command8_Click()
{
    grid::FlexGrid *g = MSFlexGrid1;
    const int r = g->Row();
    const ledger::ShownStep *step = shownStep(r);
    if (!step)
        return;
    // In a serial route flowed steps stay. When m_shown is all at once, a flowed step may still be
    // deleted.
    if (!m_shown.allAtOnce && currentRowFlowed()) {
        tell(QStringLiteral("已经流转不能删除！"));
        return;
    }
    try {
        const auto deleted = ledger::deleteRouteStep(Tag, m_shown, step->id);
        if (!deleted) {
            refused(deleted.refusal(), r);
            return;
        }
    } catch (const std::exception &e) { // nothing written
        tell(common::ErrorInfo::from(e).description);
        return;
    }
    LoadRouteGrid(QStringLiteral("流转环节已删除。"));
    // The same row position stays chosen: deleting row 3 of 3 leaves row 2 chosen.
    selectRow(qMin(r, g->Rows() - 1));
}

void Frm合同流转路径修改::Command32_Click(int index)
{
    grid::FlexGrid *g = MSFlexGrid1;
    const int r = g->Row();
    const ledger::ShownStep *step = shownStep(r);
    if (!step)
        return;
    // A flowed row cannot move in either route type; for a parallel route the buttons are already
    // disabled.
    if (currentRowFlowed()) {
        tell(QStringLiteral("已经流转不能改变环节序号！"));
        return;
    }
    // Rows are neighbours in the grid; the swap writes the two steps' numbers under the
    // contract's lock, against the route this window shows.
    const int steps = g->Rows() - 1;
    int other = 0;
    int target = r;
    // ↑ swaps with the row above unless that row is flowed. Example: with flowed = 2 and r = 3,
    // row 2 is flowed, so target = 3, nothing is written and row 3 stays chosen; r = 5 swaps with
    // row 4. With flowed = 0, row 1 cannot move up either.
    if (index == 0) {
        const int flowed = flowedSteps();
        // The first row not yet passed cannot go higher.
        if (flowed == INT_MAX || r - 1 <= flowed)
            target = flowed == INT_MAX ? steps : flowed + 1;
        else
            other = r - 1;
    } else if (r < steps) {
        // ↓ swaps with the row below. On the last row, other stays 0 and nothing is written.
        other = r + 1;
    }
    if (other > 0) {
        const ledger::ShownStep *neighbour = shownStep(other);
        if (!neighbour)
            return;
        try {
            const auto swapped = ledger::swapRouteSteps(Tag, m_shown, step->id, neighbour->id);
            if (!swapped) {
                refused(swapped.refusal(), r);
                return;
            }
        } catch (const std::exception &e) { // nothing written
            tell(common::ErrorInfo::from(e).description);
            return;
        }
        // The selection follows the moved step to its new row.
        target = other;
    }
    // The grid is re-read even when nothing was swapped. The change text is passed only when a
    // swap was written.
    LoadRouteGrid(other > 0 ? QStringLiteral("环节序号已调整。") : QString());
    selectRow(qMin(target, g->Rows() - 1));
}

} // namespace routing
