#include "contract_list/frm合同到期处理.h"

#include "common/boxbounds.h"
#include "common/datefield.h"
#include "common/errors.h"
#include "ledger/renewallink.h"
#include "contract_list/listprompts.h"
#include "contract_list/termination.h"
#include "ledger/contractlife.h"
#include "ledger/rowversions.h"
#include "platform/focushandover.h"
#include "platform/dialogrunner.h"
#include "platform/prompt.h"
#include "platform/storedtext.h"
#include "platform/widgetnames.h"
#include "platform/wrappinglabel.h"
#include "shell/signin.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using platform::named;
using platform::Prompt;
using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

namespace {

const QDate kLowestDate(1001, 1, 1);

QDateEdit *picker(QWidget *parent, const QString &name)
{
    auto *d = named(new common::DateField(parent), name);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    d->setMinimumDate(kLowestDate);
    d->setDate(kLowestDate);
    return d;
}

} // namespace

frm合同到期处理::frm合同到期处理(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm合同到期处理"));
    setWindowTitle(QStringLiteral("合同到期/中止处理"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Frame1 = named(new QGroupBox(QStringLiteral("合同信息"), this), QStringLiteral("Frame1"));
    const QStringList infoLabels = {QStringLiteral("合同编号"), QStringLiteral("合同名称"), QStringLiteral("生效日期"),
                                    QStringLiteral("终止日期"), QStringLiteral("余款"), QStringLiteral("已付")};
    auto *info = new QGridLayout(Frame1);
    for (int i = 0; i < 6; ++i) {
        Label1[size_t(i)] = named(new QLabel(infoLabels[i], Frame1), QStringLiteral("Label1_%1").arg(i));
        Text1[size_t(i)] = named(new QLineEdit(Frame1), QStringLiteral("Text1_%1").arg(i));
        Text1[size_t(i)]->setReadOnly(true);
    }
    info->addWidget(Label1[0], 0, 0);
    info->addWidget(Text1[0], 0, 1);
    info->addWidget(Label1[1], 0, 2);
    info->addWidget(Text1[1], 0, 3);
    for (int i = 2; i < 6; ++i) {
        info->addWidget(Label1[size_t(i)], 1 + (i - 2) / 2, (i % 2) * 2);
        info->addWidget(Text1[size_t(i)], 1 + (i - 2) / 2, (i % 2) * 2 + 1);
    }
    info->setColumnStretch(1, 1);
    info->setColumnStretch(3, 2);

    Frame2 = named(new QGroupBox(QStringLiteral("合同处理"), this), QStringLiteral("Frame2"));
    Combo1 = named(new QComboBox(Frame2), QStringLiteral("Combo1"));
    Combo1->addItems(ledger::terminationCategories());
    Combo1->setCurrentIndex(-1);
    DTPicker1 = picker(Frame2, QStringLiteral("DTPicker1"));
    Text2 = named(new QPlainTextEdit(Frame2), QStringLiteral("Text2"));
    Text2->setFixedHeight(70);
    // Tab moves on to the next entry, as in every other box; Enter starts a new line of the reason.
    Text2->setTabChangesFocus(true);
    common::boundByColumn(Text2, QStringLiteral("合同信息"), QStringLiteral("中止原因"));
    Combo2 = named(new QComboBox(Frame2), QStringLiteral("Combo2"));
    Combo2->addItems({QStringLiteral("无"), QStringLiteral("收取违约金"), QStringLiteral("支付违约金")});
    Combo2->setCurrentIndex(-1);
    Text3 = named(new QLineEdit(Frame2), QStringLiteral("Text3"));
    common::boundByColumn(Text3, QStringLiteral("合同信息"), QStringLiteral("违约金"));
    DTPicker2 = picker(Frame2, QStringLiteral("DTPicker2"));
    Label1[8] = named(new QLabel(QStringLiteral("提醒：如果本合同存在余款未结清，请先进行收或付款处理。"
                                                "如果不再支付或收取余款，则在余款勾销打“√”"),
                                 Frame2),
                      QStringLiteral("Label1_8"));
    Label1[8]->setWordWrap(true);
    QPalette red = Label1[8]->palette();
    red.setColor(QPalette::WindowText, QColor(0xc0, 0, 0));
    Label1[8]->setPalette(red);
    Check1 = named(new QCheckBox(QStringLiteral("余款勾销"), Frame2), QStringLiteral("Check1"));
    Check2 = named(new QCheckBox(QStringLiteral("合同续签"), Frame2), QStringLiteral("Check2"));
    Command3 = named(new QPushButton(QStringLiteral("续签合同"), Frame2), QStringLiteral("Command3"));
    Command3->setEnabled(false);
    RenewedBefore = named(new platform::WrappingLabel(Frame2), QStringLiteral("RenewedBefore"));

    auto *entries = new QGridLayout(Frame2);
    int row = 0;
    auto add = [&](const QString &label, QWidget *w, int col) {
        entries->addWidget(new QLabel(label, Frame2), row, col * 2);
        entries->addWidget(w, row, col * 2 + 1);
    };
    add(QStringLiteral("终止类型"), Combo1, 0);
    add(QStringLiteral("中止日期"), DTPicker1, 1);
    ++row;
    entries->addWidget(new QLabel(QStringLiteral("中止原因"), Frame2), row, 0, Qt::AlignTop);
    entries->addWidget(Text2, row, 1, 1, 3);
    ++row;
    add(QStringLiteral("违约金处理"), Combo2, 0);
    add(QStringLiteral("违约金"), Text3, 1);
    ++row;
    add(QStringLiteral("违约金收/付日期"), DTPicker2, 0);
    ++row;
    entries->addWidget(Label1[8], row, 0, 1, 4);
    ++row;
    auto *boxes = new QHBoxLayout;
    boxes->addWidget(Check1);
    boxes->addSpacing(20);
    boxes->addWidget(Check2);
    boxes->addWidget(Command3);
    boxes->addWidget(RenewedBefore, 1);
    entries->addLayout(boxes, row, 0, 1, 4);
    entries->setColumnStretch(1, 1);
    entries->setColumnStretch(3, 1);

    Command1 = named(new QPushButton(QStringLiteral("确定"), this), QStringLiteral("Command1"));
    Command2 = named(new QPushButton(QStringLiteral("退出"), this), QStringLiteral("Command2"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addWidget(Frame2);
    layout->addLayout(buttons);
    resize(620, sizeHint().height());

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Check2, &QCheckBox::clicked, this, [this] { Check2_Click(); });

    Entered = platform::TypedWork({Frame2});
}

frm合同到期处理::ListAfter frm合同到期处理::openFor(const QString &contractNumber, int contractId,
                                                 const QString &contractName, const std::function<void()> &stored)
{
    frm合同到期处理 dialog(platform::windowInUse());
    dialog.m_onStored = stored;
    if (!dialog.load(contractNumber, contractId, contractName))
        return ListAfter::Stands; // told; nothing to work on
    // The row the list showed no longer stored under its number (nothing is typed yet, so nothing
    // to tell of what was not written), or a contract the termination is not allowed on: said, and
    // nothing is opened for it.
    if (!dialog.m_found) {
        Prompt::show(ledger::shownContractGoneNotice(contractNumber), contract_list::kSystemPrompt);
        return ListAfter::ReadAgain;
    }
    if (const QString why = ledger::refusalText(contractNumber, dialog.m_loaded, ledger::ContractAction::Terminate); !why.isEmpty()) {
        Prompt::show(why);
        return ListAfter::ReadAgain;
    }
    platform::DialogRunner::exec(dialog);
    if (dialog.m_stored)
        return ListAfter::Stored;
    return dialog.m_moved ? ListAfter::ReadAgain : ListAfter::Stands;
}

bool frm合同到期处理::load(const QString &contractNumber, int contractId, const QString &contractName)
{
    m_shownId = contractId;
    Text1[0]->setText(contractNumber);
    Text1[1]->setText(contractName);
    const bool read = Form_Activate();
    Entered.markSaved();
    return read;
}

bool frm合同到期处理::Form_Activate()
{
    try {
        showEntries(contract_list::loadTermination(Text1[0]->text(), m_shownId));
        return true;
    } catch (const std::exception &ex) {
        common::ErrorNumberMessage(ex);
        return false;
    }
}

void frm合同到期处理::showEntries(const contract_list::TerminationEntries &e)
{
    m_loaded = e.life;
    m_shown = e.stored;
    if (!e.found) {
        m_found = false;
        Command1->setEnabled(false);
        Command3->setEnabled(false);
        return;
    }
    m_found = true;
    // 确定 as the life table allows a termination from the row as loaded.
    Command1->setEnabled(ledger::allows(m_loaded, ledger::ContractAction::Terminate));
    Text1[2]->setText(e.effectiveDate);
    Text1[3]->setText(e.endDate);
    const ledger::StoredTermination &t = e.stored;
    if (!t.category.isEmpty()) {
        const int i = Combo1->findText(t.category);
        if (i >= 0)
            Combo1->setCurrentIndex(i);
    }
    DTPicker1->setDate(t.date.value_or(kLowestDate));
    platform::showStoredText(Text2, t.reason);
    if (!t.penaltyHandling) {
        Combo2->setCurrentIndex(0);
    } else {
        const int i = Combo2->findText(*t.penaltyHandling);
        if (i >= 1)
            Combo2->setCurrentIndex(i);
    }
    Text3->setText(t.penalty);
    DTPicker2->setDate(t.penaltyDate.value_or(kLowestDate));
    Check1->setChecked(t.writeOff);
    Check2->setChecked(t.renewed);
    Check2_Click();
    showPlanMoney(e);
    Check1->setEnabled(e.owed);
}

void frm合同到期处理::showPlanMoney(const contract_list::TerminationEntries &e)
{
    Text1[4]->setText(e.balance);
    Text1[5]->setText(e.paid);
    m_paymentLines = e.paymentLines;
    m_receiptLines = e.receiptLines;
}

bool frm合同到期处理::Check2_Click(const QString &stored)
{
    RenewedBefore->clear();
    if (!Check2->isChecked()) {
        Command3->setEnabled(false);
        return true;
    }
    if (!m_found || !ledger::allows(m_loaded, ledger::ContractAction::RenewOnTermination)) {
        Command3->setEnabled(false);
        return true;
    }
    try {
        // One renewal per contract: the one that counts is named beside the disabled button.
        const std::optional<ledger::CountedRenewal> renewal = ledger::countedRenewal(Text1[0]->text());
        Command3->setEnabled(!renewal);
        if (renewal)
            RenewedBefore->setText(QStringLiteral("已经有续签合同【%1】（当前状态【%2】），不能再次续签")
                                       .arg(renewal->number, renewal->shownState()));
    } catch (const std::exception &ex) {
        Command3->setEnabled(false);
        if (stored.isEmpty())
            common::ErrorNumberMessage(ex);
        else
            common::StoredNotShownMessage(stored, ex);
        return false;
    }
    return true;
}

void frm合同到期处理::Command1_Click()
{
    ledger::Termination input(Text1[0]->text(), m_shownId);
    input.loadedState = m_loaded.state;
    input.shown = m_shown;
    input.category = Combo1->currentIndex() >= 0 ? Combo1->currentText() : QString();
    input.date = DTPicker1->date();
    input.reason = platform::storedTextOf(Text2);
    input.penaltyHandling = Combo2->currentIndex() >= 0 ? Combo2->currentText() : QString();
    input.penalty = Text3->text();
    input.penaltyDate = DTPicker2->date();
    input.writeOff = Check1->isChecked();
    input.renewed = Check2->isChecked();
    input.paymentLines = m_paymentLines;
    input.receiptLines = m_receiptLines;
    // What the dialog can tell before its question: the entries (a refused one keeps what was
    // typed), and with the write-off the plans as it showed them.
    try {
        if (const ledger::Done entries = ledger::checkTerminationAsShown(input); !entries) {
            if (entries.refusal().kind == ledger::Refusal::Kind::Changed)
                showRefused(entries.refusal());
            else
                Prompt::show(entries.refusal().text);
            return;
        }
    } catch (const std::exception &ex) {
        common::ErrorNumberMessage(ex);
        return;
    }
    if (Prompt::show(QStringLiteral("是否确认要中止合同"), {}, PromptIcon::None, PromptButtons::YesNo) != PromptAnswer::Yes)
        return;
    try {
        const ledger::Done done = ledger::terminateContract(input);
        if (!done) {
            showRefused(done.refusal());
            return;
        }
    } catch (const std::exception &ex) {
        common::ErrorNumberMessage(ex);
        return;
    }
    m_stored = true;
    Entered.markSaved();
    try {
        // The list's row shows the new 合同中止日期 and 合同状态 at once, the entries shown are
        // the stored ones.
        if (m_onStored)
            m_onStored();
        showEntries(contract_list::loadTermination(Text1[0]->text(), m_shownId));
        Entered.markSaved();
    } catch (const std::exception &ex) {
        // Ended all the same: nothing more to end here; reopened, the dialog shows what is stored.
        common::StoredNotShownMessage(QStringLiteral("合同中止处理已保存！"), ex);
        Command1->setEnabled(false);
    }
}

void frm合同到期处理::Command3_Click()
{
    if (DTPicker1->date() < ledger::earliestEnteredDate()) {
        Prompt::show(QStringLiteral("请输入原合同的中止日期"));
        return;
    }
    // What the stored rows refuse (the contract moved, renewed already, a post without the right) is
    // told before the question.
    try {
        if (const ledger::Done judged = ledger::judgeRenewAtTermination(Text1[0]->text(), m_shownId); !judged) {
            showRefused(judged.refusal());
            return;
        }
    } catch (const std::exception &ex) {
        Prompt::show(common::ErrorInfo::from(ex).description);
        return;
    }
    if (Prompt::show(QStringLiteral("请确认：\r\n续签") + Text1[0]->text() + QLatin1Char(' ') + Text1[1]->text()
                         + QStringLiteral("合同"),
                     {}, PromptIcon::Question, PromptButtons::YesNo)
        != PromptAnswer::Yes)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const shell::SignInContext &who = shell::Session::signIn();
        const ledger::Result<QString> out = ledger::renewAtTermination(Text1[0]->text(), m_shownId, DTPicker1->date(), who.CurrentUserId);
        QApplication::restoreOverrideCursor();
        if (!out) {
            showRefused(out.refusal());
            return;
        }
        // Renewed: 续签合同 goes, the renewal named beside it; said once that is read again.
        const QString made = QStringLiteral("续签合同已经生成，处于签订中状态，你可以从签订中合同中搜索出来");
        if (Check2_Click(made))
            Prompt::show(made);
    } catch (const std::exception &ex) {
        QApplication::restoreOverrideCursor();
        Prompt::show(common::ErrorInfo::from(ex).description);
    }
}

void frm合同到期处理::showRefused(const ledger::Refusal &refusal)
{
    // The list that opened the dialog shows the contracts as stored once it closes.
    m_moved = m_moved || refusal.kind == ledger::Refusal::Kind::Changed;
    const QString number = Text1[0]->text();
    contract_list::TerminationEntries now;
    try {
        now = contract_list::loadTermination(number, m_shownId);
    } catch (const std::exception &ex) {
        Prompt::show(ledger::refusalBeforeReread(refusal.text)); // nothing was read again
        common::ErrorNumberMessage(ex);
        return;
    }
    // The contract shown is gone, or its number names another contract now: what was typed for it
    // stays where it is, shown on no other contract, and no press stores it anywhere.
    if (!now.found) {
        Prompt::show(Entered.typed() ? ledger::shownContractGoneText(number) : ledger::shownContractGoneNotice(number),
                     contract_list::kSystemPrompt);
        m_moved = true;
        m_found = false;
        Command1->setEnabled(false);
        Command3->setEnabled(false);
        return;
    }
    // What moved is shown as read again before the refusal, which says so, stands over it.
    // Only the plans moved since the dialog read them (its state and termination entries are
    // stored as loaded): the write-off was refused. The balance is read again, and every entry
    // stays as typed, still unsaved; 余款勾销 stays as ticked, and can be unticked while ticked.
    if (refusal.kind == ledger::Refusal::Kind::Changed && now.stored == m_shown && now.life.state == m_loaded.state) {
        showPlanMoney(now);
        Check1->setEnabled(now.owed || Check1->isChecked());
        Check2_Click();
        Prompt::show(refusal.text);
        return;
    }
    // The rows moved since the dialog read them: it shows them as they are stored now, as an
    // opening shows them (nothing typed before is left in a box whose entry is not stored), and
    // stands as loaded: Escape closes it until something is typed again.
    if (refusal.kind == ledger::Refusal::Kind::Changed) {
        Combo1->setCurrentIndex(-1);
        Combo2->setCurrentIndex(-1);
        showEntries(now);
        Entered.markSaved();
        Prompt::show(refusal.text);
        return;
    }
    // Refused by a rule, nothing was written: the entries stay as typed, still unsaved, and
    // 续签合同 follows the stored row (a renewal made elsewhere meanwhile takes it away).
    Prompt::show(refusal.text);
    Check2_Click();
}

void frm合同到期处理::Command2_Click() { reject(); }

void frm合同到期处理::keyPressEvent(QKeyEvent *event)
{
    if (platform::escapeKeepsTypedWork(event, Entered))
        return;
    QDialog::keyPressEvent(event);
}
