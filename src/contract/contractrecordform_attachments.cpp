// The record form's attachments: the list, adding, opening and deleting a file, through the
// ledger's commands (in every state, under the contract's lock).
#include "contract/contractrecordform.h"

#include "common/errors.h"
#include "contract/contract_actions.h"
#include "contract/recordform_shared.h"
#include "grid/flexgrid.h"
#include "ledger/contractlife.h"
#include "ledger/rowversions.h"
#include "platform/dialogrunner.h"
#include "platform/filedialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

namespace contract {

void ContractRecordForm::附件列表(int contractId)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    grid::FlexGrid *g = MSFlexGrid2;
    // The file 删除资料 was offered for (chosen by a click, or just added) stays chosen, by its row,
    // through a reading of the list (a reload after a refusal, after a save); one no longer listed,
    // or a list of another contract, leaves none chosen and 删除资料 off, so that it never acts on
    // a file the user did not choose.
    const qint64 chosen = Command8->isEnabled() && g->Row() >= 1 && g->Row() < g->Rows() ? g->RowData(g->Row()) : 0;
    g->setRedraw(false);
    g->setRows(1);
    int number = 0;
    try {
        for (const AttachmentEntry &a : contractAttachments(contractId)) {
            g->setRows(g->Rows() + 1);
            const int r = g->Rows() - 1;
            g->setRow(r);
            g->setTextMatrix(r, 0, QString::number(++number));
            g->setTextMatrix(r, 1, a.name);
            g->setTextMatrix(r, 2, QStringLiteral("浏览"));
            g->setCol(2);
            g->setCellForeColor(Qt::blue);
            g->setRowData(r, a.id);
        }
    } catch (...) {
        g->setRedraw(true);
        QApplication::restoreOverrideCursor();
        throw;
    }
    int chosenRow = 0;
    for (int r = 1; chosen != 0 && r < g->Rows() && chosenRow == 0; ++r)
        if (g->RowData(r) == chosen)
            chosenRow = r;
    if (chosenRow > 0) {
        g->setRow(chosenRow);
        g->setCol(0);
        g->setColSel(2);
    } else {
        Command8->setEnabled(false);
    }
    g->setRedraw(true);
    QApplication::restoreOverrideCursor();
}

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
    std::optional<ledger::Result<int>> added;
    try {
        added = addAttachment(Text1.text(1), contractId, path);
    } catch (const std::exception &e) {
        // The file was read (one that cannot be is told by the reader): what failed is the
        // database, told in its words, not as a file that does not fit.
        hideBusy();
        common::ErrorCodeMessage(QStringLiteral("资料添加失败！"), e);
        return;
    }
    hideBusy();
    if (!added) // the reader has reported why; nothing was stored
        return;
    if (!*added) {
        commandRefused(added->refusal());
        return;
    }
    const int id = added->value();
    // The file stored here is one the form shows: 删除 of the contract takes it as shown.
    if (auto shown = m_shownHanging.find(ledger::HangingPart::Attachments); shown != m_shownHanging.end()) {
        try {
            shown->second.insert(QString::number(id), ledger::hangingRowVersion(ledger::HangingPart::Attachments, id));
        } catch (const std::exception &) {
            shown->second.insert(QString::number(id), QString()); // unread: 删除 asks to look again
        }
    }
    grid::FlexGrid *g = MSFlexGrid2;
    g->setRows(g->Rows() + 1);
    const int r = g->Rows() - 1;
    g->setRow(r);
    g->setTextMatrix(r, 0, QString::number(r));
    g->setTextMatrix(r, 1, 文件名(path));
    g->setRowData(r, id);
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
        const QString name = g->TextMatrix(g->Row(), 1);
        // A file that cannot be read (deleted on another workstation, or the database failing) is
        // told, and the list is read again.
        const auto reread = [this](bool toldAlready) {
            Command8->setEnabled(false);
            bool ok = false;
            const int contractId = Text1.tag(1).toInt(&ok);
            try {
                if (ok && contractId > 0) {
                    // The files as the list shows them again are the ones 删除 of the contract takes.
                    readHangingPart(ledger::HangingPart::Attachments);
                    附件列表(contractId);
                }
            } catch (const std::exception &e) {
                if (!toldAlready)
                    common::ErrorCodeMessage(QString(), e);
            }
        };
        showBusy(QStringLiteral("正在下载附件，请稍等......"));
        std::optional<AttachmentFile> file;
        try {
            file = attachmentFile(id);
        } catch (const std::exception &e) {
            hideBusy();
            common::ErrorCodeMessage(QStringLiteral("附件资料【%1】读取失败！").arg(name), e);
            reread(true);
            return;
        }
        hideBusy();
        if (!file) {
            Prompt::show(ledger::rowDeletedElsewhereText(QStringLiteral("附件资料【%1】").arg(name)), kSystemTitle,
                         PromptIcon::Information);
            reread(false);
            return;
        }
        switch (common::openAttachmentCopy(file->bytes, attachmentCopyPath(id, file->name))) {
        case common::CopyOpen::NotViewable:
            Prompt::show(QStringLiteral("该附件不是可以浏览的文件，不能打开！"), kSystemTitle, PromptIcon::Information);
            break;
        case common::CopyOpen::NotOpened:
            Prompt::show(common::copyNotOpenedText(), kSystemTitle, PromptIcon::Information);
            break;
        case common::CopyOpen::Opened:
        case common::CopyOpen::NotWritten: // an empty file opens nothing; a failed write is told by the writer
            break;
        }
    }
    g->setCol(0);
    g->setColSel(2);
}

void ContractRecordForm::Command8_Click()
{
    grid::FlexGrid *g = MSFlexGrid2;
    // The button goes off while it works: the focus it had goes back to the grid the user chose
    // the file in, not on along the tab order to a status action that the next Enter would press.
    if (Command8->hasFocus())
        g->setFocus(Qt::OtherFocusReason);
    Command8->setEnabled(false);
    if (g->Rows() <= 1 || g->Row() < 1)
        return;
    const int row = g->Row();
    const int id = int(g->RowData(row));
    // A file deleted elsewhere is told before the question.
    try {
        if (const ledger::Done judged = ledger::judgeContractAttachmentDelete(Text1.text(1), currentContractId(), id); !judged) {
            commandRefused(judged.refusal());
            return;
        }
    } catch (const std::exception &e) {
        common::ErrorCodeMessage(QStringLiteral("资料删除失败！"), e);
        return;
    }
    if (!confirmed(QStringLiteral("确认要删除 ") + g->TextMatrix(row, 1) + QStringLiteral(" 这个文件？"))) {
        Command8->setEnabled(true);
        return;
    }
    try {
        const ledger::Done done = ledger::deleteContractAttachment(Text1.text(1), currentContractId(), id);
        if (!done) {
            commandRefused(done.refusal());
            return;
        }
        forgetHangingRow(ledger::HangingPart::Attachments, QString::number(id));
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

} // namespace contract
