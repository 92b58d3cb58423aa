// The record form's save: the checks of the typed fields, the fields as the ledger's command takes
// them, and 确定 (Command2), after which the form shows the row as stored.
#include "contract/contractrecordform.h"

#include "common/datetext.h"
#include "common/errors.h"
#include "common/money.h"
#include "contract/recordform_shared.h"
#include "grid/flexgrid.h"
#include "platform/focushandover.h"
#include "shell/signin.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace contract {

bool ContractRecordForm::checkFields()
{
    using common::readLeadingNumber;
    auto refuse = [&](const QString &text, int focus, const QString &title = QStringLiteral("系统提示")) {
        Prompt::show(text, title, PromptIcon::Information);
        if (focus >= 0)
            Text1[focus]->setFocus();
        return false;
    };
    if (Text1.text(0).isEmpty() || Text1.text(0) == kNamePlaceholder)
        return refuse(QStringLiteral("合同名称不能为空，请填写合同名称！"), 0);
    if (Text1.text(1) == kNumberPlaceholder)
        return refuse(QStringLiteral("请输入合同编号！"), 1);
    if ((Tag == kNewMode || Tag == kRebuildMode) && !Check1->isChecked()) {
        const QString number = typedContractNumber(Text1.text(1));
        if (const QString problem = contractNumberProblem(number); !problem.isEmpty())
            return refuse(problem, 1);
        Text1.setText(1, number);
    } else if (Text1.text(1).isEmpty()) {
        return refuse(QStringLiteral("请输入合同编号！"), 1);
    }
    if (Text1.text(3).isEmpty())
        return refuse(QStringLiteral("请选择合同类型！"), 3);
    // A rate or a price is stored as typed or refused here, before the questions, never read as
    // another number (a full-width "１３" as 0, "1,000" as 1); a rate may end with "%".
    if (!Text1.text(15).trimmed().isEmpty() && !common::readTypedPercent(Text1.text(15))) {
        Text1.setLocked(15, false);
        return refuse(QStringLiteral("请输入正确的约定税率！"), 15);
    }
    if (m_profile.stampDuty && !Text1.text(20).trimmed().isEmpty() && !common::readTypedNumber(Text1.text(20)))
        return refuse(QStringLiteral("请输入正确的合同价！"), 20);

    // What was typed is checked before the questions, which it would make pointless.
    const bool closed = !Check9->isChecked();
    if (m_profile.stampDuty && !stampDutyChecked(closed))
        return false;
    const auto start = common::readDate(Text1.text(5));
    const auto end = common::readDate(Text1.text(6));
    if (!start || !end)
        return refuse(QStringLiteral("请输入正确合同的起止日期！"), -1, QStringLiteral("系统日期"));
    if (*end < *start)
        return refuse(QStringLiteral("合同终止日期不能小于合同开始日期！"), 6);
    // The agreed rate the amount's tax setting needs: the question confirms the setting as it is
    // ticked, whose answer Yes keeps it (an amount without tax, asked always, drops the rate).
    if (taxQuestionAsked() && !taxAnswerDropsRate() && Text1.text(15).trimmed().isEmpty()) {
        Text1.setLocked(15, false);
        return refuse(Check8->isChecked() ? QStringLiteral("合同金额为含税金额，约定税率为必填项！")
                                          : QStringLiteral("合同金额为不含税金额，约定税率为必填项！"),
                      15);
    }
    if (closed && m_profile.amountChecks) {
        const QString amount = Text1.text(4).trimmed();
        if (readLeadingNumber(amount).isZero())
            return refuse(QStringLiteral("请输入合同金额！"), 4);
        // A supplement's amount is the change of its main contract's total: it may be negative.
        if (readLeadingNumber(amount).negative && !supplementShown())
            return refuse(QStringLiteral("合同金额不能是负数！"), 4);
        static const QRegularExpression plainNumber(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
        if (!plainNumber.match(amount).hasMatch())
            return refuse(QStringLiteral("请输入正确的合同金额！"), 4);
    }
    return true;
}

bool ContractRecordForm::taxQuestionAsked() const { return !Check9->isChecked() || m_profile.taxQuestionAlways; }

bool ContractRecordForm::taxAnswerDropsRate() const { return !Check8->isChecked() && m_profile.taxQuestionAlways; }

bool ContractRecordForm::fieldsConfirmed()
{
    if (m_profile.stampDuty && !stampDutyConfirmed())
        return false;
    if (taxQuestionAsked()) {
        const QString question = Check8->isChecked() ? QStringLiteral("合同金额被设置为含税金额，请确定是否为含税金额？")
                                                     : QStringLiteral("合同金额被设置为不含税金额，请确定是否为不含税金额？");
        if (Prompt::show(question, kSystemTitle, PromptIcon::Question, PromptButtons::YesNo) == PromptAnswer::No)
            return false;
        if (taxAnswerDropsRate())
            Text1.setText(15, QString());
    }
    if (Check9->isChecked())
        Command7->setEnabled(true);
    return true;
}

// The stamp-duty checks of the save: a closed contract with a rate needs a price and a duty.
bool ContractRecordForm::stampDutyChecked(bool closed)
{
    using common::readLeadingNumber;
    computeStampDuty(); // from the full-precision rate and the price as they stand now
    if (!closed || readLeadingNumber(fullStampDutyRate()).isZero())
        return true;
    if (readLeadingNumber(Text1.text(20)).isZero()) {
        Prompt::show(QStringLiteral("合同价必须输入！"), kSystemTitle, PromptIcon::Information);
        Text1[20]->setFocus();
        return false;
    }
    // A price below zero lowers the contract: it owes no duty.
    if (readLeadingNumber(Text1.text(19)).isZero() && !readLeadingNumber(Text1.text(20)).negative) {
        Prompt::show(QStringLiteral("印花税金额不能为零！"), kSystemTitle, PromptIcon::Information);
        Text1[20]->setFocus();
        return false;
    }
    return true;
}

// A type without a stamp-duty rate is confirmed.
bool ContractRecordForm::stampDutyConfirmed()
{
    if (!common::readLeadingNumber(fullStampDutyRate()).isZero())
        return true;
    const QString question = QStringLiteral("合同类型【") + Text1.text(3) + QStringLiteral("】的印花税率没有设置！")
                             + QStringLiteral("\r\n\r\n您确定该合同无需缴纳印花税吗？");
    if (Prompt::show(question, kSystemTitle, PromptIcon::Question, PromptButtons::YesNo) == PromptAnswer::No) {
        Text1[3]->setFocus();
        return false;
    }
    return true;
}

bool ContractRecordForm::supplementShown() const
{
    return m_loadedSupplement && Tag != kNewMode && Tag != kRebuildMode;
}

ContractFields ContractRecordForm::typedFields() const
{
    ContractFields f;
    f.name = Text1.text(0);
    f.linkedFile = Text1.text(2);
    f.typeCode = codeOfEntry(Text1.text(3));
    f.amount = Text1.text(4);
    f.startDate = Text1.text(5);
    f.endDate = Text1.text(6);
    f.clauses = Text1.text(7);
    f.theirSigner = Text1.text(8);
    f.ourSigner = Text1.text(9);
    f.includesTax = Check8->isChecked();
    // The box shows whole percents: a stored rate it shows rounded (6.5 as "7") goes back as stored
    // while the box still shows it so, never as the rounded figure.
    const QString storedRate = Text1.tag(15);
    f.agreedTaxRate = !storedRate.isEmpty() && Text1.text(15) == common::formatNumber(storedRate, QStringLiteral("0"))
                          ? storedRate
                          : Text1.text(15);
    f.theirPhone = Text1.text(16);
    f.ourPhone = Text1.text(17);
    f.openContract = Check9->isChecked();
    f.stampDutyRate = fullStampDutyRate();
    f.stampDuty = Text1.text(19);
    f.price = Text1.text(20);
    f.withStampDuty = m_profile.stampDuty;
    f.withOpenFlag = m_profile.writesOpenFlag;
    return f;
}

SaveRequest ContractRecordForm::saveRequest(bool addNew) const
{
    SaveRequest r;
    r.addNew = addNew;
    r.autoNumber = addNew && Check1->isChecked();
    r.number = Text1.text(1);
    r.numbering.prefix = 获取字(nameOfEntry(Text1.text(3)));
    r.numbering.deptCode = tagOf(Text3);
    r.numbering.deptText = Text3->text();
    r.deptCode = tagOf(Text3);
    r.fields = typedFields();
    if (MSFlexGrid5->Rows() > 1)
        r.firstParty = partyRow(1);
    for (int row = 1; row < MSFlexGrid5->Rows(); ++row) {
        Party p = partyRow(row);
        if (p.role.isEmpty() || p.name.isEmpty())
            continue;
        // A stored party goes with the version the load read, written only when changed here.
        if (!p.id.isEmpty()) {
            p.version = m_shownParties.versions.value(p.id);
            p.changedHere = changedSinceShown(m_shownParties, p.id, rowCells(MSFlexGrid5, row));
        }
        r.parties.push_back(p);
    }
    r.userId = shell::Session::signIn().CurrentUserId;
    r.loadedVersion = m_loadedVersion;
    r.loadedColumns = m_loadedColumns;
    return r;
}

void ContractRecordForm::Command2_Click() { saveShownContract(); }

bool ContractRecordForm::saveShownContract()
{
    if (m_saving || !Command2->isEnabled())
        return false;
    m_saving = true;
    const bool hadFocus = platform::holdsWindowFocus(Command2);
    Command2->setEnabled(false); // one save at a time
    // A save that did not reach the database leaves the form as it was, 确定 enabled again; after
    // a save or a refusal by the ledger the form shows the stored row, whose state enables 确定 or
    // not (the life table). The focus the disabled 确定 passed on to the next button comes back to
    // it once its box is answered (a check that names a field leaves the focus in that field), so
    // that the next Enter does not press the next button, also while no window is active yet.
    struct Restore {
        ContractRecordForm *f;
        bool hadFocus;
        bool reenable = true;
        ~Restore()
        {
            f->m_saving = false;
            if (reenable)
                f->Command2->setEnabled(true);
            if (hadFocus && f->Command2->isEnabled() && f->Command2->isVisible()
                && qobject_cast<QAbstractButton *>(platform::windowFocus(f)))
                f->Command2->setFocus(Qt::OtherFocusReason);
        }
    } restore{this, hadFocus};
    const bool addNew = Tag == kNewMode || Tag == kRebuildMode;
    // A refusal by the ledger, before the save or by it. A row moved since the form read it is
    // shown as it is now, 确定 as its state allows, with what was typed into the fields while it may
    // still be edited; any other refusal is told and the form keeps what was typed, to be corrected
    // and saved again.
    const auto refused = [&](const ledger::Refusal &refusal) {
        const bool changed = refusal.kind == ledger::Refusal::Kind::Changed;
        if (!addNew && changed) {
            refusedThenShowStored(refusal.text, refusal.title, PromptIcon::Exclamation, ledger::ContractAction::Edit);
            // As the row shows now (or as it stood, when 资料补充 was kept over the reload).
            restore.reenable = offersAction(ledger::ContractAction::Edit);
            return;
        }
        Prompt::show(refusal.text, refusal.title, changed ? PromptIcon::Exclamation : PromptIcon::Information);
        if (refusal.kind == ledger::Refusal::Kind::NumberTaken)
            Text1[1]->setFocus();
        else if (!addNew && !ledger::allows(loadedLife(), ledger::ContractAction::Edit))
            restore.reenable = false; // the row the form shows may not be edited
    };
    // A row moved since the form read it, or no longer to be edited, is told before the checks and
    // their questions; the save judges again as it writes.
    if (!addNew) {
        try {
            if (const ledger::Done judged = ledger::judgeRecordEdit(Text1.text(1), m_loadedVersion, m_loadedColumns); !judged) {
                refused(judged.refusal());
                return false;
            }
        } catch (const std::exception &e) {
            common::ErrorCodeMessage(QString(), e);
            return false;
        }
    }
    // What was typed into 资料补充 and not taken into its row would go with the reload after the save
    // (a refusal's reload above asks the same).
    if (!partyPanelMayGo())
        return false;
    if (!checkFields())
        return false;
    // What the save would refuse as the rows stand (a typed number another contract bears, the
    // right to draw up the type, a party changed elsewhere, an amount below the plan or what moved,
    // a figure its column cannot hold) is told before the questions; the save judges again.
    try {
        SaveRequest asAnswered = saveRequest(addNew);
        if (taxQuestionAsked() && taxAnswerDropsRate())
            asAnswered.fields.agreedTaxRate.clear(); // as the answer Yes leaves it
        if (const ledger::Done judged = judgeSave(asAnswered); !judged) {
            refused(judged.refusal());
            return false;
        }
    } catch (const std::exception &e) {
        common::ErrorCodeMessage(QString(), e);
        return false;
    }
    if (!fieldsConfirmed())
        return false;

    showBusy(QStringLiteral("正在保存合同，请稍等......"));
    try {
        const ledger::Result<SaveResult> saved = saveContract(saveRequest(addNew), m_profile.numbering);
        hideBusy();
        if (!saved) {
            refused(saved.refusal());
            return false;
        }
        const bool wasNew = Tag == kNewMode;
        // The saved contract is the form's contract from now on: a second save updates it.
        Tag = kEditMode;
        Text1.setText(1, saved->number);
        Text1.setTag(1, QString::number(saved->id));
        m_shownId = saved->id; // the fields as typed are the row saved
        m_savedDraftId = saved->id;
        restore.reenable = false;
        const QString stored = wasNew ? QStringLiteral("新增合同已保存！") : QStringLiteral("修改合同已保存！");
        if (!showStoredAfterWrite(stored))
            return false;
        Prompt::show(stored, kSystemTitle, PromptIcon::Information);
        return true;
    } catch (const std::exception &e) {
        hideBusy();
        common::ErrorCodeMessage(QString(), e);
        return false;
    }
}

} // namespace contract
