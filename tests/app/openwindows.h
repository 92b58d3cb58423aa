#pragma once
// How the app tests open the program's windows on the demo data: the events run until a window has
// settled, the record form's request as the lists make it, the payment window's request for the
// demo's FW-00000101 as the contract list makes it.
#include "shell/contractform.h"
#include "shell/paymentsopener.h"
#include "support/testdb.h"

#include <QCoreApplication>

namespace app_test {

inline void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

inline shell::ContractFormRequest contract(shell::ContractFormVariant variant, const QString &mode, const QString &dept,
                                           const QString &deptName, const QString &number = {})
{
    shell::ContractFormRequest r;
    r.variant = variant;
    r.mode = mode;
    r.deptCode = dept;
    r.deptName = deptName;
    r.contractNumber = number;
    if (!number.isEmpty())
        r.contractId = testing_support::TestDb::value(QStringLiteral("SELECT ID FROM 合同信息 WHERE 合同编号 = ?"), {number}).toInt();
    return r;
}

inline shell::PaymentWindowRequest demoPaymentRequest()
{
    shell::PaymentWindowRequest r;
    r.contractNumber = QStringLiteral("FW-00000101");
    r.contractId = testing_support::TestDb::value(QStringLiteral("SELECT ID FROM 合同信息 WHERE 合同编号 = 'FW-00000101'")).toInt();
    r.contractName = QStringLiteral("合同管理部办公区保洁服务外包合同");
    r.amount = QStringLiteral("96000.00");
    r.deptText = QStringLiteral("D01 合同管理部");
    return r;
}

} // namespace app_test
