// The renewal and supplement panel of the record form: the panel with its proposals, the checks,
// the new contract written in one transaction, and the form going on with the new contract.
#include "contract/contract_actions.h"
#include "contract/contractrecordform.h"
#include "platform/screenfit.h"
#include "contract/recordform_shared.h"

#include "common/datetext.h"
#include "common/errors.h"
#include "common/numbertext.h"
#include "ledger/renewallink.h"
#include "grid/flexgrid.h"
#include "ledger/amounts.h"
#include "ledger/contractlife.h"
#include "shell/signin.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace contract {

namespace {

// Tab goes from box to box in the order the panel shows them: name, number (with its automatic
// numbering), start, end, amount, the supplement's type, then its plan merge and the buttons.
void panelTabOrder(ContractRecordForm &f)
{
    const QList<QWidget *> shown{f.Text5[0], f.Text5[1], f.Check3,       f.Text5[2], f.Text5[3], f.Text5[4],
                                 f.Text5[5], f.Command23[0], f.Check4, f.Command28, f.Command30};
    for (qsizetype i = 1; i < shown.size(); ++i)
        QWidget::setTabOrder(shown[i - 1], shown[i]);
}

} // namespace

QString ContractRecordForm::月底日期(const QString &dateText) const
{
    const std::optional<QDate> d = common::readDate(dateText);
    return d ? QString::number(monthEndDay(*d)) : QString();
}

void ContractRecordForm::Command20_Click()
{
    Label1[34]->clear();
    // The one renewal rule of both roads (ledger/renewallink.h), not only this form's link: a
    // renewal made in the termination dialog counts; the contract's own link to the contract it
    // renews does not.
    std::optional<ledger::CountedRenewal> renewal;
    try {
        renewal = ledger::countedRenewal(Text1.text(1));
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
        return;
    }
    if (renewal) {
        // Named: the one that counts, which need not be the one the form's 对应续约合同编号 shows.
        Prompt::show(ledger::renewedBeforeText(QStringLiteral("已经有续签合同，不能生成多份续签合同"), *renewal));
        return;
    }
    m_followUpOf = Text1.text(1);
    m_followUpOfId = currentContractId();
    panelTabOrder(*this);
    Option2[0]->setChecked(true);
    const QString name = Text1.text(0).remove(QStringLiteral("\r\n")).remove(QLatin1Char('\n'));
    Label1[24]->setText(QStringLiteral("续签合同处理"));
    Label1[33]->setText(QStringLiteral("您正在处理 ") + name + QStringLiteral(" 的续签信息"));
    placeRenewalPanel();
    Picture6->show();
    Picture6->raise();
    platform::revealInScrollArea(Picture6);
    Command28->setEnabled(true);
    Text5[0]->setText(name);
    Text5[4]->setText(Text1.text(4));
    const std::optional<QDate> start = common::readDate(Text1.text(5));
    const std::optional<QDate> end = common::readDate(Text1.text(6));
    if (start && end) {
        const ProposedTerm term = proposedRenewalTerm(*start, *end);
        Text5[2]->setText(term.start);
        Text5[3]->setText(term.end);
    }
    m_followUpWork.markSaved();
}

void ContractRecordForm::Command31_Click()
{
    m_followUpOf = Text1.text(1);
    m_followUpOfId = currentContractId();
    panelTabOrder(*this);
    Option2[1]->setChecked(true);
    Label1[24]->setText(QStringLiteral("补充合同处理"));
    Label1[33]->setText(QStringLiteral("您正在处理 ") + Text1.text(0) + QStringLiteral(" 合同的补充合同"));
    placeRenewalPanel();
    Picture6->show();
    Picture6->raise();
    platform::revealInScrollArea(Picture6);
    Command28->setEnabled(true);
    Text5[0]->clear();
    const QString today = common::dateText(QDate::currentDate());
    Text5[2]->setText(today);
    Text5[3]->setText(today);
    Text5[4]->setText(QStringLiteral("0"));
    m_followUpWork.markSaved();
}

void ContractRecordForm::Option2_Click()
{
    const bool supplement = Option2[1]->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{Check4, Label1[25], Text5[5], Command23[0]})
        w->setVisible(supplement);
}

void ContractRecordForm::Command23_Click(int index)
{
    if (index == 0) {
        const QPoint at = Text5[5]->mapTo(Picture2, QPoint(0, 0));
        List2->move(at.x(), std::max(0, at.y() - List2->height() - 1));
        List2->setVisible(!List2->isVisible());
        List2->raise();
        return;
    }
    if (index != 1 && index != 2)
        return;
    QLineEdit *box = Text5[size_t(index + 1)];
    const QPoint at = box->mapTo(Picture2, QPoint(box->width(), 0));
    MonthView2->move(std::max(0, at.x() - MonthView2->width()), std::max(0, at.y() - MonthView2->height() - 1));
    if (const auto d = common::readDate(box->text()))
        MonthView2->setSelectedDate(*d);
    setTag(MonthView2, QString::number(index + 1));
    MonthView2->setVisible(!MonthView2->isVisible());
    MonthView2->raise();
    // Opened, the calendar has the keys (arrows, Enter, Escape), as a date box's own calendar.
    if (MonthView2->isVisible())
        MonthView2->setFocus(Qt::PopupFocusReason);
}

void ContractRecordForm::Text5_GotFocus(int index)
{
    if (m_dayPicked)
        return; // back from the calendar with its day: the calendar stays closed
    if (MonthView2->isVisible() && tagOf(MonthView2) == QString::number(index))
        return; // back from its own calendar (Escape): the calendar is closing
    MonthView2->hide();
    // A date box shows its calendar button over its right end, and no other; the calendar opens
    // from it, or by Alt+Down in the box, as a date box's own calendar does. Any other field of the
    // panel shows none.
    Command23[1]->setVisible(index == 2);
    Command23[2]->setVisible(index == 3);
}

void ContractRecordForm::List2_Click()
{
    const int row = chosenRow(List2);
    if (row < 0)
        return;
    Text5[5]->setText(List2->item(row)->text());
    Label1[34]->setText(row < ContractTypeCategories.size() ? ContractTypeCategories.at(row) : QString());
    List2->hide();
}

void ContractRecordForm::MonthView2_DateClick(const QDate &date)
{
    const QString tag = tagOf(MonthView2);
    QLineEdit *box = tag == QStringLiteral("2") ? Text5[2] : tag == QStringLiteral("3") ? Text5[3] : nullptr;
    if (box)
        box->setText(common::dateText(date));
    // The clicked calendar has the focus; hidden, it would hand it on to the next box, whose
    // focus opens the calendar again. The box of the day takes it back instead.
    m_dayPicked = true;
    const QWidget *focus = QApplication::focusWidget();
    if (box && focus && (focus == MonthView2 || MonthView2->isAncestorOf(focus)))
        box->setFocus(Qt::OtherFocusReason);
    MonthView2->hide();
    m_dayPicked = false;
}

void ContractRecordForm::Command30_Click() { Picture6->hide(); }

void ContractRecordForm::Command28_Click()
{
    const bool supplement = !Option2[0]->isChecked();
    if (!(supplement ? 补充合同确定() : 续签合同确定()))
        return;
    if (!showStoredAfterWrite((supplement ? QStringLiteral("补充合同【") : QStringLiteral("续签合同【")) + Text1.text(1)
                              + QStringLiteral("】已生成！"))) {
        Picture6->hide();
        return;
    }
    if (!supplement)
        Picture6->hide();
    Prompt::show(QStringLiteral("请继续补充收付款计划等续签合同的相关信息，并按[确定]保存补充的信息"));
    Picture6->hide();
}

void ContractRecordForm::followUpRefused(const QString &what, const ledger::Refusal &refusal, ledger::ContractAction action)
{
    // A state moved since the load (suspended or ended elsewhere) is told over the contract as
    // stored, as a status action's refusal is; the panel, the same contract's, stays with what was
    // typed into it, and its 确定 only while the form still offers the panel's kind.
    if (refusal.kind != ledger::Refusal::Kind::Changed && !shownContractGone() && storedLifeMoved())
        refusedThenShowStored(refusal.text, kSystemTitle, PromptIcon::Exclamation, action);
    else
        actionRefused(what, refusal, action);
    if (!offersAction(action))
        Command28->setEnabled(false);
}

bool ContractRecordForm::续签合同确定() { return addFollowUp(false); }
bool ContractRecordForm::补充合同确定() { return addFollowUp(true); }

bool ContractRecordForm::addFollowUp(bool supplement)
{
    if (Text5[0]->text().isEmpty()) {
        Prompt::show(QStringLiteral("合同名称不能为空，请填写合同名称!"));
        return false;
    }
    if (!Check3->isChecked()) {
        const QString number = typedContractNumber(Text5[1]->text());
        if (number.isEmpty()) {
            Prompt::show(QStringLiteral("请输入合同编号"));
            return false;
        }
        if (const QString problem = contractNumberProblem(number); !problem.isEmpty()) {
            Prompt::show(problem);
            return false;
        }
        Text5[1]->setText(number);
    }
    if (!common::isDate(Text5[2]->text()) || !common::isDate(Text5[3]->text())) {
        Prompt::show(QStringLiteral("请输入正确合同的起止日期"));
        return false;
    }
    if (supplement && Text5[5]->text().isEmpty()) {
        Prompt::show(QStringLiteral("请确定补充合同的合同类型"));
        return false;
    }
    // 确定 is off while the command runs, which passes its focus on to the panel's next button; a
    // refusal gives it back before its box, so that the box closes onto the button in use.
    const bool hadFocus = Command28->hasFocus();
    const auto enableAgain = [this, hadFocus] {
        Command28->setEnabled(true);
        if (hadFocus && Command28->isVisible())
            Command28->setFocus(Qt::OtherFocusReason);
    };

    // The contract the panel was opened for; the panel closes when another one is shown.
    FollowUpRequest r(m_followUpOf, m_followUpOfId);
    r.supplement = supplement;
    r.autoNumber = Check3->isChecked();
    r.number = Text5[1]->text();
    r.name = Text5[0]->text();
    if (supplement)
        r.typeCode = codeOfEntry(Text5[5]->text());
    r.amount = Text5[4]->text();
    r.startDate = common::dateText(*common::readDate(Text5[2]->text()));
    r.endDate = common::dateText(*common::readDate(Text5[3]->text()));
    r.mergePlans = Check4->isChecked();
    const QString what = supplement ? QStringLiteral("补充合同生成") : QStringLiteral("续签合同生成");
    const ledger::ContractAction action = supplement ? ledger::ContractAction::AddSupplement : ledger::ContractAction::Renew;

    // What the stored rows refuse (a typed number another contract bears, the contract moved, a
    // state or a right that allows no renewal or supplement, an amount that is no number) is told
    // before the questions: a supplement's amount of 0, and work typed into the form that would go.
    try {
        if (const ledger::Done judged = judgeFollowUpContract(r); !judged) {
            if (judged.refusal().kind == ledger::Refusal::Kind::NumberTaken)
                Prompt::show(judged.refusal().text); // the panel stays for another number
            else
                followUpRefused(what, judged.refusal(), action);
            return false;
        }
    } catch (const std::exception &e) {
        common::ErrorCodeMessage(QStringLiteral("合同没有生成，没有写入任何数据！"), e);
        return false;
    }
    if (supplement) {
        // A text that is no amount goes to the command, which refuses it by name.
        const QString typed = Text5[4]->text().trimmed();
        const std::optional<common::DecimalText> amount = ledger::moneyOf(typed);
        if ((amount ? amount->isZero() : typed.isEmpty())
            && Prompt::show(QStringLiteral("确认补充合同的金额为0"), {}, PromptIcon::None, PromptButtons::YesNo) != PromptAnswer::Yes)
            return false;
    }
    // The renewal or supplement is made of the contract as stored, which the form then shows.
    if (!unsavedEditsSettled(supplement ? QStringLiteral("生成补充合同") : QStringLiteral("生成续签合同"), UnsavedEdits::GiveUp))
        return false;
    Command28->setEnabled(false);

    ledger::FollowUpResult result;
    try {
        const ledger::Result<ledger::FollowUpResult> done = addFollowUpContract(r);
        if (!done) {
            enableAgain();
            if (done.refusal().kind == ledger::Refusal::Kind::NumberTaken)
                Prompt::show(done.refusal().text); // the panel stays for another number
            else
                followUpRefused(what, done.refusal(), action);
            return false;
        }
        result = *done;
    } catch (const std::exception &e) {
        enableAgain();
        common::ErrorCodeMessage(QStringLiteral("合同没有生成，没有写入任何数据！"), e);
        return false;
    }
    if (r.autoNumber)
        Text5[1]->setText(result.number);
    Text1.setTag(1, result.id);
    Text1.setText(1, result.number);
    Tag = QStringLiteral("修改");
    return true;
}

} // namespace contract
