#include "contract/effect_form.h"
#include "db/query.h"

#include "common/datetext.h"
#include "common/errors.h"
#include "contract/contract_actions.h"
#include "contract/recordform_shared.h"
#include "grid/flexgrid.h"
#include "ledger/contractlife.h"
#include "ledger/life.h"
#include "shell/contractform.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace contract {

namespace {

using SigningStep = ContractRecordForm::SigningStep;

using db::textOf;

void enable(std::initializer_list<QWidget *> widgets, bool on = true)
{
    for (QWidget *w : widgets)
        w->setEnabled(on);
}

// What a load sets in every mode, after the status step: the effective date (the start date
// proposed while none is stored) and the signing date (proposed from the approval replies while
// none is stored) with their calendar buttons; 开口合同 shown only; the plan button offered exactly
// for a closed contract; 添加资料 in every state (the signed copy is attached here), but not in a
// view, which changes no attachment.
void everyModeState(ContractRecordForm &f, const StoredContract &c)
{
    f.Command11->setEnabled(f.Tag != kViewMode);
    setTag(f.Command9, textOf(c.oaFileNumber));
    if (c.effectiveDate.isNull()) {
        f.Text1.setText(11, common::dateText(c.startDate));
        f.Command26->show();
    } else {
        f.Text1.setText(11, common::recordedDateText(c.effectiveDate));
        f.Command26->hide();
    }
    if (c.signingDate.isNull()) {
        f.Text1.setText(10, common::dateText(proposedSigningDate(textOf(c.oaFileNumber), f.Text1.text(1))));
        f.Command15->show();
    } else {
        f.Text1.setText(10, common::recordedDateText(c.signingDate));
        f.Command15->hide();
    }
    f.Check9->setEnabled(false);
    f.Command7->setEnabled(!f.Check9->isChecked());
}

// Mode "新增": a new contract typed in whole, numbered per department when 自动编号 is ticked.
void newContractDefaults(ContractRecordForm &f)
{
    f.Check1->setChecked(false);
    f.Text1.setText(0, QStringLiteral("<请输入合同名称>"));
    f.Text1.setText(1, QStringLiteral("<请输入合同编号>"));
    f.Text1.setTag(1, QString());
    f.Text1.setLocked(1, false);
    enable({f.Frame1, f.Frame3}, false);
    enable({f.Command2, f.Command5});
    f.Frame2->hide();
    enable({f.Command32, f.Command7, f.Command16}, false);
    f.Label2->setText(QStringLiteral("新合同"));
    f.Text1.setLocked(15, true);
    f.Text1.setText(15, QString());
    f.Check8->setChecked(false);
}

bool asked(const QString &question)
{
    return Prompt::show(question, kSystemTitle, PromptIcon::Question, PromptButtons::YesNo) == PromptAnswer::Yes;
}

bool refused(ContractRecordForm &f, const QString &text, int field)
{
    Prompt::show(text, kSystemTitle, PromptIcon::Information);
    f.Text1[field]->setFocus();
    return true;
}

// The signing button: signs and makes effective in one step, whichever step the load offered
// (signing or taking effect); nothing when the load offered none.
void signWithEffect(ContractRecordForm &f)
{
    // A refusal the stored rows give comes before the question (the state named); the press then
    // judges again as it writes.
    if (f.signingStep() != SigningStep::None
        && (!f.lifeActionJudged(QStringLiteral("合同签订生效"), ledger::ContractAction::TakeEffect, ContractRecordForm::SigningFields)
            || !f.unsavedEditsSettled(QStringLiteral("签订生效合同"), ContractRecordForm::UnsavedEdits::SaveFirst,
                                      ContractRecordForm::SigningFields)))
        return;
    // The signing date is written only where none is recorded; one recorded stays as its writer
    // wrote it, in whatever form, and the box shows it as it stands.
    // So is the effective date: one recorded, left in its box as the load showed it (without its
    // calendar), is kept, even where it cannot be read as a date.
    // A date missing or none is told before the questions, which it would make pointless.
    const bool signingDateWritten = !f.loadedLife().signingDated;
    const bool effectiveDateWritten = !f.loadedLife().effective || !f.fieldAsShown(11);
    if (signingDateWritten && f.Text1.text(10).isEmpty() && refused(f, QStringLiteral("请输入合同签订日期！"), 10))
        return;
    if (effectiveDateWritten && f.Text1.text(11).isEmpty() && refused(f, QStringLiteral("请输入合同生效日期！"), 11))
        return;
    const SigningStep step = f.signingStep();
    if (step == SigningStep::None)
        return;
    if (signingDateWritten && !common::isDate(f.Text1.text(10)) && refused(f, QStringLiteral("请输入正确的合同签订日期！"), 10))
        return;
    if (effectiveDateWritten && !common::isDate(f.Text1.text(11)) && refused(f, QStringLiteral("请输入正确的合同生效日期！"), 11))
        return;
    if (!asked(QStringLiteral("您确定要签订生效当前的合同吗？")))
        return;
    const QString crlf = QStringLiteral("\r\n");
    if (!asked(QStringLiteral("请核对：") + crlf + crlf + QStringLiteral("对方签字人（代表）为 ") + f.Text1.text(8) + crlf
               + QStringLiteral("本方签字人（代表）为 ") + f.Text1.text(9) + crlf + crlf + QStringLiteral(" 是否继续？")))
        return;
    if (step == SigningStep::Sign)
        f.Check2->setChecked(true);
    try {
        const ledger::Done done =
            ledger::signAndTakeEffect(f.Text1.text(1), f.currentContractId(), f.loadedLife().state,
                                      common::readDate(f.Text1.text(10)).value_or(QDate()),
                                      effectiveDateWritten ? *common::readDate(f.Text1.text(11)) : QDate(), f.Text1.text(8),
                                      f.Text1.text(9));
        if (!done) {
            f.actionRefused(QStringLiteral("合同签订生效"), done.refusal(),
                            step == SigningStep::Sign ? ledger::ContractAction::Sign : ledger::ContractAction::TakeEffect,
                            ContractRecordForm::SigningFields);
            return;
        }
    } catch (const std::exception &e) {
        common::ErrorCodeMessage(QStringLiteral("合同签订生效失败！"), e);
        return;
    }
    // The form shows the contract as stored now: in force, with its dates.
    const QString stored = QStringLiteral("当前合同已签订生效！");
    if (f.showStoredAfterWrite(stored))
        Prompt::show(stored, kSystemTitle, PromptIcon::Information);
}

} // namespace

ContractFormProfile effectivenessFormProfile()
{
    ContractFormProfile p;
    p.windowName = QStringLiteral("Frm合同信息生效处理");
    p.caption = shell::contractFormCaption(shell::ContractFormVariant::Effectiveness);
    p.attachmentOpenHeader = QStringLiteral("浏览");
    p.noPartyFound = QStringLiteral("无记录");
    p.attachmentRowsInView = 3;
    p.suppliersTyped = true;
    p.counterpartyAsPartyRow = false;
    // Signing moves the contract from the worklist to the contracts in force: both lists show it
    // (the contract list only where it is open: the form's own list is the worklist).
    p.listRefresh = [] {
        shell::refreshEffectivenessList();
        shell::refreshOpenContractList();
    };
    p.stampDuty = false;
    p.writesOpenFlag = false;
    p.amountChecks = false;
    p.taxQuestionAlways = true;
    p.numbering = ContractNumberByDepartment;
    p.newContractDefaults = newContractDefaults;
    p.signsOnLoad = true;
    p.runningLocksSubjectPanel = true;
    p.everyModeState = everyModeState;
    p.sign = signWithEffect;
    p.routeBySignedInDepartment = true;
    p.suspendTitle = QString();
    p.suspendQuestionIcon = PromptIcon::None;
    p.suspendBadDate = QStringLiteral("您输入了非法的中止日期");
    p.suspendBadDateIcon = PromptIcon::None;
    p.zeroSubjectAmounts = true;
    p.attachmentAddedNotice = false;
    p.attachmentDeleteWithAdd = true;
    p.busyPanel = false;
    p.rateOnlyWhereSaved = true;
    p.clearedFormAddsAttachments = true;
    p.plainTemplateTypeRefusal = true;
    p.statusInBlue = true;
    p.dayCountInDarkRed = true;
    p.viewFinish = disableWritesInView;
    routing::SubmissionProfile &s = p.submission;
    s.confirmAndCheckAmount = false;
    s.planCheckForOpenContracts = true;
    s.oaDraftsForContractDepartment = false;
    s.deliveriesWithTimeOfDay = false;
    s.ownRoadAllAtOnceWhenNotSingleLevel = false; // 单级流转 1: every step at once, 环节序号 0
    s.headlessNumberRule = QStringLiteral("行政文件文号的文头不能为空！\r\n请在【系统设置】中的\r\n\r\n【合同类型设置】程序中\r\n"
                                          "设置合同类型所对应的行政文件名称！");
    s.headMissingQuestion = QStringLiteral("该合同类别设置了部门主管审批，但是[%1]部门主管不存在，是否继续提交？\r\n\r\n"
                                           "如果选择【是】，将跳过部门主管这一个审批环节");
    s.headMissingTitle = QString();
    s.headMissingIcon = platform::PromptIcon::Information;
    s.noRouteQuestion = QStringLiteral("相应的合同流转路径未设置，是否为审批通过？");
    s.noRouteTitle = QString();
    s.noRouteIcon = platform::PromptIcon::None;
    s.customRouteQuestion = QStringLiteral("是否采用自定义审批路径？");
    s.customRouteTitle = QString();
    s.oaErrorContext = QString(); // the description alone, under the program's title
    s.submitErrorContext = QString();
    s.sheet.planTotalLabel = QStringLiteral("合计：");
    s.sheet.plain = true;
    s.flowFormat = departmentFlowFormat();
    s.flowPanelLeft = 30;
    s.acknowledged = QStringLiteral("已阅");
    s.oaAcknowledged = QString(); // "同意" or "不同意" only
    s.rebuildButton = false;
    s.flowDatesGeneral = true;
    return p;
}

} // namespace contract

using namespace contract;

Frm合同信息生效处理::Frm合同信息生效处理() : ContractRecordForm(effectivenessFormProfile())
{
    Command43->hide();
    Frame2->setTitle(QStringLiteral("合同标的"));
    Command33->setText(QStringLiteral("删除标的"));
    Command35->setText(QStringLiteral("保存标的"));
    Command42->hide();
}

void Frm合同信息生效处理::openWith(const shell::ContractFormRequest &request) { instance()->open(request); }

void Frm合同信息生效处理::registerOpener()
{
    shell::setContractFormOpener(shell::ContractFormVariant::Effectiveness, &Frm合同信息生效处理::openWith);
}

void Frm合同信息生效处理::FillSigningDateFromApproval()
{
    Text1.setText(10, QString());
    try {
        Text1.setText(10, common::dateText(proposedSigningDate(tagOf(Command9), Text1.text(1))));
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
}
