#pragma once
// How the contract list (and the effectiveness worklist) opens the receipt window without linking
// it: the window registers an opener at start; callers hand over the contract's row.
#include <QDate>
#include <QString>
#include <functional>

namespace shell {

struct ReceiptWindowRequest {
    QString contractNumber; // 合同编号
    QString contractName;
    QString deptText;       // the department's node text: code, a blank, name
    QDate startDate, endDate;
};

using ReceiptWindowOpener = std::function<void(const ReceiptWindowRequest &)>;

void setReceiptWindowOpener(ReceiptWindowOpener opener);
// Opens the window modally through the registered opener. Without one, says plainly that the
// window is not available yet and returns false.
bool openReceiptWindow(const ReceiptWindowRequest &request);

} // namespace shell
