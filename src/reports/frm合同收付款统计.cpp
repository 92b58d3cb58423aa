/*
 * Runs plan statistics for one department and a range of plan dates, putting receipt plans on the
 * first tab's grid and payment plans on the second. Form_Activate loads the department tree once,
 * and each change of selection is checked against the 合同管理 right before 部门 names the choice.
 * Command1_Click runs runStatistics for the current tab, and a finished run records its department
 * and dates in Runs. Command2_Click exports the current tab's grid, and its workbook header reads
 * that grid's Runs entry rather than the current boxes.
 */
#include "reports/frm合同收付款统计.h"

#include "common/departmenttree.h"
#include "common/errors.h"
#include "grid/flexgrid.h"
#include "grid/windowhelpers.h"
#include "platform/prompt.h"
#include "platform/showprogress.h"
#include "reports/reportqueries.h"
#include "reports/reportwindow.h"
#include "shell/childactivation.h"
#include "shell/childwindows.h"
#include "reports/reportworkbook.h"
#include "shell/signin.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using grid::FlexGrid;
using reports::named;

namespace {

// Cols() is only known once the format string has set the columns, so the header alignment loop
// must come after setFormatString. setRows(1) leaves only the header row.
FlexGrid *newStatisticsGrid(QWidget *owner, const QString &name, const QString &format)
{
    auto *g = named(new FlexGrid(owner), name);
    g->setFormatString(format);
    g->setFixedRows(1);
    g->setFixedCols(1);
    g->setRows(1);
    for (int c = 0; c < g->Cols(); ++c)
        g->setFixedAlignment(c, 4);
    g->setFont(QFont(QStringLiteral("微软雅黑"), 9));
    return g;
}

} // namespace

frm合同收付款统计::frm合同收付款统计()
{
    setWindowTitle(QStringLiteral("合同收付款统计"));
    setObjectName(QStringLiteral("frm合同收付款统计"));
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    // Read-only because only the tree's selection handlers write the department name here.
    Text1 = named(new QLineEdit(this), QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    TreeView1 = named(new QTreeWidget(this), QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    const QDate today = QDate::currentDate();
    DTPicker1 = reports::newDatePicker(this, QStringLiteral("DTPicker1"), today);
    DTPicker2 = reports::newDatePicker(this, QStringLiteral("DTPicker2"), today);
    Command1 = named(new QPushButton(QStringLiteral("统计"), this), QStringLiteral("Command1"));
    Command2 = named(new QPushButton(QStringLiteral("输出EXCEL"), this), QStringLiteral("Command2"));
    Command3 = named(new QPushButton(QStringLiteral("退出"), this), QStringLiteral("Command3"));
    ProgressBar1 = named(new QProgressBar(this), QStringLiteral("ProgressBar1"));
    // Kept hidden here; the window passes it to WriteReportWorkbook during an export.
    ProgressBar1->hide();

    auto *left = new QWidget(this);
    left->setMaximumWidth(300);
    auto *lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    auto *deptRow = new QHBoxLayout;
    deptRow->addWidget(named(new QLabel(QStringLiteral("部门"), this), QStringLiteral("Label1")));
    deptRow->addWidget(Text1);
    lv->addLayout(deptRow);
    lv->addWidget(TreeView1, 1);
    auto *picture1 = named(new QWidget(left), QStringLiteral("Picture1"));
    auto *pv = new QGridLayout(picture1);
    pv->addWidget(named(new QLabel(QStringLiteral("统计日期(收付款计划日期)"), picture1), QStringLiteral("Label2")), 0, 0, 1, 3);
    pv->addWidget(DTPicker1, 1, 0);
    pv->addWidget(named(new QLabel(QStringLiteral("至"), picture1), QStringLiteral("Label3")), 1, 1);
    pv->addWidget(DTPicker2, 1, 2);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {Command1, Command2, Command3})
        buttons->addWidget(b);
    pv->addLayout(buttons, 2, 0, 1, 3);
    pv->addWidget(ProgressBar1, 3, 0, 1, 3);
    lv->addWidget(picture1);

    SSTab1 = named(new QTabWidget(this), QStringLiteral("SSTab1"));
    MSFlexGrid1 = newStatisticsGrid(this, QStringLiteral("MSFlexGrid1"),
                                    QStringLiteral("<序 |<合同编号    |<合同名称    |<合同类型    |<合同状态    |<合同生效日期    |<合同终止日期    "
                                                   "|>合同金额    |<计划收款日期    |>计划收款金额    |>已收金额    |>应收余额    "));
    MSFlexGrid2 = newStatisticsGrid(this, QStringLiteral("MSFlexGrid2"),
                                    QStringLiteral("<序 |<合同编号    |<合同名称    |<合同类型    |<合同状态    |<合同生效日期    |<合同终止日期    "
                                                   "|>合同金额    |<计划付款日期  |>计划付款金额  |>已付金额    |>应付余额    "));
    SSTab1->addTab(MSFlexGrid1, QStringLiteral("  合同收款统计  "));
    SSTab1->addTab(MSFlexGrid2, QStringLiteral("  合同付款统计  "));

    // The busy panel is in no layout, so it floats over the window; Command1_Click centres it
    // before each run.
    Picture2 = named(new QLabel(QStringLiteral("正在统计，请稍等......"), this), QStringLiteral("Picture2"));
    Picture2->setAlignment(Qt::AlignCenter);
    Picture2->setStyleSheet(QStringLiteral("background: #ffc0c0; color: #c00000; font-weight: bold; border: 1px solid #c00000;"));
    Picture2->resize(300, 60);
    Picture2->hide();

    StatusBar1 = reports::newStatusBar(this, StatusPanels);
    auto *body = new QHBoxLayout;
    body->addWidget(left);
    body->addWidget(SSTab1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 0);
    layout->addLayout(body, 1);
    layout->addWidget(StatusBar1);
    resize(1100, 640);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { close(); });
    // The department chosen is marked, by a click and by the keys alike: the mark follows the choice,
    // also where a choice refused went back to the own department.
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { markChosenDepartment(); });
    connect(TreeView1, &QTreeWidget::itemSelectionChanged, this, [this] {
        TreeView1_SelectionChanged();
        markChosenDepartment();
    });
    // Each activation calls Form_Activate, which maximises the window but reads the tree only
    // until one load has succeeded.
    shell::ChildActivation::watch(this, [this] { Form_Activate(); });
}

void frm合同收付款统计::Form_Activate()
{
    // Opened maximised in its frame, as the other report windows are.
    shell::ChildWindows::maximize(this);
    if (TreeLoaded)
        return;
    try {
        common::DepartmentTreePolicy policy;
        policy.order = common::DepartmentTreePolicy::Order::Code;
        policy.nonRoutineRule = false;
        policy.picture1Below = true;
        // While the tree is filled and the own department preselected, no selection signal reaches
        // TreeView1_SelectionChanged, so loading never reads the right or shows its prompt.
        const QSignalBlocker quiet(TreeView1);
        common::LoadDepartmentTree(TreeView1, shell::Session::signIn().CurrentUserId, policy);
        // When the own department has no node, nothing is selected and 部门 stays empty.
        if (QTreeWidgetItem *own = common::findDepartmentNode(TreeView1, shell::Session::signIn().CurrentDeptCode)) {
            TreeView1->setCurrentItem(own);
            own->setSelected(true);
            Text1->setText(own->text(0));
        }
        TreeLoaded = true; // a tree that could not be read is read again at the next activation
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
}

void frm合同收付款统计::TreeView1_SelectionChanged()
{
    const QList<QTreeWidgetItem *> selected = TreeView1->selectedItems();
    // An empty selection leaves 部门 and the choice as they are.
    if (selected.isEmpty())
        return;
    const shell::SignInContext &s = shell::Session::signIn();
    QTreeWidgetItem *chosen = selected.constFirst();
    // The own department is accepted without reading the right.
    if (common::departmentCodeOf(chosen) == s.CurrentDeptCode) {
        Text1->setText(chosen->text(0)); // the own department, with the right or without
        return;
    }
    // Without the right the statistics are the own department's: the choice goes back to it.
    const auto backToOwn = [this, &s] {
        const QSignalBlocker quiet(TreeView1);
        TreeView1->clearSelection();
        if (QTreeWidgetItem *own = common::findDepartmentNode(TreeView1, s.CurrentDeptCode)) {
            TreeView1->setCurrentItem(own);
            own->setSelected(true);
            Text1->setText(own->text(0));
        }
    };
    bool managed = false;
    try {
        // The right is read again on every change, not kept from an earlier read.
        managed = reports::hasContractManagementRight(s.CurrentDeptCode, s.CurrentPostCode);
    } catch (const std::exception &e) {
        // The right could not be read: the choice goes back to the own department, as without it,
        // before the failure is told; another click reads it again.
        backToOwn();
        common::ErrorNumberMessage(e);
        return;
    }
    if (managed) {
        Text1->setText(chosen->text(0)); // the department the statistics run for
        return;
    }
    backToOwn();
    platform::Prompt::show(QStringLiteral("您没有合同管理权限，只能统计本部门【%1】的合同收付款情况！").arg(s.CurrentDeptName),
                           QStringLiteral("系统提示"), platform::PromptIcon::Information);
}

void frm合同收付款统计::markChosenDepartment()
{
    for (QTreeWidgetItem *node : common::departmentNodes(TreeView1))
        node->setBackground(0, QBrush());
    if (!TreeView1->selectedItems().isEmpty())
        TreeView1->selectedItems().constFirst()->setBackground(0, QColor(0, 192, 192));
}

// Reads the right again on each run, and a failed read throws to Command1_Click's catch. Without
// the right the tree's selection is ignored. With it, the name is the node text after its first
// blank ("0101 财务部" gives "财务部"), and the code comes from codeBeforeBlank.
std::optional<QString> frm合同收付款统计::statisticsDepartment(QString *name)
{
    const shell::SignInContext &s = shell::Session::signIn();
    if (!reports::hasContractManagementRight(s.CurrentDeptCode, s.CurrentPostCode)) {
        if (name)
            *name = s.CurrentDeptName;
        return s.CurrentDeptCode;
    }
    const QList<QTreeWidgetItem *> selected = TreeView1->selectedItems();
    if (selected.isEmpty()) {
        platform::Prompt::show(QStringLiteral("请在部门列表中选择要统计的部门！"), QStringLiteral("系统提示"),
                               platform::PromptIcon::Information);
        return std::nullopt;
    }
    const QString text = selected.constFirst()->text(0);
    if (name)
        *name = text.section(QLatin1Char(' '), 1);
    return reports::codeBeforeBlank(text);
}

bool frm合同收付款统计::runStatistics(bool receipts)
{
    const QDate from = DTPicker1->date();
    const QDate to = DTPicker2->date();
    // A refused range returns false, so Command1_Click shows no 统计完成 and the grid keeps its
    // earlier rows.
    if (reports::refuseReversedRange(QStringLiteral("统计日期"), from, to))
        return false;
    QString deptName;
    // A sign-in without a department of its own (the maintenance sign-in) counts its own, empty,
    // department: the list comes out empty and the run ends as every run does.
    const std::optional<QString> dept = statisticsDepartment(&deptName);
    if (!dept)
        return false;
    FlexGrid *grid = receipts ? MSFlexGrid1 : MSFlexGrid2;
    const std::vector<reports::PlanRow> rows = reports::planStatistics(receipts, *dept, from, to);
    // Merging is switched off while cells are written. Shrinking to the header row first drops
    // every cell of the earlier run. For example, 5 plan rows give 6 rows, with serials 1 to 5.
    grid->setRedraw(false);
    grid->setMergeCells(0);
    grid->setRows(1);
    grid->setRows(int(rows.size()) + 1);
    int r = 0;
    for (const reports::PlanRow &p : rows) {
        ++r;
        // The order follows the twelve columns of the grid's format string, from 序 to the balance.
        const QString cells[] = {QString::number(r), p.number, p.name, p.typeName, p.status, p.effective, p.end,
                                 p.amount, p.planDate, p.planAmount, p.done, p.balance};
        for (int c = 0; c < 12; ++c)
            grid->setTextMatrix(r, c, cells[c]);
    }
    // Merging is set up again only once the cells are filled, on columns 1 to 8: the contract
    // columns and the plan date. The serial and the three amount columns stay unmerged.
    grid->setMergeCells(3);
    for (int c = 1; c <= 8; ++c)
        grid->setMergeCol(c, true);
    grid->setRedraw(true);
    grid::FitGridColumns(*grid, this);
    // Recorded only after a run has filled the grid, so ExportGridToExcel names what the rows were
    // made from.
    Runs[receipts ? 0 : 1] = {deptName, from, to};
    return true;
}

bool frm合同收付款统计::ReceiptPlanStatistics() { return runStatistics(true); }
bool frm合同收付款统计::PaymentPlanStatistics() { return runStatistics(false); }

void frm合同收付款统计::Command1_Click()
{
    // Centres the busy panel from the window's current size before showing it above the tabs.
    Picture2->move((width() - Picture2->width()) / 2, (height() - Picture2->height()) / 2);
    Picture2->show();
    Picture2->raise();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The panel is drawn; a press on 退出 or the frame's × waits until the run is over.
    platform::showProgress();
    bool ok = false;
    try {
        // The tab shown decides which statistics run and which grid they fill.
        ok = SSTab1->currentIndex() == 0 ? ReceiptPlanStatistics() : PaymentPlanStatistics();
    } catch (const std::exception &e) {
        // Nothing of the run before stays under the department and dates now chosen, as the
        // other statistics empty their grid before they read.
        FlexGrid *grid = SSTab1->currentIndex() == 0 ? MSFlexGrid1 : MSFlexGrid2;
        // runStatistics turned redraw off before it threw, so redraw is turned back on here before
        // the grid is emptied.
        grid->setRedraw(true);
        grid->setRows(1);
        Picture2->hide();
        QApplication::restoreOverrideCursor();
        common::ErrorNumberMessage(e);
        return;
    }
    Picture2->hide();
    QApplication::restoreOverrideCursor();
    // A run refused for its dates or its department ends quietly here, because the user was
    // already told.
    if (ok)
        platform::Prompt::show(QStringLiteral("统计完成！"), QStringLiteral("系统提示"), platform::PromptIcon::Information);
}

void frm合同收付款统计::Command2_Click()
{
    FlexGrid *grid = SSTab1->currentIndex() == 0 ? MSFlexGrid1 : MSFlexGrid2;
    // A grid holding only its header row has nothing to export.
    if (grid->Rows() <= 1) {
        platform::Prompt::show(QStringLiteral("列表中没有可以输出的数据！"), QStringLiteral("系统提示"), platform::PromptIcon::Information);
        return;
    }
    ExportGridToExcel(SSTab1->currentIndex() == 0 ? QStringLiteral("合同收款情况统计") : QStringLiteral("合同付款情况统计"), grid);
}

void frm合同收付款统计::ExportGridToExcel(const QString &reportName, FlexGrid *grid)
{
    // The file name offered is the report name, an underscore, and today's date as yyyyMMdd.
    const QString chosen = reports::chooseReportFile(
        this, reportName + QLatin1Char('_') + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    // An empty answer means the dialog was cancelled.
    if (chosen.isEmpty()) {
        platform::Prompt::show(QStringLiteral("您取消了导出操作！"), QStringLiteral("系统提示"), platform::PromptIcon::Information);
        return;
    }
    // The rows in the grid are those of its own last run.
    const StatisticsRun &run = Runs[grid == MSFlexGrid1 ? 0 : 1];
    reports::ReportWorkbookSettings s;
    s.sheetName = reportName;
    s.title = reportName;
    s.columns = 12;
    s.row3Left = QStringLiteral(" 部门：") + run.deptName;
    s.row3Right = QStringLiteral("统计日期范围：%1 至 %2 ")
                      .arg(run.from.toString(QStringLiteral("yyyy-MM-dd")), run.to.toString(QStringLiteral("yyyy-MM-dd")));
    // Column indexes follow the grid: 7, 9, 10 and 11 hold the amounts, while the contract number
    // and the three date columns are passed as text columns.
    s.numberColumns = {7, 9, 10, 11};
    s.textColumns = {1, 5, 6, 8};
    reports::WriteReportWorkbook(*grid, chosen, s, ProgressBar1);
}
