#include "shell/receiptsopener.h"

#include "platform/prompt.h"
#include "shell/childwindows.h"

namespace shell {

namespace {
ReceiptWindowOpener &opener()
{
    static ReceiptWindowOpener o;
    return o;
}
} // namespace

void setReceiptWindowOpener(ReceiptWindowOpener o) { opener() = std::move(o); }

bool openReceiptWindow(const ReceiptWindowRequest &request)
{
    if (!opener()) {
        platform::Prompt::show(WindowRegistry::notAvailableText(QStringLiteral("frm合同收款")),
                               QStringLiteral("系统提示"), platform::PromptIcon::Information);
        return false;
    }
    opener()(request);
    return true;
}

} // namespace shell
