// The receipt window's finishing of receipts that a print window printed: the print result handed
// back in Command16's Tag, the lines, bill and records stored, the ticked plans taken out.
#include "receipts/frm合同收款.h"

#include "db/query.h"
#include "grid/flexgrid.h"
#include "platform/prompt.h"
#include "shell/signin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

// Builds the ledger input from the print hand-back's book, number, bill id and invoice code, plus
// the window's office, dates, header, total, lines, ticked plans and signed-in user.
ledger::FinishingInput frm合同收款::finishingInput(const shell::PrintResult &printed) const
{
    ledger::FinishingInput in;
    in.bill = {printed.book, printed.number, printed.billId, printed.invoiceCode};
    // With no office chosen the office code stays empty.
    in.officeCode = Combo3->currentIndex() < 0 ? QString() : receipts::firstWord(Combo3->currentText());
    in.contractNumber = Text3_0Tag;
    in.invoiceDate = DTPicker2->date();
    in.receiptDate = DTPicker1->date();
    readBillHeader(in);
    in.totalText = Text1[1]->text();
    in.preIssued = Check2->isChecked();
    in.lines = invoiceLines();
    // Only ticked rows that carry a plan id go into the plan shares.
    in.plans = receipts::planShares(tickedPlans());
    in.userId = shell::Session::signIn().CurrentUserId;
    return in;
}

namespace {
// A hand-back that names one printed bill.
bool namesABill(const shell::PrintResult &r)
{
    // All four parts are needed; a bill id of zero or less counts as no bill.
    return r.kind == shell::PrintResult::Kind::Bill && !r.book.isEmpty() && !r.number.isEmpty() && r.billId > 0;
}
} // namespace

bool frm合同收款::SaveCustomReceiptData()
{
    // Nothing is stored without a printed bill.
    if (!namesABill(Command16Tag)) {
        inform(QStringLiteral("没有打印结果（票据簿、票据编号、票据ID），不能保存开票数据！"));
        return false;
    }
    const ledger::Done saved = ledger::SaveCustomReceiptData(finishingInput(Command16Tag));
    if (!saved) {
        refusedOnStoredRows(saved.refusal());
        return false;
    }
    (void)showPlansAsStored(QStringLiteral("开票数据已保存。"));
    MSFlexGrid2->setRows(1);
    Command8->hide();
    Text4->hide();
    TreeView3->hide();
    for (int i = 1; i <= 3; ++i)
        Text1[i]->setText(QStringLiteral("0"));
    Entered.markSaved();
    return true;
}

// A missing bill and a ledger refusal share one prompt; a database error gets its own prompt with
// its number and description.
bool frm合同收款::SavePaperInvoiceData()
{
    QString refused;
    if (!namesABill(Command16Tag)) {
        refused = QStringLiteral("没有打印结果（票据簿、票据编号、票据ID）");
    } else {
        try {
            const ledger::Done saved = ledger::SavePaperInvoiceData(finishingInput(Command16Tag));
            if (!saved)
                refused = saved.message();
        } catch (const db::DbError &e) {
            platform::Prompt::show(QStringLiteral("发票打印作废处理失败！\n错误代码：%1 错误描述：%2").arg(e.number(), e.description()),
                                   QStringLiteral("系统提示"), platform::PromptIcon::Information);
            return false;
        }
    }
    if (!refused.isEmpty()) {
        platform::Prompt::show(QStringLiteral("发票打印作废处理失败！\n") + refused, QStringLiteral("系统提示"),
                               platform::PromptIcon::Information);
        return false;
    }
    return true;
}

void frm合同收款::自定义票据最终处理()
{
    grid::FlexGrid &g = *MSFlexGrid1;
    g.hide();
    // The row index moves on only past unticked rows, because RemoveItem shifts the next row into
    // r.
    for (int r = 1; r < g.Rows();) {
        if (!isTicked(r)) {
            ++r;
            continue;
        }
        // With only the header and one body row left, the grid is cut back to the header instead.
        // For example, Rows 2 with row 1 ticked gives setRows(1).
        if (g.Rows() < 3) {
            g.setRows(1);
            break;
        }
        g.RemoveItem(r);
    }
    g.show();
    // Surviving rows are renumbered 1, 2, … in column 0.
    for (int r = 1; r < g.Rows(); ++r)
        g.setTextMatrix(r, 0, QString::number(r));
}
