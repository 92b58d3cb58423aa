// The payment window's look-up of the rate the contract's management office set for a tax subject.
#include "payments/frm合同付款处理.h"

#include "payments/taxrate.h"

#include <QLabel>
#include <QLineEdit>

void frm合同付款处理::LookupTaxRate(const QString &subjectCode)
{
    const std::optional<QString> rate =
        payments::officeTaxRate(payments::departmentCodeOf(Text3[5]->text()), subjectCode);
    if (!rate)
        return;
    Text19->setText(*rate);
    Label1_39->setText(QStringLiteral("% (设置税率)"));
}
