// The record form showing a contract: the stored row loaded into the fields, its type, the lists
// shown with it, and the reset of what the previous contract left shown.
#include "contract/contractrecordform.h"

#include "common/datetext.h"
#include "common/errors.h"
#include "common/money.h"
#include "contract/recordform_shared.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "platform/focushandover.h"
#include "ledger/contractcontent.h"
#include "ledger/contractlife.h"
#include "ledger/life.h"
#include "shell/signin.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

namespace contract {

using db::textOf;

QString ContractRecordForm::显示对应部门名称(const QString &deptCode) { return departmentEntry(deptCode); }

QString ContractRecordForm::LoadStampDutyRate(const QString &typeText) { return stampDutyRate(typeText); }

QString ContractRecordForm::获取字(const QString &typeName) const { return numberPrefix(typeName); }

void ContractRecordForm::合同类型列表()
{
    const shell::SignInContext &s = shell::Session::signIn();
    const std::vector<ContractType> types =
        usableContractTypes(s.CurrentDeptCode, s.CurrentPostCode, Text1[3]->property("Tag").toStringList());
    List1->blockSignals(true);
    List1->clear();
    List2->clear();
    ContractTypeCategories.clear();
    for (const ContractType &t : types) {
        List1->addItem(entryText(t.code, t.name));
        List2->addItem(entryText(t.code, t.name));
        ContractTypeCategories << t.category;
    }
    List1->setCurrentRow(-1);
    List1->blockSignals(false);
}

void ContractRecordForm::ShowContract() { showStoredContract(0); }

bool ContractRecordForm::showStoredAfterWrite(const QString &stored)
{
    try {
        return showStoredContract(0);
    } catch (const std::exception &e) {
        // The form still shows the row before the write: it offers no action on it (a second
        // press would be judged against that row and refused as changed elsewhere, its own write)
        // until it reads the contract again, at its next activation. A write that made another
        // contract the form's (a renewal, a supplement) leaves nothing of the one before shown.
        resetActions();
        if (m_shownId != 0)
            common::StoredNotShownMessage(stored, e);
        else
            common::StoredNothingShownMessage(stored, e);
        return false;
    }
}

bool ContractRecordForm::showStoredContract(int shownId, LoadNotice notice)
{
    try {
        return loadStoredContract(shownId, notice);
    } catch (const std::exception &) {
        loadFailed();
        throw;
    }
}

void ContractRecordForm::loadFailed()
{
    if (Tag != kNewMode && m_shownId != 0 && m_shownId == currentContractId()) {
        // Until a reading of the contract succeeds: no status action, nor the plan or an
        // attachment's delete.
        resetActions();
        Command7->setEnabled(false);
        Command8->setEnabled(false);
        return;
    }
    const QString number = Tag == kNewMode ? QString() : Text1.text(1);
    const QString id = Tag == kNewMode ? QString() : Text1.tag(1);
    const std::vector<QWidget *> aids{List1, List3, Combo1, Text8, Command36, Command37, Command38, Command4, Picture7,
                                      Picture8, Picture9, MonthView1, Picture6, Picture10, Command12, Command15, Command26};
    for (QWidget *w : aids) {
        platform::handFocusOver({w}, Command6);
        w->hide();
    }
    clearShownContract();
    Text1.setText(1, number);
    Text1.setTag(1, id);
    for (QCheckBox *box : headerSwitches()) {
        const QSignalBlocker quiet(box);
        box->setChecked(false);
    }
    const QSignalBlocker quiet(List1);
    List1->setCurrentRow(-1);
    setTag(Command9, QString());
    setTag(Command7, QString());
    markShown(); // nothing typed: the next activation reads the contract without a question
}

bool ContractRecordForm::loadStoredContract(int shownId, LoadNotice notice)
{
    // The reload disables and hides the controls of the state shown (the status frame with its
    // buttons and dates among them) before the stored state enables its own: meanwhile the focus
    // waits on 退出, whatever window is active (a box or a dialog has just closed), and then goes
    // back to the control in use where the stored state offers it again.
    const platform::FocusParked parked({Frame1, Picture6, Picture10, Picture7, Picture8, Picture9, MonthView1, List1, List3, Combo1,
                                        Text8, Command1, Command2, Command3, Command4, Command5, Command7, Command8,
                                        Command9, Command10, Command11, Command16, Command17, Command29, Command33,
                                        Command34, Command35, Command36, Command37, Command38},
                                       Command6);
    const bool typed = typedSinceShown(); // before the load replaces what it compares with
    // The pop-ups of the previous contract's rows and fields go.
    for (QWidget *w : std::initializer_list<QWidget *>{List1, List3, Combo1, Text8, Command36, Command37, Command38,
                                                      Command4, Picture7, Picture8, Picture9, MonthView1})
        w->hide();
    const std::optional<StoredContract> found = loadContract(Text1.text(1));
    const std::optional<ledger::LifeState> life = found ? ledger::readLife(found->number) : std::nullopt;
    // The number no longer bears the contract the window showed: deleted, or its number taken by
    // another contract since.
    const bool shownGone = shownId != 0 && (!found || !life || found->id.toInt() != shownId);
    // The renewal and supplement panel belongs to the contract it was opened for.
    if (Text1.text(1) != m_followUpOf || shownGone)
        Picture6->hide();
    // The flow panel shows the approval flow of the contract it was opened for, no other.
    if (!found || found->id.toInt() != m_flowOfId)
        Picture10->hide();
    if (!found || !life) {
        clearShownContract();
        if (!shownGone && notice == LoadNotice::Tell)
            Prompt::show(QStringLiteral("没有找到编号为【%1】的合同，该合同可能已被删除！").arg(Text1.text(1)), kSystemTitle,
                         PromptIcon::Information);
    } else {
        const StoredContract &c = *found;
        LoadedCounterpartyName = textOf(c.counterparty);
        m_loadedLife = *life;
        m_loadedVersion = c.version;
        m_loadedColumns = c.columns;
        m_loadedSupplement = c.supplement;
        Frame3->setEnabled(true);
        m_storedCounterparty = Party{QStringLiteral("甲方"), LoadedCounterpartyName, textOf(c.supplierCode),
                                     textOf(c.counterpartyBank), textOf(c.counterpartyAccount),
                                     textOf(c.counterpartyTaxNumber), QString()};
        Text3->setText(c.department.isNull() ? QString() : 显示对应部门名称(c.department.toString()));
        Text1.setText(0, textOf(c.name));
        Text1.setTag(1, textOf(c.id));

        // The type: the matching entry of the list is picked; a type the list does not offer still
        // shows as the contract's own.
        const QString typeCode = textOf(c.typeCode);
        int entry = -1;
        for (int i = 0; !typeCode.isEmpty() && i < List1->count() && entry < 0; ++i)
            if (codeOfEntry(List1->item(i)->text()) == typeCode)
                entry = i;
        if (entry >= 0) {
            selectListEntry(List1, entry, &ContractRecordForm::List1_Click);
        } else if (!typeCode.isEmpty()) {
            const std::optional<ContractType> t = contractType(typeCode);
            applyType(t ? entryText(t->code, t->name) : typeCode, t ? t->category : QString());
        } else {
            Text1.setText(3, QString());
            m_typeCategory.clear();
            setTag(Command5, QString());
            setTag(Command41, QString());
            setStampDutyRate(QString(), QString());
            Command7->setText(QStringLiteral("收付款计划")); // no kind of plan: not the one before
        }

        Text1.setText(2, textOf(c.linkedFile));
        Text1.setText(4, storedMoney(c.amount));
        Text1.setTag(4, storedMoney(c.amount));
        Check8->setChecked(storedFlag(c.includesTax));
        Text1.setText(15, formattedOrEmpty(c.agreedTaxRate, QStringLiteral("0")));
        Text1.setTag(15, c.agreedTaxRate.isNull() ? QString() : common::decimalOf(c.agreedTaxRate).toString());
        Text1.setLocked(15, !Check8->isChecked());
        Check9->setChecked(storedFlag(c.openContract));
        Text1.setText(5, common::dateText(c.startDate));
        Text1.setText(6, common::dateText(c.endDate));
        if (!Text1.text(5).isEmpty() && !Text1.text(6).isEmpty())
            showDayCount();
        Text1.setText(7, textOf(c.clauses));
        Text1.setText(8, textOf(c.theirSigner));
        Text1.setText(9, textOf(c.ourSigner));
        Text1.setText(10, common::recordedDateText(c.signingDate));
        Text1.setText(11, common::recordedDateText(c.effectiveDate));
        Text1.setText(12, common::recordedDateText(c.suspensionDate));
        Text1.setText(13, textOf(c.suspensionReason));
        Text1.setText(14, textOf(c.renewalNumber));
        Text1.setText(16, textOf(c.theirPhone));
        Text1.setText(17, textOf(c.ourPhone));
        setStampDutyRate(formattedOrEmpty(c.stampDutyRate, QStringLiteral("0.00")),
                         c.stampDutyRate.isNull() ? QString() : common::decimalOf(c.stampDutyRate).toString());
        Text1.setText(19, formattedOrEmpty(c.stampDuty, QStringLiteral("0.00")));
        Text1.setText(20, formattedOrEmpty(c.price, QStringLiteral("0.00")));

        resetActions();
        Label1[18]->setText(textOf(c.status));
        Label2->setText(textOf(c.status));
        MSFlexGrid5->setEnabled(false);
        if (Tag != kViewMode) {
            if (m_profile.loadState)
                m_profile.loadState(*this, c);
            else
                stateSettings(c);
            lifeButtons();
        }
        if (m_profile.everyModeState)
            m_profile.everyModeState(*this, c);
        if (m_profile.rateOnlyWhereSaved)
            Text1.setLocked(15, !(Check8->isChecked() && Tag != kViewMode && offersAction(ledger::ContractAction::Edit)));

        // The rows hanging on the contract, read before the grids show them (the subject lines
        // with their grid).
        m_shownHanging.clear();
        for (ledger::HangingPart part : ledger::hangingParts())
            if (part != ledger::HangingPart::SubjectLines)
                readHangingPart(part);
        刷新合同相关方(Text1.tag(1));
        LoadSubjectLines(Text1.text(1));
        附件列表(Text1.tag(1).toInt());
        m_shownId = c.id.toInt(); // read whole
    }
    if (Tag == kViewMode && m_profile.viewFinish)
        m_profile.viewFinish(*this);
    if (m_profile.loadFinish)
        m_profile.loadFinish(*this);
    markShown();
    // Only work typed since the contract was shown is lost with it: without any, the contract is
    // just gone.
    if (shownGone && notice != LoadNotice::Quiet) {
        if (typed)
            Prompt::show(ledger::shownContractGoneText(Text1.text(1)), kSystemTitle, PromptIcon::Exclamation);
        else
            Prompt::show(ledger::shownContractGoneNotice(Text1.text(1)), kSystemTitle, PromptIcon::Information);
    }
    return !shownGone;
}

std::array<QCheckBox *, 2> ContractRecordForm::headerSwitches() const { return {Check8, Check9}; }

void ContractRecordForm::ClearContractForm()
{
    for (int i = 0; i < FieldArray::Count; ++i)
        Text1.setText(i, QString());
    for (QLineEdit *e : {Text2, Text3, Text6, Text7, Text8, Text9, Text10})
        e->clear();
    ChosenSupplier = {}; // the picker's box and its choice go together
    for (QLineEdit *e : Text4)
        e->clear();
    for (QLineEdit *e : Text5)
        e->clear();
    Label1[18]->clear();
    Label2->clear();
    for (QWidget *w : std::initializer_list<QWidget *>{Picture8, Picture9, MonthView1, Command12, Command15, Command26})
        w->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{Command3, Command5, Command8, Command9, Command10, Command16,
                                                      Command18, Command19, Command20})
        w->setEnabled(false);
    Command11->setEnabled(m_profile.clearedFormAddsAttachments);
    Command21->show();
    setFlowButton(FlowButton::Submit);
}

void ContractRecordForm::setFlowButton(FlowButton role)
{
    m_flowButton = role;
    Command9->setText(role == FlowButton::Submit ? QStringLiteral("提交") : QStringLiteral("流转情况"));
}

void ContractRecordForm::setSigningStep(SigningStep step)
{
    m_signingStep = step;
    if (step != SigningStep::None)
        Command18->setText(step == SigningStep::Sign ? QStringLiteral("合同签订") : QStringLiteral("合同生效"));
}

void ContractRecordForm::clearShownContract()
{
    m_shownId = 0;
    LoadedCounterpartyName.clear();
    m_loadedVersion.clear();
    m_loadedColumns.clear();
    m_shownHanging.clear();
    m_loadedSupplement = false;
    m_loadedLife = ledger::LifeState{};
    m_savedDraftId = 0;
    m_storedCounterparty = Party{};
    m_typeCategory.clear();
    for (int i = 0; i < FieldArray::Count; ++i)
        if (i != 1)
            Text1.setText(i, QString());
    Text1.setTag(1, QString());
    Text1.setTag(4, QString());
    Text1.setTag(15, QString());
    setStampDutyRate(QString(), QString());
    setTag(Command5, QString());
    setTag(Command41, QString());
    Command7->setText(QStringLiteral("收付款计划"));
    Label1[17]->setText(QStringLiteral("天"));
    Label1[18]->clear();
    Label2->clear();
    resetActions();
    Command7->setEnabled(false);
    MSFlexGrid5->setRows(1);
    MSFlexGrid5->setEnabled(false);
    MSFlexGrid4->setRows(1);
    m_shownParties = {};
    m_shownSubjects = {};
    MSFlexGrid2->setRows(1);
    Command8->setEnabled(false); // no attachment left to delete
}

void ContractRecordForm::resetActions()
{
    // The focus leaves the controls disabled here for 退出, whatever window is active.
    platform::handFocusOver({Frame1, Command1, Command2, Command3, Command5, Command9, Command10, Command11, Command16,
                             Command17, Command29, Command33, Command34, Command35},
                            Command6);
    for (QWidget *w : std::initializer_list<QWidget *>{Command1, Command5, Command17, Command11, Command18, Command19,
                                                      Command20, Command31, Command29, Command2, Command3, Command9,
                                                      Command10, Command16, Command33, Command34, Command35})
        w->setEnabled(false);
    Frame1->setEnabled(false);
    Command32->setEnabled(true);
    setSigningStep(SigningStep::None);
}

void ContractRecordForm::readHangingPart(ledger::HangingPart part)
{
    if (const int id = currentContractId(); id > 0)
        m_shownHanging[part] = ledger::readHangingPart(part, id, Text1.text(1));
    else
        m_shownHanging.erase(part);
}

void ContractRecordForm::forgetHangingRow(ledger::HangingPart part, const QString &key)
{
    if (auto shown = m_shownHanging.find(part); shown != m_shownHanging.end())
        shown->second.remove(key);
}

void ContractRecordForm::readHangingPartsAgain(std::initializer_list<ledger::HangingPart> parts)
{
    if (currentContractId() <= 0)
        return;
    for (ledger::HangingPart part : parts) {
        try {
            readHangingPart(part);
        } catch (const std::exception &) {
            m_shownHanging[part] = {{QString(), QString()}}; // matches no stored rows
        }
    }
}

ledger::ContractAsShown ContractRecordForm::shownContent() const
{
    ledger::ContractAsShown shown;
    shown.row = m_loadedVersion;
    shown.columns = m_loadedColumns;
    shown.parts = m_shownHanging;
    return shown;
}

void ContractRecordForm::LoadSubjectLines(const QString &contractNumber)
{
    readHangingPart(ledger::HangingPart::SubjectLines);
    fillSubjectLines(subjectLines(contractNumber), true);
}

} // namespace contract
