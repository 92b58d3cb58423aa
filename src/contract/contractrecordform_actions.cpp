// The record form's main-clause templates, and the buttons that open the companion windows (the
// plan, the performance plan, the OA file search and viewer).
#include "contract/contractrecordform.h"

#include "common/datetext.h"
#include "common/errors.h"
#include "common/money.h"
#include "contract/contract_actions.h"
#include "contract/recordform_shared.h"
#include "ledger/life.h"
#include "platform/codepage.h"
#include "platform/storedtext.h"
#include "shell/oafilesopener.h"
#include "shell/plansopener.h"
#include "shell/signin.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <array>

namespace contract {

namespace {
// What the plan window shows of the contract, and judges its plan by: name, type, amount, term.
constexpr std::array<int, 5> kPlanFields{0, 3, 4, 5, 6};
} // namespace

void ContractRecordForm::Command17_Click()
{
    // What refuses the template is told before the question, which it would make pointless.
    if (Text1.text(3).isEmpty()) {
        if (m_profile.plainTemplateTypeRefusal) {
            Prompt::show(QStringLiteral("请选择合同类型"));
        } else {
            Prompt::show(QStringLiteral("请选择合同类型！"), kSystemTitle, PromptIcon::Information);
            Text1[3]->setFocus();
        }
        return;
    }
    // The template is a GBK file: a character GBK lacks is told, and no file is written.
    const QString lacking = platform::gbkRefusal({{QStringLiteral("内容提要"), Text1.text(7)}},
                                                 QStringLiteral("条款模板文件存不下它，模板文件没有保存！"));
    if (!lacking.isEmpty()) {
        Prompt::show(lacking, kSystemTitle, PromptIcon::Exclamation);
        return;
    }
    if (!confirmed(QStringLiteral("确认要把当前的主要条款内容保存为模块？")))
        return;
    if (const platform::FileWritten saved = saveClauseTemplate(Text3->text(), Text1.text(3), Text1.text(7)); !saved)
        Prompt::show(QStringLiteral("模板文件保存失败！") + QStringLiteral("\r\n") + clauseTemplatePath(Text3->text(), Text1.text(3))
                         + QStringLiteral("\r\n") + saved.reason(),
                     kSystemTitle, PromptIcon::Information);
}

void ContractRecordForm::Command29_Click()
{
    if (Text1.text(3).isEmpty()) {
        Prompt::show(QStringLiteral("请选择合同类型"));
        return;
    }
    const std::optional<QStringList> lines = readClauseTemplate(Text3->text(), Text1.text(3));
    if (!lines)
        return;
    // Each line goes after a line break, into the clauses as they would be stored.
    QString text = Text1.text(7);
    for (const QString &line : *lines)
        text = text.isEmpty() ? line : text + QStringLiteral("\r\n") + line;
    platform::showTypedText(Text1.clauses(), text);
}

void ContractRecordForm::Command7_Click()
{
    List1->hide();
    // The plan is judged by the contract's stored type, amount and term: those edited, and the
    // edits saved with them where the form may save them, are saved first; edits the form cannot
    // save stay in it, and the window shows the contract as loaded.
    const bool planFiguresEdited = m_shownSwitches[1] != Check9->isChecked()
                                   || std::any_of(kPlanFields.begin(), kPlanFields.end(),
                                                  [this](int field) { return !fieldAsShown(field); });
    if (planFiguresEdited && savesEdits()
        && !unsavedEditsSettled(QStringLiteral("打开") + Command7->text(), UnsavedEdits::SaveFirst))
        return;
    shell::PlanDialogRequest r;
    r.contractNumber = Text1.text(1).trimmed();
    r.contractId = currentContractId();
    r.contractName = m_shownFields[0].trimmed();
    r.amount = common::formatNumber(m_shownFields[4], QStringLiteral("0.00"));
    r.openContract = m_shownSwitches[1];
    r.start = common::readDate(m_shownFields[5]).value_or(QDate());
    r.end = common::readDate(m_shownFields[6]).value_or(QDate());
    // The plan of the type the form shows, whatever entry the type list was left on (closed by
    // Escape on another).
    const QString category = m_profile.planCategory ? m_profile.planCategory(*this) : m_typeCategory;
    if (!category.isEmpty()) {
        const bool receipt = ledger::moneyKindOf(category) == ledger::PlanKind::Receipt;
        r.table = receipt ? shell::PlanDialogTable::Receipt : shell::PlanDialogTable::Payment;
        r.caption = receipt ? QStringLiteral("合同收款计划设置") : QStringLiteral("合同付款计划设置");
        r.planKind = receipt ? QStringLiteral("收款") : QStringLiteral("付款");
    }
    r.mode = m_profile.planMode.isEmpty() ? Tag : m_profile.planMode;
    // Read-only in "查看"; otherwise the plan can be changed while the contract's life allows it.
    r.editingLocked = r.mode == QStringLiteral("查看") || !ledger::allows(loadedLife(), ledger::ContractAction::ChangePlan);
    // The plan as the dialog showed it last is the one the form goes on from: a line another
    // workstation stored while the dialog was open, which it never showed, is not taken as shown.
    bool told = false;
    r.linesAtClose = [&](shell::PlanDialogTable table, bool known, const QHash<QString, QString> &lines) {
        told = true;
        if (currentContractId() <= 0)
            return;
        const ledger::HangingPart part =
            table == shell::PlanDialogTable::Receipt ? ledger::HangingPart::ReceiptPlan : ledger::HangingPart::PaymentPlan;
        m_shownHanging[part] = known ? lines : ledger::SeenVersions{{QString(), QString()}}; // unknown: matches no stored rows
    };
    if (!shell::openPlanDialog(r))
        return;
    // A window that does not tell: the plans as they stand now.
    if (!told)
        readHangingPartsAgain({ledger::HangingPart::PaymentPlan, ledger::HangingPart::ReceiptPlan});
    ownDialogClosed();
}

void ContractRecordForm::Command16_Click()
{
    // The nodes and files as the window showed them last are the ones the form goes on from: a node
    // or file another workstation stored while it was open, which it never showed, is not taken as
    // shown (the next delete is refused and the form reads them again).
    std::optional<bool> same;
    // The contract's nodes, under its name as loaded (a name typed and not saved stays in the form).
    shell::PerformancePlanRequest r{Text1.text(1), currentContractId(), m_shownFields[0], QStringLiteral("编辑"), QString()};
    r.shownAtClose = [&](bool sameAsShown) { same = sameAsShown; };
    if (!shell::openPerformancePlan(r))
        return;
    if (!same || *same || currentContractId() <= 0) {
        readHangingPartsAgain({ledger::HangingPart::PerformanceNodes, ledger::HangingPart::PerformanceFiles});
    } else {
        for (const ledger::HangingPart part : {ledger::HangingPart::PerformanceNodes, ledger::HangingPart::PerformanceFiles})
            m_shownHanging[part] = ledger::SeenVersions{{QString(), QString()}}; // unknown: matches no stored rows
    }
    ownDialogClosed();
}

void ContractRecordForm::Command1_Click()
{
    // The OA file search hands back the confirmed file: its number into the text, its key into the tag.
    if (const auto choice = shell::searchOaFile()) {
        Text1.setText(2, choice->number);
        Text1.setTag(2, choice->uniqueId);
    }
}

void ContractRecordForm::Command39_Click()
{
    if (Text1.text(2).trimmed().isEmpty()) {
        Prompt::show(QStringLiteral("关联文件编号不能为空"));
        return;
    }
    std::optional<shell::OaFileViewRequest> request;
    try {
        request = shell::oaFileViewRequestForNumber(Text1.text(2), {shell::Session::signIn().CurrentPostCode});
    } catch (const std::exception &e) {
        common::ErrorCodeMessage({}, e);
        return;
    }
    if (!request) {
        Prompt::show(QStringLiteral("未找到关联文件\r\n\r\n关联文件仅限于OA文件"));
        return;
    }
    if (shell::openOaFileViewer(*request))
        ownDialogClosed();
}

void ContractRecordForm::ownDialogClosed()
{
    // Not when the window was closed meanwhile (the program's end while the dialog stood).
    if (m_profile.activatedByOwnDialogs && isVisible())
        Form_Activate();
}

} // namespace contract
