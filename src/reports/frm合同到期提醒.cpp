#include "reports/frm合同到期提醒.h"

#include "common/errors.h"
#include "grid/flexgrid.h"
#include "ledger/rowversions.h"
#include "platform/prompt.h"
#include "reports/reportqueries.h"
#include "reports/reportwindow.h"
#include "shell/childactivation.h"
#include "shell/childwindows.h"
#include "shell/contractform.h"
#include "shell/signin.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

using grid::FlexGrid;
using reports::named;

namespace {

const QString kDetailFormat = QStringLiteral(
    "^序  |<职能部门名称     |<合同编号              |<合同名称                                          "
    "|<对方单位                                            |<合同类型                                |<起始日期      |<终止日期      ");
const QString kCountFormat = QStringLiteral("^序  |<合同类型名称%1|>合同数量      ").arg(QString(60, QLatin1Char(' ')));


void fillDetail(FlexGrid &grid, const std::vector<reports::ExpiryRow> &rows, const QWidget *host)
{
    grid.setRedraw(false);
    grid.setRows(1);
    grid.setRows(int(rows.size()) + 1);
    int r = 0;
    for (const reports::ExpiryRow &row : rows) {
        ++r;
        const QString cells[] = {QString::number(r), row.department, row.number, row.name,
                                 row.counterparty, row.typeName, row.start, row.end};
        for (int c = 0; c < 8; ++c)
            grid.setTextMatrix(r, c, cells[c]);
        grid.setRowData(r, row.id);
    }
    reports::growColumns(grid, host, grid.Cols());
    grid.setRedraw(true);
}

void fillCounts(FlexGrid &grid, const std::vector<std::pair<QString, int>> &counts)
{
    grid.setRedraw(false);
    grid.setRows(1); // an empty result leaves the header alone
    grid.setRows(int(counts.size()) + 1);
    int r = 0;
    for (const auto &[type, n] : counts) {
        ++r;
        grid.setTextMatrix(r, 0, QString::number(r));
        grid.setTextMatrix(r, 1, type);
        grid.setTextMatrix(r, 2, QString::number(n));
    }
    grid.setRedraw(true);
}

// What a list shows chosen, kept across a reading of the lists: the contract (its ID) in a list of
// contracts, the type in a count list; invalid while no row shows chosen.
QVariant chosenKey(const FlexGrid &g, bool counts)
{
    if (g.Rows() <= 1 || g.Row() < 1)
        return {};
    return counts ? QVariant(g.TextMatrix(g.Row(), 1)) : QVariant(g.RowData(g.Row()));
}

// The row of what was chosen, chosen again where the list holds it, in view.
void chooseAgain(FlexGrid &g, bool counts, const QVariant &key)
{
    if (!key.isValid())
        return;
    for (int r = 1; r < g.Rows(); ++r) {
        if (counts ? g.TextMatrix(r, 1) != key.toString() : g.RowData(r) != key.toLongLong())
            continue;
        g.setRow(r);
        if (counts) {
            g.setCol(0);
            g.setColSel(g.Cols() - 1);
        }
        if (!g.RowIsVisible(r))
            g.setTopRow(r);
        return;
    }
}

FlexGrid *newGrid(QWidget *owner, const QString &name, const QString &format)
{
    auto *g = named(new FlexGrid(owner), name);
    g->setFormatString(format);
    g->setRows(1);
    g->setFixedRows(1);
    g->setFixedCols(1);
    g->setBackColorFixed(QColor(242, 242, 242));
    g->setGridColor(QColor(192, 192, 192));
    g->setSelectionMode(1);
    // A type marked, a contract opened: the row shown chosen, reached by a key as by a click.
    g->setRowsChosenWhole(true);
    return g;
}

} // namespace

Frm合同到期提醒::Frm合同到期提醒()
{
    setWindowTitle(QStringLiteral("合同到期提醒"));
    setObjectName(QStringLiteral("Frm合同到期提醒"));
    SSTab1 = named(new QTabWidget(this), QStringLiteral("SSTab1"));
    MSFlexGrid1 = newGrid(this, QStringLiteral("MSFlexGrid1"), kCountFormat);
    MSFlexGrid2 = newGrid(this, QStringLiteral("MSFlexGrid2"), kDetailFormat);
    MSFlexGrid3 = newGrid(this, QStringLiteral("MSFlexGrid3"), kDetailFormat);
    MSFlexGrid4 = newGrid(this, QStringLiteral("MSFlexGrid4"), kCountFormat);
    Label1 = named(new QLabel(QStringLiteral("收款合同明细"), this), QStringLiteral("Label1"));
    Label2 = named(new QLabel(QStringLiteral("付款合同明细"), this), QStringLiteral("Label2"));
    for (auto [counts, label, detail, caption] :
         {std::tuple{MSFlexGrid1, Label1, MSFlexGrid2, QStringLiteral("  收款合同提醒")},
          std::tuple{MSFlexGrid4, Label2, MSFlexGrid3, QStringLiteral("  付款合同提醒")}}) {
        auto *page = new QWidget(SSTab1);
        auto *v = new QVBoxLayout(page);
        v->addWidget(counts, 1);
        v->addWidget(label);
        v->addWidget(detail, 3);
        SSTab1->addTab(page, caption);
    }

    Check1 = named(new QCheckBox(QStringLiteral("自动提醒"), this), QStringLiteral("Check1"));
    Text1 = named(new QLineEdit(this), QStringLiteral("Text1"));
    Text1->setFont(QFont(QStringLiteral("微软雅黑"), 9));
    Text1->setMaximumWidth(80);
    // Digits only: letters, blanks, signs and Enter never reach the box; pasted text neither.
    Text1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Text1));
    Command3 = named(new QPushButton(QStringLiteral("设置提醒"), this), QStringLiteral("Command3"));
    Command1 = named(new QPushButton(QStringLiteral("输出"), this), QStringLiteral("Command1"));
    Command2 = named(new QPushButton(QStringLiteral("关闭"), this), QStringLiteral("Command2"));
    auto *bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(Check1);
    bar->addWidget(named(new QLabel(QStringLiteral("距今"), this), QStringLiteral("Label3")));
    bar->addWidget(Text1);
    bar->addWidget(named(new QLabel(QStringLiteral("天内到期合同"), this), QStringLiteral("Label4")));
    for (QPushButton *b : {Command3, Command1, Command2})
        bar->addWidget(b);
    bar->addStretch();
    StatusBar1 = reports::newStatusBar(this, StatusPanels);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 0);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(bar);
    layout->addWidget(StatusBar1);
    resize(1000, 640);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { close(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { markType(MSFlexGrid1, MSFlexGrid2); });
    connect(MSFlexGrid4, &FlexGrid::Click, this, [this] { markType(MSFlexGrid4, MSFlexGrid3); });
    connect(MSFlexGrid2, &FlexGrid::MouseDown, this,
            [this](int, int, double x, double y) { ReceivableSortColumns.MouseDown(float(x), float(y)); });
    connect(MSFlexGrid2, &FlexGrid::DblClick, this, [this] {
        ReceivableSortColumns.Sort();
        openContract(MSFlexGrid2);
    });
    // A double click on a heading sorts by its column and opens no contract: it chose none.
    connect(MSFlexGrid2, &FlexGrid::HeadingDblClick, this, [this](int col) {
        if (col >= MSFlexGrid2->FixedCols()) {
            MSFlexGrid2->setRow(MSFlexGrid2->Row()); // the sort takes every row
            MSFlexGrid2->setCol(col);
        }
        ReceivableSortColumns.Sort();
    });
    connect(MSFlexGrid3, &FlexGrid::Click, this, [this] { openContract(MSFlexGrid3); });
    shell::ChildActivation::watch(this, [this] { shell::ChildWindows::maximize(this); });

    setUpGrids();
    try {
        RefreshExpiryLists();
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
}

void Frm合同到期提醒::setUpGrids()
{
    for (FlexGrid *g : {MSFlexGrid2, MSFlexGrid3}) {
        for (int c = 1; c < g->Cols(); ++c)
            g->setFixedAlignment(c, 4);
        g->setMergeCells(3);
        g->setMergeCol(1, true);
    }
    ReceivableSortColumns.Clear();
    ReceivableSortColumns.setGrid(MSFlexGrid2);
    for (int c = 1; c <= MSFlexGrid2->Cols() - 2; ++c)
        ReceivableSortColumns.Add(c, true, 7, 8);
}

void Frm合同到期提醒::RefreshExpiryLists()
{
    const shell::SignInContext &s = shell::Session::signIn();
    const std::optional<QStringList> departments = reports::expiryDepartmentCodes(s.CurrentDeptCode, s.CurrentPostCode);
    const reports::ReminderSetting setting = reports::readReminderSetting(s.CurrentDeptCode, s.CurrentPostCode);
    const QDate today = QDate::currentDate();
    // A stored count beyond the last date gives the last date.
    const QDate cutoff = setting.days > today.daysTo(QDate(9999, 12, 31)) ? QDate(9999, 12, 31) : today.addDays(setting.days);
    // Both lists are read whole before anything shown changes: a reading that fails leaves the
    // setting and both lists as they were, of one reading.
    const reports::ExpiryList receivable = reports::expiryList(QStringLiteral("收款合同"), departments, cutoff);
    const reports::ExpiryList payable = reports::expiryList(QStringLiteral("付款合同"), departments, cutoff);
    m_readSetting = setting;
    Text1->setText(QString::number(setting.days));
    Check1->setChecked(setting.enabled);
    ExpiryCutoffDate = cutoff;
    // Each list keeps the contract or the type shown chosen where it still holds it, and the
    // contracts of the type marked stay marked.
    const std::array<std::pair<FlexGrid *, bool>, 4> lists{std::pair{MSFlexGrid2, false}, std::pair{MSFlexGrid1, true},
                                                          std::pair{MSFlexGrid3, false}, std::pair{MSFlexGrid4, true}};
    std::array<QVariant, 4> chosen;
    for (size_t i = 0; i < lists.size(); ++i)
        chosen[i] = chosenKey(*lists[i].first, lists[i].second);
    fillDetail(*MSFlexGrid2, receivable.rows, this);
    fillCounts(*MSFlexGrid1, receivable.counts);
    fillDetail(*MSFlexGrid3, payable.rows, this);
    fillCounts(*MSFlexGrid4, payable.counts);
    for (size_t i = 0; i < lists.size(); ++i)
        chooseAgain(*lists[i].first, lists[i].second, chosen[i]);
    for (auto [counts, detail] : {std::pair{MSFlexGrid1, MSFlexGrid2}, std::pair{MSFlexGrid4, MSFlexGrid3}}) {
        QString &marked = m_markedType[counts == MSFlexGrid1 ? 0 : 1];
        bool listed = false;
        for (int r = 1; r < counts->Rows() && !listed; ++r)
            listed = counts->TextMatrix(r, 1) == marked;
        if (!listed)
            marked.clear();
        else
            paintType(detail, marked);
    }
}

void Frm合同到期提醒::markType(FlexGrid *counts, FlexGrid *detail)
{
    if (detail->Rows() > 1 && counts->Rows() > 1) {
        const QString type = counts->TextMatrix(counts->Row(), 1);
        m_markedType[counts == MSFlexGrid1 ? 0 : 1] = type;
        paintType(detail, type);
    }
    if (detail->Rows() > 1) {
        detail->setRow(1);
        detail->setCol(1);
    }
    if (counts->Rows() > 1) {
        counts->setCol(0);
        counts->setColSel(counts->Cols() - 1);
    }
}

void Frm合同到期提醒::paintType(FlexGrid *detail, const QString &type)
{
    detail->setRedraw(false);
    const int keepRow = detail->Row();
    const int keepCol = detail->Col();
    const int fill = detail->FillStyle();
    detail->setFillStyle(1);
    for (int r = 1; r < detail->Rows(); ++r) {
        const bool same = detail->TextMatrix(r, 5) == type;
        detail->setRow(r);
        detail->setCol(0);
        detail->setRowSel(r);
        detail->setColSel(detail->Cols() - 1);
        detail->setCellForeColor(same ? QColor(0, 0, 255) : QColor(Qt::black));
        detail->setCellBackColor(same ? QColor(100, 255, 255) : QColor(Qt::white));
    }
    detail->setFillStyle(fill);
    detail->setRow(keepRow);
    detail->setCol(keepCol);
    detail->setRedraw(true);
}

void Frm合同到期提醒::openContract(FlexGrid *detail)
{
    if (detail->Rows() <= 1 || detail->Row() < 1 || detail->TextMatrix(detail->Row(), 1).trimmed().isEmpty())
        return;
    const int r = detail->Row();
    const QString department = detail->TextMatrix(r, 1).trimmed();
    shell::ContractFormRequest request;
    request.mode = QStringLiteral("查看");
    request.deptCode = reports::codeBeforeBlank(department);
    request.deptName = department.section(QLatin1Char(' '), 1);
    request.contractNumber = detail->TextMatrix(r, 2).trimmed();
    request.contractId = int(detail->RowData(r));
    shell::openContractForm(request);
}

void Frm合同到期提醒::Command1_Click()
{
    FlexGrid *source = SSTab1->currentIndex() == 0 ? MSFlexGrid2 : MSFlexGrid3;
    const QString sheet = SSTab1->currentIndex() == 0 ? QStringLiteral("收款到期合同") : QStringLiteral("付款到期合同");
    reports::exportThroughFrmToExcel(source, ExpiryCutoffDate.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("到期合同"),
                                     sheet);
}

void Frm合同到期提醒::Command3_Click()
{
    const QString problem = reports::reminderDaysProblem(Text1->text(), QDate::currentDate());
    if (!problem.isEmpty()) {
        platform::Prompt::show(problem, {}, platform::PromptIcon::Information);
        Text1->setFocus();
        return;
    }
    try {
        const shell::SignInContext &s = shell::Session::signIn();
        // Written when typed here, or when the row does not hold what the boxes show (the post has
        // none yet, or it holds a Null), and never over another workstation's setting of the post.
        const QString days = Text1->text();
        const bool enabled = Check1->isChecked();
        const bool daysTyped = days != QString::number(m_readSetting.days);
        const bool enabledTyped = enabled != m_readSetting.enabled;
        const bool toStore = daysTyped || enabledTyped || !m_readSetting.holdsShown();
        if (toStore
            && !reports::saveReminderSetting(s.CurrentDeptCode, s.CurrentPostCode, days.trimmed().toInt(), enabled, m_readSetting)) {
            // The stored setting, what was typed here put back: read before the refusal, which
            // says it was read again, is told. A reading that fails is told first; the refusal
            // then says nothing of it.
            bool reread = true;
            try {
                RefreshExpiryLists();
            } catch (const std::exception &e) {
                common::ErrorNumberMessage(e);
                reread = false;
            }
            if (daysTyped)
                Text1->setText(days);
            if (enabledTyped)
                Check1->setChecked(enabled);
            platform::Prompt::show(ledger::refusalAfterReading(ledger::rowChangedElsewhereText(QStringLiteral("本岗位的到期提醒设置")), reread),
                                   {}, platform::PromptIcon::Information);
            return;
        }
        if (!toStore) {
            RefreshExpiryLists();
            return;
        }
        // Stored: the setting the boxes show is the post's row as it stands now, what the next
        // 设置提醒 compares with, whether or not the lists by it can be read (one that cannot says
        // so: they stay as they were, of one reading).
        m_readSetting = {.days = days.trimmed().toInt(), .enabled = enabled, .stored = true};
        try {
            RefreshExpiryLists();
        } catch (const std::exception &e) {
            common::StoredNotShownMessage(QStringLiteral("到期提醒设置已保存！"), e);
        }
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
}
