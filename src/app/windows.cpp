#include "app/windows.h"

#include "contract/frm合同信息.h"
#include "contract_list/frm合同管理.h"
#include "plans/frm合同履行计划.h"
#include "plans/frm合同收付款计划设置.h"
#include "payments/frm会计科目浏览.h"
#include "payments/frm会计科目转换.h"
#include "payments/frm合同付款处理.h"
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
    // The plan windows are opened modally with their contract through shell/plansopener.h.
    frm合同收付款计划设置::registerOpener();
    frm合同履行计划::registerOpener();
    // The payment window is opened for one contract through shell::openPaymentWindow.
    frm合同付款处理::registerOpener();
    // Account subjects: nothing in the program opens these two; they are reached by name.
    frm会计科目浏览::registerWindow();
    frm会计科目转换::registerWindow();
}

} // namespace app
