// The record form's actions on a stored contract: status actions, attachments, main-clause
// templates, delete, and the buttons that open the companion windows.
#include "contract/contract_actions.h"
#include "contract/contractrecordform.h"

#include "common/blobfile.h"
#include "common/datetext.h"
#include "common/errors.h"
#include "common/money.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "ledger/contractlife.h"
#include "ledger/life.h"
#include "platform/desktop.h"
#include "platform/dialogrunner.h"
#include "platform/filedialogs.h"
#include "contract/recordform_shared.h"
#include "shell/childwindows.h"
#include "shell/oafilesopener.h"
#include "shell/plansopener.h"
#include "shell/signin.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>


namespace contract {

namespace {

bool confirmed(const QString &question, PromptIcon icon = PromptIcon::None, const QString &title = {})
{
    return Prompt::show(question, title, icon, PromptButtons::YesNo) == PromptAnswer::Yes;
}

void disable(std::initializer_list<QWidget *> widgets)
{
    for (QWidget *w : widgets)
        w->setEnabled(false);
}
} // namespace

// ================================================================ status actions

void ContractRecordForm::changedElsewhere(const QString &what)
{
    Prompt::show(what + QStringLiteral("没有完成：合同【") + Text1.text(1)
                     + QStringLiteral("】已被删除或已在别处被修改，没有写入任何内容。\r\n\r\n将重新显示该合同的当前内容。"),
                 kSystemTitle, PromptIcon::Exclamation);
    ShowContract();
}

void ContractRecordForm::lifeRefused(const QString &what, const ledger::Refusal &refusal)
{
    if (refusal.kind == ledger::Refusal::Kind::Changed) {
        changedElsewhere(what);
        return;
    }
    Prompt::show(refusal.text, kSystemTitle, PromptIcon::Exclamation);
    ShowContract();
}

void ContractRecordForm::lifeButtons(const StoredContract &c)
{
    using ledger::ContractAction;
    const ledger::LifeState life = ledger::readLife(c.number).value_or(ledger::LifeState{});
    Command20->setEnabled(ledger::allows(life, ContractAction::Renew));
    Command31->setEnabled(ledger::allows(life, ContractAction::AddSupplement));
    Command19->setEnabled(ledger::allows(life, ContractAction::Suspend));
    // Signing, void and delete follow the load's steps (the signing dates, the route) as well.
    const ContractAction signing = signingStep() == SigningStep::TakeEffect ? ContractAction::TakeEffect : ContractAction::Sign;
    Command18->setEnabled(Command18->isEnabled() && ledger::allows(life, signing));
    Command10->setEnabled(Command10->isEnabled() && ledger::allows(life, ContractAction::Void));
    Command3->setEnabled(Command3->isEnabled() && ledger::allows(life, ContractAction::Delete));
}

void ContractRecordForm::Command10_Click()
{
    if (!confirmed(QStringLiteral("确认要作废本合同？")))
        return;
    try {
        if (const ledger::Done done = ledger::voidContract(Text1.text(1), m_loadedStatus.toString(), QDate::currentDate()); !done) {
            lifeRefused(QStringLiteral("合同作废"), done.refusal());
            return;
        }
    } catch (const std::exception &e) {
        common::ErrorCodeMessage(QStringLiteral("合同作废失败！"), e);
        return;
    }
    m_loadedStatus = QStringLiteral("已作废");
    Label1[18]->setText(QStringLiteral("已作废"));
    Label2->setText(QStringLiteral("已作废"));
    disable({Command2, Command3, Command9, Command10});
}

void ContractRecordForm::Command18_Click()
{
    if (m_profile.sign) {
        m_profile.sign(*this);
        return;
    }
    // A signed contract's button ("合同生效") takes effect through the contract list.
    if (signingStep() != SigningStep::Sign)
        return;
    if (!common::isDate(Text1.text(10))) {
        Prompt::show(QStringLiteral("请输入正确的签订日期"));
        return;
    }
    const QString crlf = QStringLiteral("\r\n");
    if (!confirmed(QStringLiteral("请核对：") + crlf + crlf + QStringLiteral("对方签字人（代表）为 ") + Text1.text(8) + crlf +
                   QStringLiteral("本方签字人（代表）为 ") + Text1.text(9) + crlf + crlf + QStringLiteral(" 是否继续？")))
        return;
    try {
        if (const ledger::Done done = ledger::signContract(Text1.text(1), m_loadedStatus.toString(),
                                                           *common::readDate(Text1.text(10)), Text1.text(8), Text1.text(9));
            !done) {
            lifeRefused(QStringLiteral("合同签订"), done.refusal());
            return;
        }
    } catch (const std::exception &e) {
        common::ErrorCodeMessage(QStringLiteral("合同签订失败！"), e);
        return;
    }
    m_loadedStatus = QStringLiteral("签约完成");
    Text1.setText(10, common::dateText(*common::readDate(Text1.text(10))));
    Command15->hide();
    Command12->hide();
    Command26->show();
    Label1[18]->setText(QStringLiteral("签约完成"));
    Label2->setText(QStringLiteral("签约完成"));
}

void ContractRecordForm::Command19_Click()
{
    if (!confirmed(QStringLiteral("确定要中止本合同履行吗？"), m_profile.suspendQuestionIcon, m_profile.suspendTitle))
        return;
    if (!common::isDate(Text1.text(12))) {
        Prompt::show(m_profile.suspendBadDate, m_profile.suspendTitle, m_profile.suspendBadDateIcon);
        return;
    }
    try {
        ledger::suspendContract(Text1.text(1), m_loadedStatus.toString(), *common::readDate(Text1.text(12)), Text1.text(13));
    } catch (const ledger::Refused &refused) {
        lifeRefused(QStringLiteral("合同中止"), refused.refusal());
        return;
    } catch (const std::exception &e) {
        common::ErrorCodeMessage(QStringLiteral("合同中止失败！"), e);
        return;
    }
    m_loadedStatus = QStringLiteral("已中止");
    Text1.setText(12, common::dateText(*common::readDate(Text1.text(12))));
    disable({Command1, Command4, Command5, Command17, Command11, Command18, Command19, Command20, Command29, Command2,
             Command3, Command9, Command10, Command16});
    // The state is shown at once.
    Label1[18]->setText(QStringLiteral("已中止"));
    Label2->setText(QStringLiteral("已中止"));
}

// ================================================================ attachments

QString ContractRecordForm::文件名(const QString &path) const { return fileNameOf(path); }

void ContractRecordForm::Command11_Click()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    platform::startFileDialog(dialog, platform::FileDialogStart::Documents);
    dialog.setNameFilters({QStringLiteral("所有文件 (*.pdf *.doc *.docx *.xls *.Xlsx *.Jpg *.Jpeg *.Bmp)"),
                           QStringLiteral("PDF文件 (*.pdf)"), QStringLiteral("Word文件 (*.doc *.docx)"),
                           QStringLiteral("Excel文件 (*.Xls *.Xlsx)"), QStringLiteral("图片文件 (*.Jpg *.Jpeg *.Bmp)")});
    if (platform::DialogRunner::exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        Prompt::show(QStringLiteral("您取消了添加资料操作！"), kSystemTitle, PromptIcon::Information);
        return;
    }
    const QString path = dialog.selectedFiles().constFirst();
    bool ok = false;
    const int contractId = Text1.tag(1).toInt(&ok);
    if (!ok || contractId <= 0) {
        Prompt::show(QStringLiteral("选择的附件资料不符合要求！"), kSystemTitle, PromptIcon::Information);
        return;
    }
    showBusy(QStringLiteral("正在上传附件，请稍等......"));
    std::optional<int> id;
    try {
        id = addAttachment(contractId, path);
    } catch (const std::exception &) {
        hideBusy();
        Prompt::show(QStringLiteral("选择的附件资料不符合要求！"), kSystemTitle, PromptIcon::Information);
        return;
    }
    hideBusy();
    if (!id) // the reader has reported why; nothing was stored
        return;
    grid::FlexGrid *g = MSFlexGrid2;
    g->setRows(g->Rows() + 1);
    const int r = g->Rows() - 1;
    g->setRow(r);
    g->setTextMatrix(r, 0, QString::number(r));
    g->setTextMatrix(r, 1, 文件名(path));
    g->setRowData(r, *id);
    g->setTextMatrix(r, 2, QStringLiteral("浏览"));
    g->setCol(2);
    g->setCellForeColor(Qt::blue);
    Command8->setEnabled(true);
    if (m_profile.attachmentAddedNotice)
        Prompt::show(QStringLiteral("资料添加成功！"), kSystemTitle, PromptIcon::Information);
}

void ContractRecordForm::MSFlexGrid2_Click()
{
    grid::FlexGrid *g = MSFlexGrid2;
    Command8->setEnabled(false);
    if (g->Rows() <= 1 || g->Row() < 1)
        return;
    Command8->setEnabled(!m_profile.attachmentDeleteWithAdd || Command11->isEnabled());
    if (g->Col() == 2) {
        const int id = int(g->RowData(g->Row()));
        showBusy(QStringLiteral("正在下载附件，请稍等......"));
        std::optional<AttachmentFile> file;
        try {
            file = attachmentFile(id);
        } catch (const std::exception &) {
            file.reset();
        }
        hideBusy();
        if (file) {
            if (common::openAttachmentCopy(file->bytes, attachmentCopyPath(id, file->name)) == common::CopyOpen::NotViewable)
                Prompt::show(QStringLiteral("该附件不是可以浏览的文件，不能打开！"), kSystemTitle, PromptIcon::Information);
        }
    }
    g->setCol(0);
    g->setColSel(2);
}

void ContractRecordForm::Command8_Click()
{
    grid::FlexGrid *g = MSFlexGrid2;
    Command8->setEnabled(false);
    if (g->Rows() <= 1 || g->Row() < 1)
        return;
    const int row = g->Row();
    if (!confirmed(QStringLiteral("确认要删除 ") + g->TextMatrix(row, 1) + QStringLiteral(" 这个文件？"))) {
        Command8->setEnabled(true);
        return;
    }
    try {
        deleteAttachment(int(g->RowData(row)));
    } catch (const std::exception &e) {
        common::ErrorCodeMessage(QStringLiteral("资料删除失败！"), e);
        return;
    }
    if (g->Rows() <= 2) {
        g->setRows(1);
    } else {
        g->RemoveItem(row);
        for (int r = 1; r < g->Rows(); ++r)
            g->setTextMatrix(r, 0, QString::number(r));
    }
}

// ================================================================ main-clause templates

void ContractRecordForm::Command17_Click()
{
    if (!confirmed(QStringLiteral("确认要把当前的主要条款内容保存为模块？")))
        return;
    if (Text1.text(3).isEmpty()) {
        Prompt::show(QStringLiteral("请选择合同类型！"), kSystemTitle, PromptIcon::Information);
        Text1[3]->setFocus();
        return;
    }
    if (!saveClauseTemplate(Text3->text(), Text1.text(3), Text1.text(7)))
        Prompt::show(QStringLiteral("模板文件保存失败！") + QStringLiteral("\r\n") + clauseTemplatePath(Text3->text(), Text1.text(3)),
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
    QString text = Text1.clauses()->toPlainText();
    for (const QString &line : *lines)
        text = text.isEmpty() ? line : text + QLatin1Char('\n') + line;
    Text1.clauses()->setPlainText(text);
}

// ================================================================ delete, plan, linked windows

void ContractRecordForm::Command3_Click()
{
    const QString number = Text1.text(1);
    if (!confirmed(QStringLiteral("确定要删除合同编号为 ") + number + QStringLiteral(" 的合同信息吗？")))
        return;
    ledger::DeleteOutcome outcome;
    try {
        outcome = ledger::deleteContract(number);
    } catch (const ledger::Refused &refused) {
        Prompt::show(refused.text(), kSystemTitle, PromptIcon::Information);
        return;
    } catch (const std::exception &e) {
        common::ErrorCodeMessage(QStringLiteral("合同删除失败，没有删除任何数据！"), e);
        return;
    }
    switch (outcome) {
    case ledger::DeleteOutcome::Submitted:
        Prompt::show(QStringLiteral("该合同已经提交过，不能删除！"), kSystemTitle, PromptIcon::Information);
        return;
    case ledger::DeleteOutcome::NotFound:
        Prompt::show(QStringLiteral("合同编号为 ") + number + QStringLiteral(" 的合同已不存在！"), kSystemTitle,
                     PromptIcon::Information);
        return;
    case ledger::DeleteOutcome::Deleted:
        break;
    }
    // The form keeps showing what was deleted, but nothing of it can be written any more.
    Text1.setTag(1, QString());
    resetActions();
    for (QWidget *w : std::initializer_list<QWidget *>{Command7, Command8, Command32, Frame3})
        w->setEnabled(false);
    Prompt::show(QStringLiteral("删除操作完成！"));
}

void ContractRecordForm::Command7_Click()
{
    List1->hide();
    shell::PlanDialogRequest r;
    r.contractNumber = Text1.text(1).trimmed();
    r.contractName = Text1.text(0).trimmed();
    r.amount = common::formatNumber(Text1.text(4), QStringLiteral("0.00"));
    r.openContract = Check9->isChecked();
    r.start = common::readDate(Text1.text(5)).value_or(QDate());
    r.end = common::readDate(Text1.text(6)).value_or(QDate());
    const int type = List1->currentRow();
    QString category;
    if (m_profile.planCategory)
        category = m_profile.planCategory(*this);
    else if (type >= 0 && type < ContractTypeCategories.size())
        category = ContractTypeCategories[type];
    if (!category.isEmpty()) {
        const bool receipt = category == QStringLiteral("收款合同");
        r.table = receipt ? shell::PlanDialogTable::Receipt : shell::PlanDialogTable::Payment;
        r.caption = receipt ? QStringLiteral("合同收款计划设置") : QStringLiteral("合同付款计划设置");
        r.planKind = receipt ? QStringLiteral("收款") : QStringLiteral("付款");
    }
    r.mode = m_profile.planMode.isEmpty() ? Tag : m_profile.planMode;
    // Read-only in "查看"; otherwise the plan can be changed while the contract's life allows it.
    r.editingLocked = r.mode == QStringLiteral("查看") || !ledger::allows(loadedLife(), ledger::ContractAction::ChangePlan);
    shell::openPlanDialog(r);
}

void ContractRecordForm::Command16_Click()
{
    shell::openPerformancePlan({Text1.text(1), Text1.text(0), QStringLiteral("编辑"), QString()});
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
    shell::openOaFileViewer(*request);
}

} // namespace contract
