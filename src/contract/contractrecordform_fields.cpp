// The record form's header fields: the type choice, the stamp duty, the switches, the calendars
// and the field boxes' own behaviour.
#include "contract/contractrecordform.h"

#include "common/datetext.h"
#include "common/errors.h"
#include "common/money.h"
#include "db/storedfact.h"
#include "contract/recordform_shared.h"
#include "shell/signin.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

namespace contract {

void ContractRecordForm::Command5_Click()
{
    Frame2->hide();
    List1->resize(Command5->geometry().right() - Text1[3]->x() + 1, List1->height());
    placeUnder(List1, Text1[3], false);
    List1->setVisible(!List1->isVisible());
    List1->raise();
}

void ContractRecordForm::List1_Click()
{
    const int index = chosenRow(List1);
    if (index < 0)
        return;
    try {
        applyType(List1->item(index)->text(), index < ContractTypeCategories.size() ? ContractTypeCategories[index] : QString());
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
}

void ContractRecordForm::applyType(const QString &entry, const QString &category)
{
    // The type's rate and route are read before anything changes: a type not read leaves the
    // form on the type, rate and route it showed.
    const QString rate = LoadStampDutyRate(entry);
    const QString dept = m_profile.routeBySignedInDepartment ? shell::Session::signIn().CurrentDeptCode
                                                             : codeOfEntry(Text3->text());
    const CountersignRoute route = countersignRoute(codeOfEntry(entry), dept);
    Text1.setText(3, entry);
    m_typeCategory = category;
    setStampDutyRate(rate, rate);
    setTag(Command41, route.routeNumber);
    setTag(Command5, route.sealName);
    List1->hide();
    Command7->setText(db::storedFact(category) == kPayable ? QStringLiteral("付款计划") : QStringLiteral("收款计划"));
    if (Tag != kNewMode)
        Command7->setEnabled(true);
    // The duty follows the new rate at once (and is worked out again when the contract is saved).
    if (!Text1.text(20).isEmpty())
        computeStampDuty();
}

void ContractRecordForm::setStampDutyRate(const QString &shown, const QString &full)
{
    Text1.setText(18, shown);
    Text1.setTag(18, full);
}

QString ContractRecordForm::fullStampDutyRate() const
{
    const QString full = Text1.tag(18);
    return full.isEmpty() ? Text1.text(18) : full;
}

void ContractRecordForm::computeStampDuty()
{
    using namespace common;
    // A price below zero (a supplement that lowers its contract) owes no duty: never below zero.
    DecimalText duty = scaled(multiply(readLeadingNumber(fullStampDutyRate()), readLeadingNumber(Text1.text(20))), -2);
    if (duty.negative)
        duty = DecimalText{};
    Text1.setText(19, formatNumber(duty, QStringLiteral("0.00")));
}

void ContractRecordForm::Check1_Click()
{
    if (Tag != kNewMode && Tag != kRebuildMode)
        return;
    if (Check1->isChecked()) {
        Text1.setText(1, kAutoNumberPlaceholder);
        Text1.setLocked(1, true);
    } else {
        Text1.setText(1, kNumberPlaceholder);
        Text1.setLocked(1, false);
    }
}

void ContractRecordForm::Check8_Click()
{
    if (Command2->isEnabled()) {
        if (Check8->isChecked()) {
            Text1.setLocked(15, false);
            Text1.setText(15, QStringLiteral("0"));
        } else {
            Text1.setText(15, QString());
            Text1.setLocked(15, true);
        }
    } else {
        Text1.setLocked(15, true);
    }
}

void ContractRecordForm::Check9_Click()
{
    if (Check9->isChecked()) {
        Text1.setLocked(4, true);
        Command7->setEnabled(false);
        Text1.setText(19, QString());
    } else {
        Text1.setLocked(4, false);
        Command7->setEnabled(true);
    }
    const QString loaded = Text1.tag(4);
    Text1.setText(4, common::readLeadingNumber(loaded).isZero() ? QStringLiteral("0") : loaded);
    if (Tag == kNewMode)
        Command7->setEnabled(false);
}

void ContractRecordForm::calendarButton_Click(int fieldIndex)
{
    // The button of the box the calendar shows for closes it; another box's button opens it for
    // that box, whatever box it was shown for.
    const bool shownHere = MonthView1->isVisible() && tagOf(MonthView1) == QString::number(fieldIndex);
    MonthView1->hide();
    if (shownHere)
        return;
    QWidget *field = Text1[fieldIndex];
    const QPoint topLeft = field->mapTo(Picture3, QPoint(0, 0));
    const int left = std::clamp(topLeft.x(), 0, std::max(0, Picture3->width() - MonthView1->width()));
    if (fieldIndex == 5 || fieldIndex == 6)
        MonthView1->move(left, topLeft.y() + field->height());
    else // the status dates open the calendar above their box
        MonthView1->move(left, topLeft.y() - MonthView1->height());
    // Opened, the calendar shows the box's date, as a date box's own calendar does.
    if (const std::optional<QDate> d = common::readDate(Text1.text(fieldIndex)))
        MonthView1->setSelectedDate(*d);
    setTag(MonthView1, QString::number(fieldIndex));
    MonthView1->show();
    MonthView1->raise();
    // It has the keys (arrows, Enter, Escape back to the box): the press on the button, which lies
    // inside its box, has given the box the focus first.
    MonthView1->setFocus(Qt::PopupFocusReason);
}

QToolButton *ContractRecordForm::calendarButtonOf(int field) const
{
    switch (field) {
    case 5: return Command13;
    case 6: return Command14;
    case 10: return Command15;
    case 11: return Command26;
    case 12: return Command12;
    default: return nullptr;
    }
}

void ContractRecordForm::MonthView1_DateClick(const QDate &date)
{
    bool ok = false;
    const int index = tagOf(MonthView1).toInt(&ok);
    if (ok && index >= 0 && index < FieldArray::Count)
        Text1.setText(index, common::dateText(date));
    MonthView1->hide();
}

void ContractRecordForm::showDayCount()
{
    const auto start = common::readDate(Text1.text(5));
    const auto end = common::readDate(Text1.text(6));
    if (start && end)
        Label1[17]->setText(QStringLiteral("共(%1)天").arg(start->daysTo(*end) + 1));
}

void ContractRecordForm::Text1_Click(int index)
{
    if (index == 3)
        Frame2->hide();
    else if (index == 5 || index == 6)
        showDayCount();
}

void ContractRecordForm::Text1_GotFocus(int index)
{
    if (m_flowButton != FlowButton::Submit) {
        Command13->hide();
        Command14->hide();
        return;
    }
    Command13->setVisible(index == 5);
    Command14->setVisible(index == 6);
    // Entering the number of a new contract numbered by hand clears the placeholder; a number
    // already typed stays.
    if (Tag == kNewMode && index == 1 && !Check1->isChecked()
        && (Text1.text(1) == kNumberPlaceholder || Text1.text(1) == kAutoNumberPlaceholder))
        Text1.setText(1, QString());
}

void ContractRecordForm::Text1_LostFocus(int index)
{
    if (index == 4) {
        if (common::readLeadingNumber(Text1.text(4)).negative && !supplementShown()) {
            Prompt::show(QStringLiteral("合同金额不能是负数！"), kSystemTitle, PromptIcon::Information);
            QMetaObject::invokeMethod(Text1[4], [box = Text1[4]] { box->setFocus(); }, Qt::QueuedConnection);
        }
    } else if (index == 20) {
        computeStampDuty();
    }
}

} // namespace contract
