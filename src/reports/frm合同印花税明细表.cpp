/*
 * Lists contracts' stamp duty for the ticked departments, filtered by declaration state, an
 * optional declaration-date range and the contract type, and lets the user declare the undeclared
 * rows or export the list. The constructor builds the layout and loads the department tree and the
 * type list. Command1_Click checks the filters, builds a filter through stampDutyFilter and lets
 * QueryStampDuty fill the grid and remember each listed contract's row version. Command3_Click
 * sends the rows still showing 申报, with those versions, to be declared, then updates their cells.
 * setBusy and endBusy bracket each long step, and TervaskTicked with TervaskNode keeps a ticked
 * Tervask中心 node as the only tick in the tree.
 */
#include "reports/frm合同印花税明细表.h"

#include "common/departmenttree.h"
#include "common/errors.h"
#include "common/money.h"
#include "grid/flexgrid.h"
#include "ledger/stampduty.h"
#include "platform/focushandover.h"
#include "platform/prompt.h"
#include "platform/showprogress.h"
#include "reports/reportqueries.h"
#include "reports/reportwindow.h"
#include "shell/childactivation.h"
#include "shell/childwindows.h"
#include "reports/reportworkbook.h"
#include "shell/signin.h"

#include <QApplication>
#include <QHash>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>

using grid::FlexGrid;
using platform::PromptIcon;
using reports::named;

namespace {

// The tick handler treats a node whose text contains this as Tervask中心, while Command1_Click
// requires the text after the first blank to equal it exactly.
const QString kTervask = QStringLiteral("Tervask中心");
const QString kTitle = QStringLiteral("系统提示");

// Every information prompt of this window goes out under the same 系统提示 title.
void tell(const QString &text) { platform::Prompt::show(text, kTitle, PromptIcon::Information); }

} // namespace

frm合同印花税明细表::frm合同印花税明细表()
{
    setWindowTitle(QStringLiteral("印花税明细表"));
    setObjectName(QStringLiteral("frm合同印花税明细表"));
    setFont(QFont(QStringLiteral("微软雅黑"), 9));

    auto *heading = named(new QLabel(QStringLiteral("合同印花税"), this), QStringLiteral("Label1_0"));
    heading->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold; font-size: 10.5pt;"));
    Check2 = named(new QCheckBox(QStringLiteral("未申报"), this), QStringLiteral("Check2"));
    Check3 = named(new QCheckBox(QStringLiteral("已申报"), this), QStringLiteral("Check3"));
    // Check4 has no caption; while it is ticked the two date pickers form the declaration-date
    // range used by the filter and printed in the exported header.
    Check4 = named(new QCheckBox(this), QStringLiteral("Check4"));
    const QDate today = QDate::currentDate();
    // The range starts on the first of January of the current year and ends today.
    DTPicker1 = reports::newDatePicker(this, QStringLiteral("DTPicker1"), QDate(today.year(), 1, 1));
    DTPicker2 = reports::newDatePicker(this, QStringLiteral("DTPicker2"), today);
    Combo1 = named(new QComboBox(this), QStringLiteral("Combo1"));
    Combo1->setMinimumContentsLength(16);
    auto *filters = new QHBoxLayout;
    filters->addWidget(heading);
    auto *states = new QVBoxLayout;
    states->addWidget(Check2);
    states->addWidget(Check3);
    filters->addLayout(states);
    filters->addWidget(Check4);
    filters->addWidget(named(new QLabel(QStringLiteral("申报日期范围"), this), QStringLiteral("Label2")));
    filters->addWidget(DTPicker1);
    filters->addWidget(named(new QLabel(QStringLiteral("至"), this), QStringLiteral("Label3")));
    filters->addWidget(DTPicker2);
    filters->addWidget(named(new QLabel(QStringLiteral("合同类型"), this), QStringLiteral("Label4")));
    filters->addWidget(Combo1);
    filters->addStretch();

    auto *left = new QWidget(this);
    left->setFixedWidth(280);
    auto *lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    auto *leftHead = new QHBoxLayout;
    auto *choose = named(new QLabel(QStringLiteral("选择部门"), left), QStringLiteral("Label1_1"));
    choose->setStyleSheet(QStringLiteral("color: maroon;"));
    Check1 = named(new QCheckBox(QStringLiteral("全选"), left), QStringLiteral("Check1"));
    Check1->setStyleSheet(QStringLiteral("color: darkblue;"));
    leftHead->addWidget(choose);
    leftHead->addStretch();
    leftHead->addWidget(Check1);
    lv->addLayout(leftHead);
    TreeView1 = named(new QTreeWidget(left), QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    lv->addWidget(TreeView1, 1);

    auto *gridPanel = named(new QWidget(this), QStringLiteral("Picture3"));
    auto *gv = new QVBoxLayout(gridPanel);
    gv->setContentsMargins(0, 0, 0, 0);
    auto *title = named(new QLabel(QStringLiteral("合同印花税明细表"), gridPanel), QStringLiteral("Label1_2"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: darkblue; font-weight: bold; font-size: 10.5pt;"));
    Label1_3 = named(new QLabel(QStringLiteral("部门"), gridPanel), QStringLiteral("Label1_3"));
    Label1_3->setStyleSheet(QStringLiteral("color: maroon;"));
    Label1_3->hide();
    MSFlexGrid1 = named(new FlexGrid(gridPanel), QStringLiteral("MSFlexGrid1"));
    // The trailing bar adds a fourteenth, untitled column (index 13), which holds each contract's
    // ID and is hidden below.
    MSFlexGrid1->setFormatString(QStringLiteral("^序  |<部门名称  |<合同编号  |<合同名称   |<对方单位  |<合同类型    |>合同金额  "
                                                "|>约定税率(%)|>印花税应税金额  |>印花税率(%)|>印花税金额    |<申报日期    |<操作|"));
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFixedCols(1);
    gv->addWidget(title);
    gv->addWidget(Label1_3);
    gv->addWidget(MSFlexGrid1, 1);
    // This overlay is placed and centred over the grid panel by setBusy each time work starts.
    Picture6 = named(new QLabel(QStringLiteral("正在提取数据，请稍等......"), gridPanel), QStringLiteral("Picture6"));
    Picture6->setAlignment(Qt::AlignCenter);
    Picture6->setStyleSheet(QStringLiteral("background: rgb(255,192,192); color: rgb(192,0,0); font-weight: bold; font-size: 12pt;"));
    Picture6->resize(360, 70);
    Picture6->hide();

    Command1 = named(new QPushButton(QStringLiteral("统计报表"), this), QStringLiteral("Command1"));
    Command3 = named(new QPushButton(QStringLiteral("申报处理"), this), QStringLiteral("Command3"));
    Command4 = named(new QPushButton(QStringLiteral("导出Excel"), this), QStringLiteral("Command4"));
    Command2 = named(new QPushButton(QStringLiteral("退出"), this), QStringLiteral("Command2"));
    ProgressBar1 = named(new QProgressBar(this), QStringLiteral("ProgressBar1"));
    ProgressBar1->hide();
    auto *buttons = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(Command1), static_cast<QWidget *>(Command3), static_cast<QWidget *>(Command4),
                       static_cast<QWidget *>(ProgressBar1)})
        buttons->addWidget(w);
    buttons->addStretch();
    buttons->addWidget(Command2);
    auto *right = new QVBoxLayout;
    right->addWidget(gridPanel, 1);
    right->addLayout(buttons);

    StatusBar1 = reports::newStatusBar(this, StatusPanels);
    auto *body = new QHBoxLayout;
    body->addWidget(left);
    body->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 0);
    layout->addLayout(filters);
    layout->addLayout(body, 1);
    layout->addWidget(StatusBar1);
    resize(1200, 680);

    // Loading.
    Check2->setChecked(true);
    // Only the heading row is shown until a query fills the grid.
    MSFlexGrid1->setRows(1);
    for (int c = 0; c < MSFlexGrid1->Cols(); ++c)
        MSFlexGrid1->setFixedAlignment(c, 4);
    // A width of zero hides the ID column; Command3_Click still reads IDs from it.
    MSFlexGrid1->setColWidth(13, 0);
    // If the department tree fails to load, the exception also skips LoadContractTypes, so the
    // type box stays empty.
    try {
        common::DepartmentTreePolicy policy;
        policy.order = common::DepartmentTreePolicy::Order::CodeLength;
        policy.links = common::DepartmentTreePolicy::ParentLinks::EveryOpen;
        policy.nonRoutineRule = false;
        // The check boxes are what Command1_Click reads to pick the departments.
        policy.checkBoxes = true;
        policy.stripLineBreaks = true;
        policy.expandFirst = true;
        common::LoadDepartmentTree(TreeView1, shell::Session::signIn().CurrentUserId, policy);
        LoadContractTypes();
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { close(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    // Any change to a node, a tick included, reaches the Tervask中心 handling in
    // TreeView1_NodeCheck.
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *node) { TreeView1_NodeCheck(node); });
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] {
        // A click on a data row highlights the row from column 0 to column 12, the visible
        // columns, leaving out the ID column.
        if (MSFlexGrid1->Row() >= 1) {
            MSFlexGrid1->setCol(0);
            MSFlexGrid1->setColSel(12);
        }
    });
    shell::ChildActivation::watch(this, [this] { shell::ChildWindows::maximize(this); });
}

void frm合同印花税明细表::LoadContractTypes()
{
    Combo1->clear();
    // The first entry means no type filter; stampDutyFilter matches its text exactly. Every other
    // entry reads "code name".
    Combo1->addItem(QStringLiteral("全部合同类型"));
    for (const reports::ContractTypeEntry &t : reports::LoadContractTypes())
        Combo1->addItem(t.code + QLatin1Char(' ') + t.name);
    Combo1->setCurrentIndex(0);
}

void frm合同印花税明细表::TreeView1_NodeCheck(QTreeWidgetItem *node)
{
    // Read before followTick, which may pass the tick on to the node's children.
    const bool ticked = node->checkState(0) == Qt::Checked;
    if (node->childCount() > 0)
        common::followTick(node);
    const bool isTervask = node->text(0).contains(kTervask);
    // Ticking Tervask中心 clears every other tick and remembers the node. The re-tick runs under a
    // signal blocker, so this handler does not run again for it.
    if (isTervask && ticked) {
        TervaskTicked = true;
        TervaskNode = node;
        common::setAllTicks(TreeView1, false);
        const QSignalBlocker block(TreeView1);
        node->setCheckState(0, Qt::Checked);
    } else if (isTervask) {
        // Unticking the Tervask中心 node ends the rule that it stands alone.
        TervaskTicked = false;
    } else if (TervaskTicked && TervaskNode) {
        common::setAllTicks(TreeView1, false);
        const QSignalBlocker block(TreeView1);
        TervaskNode->setCheckState(0, Qt::Checked);
    }
}

void frm合同印花税明细表::Check1_Click()
{
    const bool all = Check1->isChecked();
    // With signals blocked, TreeView1_NodeCheck does not run for these changes, so its flag has to
    // be reset by hand below.
    const QSignalBlocker block(TreeView1);
    for (QTreeWidgetItem *node : common::departmentNodes(TreeView1))
        node->setCheckState(0, all && !node->text(0).contains(kTervask) ? Qt::Checked : Qt::Unchecked);
    // No Tervask中心 node is ticked any more.
    TervaskTicked = false;
}

// The override cursor set here is undone by endBusy, so every call must be matched by exactly one
// endBusy on every path, as both buttons do.
void frm合同印花税明细表::setBusy(const QString &text)
{
    for (QPushButton *b : {Command1, Command3, Command4})
        b->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Label1_3->setText(text);
    Label1_3->show();
    QWidget *panel = Picture6->parentWidget();
    // The statistics text shows on the overlay as the data-fetching message; any other text is
    // shown as given.
    Picture6->setText(text == QStringLiteral("正在统计报表,请稍等...") ? QStringLiteral("正在提取数据，请稍等......") : text);
    // The overlay is centred using the panel's size at the moment work starts.
    Picture6->move((panel->width() - Picture6->width()) / 2, (panel->height() - Picture6->height()) / 2);
    Picture6->show();
    Picture6->raise();
    // The panel is drawn; a press on 退出 waits until the work is over.
    platform::showProgress();
}

// This undoes setBusy: it hides both notices, restores the cursor and enables the three buttons
// again.
void frm合同印花税明细表::endBusy()
{
    Label1_3->hide();
    Picture6->hide();
    QApplication::restoreOverrideCursor();
    for (QPushButton *b : {Command1, Command3, Command4})
        b->setEnabled(true);
}

void frm合同印花税明细表::Command1_Click()
{
    // The checks run in order: a declaration state, at least one department, then no Tervask中心
    // mixed with other departments.
    if (!Check2->isChecked() && !Check3->isChecked()) {
        tell(QStringLiteral("请至少够选一个印花税申报结果！"));
        return;
    }
    QStringList departments;
    bool tervask = false;
    bool other = false;
    for (QTreeWidgetItem *node : common::departmentNodes(TreeView1)) {
        if (node->checkState(0) != Qt::Checked)
            continue;
        const QString text = node->text(0);
        (text.section(QLatin1Char(' '), 1) == kTervask ? tervask : other) = true;
        departments << reports::codeBeforeBlank(text);
    }
    if (departments.isEmpty()) {
        tell(QStringLiteral("请勾合同印花税申报部门！"));
        return;
    }
    if (tervask && other) {
        tell(QStringLiteral("Tervask中心合同印花税单独申报，请除去其他的勾选部门！"));
        return;
    }
    // A range is refused only where it plays a part: with only 未申报 ticked it is ignored.
    if (const reports::StampDutyFilter f = stampDutyFilter(departments);
        f.usesDeclaredRange() && reports::refuseReversedRange(QStringLiteral("申报日期"), f.declaredRange->first, f.declaredRange->second))
        return;
    // The buttons are disabled while it works: the focus waits on the grid, not on 退出, and is back
    // on the button pressed afterwards.
    const platform::FocusParked parked({Command1, Command3, Command4}, MSFlexGrid1);
    setBusy(QStringLiteral("正在统计报表,请稍等..."));
    // The grid is cleared before the query, so a query that fails leaves only the heading row.
    MSFlexGrid1->setRows(1);
    try {
        QueryStampDuty(departments);
    } catch (const std::exception &e) {
        endBusy();
        common::ErrorNumberMessage(e);
        return;
    }
    endBusy();
    tell(QStringLiteral("合同印花税统计完成！"));
}


// Everything is read from the widgets as they stand now. The range is set only while Check4 is
// ticked, and the type code stays unset for 全部合同类型.
reports::StampDutyFilter frm合同印花税明细表::stampDutyFilter(const QStringList &departments) const
{
    reports::StampDutyFilter f;
    f.departments = departments;
    f.undeclared = Check2->isChecked();
    f.declared = Check3->isChecked();
    if (Check4->isChecked())
        f.declaredRange = std::pair{DTPicker1->date(), DTPicker2->date()};
    if (Combo1->currentText() != QStringLiteral("全部合同类型"))
        f.typeCode = reports::codeBeforeBlank(Combo1->currentText());
    return f;
}

void frm合同印花税明细表::QueryStampDuty(const QStringList &departments)
{
    // The versions are replaced only after the query returns; Command3_Click sends each ID with
    // the version recorded here.
    const std::vector<reports::StampDutyRow> rows = reports::QueryStampDuty(stampDutyFilter(departments));
    m_listedVersions.clear();
    for (const reports::StampDutyRow &row : rows)
        m_listedVersions.insert(row.id, row.version);

    FlexGrid *g = MSFlexGrid1;
    g->setRedraw(false);
    g->setRows(1);
    // Setting the rows to 1 first drops the old data rows before the new count is set.
    g->setRows(int(rows.size()) + 1);
    common::CentsTotal amount, taxable, duty;
    int r = 0;
    for (const reports::StampDutyRow &row : rows) {
        ++r;
        // The 操作 cell (column 12) reads 申报 when the row has no declaration date and 已申报 otherwise.
        // Command3_Click declares only rows reading 申报.
        const QString cells[] = {QString::number(r), row.department, row.number, row.name, row.counterparty,
                                 row.typeName, row.amount, row.vatRate, row.taxable, row.dutyRate, row.duty,
                                 row.declaredOn, row.declaredOn.isEmpty() ? QStringLiteral("申报") : QStringLiteral("已申报"),
                                 QString::number(row.id)};
        for (int c = 0; c < 14; ++c)
            g->setTextMatrix(r, c, cells[c]);
        // Moving the current cell is how column 12 gets painted blue; the current cell is left on
        // the last data row.
        g->setRow(r);
        g->setCol(12);
        g->setCellForeColor(QColor(0, 0, 255));
        // The amounts are added as text in cents, so "100.10" and "200.25" give a 合计 of "300.35".
        amount.add(row.amount);
        taxable.add(row.taxable);
        duty.add(row.duty);
    }
    // The total row appears only when there are data rows. It cannot be chosen, and its column 12
    // stays empty, so declaring never picks it up.
    if (!rows.empty()) {
        g->setRows(g->Rows() + 1);
        const int t = g->Rows() - 1;
        g->setTextMatrix(t, 1, QStringLiteral("合计"));
        g->setRowChoosable(t, false);
        g->setTextMatrix(t, 6, common::formatNumber(amount.value(), QStringLiteral("0.00")));
        g->setTextMatrix(t, 8, common::formatNumber(taxable.value(), QStringLiteral("0.00")));
        g->setTextMatrix(t, 10, common::formatNumber(duty.value(), QStringLiteral("0.00")));
    }
    // The widths only grow (the hidden ID column stays hidden): every written cell measured once.
    reports::growColumns(*g, this, 13);
    g->setColWidth(13, 0);
    g->setRedraw(true);
}

void frm合同印花税明细表::Command3_Click()
{
    // Nothing listed, nothing to ask about; a post without the right is told before the question.
    if (MSFlexGrid1->Rows() <= 1)
        return;
    try {
        if (const ledger::Done judged = ledger::judgeStampDutyDeclaration(); !judged) {
            platform::Prompt::show(judged.refusal().text, judged.refusal().title, PromptIcon::Information);
            return;
        }
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
        return;
    }
    if (platform::Prompt::show(QStringLiteral("您确定要做印花税申报处理？"), kTitle, PromptIcon::Question,
                               platform::PromptButtons::YesNo)
        != platform::PromptAnswer::Yes)
        return;
    std::vector<ledger::ListedDuty> listed;
    std::vector<int> rows;
    // Rows already reading 已申报, and the total row, are left out.
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        if (MSFlexGrid1->TextMatrix(r, 12) == QStringLiteral("申报")) {
            const qint64 id = MSFlexGrid1->TextMatrix(r, 13).toLongLong();
            // An ID missing from the map gets a default-constructed version.
            listed.push_back({id, m_listedVersions.value(id)});
            // rows runs parallel to listed: index i pairs a grid row with the ID sent for it.
            rows.push_back(r);
        }
    const platform::FocusParked parked({Command1, Command3, Command4}, MSFlexGrid1);
    setBusy(QStringLiteral("正在申报处理,请稍等..."));
    // Each contract is declared under its lock from its stored row: one that left the list since it
    // was shown (voided, suspended ...) is not declared, and is named below.
    std::optional<ledger::Result<ledger::StampDutyDeclaration>> done;
    try {
        done.emplace(ledger::declareStampDuty(listed, QDate::currentDate()));
    } catch (const std::exception &e) {
        endBusy();
        common::ErrorNumberMessage(e);
        return;
    }
    endBusy();
    // On a refusal no cell changes.
    if (!*done) {
        platform::Prompt::show(done->refusal().text, done->refusal().title, PromptIcon::Information);
        return;
    }
    const ledger::StampDutyDeclaration &declared = done->value();
    // Each declared row shows its stored 申报日期 (column 11) beside 已申报.
    MSFlexGrid1->setRedraw(false);
    for (size_t i = 0; i < rows.size(); ++i) {
        // Only IDs found in declaredOn were declared; their stored date goes into column 11.
        const auto date = declared.declaredOn.constFind(listed[i].id);
        if (date == declared.declaredOn.constEnd())
            continue; // not declared: the row stays as it was
        MSFlexGrid1->setTextMatrix(rows[i], 11, *date);
        MSFlexGrid1->setTextMatrix(rows[i], 12, QStringLiteral("已申报"));
    }
    // The widths are measured again because the new dates may be wider than the old cells.
    reports::growColumns(*MSFlexGrid1, this, 13);
    MSFlexGrid1->setRedraw(true);
    if (!declared.skipped.isEmpty())
        tell(QStringLiteral("以下合同没有申报印花税：\n") + declared.skipped.join(QLatin1Char('\n')));
    // stoppedBy holds the database exception. It is rethrown only to read its message, and the
    // completion prompt is not shown.
    if (declared.stoppedBy) {
        // What was declared before the database failed stands and is shown; the rest is not.
        try {
            std::rethrow_exception(declared.stoppedBy);
        } catch (const std::exception &e) {
            common::ErrorCodeMessage(QStringLiteral("已申报的合同（表中“已申报”的行）已经保存，其余的合同没有申报印花税，请重新统计后再申报。"), e);
        }
        return;
    }
    tell(QStringLiteral("印花税申报处理完毕！"));
}

void frm合同印花税明细表::Command4_Click()
{
    if (MSFlexGrid1->Rows() <= 1)
        return;
    // The suggested file name ends with today's date written as eight digits.
    const QString chosen = reports::chooseReportFile(
        this, QStringLiteral("合同印花税明细表_") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    if (chosen.isEmpty()) {
        tell(QStringLiteral("您取消了导出操作！"));
        return;
    }
    ExportStampDutyToExcel(chosen);
}

// The export always shades the last row, which is the 合计 row, since Command4_Click returns on an
// empty grid and any filled grid ends with its total.
void frm合同印花税明细表::ExportStampDutyToExcel(const QString &chosen)
{
    reports::ReportWorkbookSettings s;
    s.sheetName = QStringLiteral("印花税明细");
    s.title = QStringLiteral("合同印花税明细表");
    // Thirteen columns match the visible columns 0 to 12; the ID column, index 13, lies beyond
    // them.
    s.columns = 13;
    s.row2 = QStringLiteral(" 制表单位：") + shell::Session::organisationName();
    s.row3Left = QStringLiteral(" 制表日期：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (Check4->isChecked())
        s.row3Right = QStringLiteral("申报日期范围：%1 至 %2 ")
                          .arg(DTPicker1->date().toString(QStringLiteral("yyyy-MM-dd")),
                               DTPicker2->date().toString(QStringLiteral("yyyy-MM-dd")));
    // Columns 6 to 10 hold the amounts and rates, and column 2 holds the contract number.
    s.numberColumns = {6, 7, 8, 9, 10};
    s.textColumns = {2};
    s.shadeLastRow = true;
    reports::WriteReportWorkbook(*MSFlexGrid1, chosen, s, ProgressBar1);
}
