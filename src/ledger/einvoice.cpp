#include "ledger/einvoice.h"

#include "common/boxbounds.h"
#include "common/money.h"
#include "db/connection.h"
#include "db/query.h"
#include "ledger/amounts.h"
#include "ledger/billcolumns.h"
#include "ledger/values.h"

#include <QDateTime>

#include <tuple>

namespace ledger {

namespace {

// What the record is judged by whatever the service returns: the contract (receivable, in force,
// the post's right at the lock), the lines as the office's settings make them and their total.
ReceiptStart judgedInvoice(const ElectronicInvoice &e)
{
    ReceiptStart s = startReceipt(e);
    settleLines(s, e);
    if (compareAmounts(s.lineSum, s.total) != 0)
        throw Refused(QStringLiteral("开票明细的金额合计【%1】与价税合计【%2】不符，请核对！")
                          .arg(common::formatNumber(s.lineSum, QStringLiteral("0.00")),
                               common::formatNumber(s.total, QStringLiteral("0.00"))));
    return s;
}

} // namespace

Done checkElectronicInvoice(const ElectronicInvoice &e)
{
    return attempt([&] {
        // Judged under the contract's lock as the record will be; the write ends without a commit.
        ContractWrite w(e.contractNumber, ContractWrite::Lock::WithPlanOwner);
        judgedInvoice(e);
    });
}

Done saveElectronicInvoice(const ElectronicInvoice &e)
{
    return attempt([&] {
        if (e.code.trimmed().isEmpty() || e.number.trimmed().isEmpty())
            throw Refused(QStringLiteral("电子发票代码或号码为空，不能保存！"));
        // The code, number and links the tax service returned are stored as they came: one longer
        // than its column holds is told, naming it, before anything is written.
        for (const auto &[field, text, column] :
             {std::tuple{QStringLiteral("电子发票代码"), e.code, QStringLiteral("入库单编号")},
              std::tuple{QStringLiteral("电子发票号码"), e.number, QStringLiteral("票据编号")},
              std::tuple{QStringLiteral("电子发票的PDF地址"), e.pdfUrl, QStringLiteral("PDFURL")},
              std::tuple{QStringLiteral("电子发票的查验地址"), e.spUrl, QStringLiteral("SPURL")}})
            if (const QString tooLong = common::lengthRefusal(field, text, QStringLiteral("票据"), column); !tooLong.isEmpty())
                throw Refused(tooLong);
        ContractWrite w(e.contractNumber, ContractWrite::Lock::WithPlanOwner);
        const ReceiptStart s = judgedInvoice(e);
        if (db::exists(QStringLiteral("SELECT 1 FROM 票据 WHERE 入库单编号 = ? AND 票据编号 = ?"), {e.code, e.number}))
            throw Refused(QStringLiteral("电子发票“%1 %2”已经保存过，不能重复保存！").arg(e.code, e.number));
        const QVariant now = bindTime(QDateTime::currentDateTime());
        if (!db::exists(QStringLiteral("SELECT 1 FROM 票据入库单 WHERE 入库单编号 = ?"), {e.code}))
            db::insertPlain(QStringLiteral("票据入库单"), {QStringLiteral("入库单编号"), QStringLiteral("票据类型编号"), QStringLiteral("入库时间")},
                            {e.code, receiptTypeNamed(QStringLiteral("电子发票")), now});
        BillColumns h = billHeader(s.contract, e, s, now, now);
        h.无需打印票据 = 0;
        // This bill takes the buyer's tax number, address and account as texts, the empty text too.
        h.税号 = requestText(e.taxNumber);
        h.地址 = requestText(e.address);
        h.账号 = requestText(e.account);
        h.more = {{QStringLiteral("PDFURL"), e.pdfUrl}, {QStringLiteral("SPURL"), e.spUrl}, {QStringLiteral("手机号码"), textOrNull(e.mobile)},
                  {QStringLiteral("邮箱地址"), textOrNull(e.email)}};
        const int id = insertBill(e.code, e.number, h);
        insertInvoiceLines(s.lines, e.code, e.number, id);
        w.commit();
    });
}

} // namespace ledger
