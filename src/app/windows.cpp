#include "app/windows.h"

#include "contract/frm合同信息.h"
#include "contract_list/frm合同管理.h"
#include "reports/reportwindows.h"
#include "shell/childwindows.h"
#include "shell/frmabout.h"

namespace app {

void registerWindows()
{
    using shell::ChildWindows;
    using shell::WindowRegistry;
    WindowRegistry::add(QStringLiteral("frmAbout"), [] { ChildWindows::show(shell::frmAbout::instance()); });
    WindowRegistry::add(QStringLiteral("frm合同管理"), [] { ChildWindows::show(frm合同管理::instance()); });
    // The contract record form is opened with its mode and keys through shell::openContractForm.
    Frm合同信息::registerOpener();
    reports::registerWindows();
}

} // namespace app
