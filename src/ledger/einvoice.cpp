#include "ledger/einvoice.h"

#include "common/money.h"
#include "db/connection.h"
#include "db/query.h"
#include "ledger/amounts.h"
#include "ledger/billcolumns.h"
#include "ledger/values.h"

#include <QDateTime>

namespace ledger {

Done saveElectronicInvoice(const ElectronicInvoice &e)
{
    return attempt([&] {
        if (e.code.trimmed().isEmpty() || e.number.trimmed().isEmpty())
            throw Refused(QStringLiteral("电子发票代码或号码为空，不能保存！"));
        ContractWrite w(e.contractNumber);
        const ContractFacts c = receivingContract(e.contractNumber);
        common::DecimalText total;
        if (!readAmount(e.totalText, total))
            throw Refused(QStringLiteral("开票金额“%1”不是有效的金额，请重新输入！").arg(e.totalText));
        const common::DecimalText lineSum = linesTotal(e.lines);
        if (compareAmounts(lineSum, total) != 0)
            throw Refused(QStringLiteral("开票明细的金额合计【%1】与价税合计【%2】不符，请核对！")
                              .arg(common::formatNumber(lineSum, QStringLiteral("0.00")),
                                   common::formatNumber(total, QStringLiteral("0.00"))));
        common::DecimalText tax;
        if (!e.taxText.trimmed().isEmpty()) {
            if (const QString bad = readMoney(e.taxText, QStringLiteral("税额合计"), tax, AmountSign::NotNegative); !bad.isEmpty())
                throw Refused(bad);
        }
        if (db::exists(QStringLiteral("SELECT 1 FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?"), {e.code, e.number}))
            throw Refused(QStringLiteral("电子发票“%1 %2”已经保存过，不能重复保存！").arg(e.code, e.number));
        const QVariant now = bindTime(QDateTime::currentDateTime());
        if (!db::exists(QStringLiteral("SELECT 1 FROM 票据入库单 WHERE 入库单编号 = ?"), {e.code}))
            db::insertPlain(QStringLiteral("票据入库单"), {QStringLiteral("入库单编号"), QStringLiteral("票据类型编号"), QStringLiteral("入库时间")},
                            {e.code, e.typeCode, now});
        BillColumns h;
        h.开票部门编号 = c.department;
        h.开票日期 = now;
        h.付款人 = e.buyerName;
        h.金额 = total.toString();
        h.预开 = 0;
        h.收款日期 = now;
        h.开票人 = e.issuer;
        h.收款人 = e.payee;
        h.收款方式 = e.paymentMethod;
        h.管理处 = e.officeCode;
        h.地址 = e.address;
        h.合同编号 = c.number;
        h.无需打印票据 = 0;
        h.税额 = tax.toString();
        h.税号 = e.taxNumber;
        h.账号 = e.account;
        h.more = {{QStringLiteral("PDFURL"), e.pdfUrl}, {QStringLiteral("SPURL"), e.spUrl}, {QStringLiteral("手机号码"), textOrNull(e.mobile)},
                  {QStringLiteral("邮箱地址"), textOrNull(e.email)}};
        const int id = insertBill(e.code, e.number, h);
        insertInvoiceLines(e.lines, e.code, e.number, id);
        w.commit();
    });
}

} // namespace ledger
