#include "app/windows.h"

#include "contract/effect_form.h"
#include "contract/frm合同信息.h"
#include "contract/view_form.h"
#include "contract_list/frm合同生效处理.h"
#include "contract_list/frm合同管理.h"
#include "contract_list/frm合同查询.h"
#include "plans/frm合同履行计划.h"
#include "plans/frm合同收付款计划设置.h"
#include "payments/frm会计科目浏览.h"
#include "payments/frm会计科目转换.h"
#include "payments/frm合同付款处理.h"
#include "receipts/frm合同收款.h"
#include "invoicing/frm开票项目设置New.h"
#include "invoicing/frm百旺增值税发票打印.h"
#include "shell/invoicingopener.h"
#include "oa_files/frm合同关联文件检索.h"
#include "oa_files/frm行政文件浏览.h"
#include "platform/screenfit.h"
#include "reports/reportwindows.h"
#include "shell/childwindows.h"
#include "shell/frmabout.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace app {

namespace {

// A contract list chosen from the menu. Chosen again while it is the active child window, it gets
// no activation from the main window's area: one whose opening could not read the database reads
// it then.
template <class W>
void showList()
{
    W *w = W::instance();
    QMdiSubWindow *active = shell::ChildWindows::area() ? shell::ChildWindows::area()->activeSubWindow() : nullptr;
    const bool wasActive = active && active->widget() == w;
    shell::ChildWindows::show(w);
    if (wasActive)
        w->chosenAgain();
}

} // namespace

void registerWindows()
{
    using shell::ChildWindows;
    using shell::WindowRegistry;
    platform::fitEveryWindowToScreen();
    WindowRegistry::add(QStringLiteral("frmAbout"), [] { shell::frmAbout::showCentred(); });
    WindowRegistry::add(QStringLiteral("frm合同管理"), [] { showList<frm合同管理>(); });
    WindowRegistry::add(QStringLiteral("frm合同生效处理"), [] { showList<frm合同生效处理>(); });
    WindowRegistry::add(QStringLiteral("frm合同查询"), [] { showList<frm合同查询>(); });
    // The contract record form is opened with its mode and keys through shell::openContractForm.
    Frm合同信息::registerOpener();
    Frm合同信息查看::registerOpener();
    Frm合同信息生效处理::registerOpener();
    // The plan windows are opened modally with their contract through shell/plansopener.h.
    frm合同收付款计划设置::registerOpener();
    frm合同履行计划::registerOpener();
    // The payment window is opened for one contract through shell::openPaymentWindow.
    frm合同付款处理::registerOpener();
    // The receipt window is opened for a contract through shell::openReceiptWindow.
    frm合同收款::registerOpener();
    // The invoicing windows the receipt window opens (shell/invoicingopener.h).
    shell::setInvoiceItemSettingsOpener(&invoicing::frm开票项目设置New::openModal);
    shell::setPaperVatInvoiceOpener(&invoicing::frm百旺增值税发票打印::open);
    // The OA file viewer and search are opened through shell::openOaFileViewer and shell::searchOaFile.
    oa_files::registerOaFileViewer();
    oa_files::registerOaFileSearch();
    reports::registerWindows();
    // Account subjects: nothing in the program opens these two; they are reached by name.
    frm会计科目浏览::registerWindow();
    frm会计科目转换::registerWindow();
}

} // namespace app
