#include "app/windows.h"

#include "contract/frm合同信息.h"
#include "contract_list/frm合同生效处理.h"
#include "contract_list/frm合同管理.h"
#include "contract_list/frm合同查询.h"
#include "plans/frm合同履行计划.h"
#include "plans/frm合同收付款计划设置.h"
#include "shell/childwindows.h"
#include "shell/frmabout.h"

namespace app {

void registerWindows()
{
    using shell::ChildWindows;
    using shell::WindowRegistry;
    WindowRegistry::add(QStringLiteral("frmAbout"), [] { ChildWindows::show(shell::frmAbout::instance()); });
    WindowRegistry::add(QStringLiteral("frm合同管理"), [] { ChildWindows::show(frm合同管理::instance()); });
    WindowRegistry::add(QStringLiteral("frm合同生效处理"), [] { ChildWindows::show(frm合同生效处理::instance()); });
    WindowRegistry::add(QStringLiteral("frm合同查询"), [] { ChildWindows::show(frm合同查询::instance()); });
    // The contract record form is opened with its mode and keys through shell::openContractForm.
    Frm合同信息::registerOpener();
    // The plan windows are opened modally with their contract through shell/plansopener.h.
    frm合同收付款计划设置::registerOpener();
    frm合同履行计划::registerOpener();
}

} // namespace app
