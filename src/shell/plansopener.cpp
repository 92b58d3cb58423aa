/*
 * Holds one opener each for the plan dialog and the performance plan window, as function-local
 * statics that stay empty until a setter stores one. Both opens go through openThrough. While the
 * opener is empty, openThrough shows the not-available prompt for the named window and returns
 * false. Otherwise it calls the opener with the request and returns true.
 */
#include "shell/plansopener.h"

#include "platform/prompt.h"
#include "shell/childwindows.h"

namespace shell {

namespace {

std::function<void(const PlanDialogRequest &)> &planOpener()
{
    static std::function<void(const PlanDialogRequest &)> o;
    return o;
}
std::function<void(const PerformancePlanRequest &)> &performanceOpener()
{
    static std::function<void(const PerformancePlanRequest &)> o;
    return o;
}

template<typename Request>
bool openThrough(const std::function<void(const Request &)> &opener, const Request &request, const QString &window)
{
    if (!opener) {
        platform::Prompt::show(WindowRegistry::notAvailableText(window), QStringLiteral("系统提示"),
                               platform::PromptIcon::Information);
        return false;
    }
    opener(request);
    return true;
}

} // namespace

// Assigning replaces any earlier opener, and assigning an empty function makes the window
// unavailable again.
void setPlanDialogOpener(std::function<void(const PlanDialogRequest &)> o) { planOpener() = std::move(o); }
void setPerformancePlanOpener(std::function<void(const PerformancePlanRequest &)> o) { performanceOpener() = std::move(o); }

bool openPlanDialog(const PlanDialogRequest &request)
{
    return openThrough(planOpener(), request, QStringLiteral("frm合同收付款计划设置"));
}

bool openPerformancePlan(const PerformancePlanRequest &request)
{
    return openThrough(performanceOpener(), request, QStringLiteral("frm合同履行计划"));
}

} // namespace shell
