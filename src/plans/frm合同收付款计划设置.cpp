#include "plans/frm合同收付款计划设置.h"

#include "common/boxbounds.h"
#include "common/datefield.h"
#include "common/datetext.h"
#include "common/errors.h"
#include "common/money.h"
#include "grid/flexgrid.h"
#include "grid/rowtools.h"
#include "ledger/contractlife.h"
#include "ledger/rowversions.h"
#include "platform/dialogrunner.h"
#include "platform/screenfit.h"
#include "platform/windowkeys.h"
#include "platform/focushandover.h"
#include "platform/prompt.h"
#include "platform/storedtext.h"
#include "platform/typedwork.h"
#include "plans/gridfit.h"
#include "plans/performanceplan.h"
#include "platform/widgetnames.h"
#include "platform/wrappinglabel.h"
#include "shell/signin.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHash>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

using platform::Prompt;
using platform::named;
using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

namespace {

const QString kSystemTitle = QStringLiteral("系统提示");
const QString kTotal = QStringLiteral("合计");
const QString kAdd = QStringLiteral("新增计划");
const QString kCancelAdd = QStringLiteral("取消新增");
const QString kMoney = QStringLiteral("0.00");
constexpr int kIdCol = 6;

QString money(const common::DecimalText &n) { return common::formatNumber(n, kMoney); }

// An amount typed as a whole number ("1,200" is 1200); nullopt for anything else ("12abc").
std::optional<common::DecimalText> typedAmount(const QString &text) { return common::readWholeNumber(text); }

QDate pickerDate(const QDateEdit *p) { return p->date(); }

} // namespace

frm合同收付款计划设置::frm合同收付款计划设置(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm合同收付款计划设置"));
    setWindowTitle(QStringLiteral("收付款计划"));
    buildControls();
    // Loading: the pickers start at today.
    DTPicker1->setDate(QDate::currentDate());
    DTPicker4->setDate(QDate::currentDate());
}

void frm合同收付款计划设置::registerOpener()
{
    shell::setPlanDialogOpener([](const shell::PlanDialogRequest &r) {
        frm合同收付款计划设置 dialog(platform::windowInUse());
        dialog.apply(r);
        dialog.Form_Activate();
        platform::DialogRunner::exec(dialog);
        dialog.tellLinesAtClose(r);
    });
}

void frm合同收付款计划设置::tellLinesAtClose(const shell::PlanDialogRequest &r) const
{
    if (!r.linesAtClose)
        return;
    if (m_unread) {
        // An opening that could not read the contract showed no plan: what is stored now (a line
        // stored elsewhere since the opener read the contract) is not taken as shown.
        r.linesAtClose(m_table, false, {});
        return;
    }
    QHash<QString, QString> lines;
    for (const ledger::PlanRow &line : m_read)
        lines.insert(QString::number(line.id), line.version);
    r.linesAtClose(receiptMode() ? shell::PlanDialogTable::Receipt : shell::PlanDialogTable::Payment, m_linesRead, lines);
}

void frm合同收付款计划设置::apply(const shell::PlanDialogRequest &r)
{
    if (!r.caption.isEmpty())
        setWindowTitle(r.caption);
    m_kind = r.planKind;
    m_table = r.table;
    Tag = r.mode;
    Label1->setText(r.contractNumber);
    Label8->setText(r.contractName);
    // The contract's row the opener shows: every write is handed it. As stored, its type's category
    // picks the plan and the life table says whether the plan may change (the commands read both
    // again when they write); a number that holds another contract now, or none, shows nothing of
    // another contract.
    m_contractId = r.contractId;
    ledger::PlanOpened opened;
    m_unread = false;
    try {
        opened = ledger::planOpened(r.contractNumber, m_contractId);
    } catch (const std::exception &e) {
        // Nothing is offered against a plan the dialog could not read; reopened, it reads again.
        common::ErrorCodeMessage(QString(), e);
        m_unread = true;
    }
    m_mending = opened.planToMend;
    if (opened.table) {
        const bool receipt = opened.table->receipt;
        m_table = receipt ? shell::PlanDialogTable::Receipt : shell::PlanDialogTable::Payment;
        m_kind = opened.table->kind;
        setWindowTitle(receipt ? QStringLiteral("合同收款计划设置") : QStringLiteral("合同付款计划设置"));
    }
    Label13[1]->setText(r.amount);
    Label13[2]->setText(r.openContract ? QStringLiteral("开口合同") : QStringLiteral("闭口合同"));
    if (r.start.isValid())
        DTPicker2->setDate(r.start);
    if (r.end.isValid())
        DTPicker3->setDate(r.end);
    if (r.editingLocked || !opened.refusal.isEmpty() || m_unread)
        lockEditing();
}

void frm合同收付款计划设置::lockEditing()
{
    m_editingLocked = true;
    for (QPushButton *b : {Command1, Command2, Command3, Command5, Command8, Command9})
        b->setEnabled(false);
}

bool frm合同收付款计划设置::lockOnceFrozen(const QString &stored)
{
    try {
        if (!ledger::planOpened(Label1->text(), m_contractId).refusal.isEmpty())
            lockEditing();
        return true;
    } catch (const std::exception &e) {
        // Whether the plan may still change is not known: nothing more is written from here.
        lockEditing();
        common::StoredNotShownMessage(stored, e);
        return false;
    }
}

void frm合同收付款计划设置::showRefused(const ledger::Refusal &refusal)
{
    ledger::PlanOpened now;
    try {
        now = ledger::planOpened(Label1->text(), m_contractId);
    } catch (const std::exception &e) {
        inform(refusal.text);
        common::ErrorCodeMessage(QString(), e);
        return;
    }
    // What the grid holds was typed for the contract the dialog opened on: no other contract's
    // plan is loaded over it, and no press writes it into another contract.
    if (!now.found) {
        // What was typed into the grid is lost with the contract; nothing typed, nothing to tell of.
        inform(planGridTexts() != m_storedGrid ? ledger::shownContractGoneText(Label1->text())
                                               : ledger::shownContractGoneNotice(Label1->text()));
        lockEditing();
        return;
    }
    // A plan that may no longer change (the contract submitted, in signing or in force since, or
    // planned in another window meanwhile so that the plan it was mending adds up): the dialog
    // stands as it opens on such a contract, its editing off, and a plan that moved is shown as
    // stored. Otherwise the stored plan is read again with what was typed put back
    // (rereadKeepingTyped), and the user is told how to go on with the lines deleted elsewhere.
    if (!now.refusal.isEmpty()) {
        // Read again before the refusal, which says so, stands over the plan (a reading that fails
        // is told first, and the refusal then says nothing of it).
        const bool reread = refusal.kind != ledger::Refusal::Kind::Changed || LoadPlanGrid();
        lockEditing();
        inform(ledger::refusalAfterReading(refusal.text, reread));
        return;
    }
    // The amount a closed plan's total is checked against, stored anew since the dialog opened
    // (another workstation, or the record form's amount not saved): shown from now on, and said.
    QString wayOn;
    if (Label13[2]->text() == QStringLiteral("闭口合同")) {
        const QString shown = Label13[1]->text();
        if (const QString stored = money(now.amount); money(common::readLeadingNumber(shown)) != stored) {
            Label13[1]->setText(stored);
            wayOn = ledger::storedAmountDiffersText(shown, stored);
        }
    }
    if (refusal.kind == ledger::Refusal::Kind::Changed) {
        QWidget *inUse = focusWidget();
        try {
            wayOn = rereadKeepingTyped() + wayOn;
        } catch (const std::exception &e) {
            common::ErrorCodeMessage(QString(), e);
        }
        if (inUse)
            inUse->setFocus();
    }
    inform(refusal.text + wayOn);
}

namespace {

// Whether a grid row differs from the line as read: typed here.
bool typedOver(const ledger::PlanRow &row, const ledger::PlanRow &read)
{
    return row.date.trimmed() != read.date.trimmed() || row.amount.trimmed() != read.amount.trimmed()
           || row.balance.trimmed() != read.balance.trimmed() || row.condition != read.condition;
}

} // namespace

QString frm合同收付款计划设置::rereadKeepingTyped()
{
    const QList<ledger::PlanRow> typed = gridRows();
    const QList<ledger::PlanRow> stored = ledger::readPlanLines(table(), Label1->text(), m_contractId);
    QHash<qint64, ledger::PlanRow> before, storedById;
    for (const ledger::PlanRow &r : std::as_const(m_read))
        before.insert(r.id, r);
    for (const ledger::PlanRow &r : stored)
        storedById.insert(r.id, r);
    grid::FlexGrid &g = *MSFlexGrid1;
    const int shownRow = g.Row();
    const int currentRow = planRowCurrent() ? shownRow : -1;
    const bool editing = Command2->text() == kAdd;
    // The editor's boxes, and the line they were filled from: what differs was typed there and
    // not yet put into the grid.
    const QString editor[] = {common::dateText(DTPicker1->date()), Text1->text(), Text2->text(), platform::storedTextOf(Text3)};
    QString filledFrom[4];
    const bool editorOnRow = editing && currentRow > 0 && m_editRow == currentRow;
    bool editorTyped = false;
    if (editorOnRow)
        for (int c = 0; c < 4; ++c) {
            filledFrom[c] = g.TextMatrix(currentRow, 2 + c);
            editorTyped = editorTyped || editor[c] != filledFrom[c];
        }

    // The grid's rows sorted out: the stored lines, what was typed put back over them; the lines
    // added here; the lines another workstation deleted: out of the grid when nothing was typed
    // into them here, else kept as lines to add again. Each grid row's place in the new grid is
    // remembered, so that the row being edited stays current.
    QHash<qint64, int> typedRowOf; // stored line → the grid row holding it
    QList<int> addedRows;          // grid rows (from 1) of lines to add, in grid order
    QStringList dropped, kept;
    for (int i = 0; i < typed.size(); ++i) {
        const ledger::PlanRow &r = typed[i];
        if (r.id <= 0) {
            addedRows << i + 1;
            continue;
        }
        const auto read = before.constFind(r.id);
        if (read == before.constEnd())
            return {}; // not a line read here: left as it is
        if (storedById.contains(r.id)) {
            typedRowOf.insert(r.id, i + 1);
        } else if (typedOver(r, *read) || (editorTyped && i + 1 == currentRow)) {
            kept << QStringLiteral("%1计划【%2】").arg(kind(), read->date);
            addedRows << i + 1;
        } else {
            dropped << QStringLiteral("%1计划【%2】").arg(kind(), read->date);
        }
    }
    QList<ledger::PlanRow> merged;
    int currentAt = -1; // the current row's index in `merged`
    for (const ledger::PlanRow &s : stored) {
        const auto read = before.constFind(s.id);
        const auto here = typedRowOf.constFind(s.id);
        if (read == before.constEnd()) {
            merged << s; // added elsewhere
        } else if (here == typedRowOf.constEnd()) {
            if (s.version != read->version)
                merged << s; // deleted here, changed elsewhere: shown again
        } else {
            const ledger::PlanRow &t = typed[*here - 1];
            ledger::PlanRow m = s;
            const auto typedCell = [](const QString &t, const QString &r, const QString &s) { return t != r ? t : s; };
            m.date = typedCell(t.date, read->date, s.date);
            m.amount = typedCell(t.amount, read->amount, s.amount);
            m.balance = typedCell(t.balance, read->balance, s.balance);
            m.condition = typedCell(t.condition, read->condition, s.condition);
            if (*here == currentRow)
                currentAt = int(merged.size());
            merged << m;
        }
    }
    for (int row : std::as_const(addedRows)) {
        ledger::PlanRow r = typed[row - 1];
        r.id = 0;
        r.version.clear();
        if (row == currentRow)
            currentAt = int(merged.size());
        merged << r;
    }

    m_read = stored;
    m_linesRead = true;
    showLines(stored);
    m_storedGrid = planGridTexts();
    showLines(merged);

    // How the user goes on with the lines deleted elsewhere.
    QString wayOn;
    if (!dropped.isEmpty())
        wayOn += QStringLiteral("\n已重新读取，%1已从计划表中移去，您输入的内容已保留，请核对后再保存。").arg(dropped.join(QStringLiteral("、")));
    if (!kept.isEmpty())
        wayOn += QStringLiteral("\n您修改过的%1仍在计划表中，保存时将作为新的计划添加；如不再需要，请选中该行后按“计划删除”。")
                     .arg(kept.join(QStringLiteral("、")));

    if (!editing || g.Rows() <= 1)
        return wayOn; // the editor keeps the line being added
    g.setRow(currentAt >= 0 ? currentAt + 1 : qMax(qMin(shownRow, g.Rows() - 2), 1));
    MSFlexGrid1_Click();
    if (currentAt < 0 || !editorOnRow)
        return wayOn;
    if (editor[0] != filledFrom[0])
        if (const auto d = common::readDate(editor[0]))
            DTPicker1->setDate(*d);
    if (editor[1] != filledFrom[1])
        Text1->setText(editor[1]);
    if (editor[2] != filledFrom[2])
        Text2->setText(editor[2]);
    if (editor[3] != filledFrom[3])
        platform::showTypedText(Text3, editor[3]);
    return wayOn;
}

void frm合同收付款计划设置::showLines(const QList<ledger::PlanRow> &lines)
{
    grid::FlexGrid &g = *MSFlexGrid1;
    g.setRows(1);
    for (const ledger::PlanRow &r : lines) {
        g.setRows(g.Rows() + 1);
        g.setRow(g.Rows() - 1);
        writeRow(g.Rows() - 1, r);
    }
    addTotalRow();
}

void frm合同收付款计划设置::buildControls()
{
    resize(900, 680);
    auto *top = new QVBoxLayout(this);

    // The contract's number and name as stored, at any length: wrapped within the dialog, the
    // captions beside them on their first line.
    auto *header = new QHBoxLayout;
    auto caption = [this, header](QLabel *l) {
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        header->addWidget(l);
        return l;
    };
    caption(new QLabel(QStringLiteral("合同编号："), this));
    Label1 = named(caption(new platform::WrappingLabel(this)), QStringLiteral("Label1"));
    caption(new QLabel(QStringLiteral("合同名称："), this));
    Label8 = named(caption(new platform::WrappingLabel(this)), QStringLiteral("Label8"));
    header->addStretch();
    Label13[0] = named(caption(new QLabel(QStringLiteral("合同金额："), this)), QStringLiteral("Label13_0"));
    Label13[1] = named(caption(new QLabel(kMoney, this)), QStringLiteral("Label13_1"));
    Label13[2] = named(caption(new QLabel(QStringLiteral("闭口合同"), this)), QStringLiteral("Label13_2"));
    top->addLayout(header);

    MSFlexGrid1 = named(new grid::FlexGrid(this), QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setSelectionMode(1);
    // The editor shows the line shown chosen, reached by a key as by a click.
    MSFlexGrid1->setRowsChosenWhole(true);
    top->addWidget(MSFlexGrid1, 1);
    connect(MSFlexGrid1, &grid::FlexGrid::Click, this, [this] { MSFlexGrid1_Click(); });
    // The editor shows the row it works on: a row made current by the keys is shown in it too (what
    // was typed into it for its row is asked about first, m_editorWork).
    connect(MSFlexGrid1, &grid::FlexGrid::RowColChange, this, [this] {
        if (Command2 && Command2->text() == kAdd && planRowCurrent() && MSFlexGrid1->Row() != m_editRow)
            showRowInEditor(MSFlexGrid1->Row());
    });

    Frame1 = named(new QGroupBox(QStringLiteral("付款信息"), this), QStringLiteral("Frame1"));
    auto *editor = new QGridLayout(Frame1);
    Label2 = named(new QLabel(QStringLiteral("付款日期"), Frame1), QStringLiteral("Label2"));
    Label3 = named(new QLabel(QStringLiteral("付款金额"), Frame1), QStringLiteral("Label3"));
    Label4 = named(new QLabel(QStringLiteral("余额"), Frame1), QStringLiteral("Label4"));
    Label5 = named(new QLabel(QStringLiteral("付款条件"), Frame1), QStringLiteral("Label5"));
    DTPicker1 = named(new common::DateField(Frame1), QStringLiteral("DTPicker1"));
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DTPicker1->setCalendarPopup(true);
    Text1 = named(new QLineEdit(Frame1), QStringLiteral("Text1"));
    Text2 = named(new QLineEdit(Frame1), QStringLiteral("Text2"));
    Text1->setAlignment(Qt::AlignRight);
    Text2->setAlignment(Qt::AlignRight);
    Text3 = named(new QPlainTextEdit(Frame1), QStringLiteral("Text3"));
    Text3->setFixedHeight(60);
    // A line's amount, balance and condition take what the plan tables hold (the payment and the
    // receipt plan alike).
    common::boundByColumn(Text1, QStringLiteral("合同付款计划表"), QStringLiteral("付款金额"));
    common::boundByColumn(Text2, QStringLiteral("合同付款计划表"), QStringLiteral("余额"));
    common::boundByColumn(Text3, QStringLiteral("合同付款计划表"), QStringLiteral("付款条件"));
    Text3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->addWidget(Label2, 0, 0);
    editor->addWidget(DTPicker1, 0, 1);
    editor->addWidget(Label3, 0, 2);
    editor->addWidget(Text1, 0, 3);
    editor->addWidget(Label4, 0, 4);
    editor->addWidget(Text2, 0, 5);
    editor->addWidget(Label5, 1, 0);
    editor->addWidget(Text3, 1, 1, 1, 5);
    top->addWidget(Frame1);
    // The 余额 box follows the amount while it is typed.
    connect(Text1, &QLineEdit::textChanged, this, [this](const QString &t) { Text2->setText(t); });

    auto *buttons = new QHBoxLayout;
    auto button = [this, buttons](const QString &text, const QString &name) {
        auto *b = named(new QPushButton(text, this), name);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    Command2 = button(kAdd, QStringLiteral("Command2"));
    Command1 = button(QStringLiteral("计划确定"), QStringLiteral("Command1"));
    Command3 = button(QStringLiteral("计划删除"), QStringLiteral("Command3"));
    Command5 = button(QStringLiteral("自动生成计划"), QStringLiteral("Command5"));
    Command8 = button(QStringLiteral("计划保存"), QStringLiteral("Command8"));
    Command9 = button(QStringLiteral("清空计划"), QStringLiteral("Command9"));
    buttons->addStretch();
    Command4 = button(QStringLiteral("关闭"), QStringLiteral("Command4"));
    top->addLayout(buttons);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    // 新增计划 empties the editor, 取消新增 shows the current line in it: what it holds is asked about first.
    connect(Command2, &QPushButton::clicked, this, [this] {
        if (m_editorWork->mayReplace())
            Command2_Click();
    });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    m_editorWork = new grid::RowWork(MSFlexGrid1, platform::TypedWork({DTPicker1, Text1, Text2, Text3}),
                                     [this] { return platform::untakenWorkQuestion(Frame1->title()); },
                                     kSystemTitle);
    m_editorWork->setOffered([this] { return !m_editingLocked; });

    buildPanel();
}

QWidget *frm合同收付款计划设置::buildPanel()
{
    Picture1 = named(new QFrame(this), QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::Box);
    Picture1->setAutoFillBackground(true);
    Picture1->resize(640, 560);
    Picture1->hide();
    // The panel's controls on a page that scrolls when the dialog leaves the panel less room.
    auto *page = named(new QWidget(Picture1), QStringLiteral("Picture1_page"));
    auto *v = new QVBoxLayout(page);

    auto *totals = new QGridLayout;
    Text8 = named(new QLineEdit(QStringLiteral("0"), Picture1), QStringLiteral("Text8"));
    Text8->setReadOnly(true);
    Text8->setAlignment(Qt::AlignRight);
    DTPicker2 = named(new common::DateField(QDate::currentDate(), Picture1), QStringLiteral("DTPicker2"));
    DTPicker3 = named(new common::DateField(QDate::currentDate(), Picture1), QStringLiteral("DTPicker3"));
    for (QDateEdit *p : {DTPicker2, DTPicker3}) {
        p->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        p->setCalendarPopup(true);
    }
    totals->addWidget(new QLabel(QStringLiteral("总金额"), Picture1), 0, 0);
    totals->addWidget(Text8, 0, 1);
    totals->addWidget(new QLabel(QStringLiteral("起始"), Picture1), 0, 2);
    totals->addWidget(DTPicker2, 0, 3);
    totals->addWidget(new QLabel(QStringLiteral("终止"), Picture1), 0, 4);
    totals->addWidget(DTPicker3, 0, 5);
    v->addLayout(totals);

    Frame3 = named(new QGroupBox(QStringLiteral("收/付款方式"), Picture1), QStringLiteral("Frame3"));
    auto *f3 = new QGridLayout(Frame3);
    v->addWidget(Frame3, 1);
    auto option = [](QWidget *parent, const QString &text, const QString &name) {
        return named(new QRadioButton(text, parent), name);
    };

    // Rule 0: equal instalments.
    Option4[0] = option(Frame3, QStringLiteral("每次相同金额"), QStringLiteral("Option4_0"));
    Label6[0] = named(new QLabel(QStringLiteral("计划次数"), Frame3), QStringLiteral("Label6_0"));
    Text4 = named(new QLineEdit(QStringLiteral("1"), Frame3), QStringLiteral("Text4"));
    Text4->setAlignment(Qt::AlignCenter);
    Check1 = named(new QCheckBox(QStringLiteral("最后一次收/付款补差"), Frame3), QStringLiteral("Check1"));
    Combo1 = named(new QComboBox(Frame3), QStringLiteral("Combo1"));
    Combo1->addItems({QStringLiteral("元"), QStringLiteral("角"), QStringLiteral("分")});
    Label6[4] = named(new QLabel(QStringLiteral("付款日期"), Frame3), QStringLiteral("Label6_4"));
    Text10 = named(new QLineEdit(QStringLiteral("25"), Frame3), QStringLiteral("Text10"));
    Text10->setAlignment(Qt::AlignCenter);
    Check2 = named(new QCheckBox(QStringLiteral("先做后付"), Frame3), QStringLiteral("Check2"));
    f3->addWidget(Option4[0], 0, 0);
    f3->addWidget(Label6[0], 0, 1);
    f3->addWidget(Text4, 0, 2);
    f3->addWidget(Combo1, 0, 3);
    f3->addWidget(Check1, 0, 4, 1, 2);
    f3->addWidget(Label6[4], 1, 1);
    f3->addWidget(Text10, 1, 2);
    f3->addWidget(Check2, 1, 3);

    // Rule 1: ratios with dates.
    Option4[1] = option(Frame3, QStringLiteral("按比例确定每次金额"), QStringLiteral("Option4_1"));
    frame4 = named(new QGroupBox(QStringLiteral("比例设置"), Frame3), QStringLiteral("frame4"));
    auto *f4 = new QVBoxLayout(frame4);
    Text7 = named(new QPlainTextEdit(frame4), QStringLiteral("Text7"));
    Text7->setFixedHeight(48);
    auto *example = named(new QLabel(QStringLiteral("示例：如果采用09年1月8日为30%，09年4月10日为40%和09年12月18日为30%的方式支付，则输入"
                                                    "30[20090108]/40[20090408]/30[20091218]"),
                                     frame4),
                          QStringLiteral("Label11_0"));
    example->setWordWrap(true);
    f4->addWidget(Text7);
    f4->addWidget(example);
    f3->addWidget(Option4[1], 2, 0);
    f3->addWidget(frame4, 2, 1, 1, 5);

    // Rule 2: by period or by control node.
    Option4[2] = option(Frame3, QStringLiteral("按周期计算次数和金额"), QStringLiteral("Option4_2"));
    Frame2 = named(new QGroupBox(QStringLiteral("周期"), Frame3), QStringLiteral("Frame2"));
    auto *f2 = new QGridLayout(Frame2);
    const QStringList periods{QStringLiteral("按月"), QStringLiteral("按季度"), QStringLiteral("按年"), QStringLiteral("控制节点")};
    for (int i = 0; i < 4; ++i) {
        Option1[size_t(i)] = option(Frame2, periods[i], QStringLiteral("Option1_%1").arg(i));
        f2->addWidget(Option1[size_t(i)], 0, i);
    }
    List1 = named(new QListWidget(Frame2), QStringLiteral("List1"));
    List1->setSelectionMode(QAbstractItemView::MultiSelection);
    List1->setFixedHeight(70);
    Text9 = named(new QLineEdit(Frame2), QStringLiteral("Text9"));
    f2->addWidget(List1, 1, 0, 2, 2);
    f2->addWidget(named(new QLabel(QStringLiteral("请输入所选节点的收付比例"), Frame2), QStringLiteral("Label11_1")), 1, 2, 1, 2);
    f2->addWidget(Text9, 2, 2, 1, 2);
    f2->addWidget(named(new QLabel(QStringLiteral("20/70/10表示三次付款比例为20%、70%和10%"), Frame2), QStringLiteral("Label11_2")),
                  3, 0, 1, 4);
    f3->addWidget(Option4[2], 3, 0);
    f3->addWidget(Frame2, 3, 1, 1, 5);

    // Rule 3: long-term contract.
    Option4[3] = option(Frame3, QStringLiteral("长期合同"), QStringLiteral("Option4_3"));
    Frame5 = named(new QGroupBox(QStringLiteral("计划设置"), Frame3), QStringLiteral("Frame5"));
    auto *f5 = new QGridLayout(Frame5);
    const QStringList steps{QStringLiteral("按年"), QStringLiteral("按季度"), QStringLiteral("按月")};
    for (int i = 5; i <= 7; ++i) {
        Option1[size_t(i)] = option(Frame5, steps[i - 5], QStringLiteral("Option1_%1").arg(i));
        f5->addWidget(Option1[size_t(i)], 0, 7 - i);
    }
    DTPicker4 = named(new common::DateField(Frame5), QStringLiteral("DTPicker4"));
    DTPicker4->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DTPicker4->setCalendarPopup(true);
    Text6 = named(new QLineEdit(QStringLiteral("1"), Frame5), QStringLiteral("Text6"));
    Text5 = named(new QLineEdit(Frame5), QStringLiteral("Text5"));
    common::boundByColumn(Text5, QStringLiteral("合同付款计划表"), QStringLiteral("付款金额"));
    Label6[1] = named(new QLabel(QStringLiteral("计划次数"), Frame5), QStringLiteral("Label6_1"));
    Label6[2] = named(new QLabel(QStringLiteral("计划每次金额"), Frame5), QStringLiteral("Label6_2"));
    Label6[3] = named(new QLabel(QStringLiteral("（元）"), Frame5), QStringLiteral("Label6_3"));
    f5->addWidget(new QLabel(QStringLiteral("起始日期"), Frame5), 1, 0);
    f5->addWidget(DTPicker4, 1, 1);
    f5->addWidget(Label6[1], 1, 2);
    f5->addWidget(Text6, 1, 3);
    f5->addWidget(Label6[2], 2, 0);
    f5->addWidget(Text5, 2, 1);
    f5->addWidget(Label6[3], 2, 2);
    f3->addWidget(Option4[3], 4, 0);
    f3->addWidget(Frame5, 4, 1, 1, 5);

    auto *row = new QHBoxLayout;
    row->addStretch();
    Command6 = named(new QPushButton(QStringLiteral("生成计划"), Picture1), QStringLiteral("Command6"));
    Command7 = named(new QPushButton(QStringLiteral("取消"), Picture1), QStringLiteral("Command7"));
    for (QPushButton *b : {Command6, Command7}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    v->addLayout(row);
    platform::panelPage(Picture1, page);
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    // The generator panel is a pop-up of the dialog: Escape closes the panel, not the dialog, and Tab
    // stays among its own controls.
    platform::installPopupKeys(Picture1, {.opener = [this] { return static_cast<QWidget *>(Command5); },
                                          .close = [this] { Command7_Click(); }, .keepsTab = true});
    // The four rules are one choice. The frames inside their box hold option buttons of their own,
    // which would otherwise count as the rules' siblings: a click on the chosen rule unchose it.
    auto *rules = new QButtonGroup(Frame3);
    for (int i = 0; i < 4; ++i) {
        rules->addButton(Option4[size_t(i)]);
        connect(Option4[size_t(i)], &QRadioButton::clicked, this, [this, i] { Option4_Click(i); });
    }
    for (int i : {0, 1, 2, 3, 5, 6, 7})
        connect(Option1[size_t(i)], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });

    // The state at load: ratios chosen, the other rules' inputs disabled.
    Option4[1]->setChecked(true);
    Option1[0]->setChecked(true);
    Option1[7]->setChecked(true);
    for (QWidget *w : std::initializer_list<QWidget *>{Label6[0], Text4, Text10, Label6[4], Check1, Frame2, Frame5})
        w->setEnabled(false);
    return Picture1;
}

ledger::PlanTable frm合同收付款计划设置::table() const { return ledger::PlanTable::of(receiptMode()); }
bool frm合同收付款计划设置::receiptMode() const { return PlanTableName == QStringLiteral("合同收款计划表"); }
QString frm合同收付款计划设置::kind() const { return m_kind.isEmpty() ? table().kind : m_kind; }
ledger::ShownPlan frm合同收付款计划设置::shownPlan() const { return {Label1->text(), m_contractId, m_mending}; }

void frm合同收付款计划设置::inform(const QString &text) { Prompt::show(text, kSystemTitle, PromptIcon::Information); }

void frm合同收付款计划设置::Form_Activate()
{
    const bool receipt = m_table == shell::PlanDialogTable::Receipt;
    const QString k = receipt ? QStringLiteral("收款") : QStringLiteral("付款");
    Frame1->setTitle(k + QStringLiteral("信息"));
    Label2->setText(k + QStringLiteral("日期"));
    Label3->setText(k + QStringLiteral("金额"));
    Label4->setText(QStringLiteral("余额"));
    Label5->setText(k + QStringLiteral("条件"));
    PlanTableName = receipt ? QStringLiteral("合同收款计划表") : QStringLiteral("合同付款计划表");
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setFormatString(QStringLiteral("^序|<合同编号    |<%1日期   |>%1金额    |>余额        |<%1条件                      |").arg(k));
    for (int c = 0; c < MSFlexGrid1->Cols(); ++c)
        MSFlexGrid1->setFixedAlignment(c, 4);
    MSFlexGrid1->setColWidth(kIdCol, 0);
    // The date editor starts at today; the loaded plan then shows its current row in it.
    DTPicker1->setDate(QDate::currentDate());
    if (m_unread)
        return; // told by the opening; the dialog offers nothing
    if (!LoadPlanGrid())
        return;
    LoadControlNodes();
    Combo1->setCurrentIndex(0);
    if (Tag == QStringLiteral("查看"))
        lockEditing();
}

void frm合同收付款计划设置::writeRow(int row, const ledger::PlanRow &r)
{
    grid::FlexGrid &g = *MSFlexGrid1;
    g.setTextMatrix(row, 0, QString::number(row));
    g.setTextMatrix(row, 1, Label1->text());
    g.setTextMatrix(row, 2, r.date);
    g.setTextMatrix(row, 3, r.amount);
    g.setTextMatrix(row, 4, r.balance);
    g.setTextMatrix(row, 5, r.condition);
    g.setTextMatrix(row, kIdCol, r.id > 0 ? QString::number(r.id) : QString());
    plans::widenToRow(g, row, 0, 5, this);
}

void frm合同收付款计划设置::addTotalRow()
{
    grid::FlexGrid &g = *MSFlexGrid1;
    if (g.Rows() <= 1)
        return;
    common::DecimalText total;
    for (int r = 1; r < g.Rows(); ++r)
        total = common::add(total, common::readLeadingNumber(g.TextMatrix(r, 3)));
    g.setRows(g.Rows() + 1);
    const int last = g.Rows() - 1;
    g.setTextMatrix(last, 1, kTotal);
    g.setTextMatrix(last, 3, money(total));
    // A press or a key on the total row leaves the line the editor shows current: 计划确定 writes there.
    g.setRowChoosable(last, false);
    g.setRow(last);
}

void frm合同收付款计划设置::removeTotalRow()
{
    grid::FlexGrid &g = *MSFlexGrid1;
    if (g.Rows() > 1 && g.TextMatrix(g.Rows() - 1, 1) == kTotal && g.TextMatrix(g.Rows() - 1, 0).isEmpty())
        g.setRows(g.Rows() - 1);
}

void frm合同收付款计划设置::showRowInEditor(int row)
{
    const grid::FlexGrid &g = *MSFlexGrid1;
    m_editRow = row;
    if (const auto d = common::readDate(g.TextMatrix(row, 2)))
        DTPicker1->setDate(*d);
    Text1->setText(g.TextMatrix(row, 3));
    Text2->setText(g.TextMatrix(row, 4));
    platform::showStoredText(Text3, g.TextMatrix(row, 5));
    m_editorWork->filledFrom(row);
}

bool frm合同收付款计划设置::planRowCurrent() const
{
    const grid::FlexGrid &g = *MSFlexGrid1;
    return g.Rows() > 1 && g.Row() >= 1 && g.Row() < g.Rows() && !g.TextMatrix(g.Row(), 0).isEmpty();
}

QList<ledger::PlanRow> frm合同收付款计划设置::gridRows() const
{
    const grid::FlexGrid &g = *MSFlexGrid1;
    QList<ledger::PlanRow> rows;
    for (int r = 1; r < g.Rows() - 1; ++r)
        rows.append({g.TextMatrix(r, kIdCol).toLongLong(), g.TextMatrix(r, 2), g.TextMatrix(r, 3), g.TextMatrix(r, 4),
                     g.TextMatrix(r, 5)});
    return rows;
}

bool frm合同收付款计划设置::LoadPlanGrid(const QString &stored)
{
    if (!showStoredPlan(stored))
        return false;
    grid::FlexGrid &g = *MSFlexGrid1;
    if (g.Rows() <= 1) {
        Command2_Click();
    } else {
        g.setRow(g.Rows() - 2);
        MSFlexGrid1_Click();
    }
    return true;
}

bool frm合同收付款计划设置::showStoredPlan(const QString &stored)
{
    grid::FlexGrid &g = *MSFlexGrid1;
    QList<ledger::PlanRow> read;
    try {
        read = ledger::readPlanLines(table(), Label1->text(), m_contractId);
    } catch (const std::exception &e) {
        if (stored.isEmpty())
            common::ErrorCodeMessage(QString(), e);
        else
            common::StoredNotShownMessage(stored, e);
        m_linesRead = false;
        lockEditing();
        return false;
    }
    g.setRows(1);
    m_read = read;
    m_linesRead = true;
    showLines(m_read);
    m_storedGrid = planGridTexts();
    return true;
}

void frm合同收付款计划设置::ClearPlanEditor()
{
    DTPicker1->setDate(QDate::currentDate());
    Text1->clear();
    Text2->clear();
    platform::showStoredText(Text3, QString());
}

void frm合同收付款计划设置::Command2_Click()
{
    ClearPlanEditor();
    if (Command2->text() == kAdd) {
        m_editorWork->emptiedForNew();
        DTPicker1->setFocus();
        Command2->setText(kCancelAdd);
        return;
    }
    grid::FlexGrid &g = *MSFlexGrid1;
    m_editRow = -1;
    m_editorWork->clear();
    if (g.Rows() > 1 && g.Row() >= 1) {
        showRowInEditor(g.Row());
        DTPicker1->setFocus();
    }
    Command2->setText(kAdd);
}

void frm合同收付款计划设置::MSFlexGrid1_Click()
{
    grid::FlexGrid &g = *MSFlexGrid1;
    if (!planRowCurrent())
        return;
    const int row = g.Row();
    showRowInEditor(row);
    g.setCol(0);
    g.setRowSel(row);
    g.setColSel(g.Cols() - 1);
    DTPicker1->setFocus();
    Command2->setText(kAdd);
}

void frm合同收付款计划设置::Command1_Click()
{
    const std::optional<common::DecimalText> amount = typedAmount(Text1->text());
    if (Text1->text().trimmed().isEmpty() || !amount) {
        inform(QStringLiteral("请输入") + Label3->text() + QStringLiteral("！"));
        Text1->setFocus();
        return;
    }
    if (Text3->toPlainText().trimmed().isEmpty()) {
        inform(Label5->text() + QStringLiteral("必须填写！\n请输入") + Label5->text() + QStringLiteral("！"));
        Text3->setFocus();
        return;
    }
    QString balance;
    if (!Text2->text().trimmed().isEmpty()) {
        const std::optional<common::DecimalText> b = typedAmount(Text2->text());
        if (!b) {
            inform(QStringLiteral("请输入") + Label4->text() + QStringLiteral("！"));
            Text2->setFocus();
            return;
        }
        balance = money(*b);
    }
    grid::FlexGrid &g = *MSFlexGrid1;
    ledger::PlanRow cells{0, common::dateText(DTPicker1->date()), money(*amount), balance, platform::storedTextOf(Text3)};
    if (Command2->text() == kAdd) {
        // Edit mode writes the plan row the editor shows, the current row. With the header or the
        // total row current (after a confirmation, after 清空计划) no line is meant: the user is
        // asked to choose one, and what the editor holds stays there.
        if (!planRowCurrent() || g.Row() != m_editRow) {
            inform(QStringLiteral("请先在计划表中选择要修改的%1计划，或按“新增计划”新增！").arg(kind()));
            return;
        }
        const int row = m_editRow;
        cells.id = g.TextMatrix(row, kIdCol).toLongLong();
        writeRow(row, cells);
        removeTotalRow();
    } else {
        removeTotalRow();
        g.setRows(g.Rows() + 1);
        g.setRow(g.Rows() - 1);
        writeRow(g.Rows() - 1, cells);
    }
    addTotalRow();
    plans::widenToRow(g, g.Row(), 0, 5, this);
    m_editorWork->taken(); // in the grid now: for the line it was typed for, or added
}

void frm合同收付款计划设置::Command3_Click()
{
    grid::FlexGrid &g = *MSFlexGrid1;
    if (!planRowCurrent())
        return;
    const int row = g.Row();
    const QString date = g.TextMatrix(row, 2);
    const qint64 id = g.TextMatrix(row, kIdCol).toLongLong();
    const auto read = std::find_if(m_read.cbegin(), m_read.cend(), [id](const ledger::PlanRow &l) { return l.id == id; });
    // What the stored rows already refuse is told before the question (money recorded against the
    // line, the line changed elsewhere, a state that keeps the plan); the command judges again.
    if (id > 0 && read != m_read.cend()) {
        if (!allowedBeforeQuestion([&] { return ledger::checkDeletePlanRow(shownPlan(), *read); }))
            return;
    }
    // The editor then shows the line that takes the deleted one's place, or is emptied with the
    // plan: a line being added is asked about first (one typed for the line deleted goes with it).
    // The last line deleted leaves the total row current, and the editor as it is.
    const bool editorReplaced = g.Rows() <= 3 || row < g.Rows() - 2;
    if (Command2->text() == kCancelAdd && editorReplaced && !m_editorWork->mayReplace())
        return;
    if (Prompt::show(QStringLiteral("您确定要删除【%1】的%2计划吗？").arg(date, kind()), kSystemTitle, PromptIcon::Question,
                     PromptButtons::YesNo)
        == PromptAnswer::No)
        return;
    const bool typedBefore = planGridTexts() != m_storedGrid;
    bool deletedHere = true;
    try {
        if (id > 0 && read != m_read.cend()) {
            const ledger::Result<bool> deleted = ledger::deletePlanRow(shownPlan(), *read);
            if (!deleted) {
                showRefused(deleted.refusal());
                return;
            }
            deletedHere = deleted.value();
        }
    } catch (const std::exception &e) {
        common::ErrorCodeMessage(QString(), e);
        return;
    }
    m_read.removeIf([id](const ledger::PlanRow &l) { return l.id == id; });
    // A line another workstation deleted first leaves the grid all the same, said so.
    const QString told = deletedHere ? QStringLiteral("合同【%1】日期%2计划已删除！").arg(date, kind())
                                     : ledger::rowDeletedElsewhereText(QStringLiteral("%1计划【%2】").arg(kind(), date));
    if (id <= 0 || lockOnceFrozen(told))
        inform(told);
    if (g.Rows() <= 3) {
        g.setRows(1);
        if (!typedBefore)
            m_storedGrid = planGridTexts();
        Command2_Click();
        return;
    }
    g.RemoveItem(row);
    for (int r = 1; r < g.Rows() - 1; ++r)
        g.setTextMatrix(r, 0, QString::number(r));
    removeTotalRow();
    addTotalRow();
    g.setRow(qMin(row, g.Rows() - 1));
    if (!typedBefore)
        m_storedGrid = planGridTexts();
    MSFlexGrid1_Click();
}

QStringList frm合同收付款计划设置::planGridTexts() const
{
    QStringList texts;
    const grid::FlexGrid &g = *MSFlexGrid1;
    for (int r = 1; r < g.Rows(); ++r)
        for (int c = 0; c < g.Cols(); ++c)
            texts << g.TextMatrix(r, c);
    return texts;
}

void frm合同收付款计划设置::Command4_Click() { reject(); }

void frm合同收付款计划设置::keyPressEvent(QKeyEvent *event)
{
    // Escape asks while lines put into the grid are not saved, or the editor holds what 计划确定
    // did not take; once editing is off (the plan may no longer change), nothing typed can be stored.
    if (platform::escapeKeepsTypedWork(
            event, [this] { return (!m_editingLocked && planGridTexts() != m_storedGrid) || m_editorWork->holdsWork(); }))
        return;
    QDialog::keyPressEvent(event);
}

bool frm合同收付款计划设置::allowedBeforeQuestion(const std::function<ledger::Done()> &check)
{
    std::optional<ledger::Done> allowed;
    try {
        allowed = check();
    } catch (const std::exception &e) {
        common::ErrorCodeMessage(QString(), e);
        return false;
    }
    if (*allowed)
        return true;
    showRefused(allowed->refusal());
    return false;
}

void frm合同收付款计划设置::Command8_Click()
{
    grid::FlexGrid &g = *MSFlexGrid1;
    if (g.Rows() <= 1)
        return;
    // The closed contract's total, the amounts and the state are the save's to check, from the
    // rows: what it would refuse now is told before the question, and it judges again when it writes.
    if (!allowedBeforeQuestion([&] { return ledger::checkSavePlan(shownPlan(), gridRows(), m_read); }))
        return;
    if (Prompt::show(QStringLiteral("您确定要保存本次合同的%1计划表吗？").arg(kind()), kSystemTitle, PromptIcon::Question,
                     PromptButtons::YesNo)
        == PromptAnswer::No)
        return;
    std::optional<ledger::Result<QList<ledger::PlanRow>>> saved;
    try {
        saved = ledger::savePlan(shownPlan(), gridRows(), m_read, shell::Session::signIn().CurrentUserId);
    } catch (const std::exception &e) {
        common::ErrorCodeMessage(QString(), e);
        return;
    }
    if (!*saved) {
        showRefused(saved->refusal());
        return;
    }
    // The stored plan, read again: the new IDs, the 余额 worked out from the payments, what another
    // workstation stored in the lines not changed here, and the version of each line. What the
    // editor holds and 计划确定 did not take stays there, in its mode, for the line it was typed for.
    QWidget *inUse = focusWidget();
    const bool editorKept = m_editorWork->holdsWork();
    const bool editing = Command2->text() == kAdd;
    const qint64 editedLine = editing && m_editRow >= 1 && m_editRow <= saved->value().size() ? saved->value()[m_editRow - 1].id : 0;
    const QString told = kind() + QStringLiteral("计划保存成功！");
    if (!(editorKept ? showStoredPlan(told) : LoadPlanGrid(told)))
        return;
    if (editorKept)
        keepEditorOver(editing, editedLine);
    if (inUse)
        inUse->setFocus();
    if (lockOnceFrozen(told))
        inform(told);
}

void frm合同收付款计划设置::keepEditorOver(bool editing, qint64 line)
{
    grid::FlexGrid &g = *MSFlexGrid1;
    int row = -1;
    for (int r = 1; r < g.Rows() - 1 && row < 0; ++r)
        if (line > 0 && g.TextMatrix(r, kIdCol).toLongLong() == line)
            row = r;
    if (editing && row > 0) {
        // The line the editor works on is the one shown chosen, its work with it.
        m_editRow = row;
        g.setRow(row);
        g.setCol(0);
        g.setRowSel(row);
        g.setColSel(g.Cols() - 1);
        m_editorWork->movedTo(row);
    } else if (!editing && g.Rows() > 1) {
        g.setRow(g.Rows() - 2); // a line being added: the last plan line current, as after any save
    }
}

void frm合同收付款计划设置::Command9_Click()
{
    grid::FlexGrid &g = *MSFlexGrid1;
    if (g.Rows() <= 1)
        return;
    const QString contract = QStringLiteral("【%1 %2】").arg(Label1->text(), Label8->text());
    // What the stored rows already refuse is told before the question; the command judges again.
    if (!allowedBeforeQuestion([&] { return ledger::checkClearPlan(shownPlan(), m_read); }))
        return;
    // The editor is emptied with the plan: a line being added is asked about first.
    if (Command2->text() == kCancelAdd && !m_editorWork->mayReplace())
        return;
    if (Prompt::show(QStringLiteral("您确定要清空合同\n%1\n的%2计划表吗？").arg(contract, kind()), kSystemTitle,
                     PromptIcon::Question, PromptButtons::YesNo)
        == PromptAnswer::No)
        return;
    try {
        const ledger::Done cleared = ledger::clearPlan(shownPlan(), m_read);
        if (!cleared) {
            showRefused(cleared.refusal());
            return;
        }
    } catch (const std::exception &e) {
        common::ErrorCodeMessage(QString(), e);
        return;
    }
    m_read.clear();
    g.setRows(1);
    m_storedGrid = planGridTexts();
    const QString told = QStringLiteral("合同%1的%2计划表删除成功！").arg(contract, kind());
    if (lockOnceFrozen(told))
        inform(told);
    ClearPlanEditor();
    m_editorWork->clear();
    Command2->setText(kAdd);
}

// ---- the generator panel

void frm合同收付款计划设置::Command5_Click()
{
    auto longTermOnly = [this] {
        for (int i = 0; i < 3; ++i)
            Option4[size_t(i)]->setEnabled(false);
        Option4[3]->setEnabled(true);
        Option4[3]->setChecked(true);
        Option4_Click(3);
    };
    if (MSFlexGrid1->Rows() <= 1) {
        if (common::wholeNumber(Label13[1]->text())) {
            Text8->setText(Label13[1]->text());
            for (QRadioButton *o : Option4)
                o->setEnabled(true);
        } else {
            longTermOnly();
        }
    } else if (Prompt::show(QStringLiteral("本合同是否是长期合同？"), kSystemTitle, PromptIcon::Question, PromptButtons::YesNo)
               == PromptAnswer::Yes) {
        longTermOnly();
    } else {
        inform(QStringLiteral("你已经设置了至少一条计划，如采用自动生成计划的功能可能会出现数据冲突。\r\n你可以先清除计划再生成新的计划！"));
    }
    Picture1->resize(Picture1->sizeHint().expandedTo(QSize(640, 0)));
    Picture1->move((width() - Picture1->width()) / 2, (height() - Picture1->height()) / 2);
    Picture1->show();
    Picture1->raise();
}

void frm合同收付款计划设置::Command7_Click() { Picture1->hide(); }

void frm合同收付款计划设置::Option4_Click(int index)
{
    for (QWidget *w : std::initializer_list<QWidget *>{Label6[0], Text4, Text10, Label6[4]})
        w->setEnabled(index == 0);
    Check1->setEnabled(index == 0);
    frame4->setEnabled(index == 1);
    Frame2->setEnabled(index == 2);
    Frame5->setEnabled(index == 3);
}

void frm合同收付款计划设置::Option1_Click(int index)
{
    List1->setEnabled(index >= 3);
    Text9->setEnabled(index >= 3);
}

void frm合同收付款计划设置::LoadControlNodes()
{
    List1->clear();
    ControlNodeDates.clear();
    try {
        for (const plans::ControlNodeRow &n : plans::loadControlNodes(Label1->text(), m_contractId)) {
            List1->addItem(n.stage);
            ControlNodeDates.append(common::readDate(n.due).value_or(QDate()));
        }
    } catch (const std::exception &e) {
        common::ErrorDescriptionMessage(e);
    }
    if (List1->count() == 0) {
        List1->setEnabled(false);
        Option1[3]->setEnabled(false);
    } else {
        Option1[3]->setEnabled(true);
    }
}

void frm合同收付款计划设置::Command6_Click()
{
    // Every input is checked before the grid is emptied: a refused input keeps the rows.
    const QDate earliest(1990, 1, 1);
    const bool datesBad = pickerDate(DTPicker2) < earliest || pickerDate(DTPicker3) < earliest;
    bool done = false;
    if (Option4[0]->isChecked()) {
        if (Text4->text().trimmed().isEmpty()) {
            inform(QStringLiteral("请输入整数！"));
            Text4->setFocus();
            Text4->selectAll();
            return;
        }
        if (datesBad) {
            inform(QStringLiteral("起始日期或终止日期非法，请输入正确的日期值!"));
            DTPicker2->setFocus();
            return;
        }
        done = 每次相同金额();
    } else if (Option4[1]->isChecked()) {
        if (Text7->toPlainText().isEmpty()) {
            Prompt::show(QStringLiteral("请输入比例和日期"), QStringLiteral("系统设置"), PromptIcon::Information);
            Text7->setFocus();
            return;
        }
        done = 按比例生成计划();
    } else if (Option4[2]->isChecked()) {
        if (datesBad) {
            inform(QStringLiteral("起始日期或终止日期非法，请输入正确的日期值！"));
            DTPicker2->setFocus();
            return;
        }
        done = Option1[3]->isChecked() ? 按节点生成计划() : 按周期生成计划();
    } else if (Option4[3]->isChecked()) {
        done = 按长期合同();
    }
    if (done)
        Picture1->hide();
}

bool frm合同收付款计划设置::writeGenerated(const plans::PlanResult &result)
{
    if (!result.ok()) {
        inform(result.message);
        // The box the refusal is about takes the focus with its whole text, to be typed over.
        QLineEdit *box = nullptr;
        switch (result.input) {
        case plans::PlanInput::Count:
            box = Option4[3]->isChecked() ? Text6 : Text4;
            break;
        case plans::PlanInput::Amount:
            box = Text5;
            break;
        case plans::PlanInput::Day:
            box = Text10;
            break;
        case plans::PlanInput::Ratios:
            if (Option4[1]->isChecked()) {
                Text7->setFocus();
                Text7->selectAll();
            } else {
                box = Text9;
            }
            break;
        case plans::PlanInput::None:
            break;
        }
        if (box) {
            box->setFocus();
            box->selectAll();
        }
        return false;
    }
    // The generated rows take the place of every line, the one the editor works on or adds with
    // them: what it holds and 计划确定 did not take is asked about first, and the editor is then
    // emptied, belonging to no line.
    if (!m_editorWork->mayReplace())
        return false;
    ClearPlanEditor();
    m_editRow = -1;
    m_editorWork->clear();
    Command2->setText(kAdd);
    grid::FlexGrid &g = *MSFlexGrid1;
    g.setRows(1);
    for (const plans::Instalment &i : result.rows) {
        g.setRows(g.Rows() + 1);
        g.setRow(g.Rows() - 1);
        const QString amount = money(i.amount);
        writeRow(g.Rows() - 1, {0, common::dateText(i.date), amount, amount, QString()});
    }
    addTotalRow();
    return true;
}

bool frm合同收付款计划设置::每次相同金额()
{
    return writeGenerated(plans::每次相同金额({common::readLeadingNumber(Text8->text()), DTPicker2->date(), DTPicker3->date(),
                                              Text4->text(), Text10->text(), Combo1->currentIndex(), Check1->isChecked(),
                                              Check2->isChecked()}));
}

bool frm合同收付款计划设置::按周期生成计划()
{
    const int step = Option1[1]->isChecked() ? 3 : Option1[2]->isChecked() ? 12 : 1;
    return writeGenerated(plans::按周期生成计划({common::readLeadingNumber(Text8->text()), DTPicker2->date(), DTPicker3->date(), step}));
}

bool frm合同收付款计划设置::按长期合同()
{
    const int step = Option1[6]->isChecked() ? 3 : Option1[5]->isChecked() ? 12 : 1;
    return writeGenerated(plans::按长期合同({DTPicker4->date(), Text6->text(), Text5->text(), step}));
}

bool frm合同收付款计划设置::按比例生成计划()
{
    return writeGenerated(plans::按比例生成计划({common::readLeadingNumber(Text8->text()), Text7->toPlainText()}));
}

bool frm合同收付款计划设置::按节点生成计划()
{
    QList<plans::ControlNode> chosen;
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->isSelected())
            chosen.append({List1->item(i)->text(), i < ControlNodeDates.size() ? ControlNodeDates[i] : QDate()});
    return writeGenerated(plans::按节点生成计划({common::readLeadingNumber(Text8->text()), chosen, Text9->text()}));
}
