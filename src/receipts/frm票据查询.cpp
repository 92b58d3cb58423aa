/*
 * Shows the bills issued for one contract and department in a list, with the chosen bill's values
 * and lines beside it, and offers reissue, void and collection of a bill issued ahead. The
 * constructor builds the controls, fills the status bar and the method and payee lists in
 * Form_Load, then wires the list and buttons through a guard that turns thrown errors into
 * messages. Bills loads on the first show of each opening, and entry k of List1 stays Bills[k];
 * selecting an entry runs List1_Click, which fills the value boxes and the grid. Each action is
 * first judged against the stored rows, then confirmed, then run through runAction, which rereads
 * the list when the bill changed elsewhere and takes a reissued or voided entry out.
 */
#include "receipts/frm票据查询.h"

#include "common/datefield.h"
#include "common/datetext.h"
#include "common/departmentstaff.h"
#include "common/errors.h"
#include "common/money.h"
#include "common/statusclock.h"
#include "grid/flexgrid.h"
#include "grid/windowhelpers.h"
#include "ledger/bills.h"
#include "ledger/rowversions.h"
#include "platform/focushandover.h"
#include "platform/prompt.h"
#include "platform/screenfit.h"
#include "platform/screenunits.h"
#include "platform/wrappinglabel.h"
#include "receipts/receiptlists.h"
#include "shell/signin.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStatusBar>

namespace {
const QColor DarkRed(0x80, 0, 0);
// Caption helper, always 22 high; a red caption uses the dark red #800000.
QLabel *caption(QWidget *parent, const QString &text, int x, int y, int w, bool red = false)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(x, y, w, 22);
    if (red)
        l->setStyleSheet(QStringLiteral("color: #800000"));
    return l;
}
// A value of the bill: a read-only box, whose whole text (a payer's name or address as long as its
// column) the user reads by scrolling in it, with the keys as with the mouse.
QLineEdit *valueBox(QWidget *parent, int x, int y, int w)
{
    auto *l = new QLineEdit(parent);
    l->setReadOnly(true);
    l->setGeometry(x, y, w, 22);
    l->setStyleSheet(QStringLiteral("QLineEdit { background-color: #E0E0E0; border: 1px solid #808080; padding-left: 2px; }"));
    return l;
}
// Buttons in this window are 28 high and get no object name.
QPushButton *button(QWidget *parent, const QString &caption, int x, int y, int w)
{
    auto *b = new QPushButton(caption, parent);
    b->setGeometry(x, y, w, 28);
    return b;
}
// Formats a stored amount with two decimals for the value boxes.
QString money(const QString &v) { return common::formatNumber(v, QStringLiteral("0.00")); }
} // namespace

// buildLayout must run first because Form_Load fills widgets it creates; the list and buttons are
// connected only after Form_Load has filled the status bar and lists.
frm票据查询::frm票据查询(QWidget *parent) : QDialog(parent)
{
    buildLayout();
    Form_Load();
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] {
        try {
            List1_Click();
        } catch (const std::exception &e) {
            common::ErrorNumberMessage(e);
        }
    });
    // Turns a member-function pointer into a slot that catches what the handler throws, so the
    // error is shown by ErrorNumberMessage instead of leaving through Qt's event loop.
    auto guard = [this](void (frm票据查询::*f)()) {
        return [this, f] {
            try {
                (this->*f)();
            } catch (const std::exception &e) {
                common::ErrorNumberMessage(e);
            }
        };
    };
    connect(Command1, &QPushButton::clicked, this, guard(&frm票据查询::Command1_Click));
    connect(Command2, &QPushButton::clicked, this, guard(&frm票据查询::Command2_Click));
    connect(Command3, &QPushButton::clicked, this, guard(&frm票据查询::Command3_Click));
    connect(Command4, &QPushButton::clicked, this, guard(&frm票据查询::Command4_Click));
}

void frm票据查询::buildLayout()
{
    setWindowTitle(QStringLiteral("票据查询"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    // The size comes from twips converted to pixels; every geometry below is computed from
    // height() and width(), so it must follow this call.
    setFixedSize(platform::twipsToPixelsX(11130), platform::twipsToPixelsY(7230));

    caption(this, QStringLiteral("票据编号"), 8, 4, 150, true);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    // The list's height leaves 28 pixels above for its caption, 24 below for the status bar and 40
    // for the button row.
    List1->setGeometry(8, 28, 150, height() - 28 - 24 - 40);

    caption(this, QStringLiteral("票据明细"), 168, 4, 150, true);
    // The bill's details on a page that scrolls when the status bar takes some of its room: to the
    // window's edge, which leaves its vertical scroll bar room beside the boxes.
    Picture1 = new QFrame(this);
    Picture1->setFrameShape(QFrame::StyledPanel);
    // The page inside is 560 wide, and the scroll area spans from x 166 to the window's right
    // edge.
    QScrollArea *details = platform::scrollingPage(Picture1, this, QSize(560, height() - 28 - 24 - 40));
    details->setGeometry(166, 28, width() - 166, height() - 28 - 24 - 40);
    QWidget *p = Picture1;
    const QString payer[] = {QStringLiteral("付款人（单位）"), QStringLiteral("纳税人识别号"), QStringLiteral("地址、电话"),
                             QStringLiteral("开户行及账号")};
    // Four payer rows 26 apart, at y 6, 32, 58 and 84, fill Label2[0] to Label2[3].
    for (int i = 0; i < 4; ++i) {
        caption(p, payer[i], 8, 6 + 26 * i, 96);
        Label2[i] = valueBox(p, 106, 6 + 26 * i, 452);
    }
    MSFlexGrid1 = new grid::FlexGrid(p);
    MSFlexGrid1->setGeometry(8, 112, 550, 130);
    const QString row1[] = {QStringLiteral("开票日期"), QStringLiteral("金额"), QStringLiteral("税额")};
    const QString row2[] = {QStringLiteral("开票人"), QStringLiteral("收款人"), QStringLiteral("收款日期")};
    // Two rows of three at x 8, 192 and 376: Label2[4] to [6] take issue date, amount and tax, [7]
    // to [9] issuer, payee and received date; List1_Click fills them in this order and
    // Command2_Click reads Label2[4] as the issue date.
    for (int i = 0; i < 3; ++i) {
        caption(p, row1[i], 8 + 184 * i, 250, 56);
        Label2[4 + i] = valueBox(p, 64 + 184 * i, 250, 120);
        caption(p, row2[i], 8 + 184 * i, 276, 56);
        Label2[7 + i] = valueBox(p, 64 + 184 * i, 276, 120);
    }
    auto *line = new QFrame(p);
    line->setGeometry(8, 304, 550, 2);
    line->setFrameShape(QFrame::HLine);
    caption(p, QStringLiteral("预开票据收款"), 8, 308, 150, true);
    // Picture2 holds the collection's method, date and payee, so enabling or disabling it switches
    // all three together.
    Picture2 = new QFrame(p);
    Picture2->setGeometry(8, 332, 550, 48);
    Picture2->setAutoFillBackground(true);
    Picture2->setStyleSheet(QStringLiteral("QFrame { background-color: #8080FF; }"));
    caption(Picture2, QStringLiteral("收款方式"), 8, 13, 56);
    Combo2 = new QComboBox(Picture2);
    Combo2->setGeometry(64, 13, 110, 22);
    caption(Picture2, QStringLiteral("收款日期"), 186, 13, 56);
    DTPicker1 = new common::DateField(Picture2);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    DTPicker1->setGeometry(242, 13, 120, 22);
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DTPicker1->setCalendarPopup(true);
    caption(Picture2, QStringLiteral("收款人"), 376, 13, 48);
    Combo3 = new QComboBox(Picture2);
    Combo3->setGeometry(424, 13, 116, 22);

    // The buttons' top sits 34 pixels above the status bar, leaving 6 pixels under their 28-pixel
    // height.
    const int buttons = height() - 24 - 34;
    Command2 = button(this, QStringLiteral("预开发票收款确认"), 330, buttons, 126);
    Command1 = button(this, QStringLiteral("票据重开"), 462, buttons, 86);
    Command3 = button(this, QStringLiteral("票据作废"), 554, buttons, 86);
    Command4 = button(this, QStringLiteral("退出"), 646, buttons, 86);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setGeometry(0, height() - 24, width(), 24);
    platform::keepStatusBarHeightByPosition(StatusBar1, {List1, details});
}

// Centres the window, fills the status bar, sets up the grid and fills the method and payee lists;
// the eight panel texts are three caption-value pairs and two empties, handed to keepStatusClock
// as shown[6] and shown[7].
void frm票据查询::Form_Load()
{
    grid::CenterInMDI(this);
    const shell::SignInContext &s = shell::Session::signIn();
    const QStringList panels{QStringLiteral("操作员"), s.CurrentUserName, QStringLiteral("部门"), s.CurrentDeptName,
                             QStringLiteral("岗位"), s.CurrentPostName, {}, {}};
    QList<QLabel *> shown;
    for (const QString &t : panels) {
        shown << new platform::WrappingLabel(t, StatusBar1);
        StatusBar1->addWidget(shown.back());
    }
    common::keepStatusClock(shown[6], shown[7]);

    grid::FlexGrid &g = *MSFlexGrid1;
    // Eleven segments: columns 0 to 7 and 9 get captions, 8 and the last stay empty; below, the
    // last column gets width 0 and holds each line's id, and column 8 gets a red header and width
    // 45.
    g.setFormatString(QStringLiteral("<项  目                 |<摘  要               |^单位|>数量 |>单价    |>金额     |>税率 |>税额    ||<对应科目         |"));
    g.setFixedCols(0);
    for (int c = 0; c < g.Cols(); ++c)
        g.setFixedAlignment(c, 4);
    g.setRow(0);
    g.setCol(8);
    g.setCellBackColor(QColor(255, 0, 0));
    g.setColWidth(8, 45);
    g.setColWidth(g.Cols() - 1, 0);
    DTPicker1->setDate(QDate::currentDate());
    Command2->setEnabled(false);
    Picture2->setEnabled(false);
    // Reading either list may throw; the error is shown as information and the window still opens
    // with whatever was added.
    try {
        for (const receipts::PaymentMethod &m : receipts::loadPaymentMethods())
            Combo2->addItem(m.text);
        Combo2->setCurrentIndex(Combo2->count() > 0 ? 0 : -1);
        for (const common::StaffMember &m : common::departmentStaff(s.CurrentDeptCode))
            Combo3->addItem(m.name);
        Combo3->setCurrentIndex(-1);
        // The signed-in user is preselected as payee when the names match after trimming; with no
        // match the payee stays unchosen.
        for (int i = 0; i < Combo3->count(); ++i) {
            if (Combo3->itemText(i).trimmed() == s.CurrentUserName.trimmed()) {
                Combo3->setCurrentIndex(i);
                break;
            }
        }
    } catch (const std::exception &e) {
        platform::Prompt::show(QString::fromUtf8(e.what()), {}, platform::PromptIcon::Information);
    }
}

// Form_Activate runs on every show, after the base class has handled it; its errors become
// messages rather than escaping the event.
void frm票据查询::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    try {
        Form_Activate();
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
}

// showEvent fires on each showing, so Loaded limits the bills to one load per opening;
// Command4_Click resets it.
void frm票据查询::Form_Activate()
{
    if (Loaded)
        return;
    LoadContractBills();
    Loaded = true;
}

// One row keeps only the grid's header.
void frm票据查询::clearShown()
{
    MSFlexGrid1->setRows(1);
    for (QLineEdit *l : Label2)
        l->clear();
}

void frm票据查询::LoadContractBills()
{
    // Read again (after a collection, or a bill changed elsewhere), the bill chosen stays chosen
    // while it is listed; else the first is. The payee chosen for its collection stays chosen while
    // the bill still takes one (the method and the date stay as they are in any case).
    const int k = selected();
    // A chosen id of 0 means nothing to keep; the payee index is remembered only while collection
    // was offered, which List1_Click does only for a bill issued ahead.
    const int chosen = k >= 0 && k < int(Bills.size()) ? Bills[size_t(k)].id : 0;
    const int payee = chosen != 0 && Command2->isEnabled() ? Combo3->currentIndex() : -1;
    {
        // Blocked so clearing the list does not run List1_Click against the old Bills.
        const QSignalBlocker block(List1);
        List1->clear();
    }
    clearShown();
    Command2->setEnabled(false);
    Picture2->setEnabled(false);
    Bills = receipts::LoadContractBills(Tag, List1Tag);
    {
        const QSignalBlocker block(List1);
        for (const receipts::ContractBill &b : Bills)
            List1->addItem(b.listText());
    }
    const bool any = !Bills.empty();
    Command1->setEnabled(any);
    Command3->setEnabled(any);
    // Example: the chosen bill with id 42 moving from entry 3 to entry 1 gives row 1; when it is
    // gone row stays 0, the first bill.
    int row = 0;
    for (size_t i = 0; i < Bills.size(); ++i)
        if (chosen != 0 && Bills[i].id == chosen)
            row = int(i);
    // Set outside the blocker, so the selection change runs List1_Click and shows the bill before
    // the payee is put back.
    if (any)
        List1->setCurrentRow(row);
    // The payee returns only for the same bill, when List1_Click offered collection again and left
    // the payee list unlocked because the bill still has no payee.
    if (any && payee >= 0 && Bills[size_t(row)].id == chosen && Command2->isEnabled() && Combo3->isEnabled())
        Combo3->setCurrentIndex(payee);
}

// Row of the first selected item, or -1 when none is selected.
int frm票据查询::selected() const
{
    const QList<QListWidgetItem *> items = List1->selectedItems();
    return items.isEmpty() ? -1 : List1->row(items.front());
}

void frm票据查询::List1_Click()
{
    const int k = selected();
    if (k < 0 || k >= int(Bills.size()))
        return;
    const receipts::ContractBill &b = Bills[size_t(k)];
    // Collection is switched off before the lines are read, so a read that throws leaves it off.
    MSFlexGrid1->setRows(1);
    Command2->setEnabled(false);
    Picture2->setEnabled(false);
    const QString values[] = {b.付款人, b.税号, b.地址, b.账号, b.开票日期, money(b.金额), money(b.税额), b.开票人, b.收款人, b.收款日期};
    for (int i = 0; i < 10; ++i)
        Label2[i]->setText(values[i]);
    // A bill with a payee shows that payee locked; one without clears the choice and unlocks it
    // for the collection.
    if (!b.收款人.isEmpty()) {
        Combo3->setEnabled(false);
        // A payee who left the department is not among the entries: the box shows none.
        int found = -1;
        for (int i = 0; i < Combo3->count() && found < 0; ++i)
            if (Combo3->itemText(i).trimmed() == b.收款人.trimmed())
                found = i;
        Combo3->setCurrentIndex(found);
    } else {
        Combo3->setCurrentIndex(-1);
        Combo3->setEnabled(true);
    }
    grid::FlexGrid &g = *MSFlexGrid1;
    const std::vector<receipts::BillLine> lines = receipts::loadBillLines(b.入库单编号, b.票据编号);
    // The cells array covers columns 0 to 9 with 8 left empty; the last column gets the line id.
    g.setRedraw(false);
    g.setRows(int(lines.size()) + 1);
    const QFontMetrics fm(font());
    const int last = g.Cols() - 1;
    // Widths start at the current ones and only grow: each cell's text is measured in pixels,
    // converted to twips, plus 90; columns 8 and the last are skipped so they keep their set
    // widths.
    std::vector<int> widths(size_t(g.Cols()));
    for (int c = 0; c < g.Cols(); ++c)
        widths[size_t(c)] = g.ColWidth(c);
    for (int r = 1; r <= int(lines.size()); ++r) {
        const receipts::BillLine &l = lines[size_t(r - 1)];
        const QString cells[] = {l.item, l.summary, l.unit, l.quantity, l.unitPrice, l.amount, l.rate, l.tax, QString(), l.subject};
        for (int c = 0; c < 10; ++c)
            g.setTextMatrix(r, c, cells[c]);
        g.setTextMatrix(r, last, QString::number(l.id));
        g.setRow(r);
        g.setCol(8);
        g.setCellBackColor(QColor(255, 0, 0));
        g.setCol(9);
        g.setCellBackColor(QColor(230, 210, 240));
        for (int c = 0; c < last; ++c) {
            if (c == 8)
                continue;
            const int w = int(platform::pixelsToTwipsX(fm.horizontalAdvance(cells[c]))) + 90;
            widths[size_t(c)] = std::max(widths[size_t(c)], w);
        }
    }
    for (int c = 0; c < last; ++c)
        if (c != 8 && widths[size_t(c)] > g.ColWidth(c))
            g.setColWidth(c, widths[size_t(c)]);
    g.setRedraw(true);
    // The collection of a bill issued ahead is offered once its lines are shown: a bill whose
    // lines could not be read offers nothing.
    if (b.preIssued()) {
        Command2->setEnabled(true);
        Picture2->setEnabled(true);
    }
}

// Takes out the selected entry after a reissue or void succeeded; the callers have already checked
// that a row is selected.
void frm票据查询::takeOutSelected()
{
    const int k = selected();
    {
        // Blocked so removing the entry and clearing the selection do not run List1_Click; nothing
        // stays chosen and the shown values are cleared below.
        const QSignalBlocker block(List1);
        delete List1->takeItem(k);
        Bills.erase(Bills.begin() + k);
        List1->setCurrentRow(-1);
        List1->clearSelection();
    }
    if (Bills.empty()) {
        // Nothing left to act on: the focus goes back to the list of bills first.
        platform::handFocusOver({Command1, Command2, Command3}, List1);
        Command1->setEnabled(false);
        Command2->setEnabled(false);
        Command3->setEnabled(false);
    }
    clearShown();
    Combo2->setCurrentIndex(-1);
    Combo3->setCurrentIndex(-1);
}

// The action's Done is false on a refusal; runAction then returns false, and true on success.
bool frm票据查询::runAction(const std::function<ledger::Done()> &action, const QString &done)
{
    const ledger::Done result = action();
    if (!result) {
        // A bill changed elsewhere: the list is read again before the refusal, which says so, stands
        // over it. A reading that fails is told first; the refusal then says nothing of it.
        bool reread = true;
        if (result.refusal().kind == ledger::Refusal::Kind::Changed) {
            try {
                LoadContractBills();
            } catch (const std::exception &e) {
                common::ErrorNumberMessage(e);
                reread = false;
            }
        }
        platform::Prompt::show(ledger::refusalAfterReading(result.refusal().text, reread), result.refusal().title,
                               platform::PromptIcon::Information);
        return false;
    }
    // An empty done text marks a judgement or a collection: the entry stays in the list and
    // nothing is stored.
    if (done.isEmpty())
        return true;
    Stored = done;
    takeOutSelected();
    platform::Prompt::show(done, QStringLiteral("系统提示"), platform::PromptIcon::Information);
    return true;
}

// Runs the ledger's judgement on the bill's current row through runAction with no done text, so a
// pass changes nothing; a thrown error is shown by ErrorCodeMessage and counts as refused.
bool frm票据查询::judgedBeforeAsking(ledger::BillAction action, const receipts::ContractBill &bill)
{
    try {
        return runAction([&] { return ledger::judgeBillAction(action, bill.seen()); }, {});
    } catch (const std::exception &e) {
        common::ErrorCodeMessage(QString(), e);
        return false;
    }
}

void frm票据查询::Command1_Click()
{
    const int k = selected();
    // A refusal for a changed bill rereads the list, but the handler returns at once, so k is used
    // again only against the list it came from.
    if (k < 0 || !judgedBeforeAsking(ledger::BillAction::Reissue, Bills[size_t(k)]))
        return;
    if (platform::Prompt::show(QStringLiteral("您确定要票据重开吗？"), QStringLiteral("系统提示"), platform::PromptIcon::Question,
                               platform::PromptButtons::YesNo)
        != platform::PromptAnswer::Yes)
        return;
    const receipts::ContractBill &b = Bills[size_t(k)];
    runAction([&] { return ledger::reissueBill(b.seen()); }, QStringLiteral("票据重开处理成功！"));
}

void frm票据查询::Command3_Click()
{
    const int k = selected();
    if (k < 0)
        return;
    const receipts::ContractBill &b = Bills[size_t(k)];
    if (!judgedBeforeAsking(ledger::BillAction::Void, b))
        return;
    // The question names the bill by its store-in and bill numbers.
    if (platform::Prompt::show(QStringLiteral("入库单编号【%1】\n票据编号【%2】\n\n您确定要作废这张票据吗？").arg(b.入库单编号, b.票据编号),
                               QStringLiteral("系统提示"), platform::PromptIcon::Question, platform::PromptButtons::YesNo)
        != platform::PromptAnswer::Yes)
        return;
    runAction([&] { return ledger::voidBill(b.seen(), shell::Session::signIn().CurrentUserId); },
              QStringLiteral("票据作废处理成功！"));
}

void frm票据查询::Command2_Click()
{
    const int k = selected();
    if (k < 0 || !judgedBeforeAsking(ledger::BillAction::Collect, Bills[size_t(k)]))
        return;
    const QDate date = DTPicker1->date();
    const QString dateText = common::dateText(date);
    // A payee not chosen, a date before the bill's issue: told before the question.
    if (Combo3->currentIndex() < 0) {
        platform::Prompt::show(QStringLiteral("请确定收款人"), {}, platform::PromptIcon::None);
        return;
    }
    // A payee must be chosen first, then the date may not fall before the issue date shown in
    // Label2[4]; an issue date that does not read skips that check.
    const auto issued = common::readDate(Label2[4]->text());
    if (issued && date < *issued) {
        platform::Prompt::show(QStringLiteral("收款日期不能小于开票日期！"), {}, platform::PromptIcon::Information);
        return;
    }
    if (platform::Prompt::show(QStringLiteral("确认预开票据收款？\n收款日期为：") + dateText, {},
                               platform::PromptIcon::Information, platform::PromptButtons::YesNo)
        != platform::PromptAnswer::Yes)
        return;
    const receipts::ContractBill &b = Bills[size_t(k)];
    const QString payee = Combo3->currentText();
    // A refused collection stops here, after runAction has shown its message.
    if (!runAction([&] { return ledger::collectBill(b.seen(), date, payee, Combo2->currentText()); }, {}))
        return;
    // The bill and its records as they are now; the same bill stays chosen, with the focus back on
    // 收款 when it is offered again (the list has it meanwhile).
    const platform::FocusParked parked({Command2, Picture2}, List1);
    try {
        LoadContractBills();
    } catch (const std::exception &e) {
        // The list was emptied before it was read: it shows no bill, not the bills before.
        common::StoredNotReadMessage(QStringLiteral("票据收款已保存！"), QStringLiteral("票据"), e);
        return;
    }
    // Stored is set only once the list has read again.
    Stored = QStringLiteral("票据收款已保存！");
}

void frm票据查询::Command4_Click()
{
    // Cleared so the next opening loads the bills again; accept closes the dialog as accepted.
    Loaded = false;
    accept();
}
