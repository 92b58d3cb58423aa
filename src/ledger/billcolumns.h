#pragma once
// The header columns of a bill (票据). Every path that issues a bill (the receipt without printing,
// the all-electronic receipt, the finishing of a print, the paper VAT invoice, the e-invoice, the
// custom receipt, the print file and the VAT export) states its values here, and this one writer
// turns them into the columns of the claim of a blank number, of a new bill row or of the update of
// an issued bill. A receipt of a contract fills the header from its draft (receipts.h, billHeader).
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>

namespace ledger {

struct BillColumns {
    using Value = std::optional<QVariant>; // nothing: the path does not write the column
    Value 开票部门编号, 管理处, 合同编号, 开票日期, 开票人, 付款人, 金额, 税额, 预开;
    Value 收款日期, 收款人, 收款方式; // a collected bill only
    Value 税号, 地址, 账号, 备注, 无需打印票据, 发票代码;
    QList<QPair<QString, QVariant>> more; // the columns of one path only, in their order

    // The columns written and their values, in one order.
    void columns(QStringList &names, QVariantList &values) const;
    // "a = ?, b = ?" of an UPDATE, its values appended to `values`.
    QString assignments(QVariantList &values) const;
};

// A new bill row of the book and number with the header; its ID. Joins the caller's write.
int insertBill(const QString &book, const QString &number, const BillColumns &h);
// Sets the columns of the bill rows the condition (" WHERE ...", its values after) names; the
// number of rows changed. Joins the caller's write.
int updateBill(const BillColumns &h, const QString &condition, const QVariantList &conditionValues);

} // namespace ledger
