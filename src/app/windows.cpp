#include "app/windows.h"

#include "contract/frm合同信息.h"
#include "contract_list/frm合同管理.h"
#include "oa_files/frm合同关联文件检索.h"
#include "oa_files/frm行政文件浏览.h"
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
    // The OA file viewer and search are opened through shell::openOaFileViewer and shell::searchOaFile.
    oa_files::registerOaFileViewer();
    oa_files::registerOaFileSearch();
}

} // namespace app
