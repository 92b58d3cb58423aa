#pragma once
// How other windows open the payment window without linking it: the window registers an opener
// at start; the contract list (and the effectiveness worklist) call openPaymentWindow with the
// contract of their current row.
#include <QString>
#include <functional>

namespace shell {

struct PaymentWindowRequest {
    QString contractNumber;  // 合同编号
    int contractId = 0;      // 合同信息.ID
    QString contractName;
    QString amount;          // the contract amount as the list shows it
    QString deptText;        // the department's node text in the opener's tree: code, a blank, name
    QString subjectCode;     // 合同类型.对应科目 of the contract's type
    QString counterparty;    // only the effectiveness worklist: the counterparty name
};

using PaymentWindowOpener = std::function<void(const PaymentWindowRequest &)>;

void setPaymentWindowOpener(PaymentWindowOpener opener);
// Opens the window through the registered opener. Without one, says plainly that the window is
// not available yet and returns false.
bool openPaymentWindow(const PaymentWindowRequest &request);

} // namespace shell
