#include "shell/paymentsopener.h"

#include "platform/prompt.h"
#include "shell/childwindows.h"

namespace shell {

namespace {
PaymentWindowOpener &opener()
{
    static PaymentWindowOpener o;
    return o;
}
} // namespace

void setPaymentWindowOpener(PaymentWindowOpener o) { opener() = std::move(o); }

bool openPaymentWindow(const PaymentWindowRequest &request)
{
    if (!opener()) {
        platform::Prompt::show(WindowRegistry::notAvailableText(QStringLiteral("frm合同付款处理")),
                               QStringLiteral("系统提示"), platform::PromptIcon::Information);
        return false;
    }
    opener()(request);
    return true;
}

} // namespace shell
