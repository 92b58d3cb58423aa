/*
 * Keeps one RegisteredOpener for the payment window, created on first use under the name
 * frm合同付款处理; setting replaces it, and opening goes through RegisteredOpener::open.
 */
#include "shell/paymentsopener.h"

#include "shell/windowopener.h"

namespace shell {

namespace {
RegisteredOpener<PaymentWindowRequest> &paymentWindow()
{
    static RegisteredOpener<PaymentWindowRequest> o(QStringLiteral("frm合同付款处理"));
    return o;
}
} // namespace

void setPaymentWindowOpener(PaymentWindowOpener o) { paymentWindow().set(std::move(o)); }

bool openPaymentWindow(const PaymentWindowRequest &request) { return paymentWindow().open(request); }

} // namespace shell
