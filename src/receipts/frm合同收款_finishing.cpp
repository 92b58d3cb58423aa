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

receipts::FinishingInput frm合同收款::finishingInput(const receipts::HandBackFields &fields) const
{
    receipts::FinishingInput in;
    in.fields = fields;
    in.deptCode = shell::Session::signIn().CurrentDeptCode;
    in.officeCode = Combo3->currentIndex() < 0 ? QString() : receipts::firstWord(Combo3->currentText());
    in.contractNumber = Text3_0Tag;
    in.invoiceDate = DTPicker2->date();
    in.receiptDate = DTPicker1->date();
    in.buyerName = Text5[0]->text();
    in.taxNumber = Text5[1]->text();
    in.address = Text5[2]->text();
    in.account = Text5[3]->text();
    in.remark = Text5[4]->text();
    in.issuer = Combo6->currentText();
    in.payee = Combo7->currentText();
    in.paymentMethod = Combo1->currentText();
    in.totalText = Text1[1]->text();
    in.taxText = Text1[3]->text();
    in.preIssued = Check2->isChecked();
    in.lines = invoiceLines();
    in.closedContract = closedContract();
    in.plans = tickedPlans();
    in.openAmount = common::readTypedNumber(Text3[2]->text()).value_or(common::DecimalText{}); // no number, no amount
    in.userId = shell::Session::signIn().CurrentUserId;
    return in;
}

bool frm合同收款::SaveCustomReceiptData()
{
    const auto fields = receipts::readHandBackFields(Command16Tag);
    if (!fields) {
        inform(QStringLiteral("没有打印结果（票据簿、票据编号、票据ID），不能保存开票数据！"));
        return false;
    }
    const QString refused = receipts::SaveCustomReceiptData(finishingInput(*fields));
    if (!refused.isEmpty()) {
        inform(refused);
        return false;
    }
    LoadReceiptPlans();
    MSFlexGrid2->setRows(1);
    Command8->hide();
    Text4->hide();
    TreeView3->hide();
    for (int i = 1; i <= 3; ++i)
        Text1[i]->setText(QStringLiteral("0"));
    return true;
}

bool frm合同收款::SavePaperInvoiceData()
{
    const auto fields = receipts::readHandBackFields(Command16Tag);
    QString refused;
    if (!fields) {
        refused = QStringLiteral("没有打印结果（票据簿、票据编号、票据ID）");
    } else {
        receipts::FinishingInput in = finishingInput(*fields);
        in.deptCode = receipts::firstWord(Text3[1]->text());
        try {
            refused = receipts::SavePaperInvoiceData(in);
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
    for (int r = 1; r < g.Rows();) {
        if (!isTicked(r)) {
            ++r;
            continue;
        }
        if (g.Rows() < 3) {
            g.setRows(1);
            break;
        }
        g.RemoveItem(r);
    }
    g.show();
    for (int r = 1; r < g.Rows(); ++r)
        g.setTextMatrix(r, 0, QString::number(r));
}
