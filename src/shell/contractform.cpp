#include "shell/contractform.h"

#include "platform/prompt.h"
#include "shell/childwindows.h"

#include <array>

namespace shell {

namespace {
ContractFormOpener &opener(ContractFormVariant variant)
{
    static std::array<ContractFormOpener, 3> o;
    return o[size_t(variant)];
}
std::function<void()> &refresher()
{
    static std::function<void()> r;
    return r;
}
std::function<void()> &effectivenessRefresher()
{
    static std::function<void()> r;
    return r;
}
} // namespace

QString contractFormCaption(ContractFormVariant variant)
{
    switch (variant) {
    case ContractFormVariant::Effectiveness: return QStringLiteral("合同信息生效处理");
    case ContractFormVariant::View: return QStringLiteral("合同信息查看");
    case ContractFormVariant::Record: break;
    }
    return QStringLiteral("合同信息");
}

void setContractFormOpener(ContractFormOpener o) { setContractFormOpener(ContractFormVariant::Record, std::move(o)); }

void setContractFormOpener(ContractFormVariant variant, ContractFormOpener o) { opener(variant) = std::move(o); }

bool openContractForm(const ContractFormRequest &request)
{
    const ContractFormOpener &o = opener(request.variant);
    if (!o) {
        platform::Prompt::show(WindowRegistry::notAvailableText(contractFormCaption(request.variant)),
                               QStringLiteral("系统提示"), platform::PromptIcon::Information);
        return false;
    }
    o(request);
    return true;
}

void setContractListRefresher(std::function<void()> r) { refresher() = std::move(r); }

void refreshContractList()
{
    if (refresher()) {
        refresher()();
        return;
    }
    // The list was closed meanwhile (or never opened: the form came from the effectiveness
    // worklist's 新增): it is opened, and its first activation decides the rights and loads the list.
    WindowRegistry::open(QStringLiteral("frm合同管理"), QStringLiteral("合同管理"));
}

void refreshOpenContractList()
{
    if (refresher())
        refresher()();
}

void setEffectivenessListRefresher(std::function<void()> r) { effectivenessRefresher() = std::move(r); }

void refreshEffectivenessList()
{
    if (effectivenessRefresher()) {
        effectivenessRefresher()();
        return;
    }
    // The worklist was closed meanwhile: it is opened again, and its first activation decides the
    // rights and loads the list.
    WindowRegistry::open(QStringLiteral("frm合同生效处理"), QStringLiteral("合同生效处理"));
}

} // namespace shell
