/*
 * Keeps one RegisteredOpener for the receipt window, created on first use under the name frm合同收款;
 * setting replaces it, and opening goes through RegisteredOpener::open.
 */
#include "shell/receiptsopener.h"

#include "shell/windowopener.h"

namespace shell {

namespace {
RegisteredOpener<ReceiptWindowRequest> &receiptWindow()
{
    static RegisteredOpener<ReceiptWindowRequest> o(QStringLiteral("frm合同收款"));
    return o;
}
} // namespace

void setReceiptWindowOpener(ReceiptWindowOpener o) { receiptWindow().set(std::move(o)); }

bool openReceiptWindow(const ReceiptWindowRequest &request) { return receiptWindow().open(request); }

} // namespace shell
