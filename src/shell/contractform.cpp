#include "shell/contractform.h"

#include "platform/prompt.h"
#include "shell/childwindows.h"

namespace shell {

namespace {
ContractFormOpener &opener()
{
    static ContractFormOpener o;
    return o;
}
std::function<void()> &refresher()
{
    static std::function<void()> r;
    return r;
}
} // namespace

void setContractFormOpener(ContractFormOpener o) { opener() = std::move(o); }

bool openContractForm(const ContractFormRequest &request)
{
    if (!opener()) {
        platform::Prompt::show(WindowRegistry::notAvailableText(QStringLiteral("Frm合同信息"), QStringLiteral("合同信息")),
                               QStringLiteral("系统提示"), platform::PromptIcon::Information);
        return false;
    }
    opener()(request);
    return true;
}

void setContractListRefresher(std::function<void()> r) { refresher() = std::move(r); }

void refreshContractList()
{
    if (refresher())
        refresher()();
}

} // namespace shell
