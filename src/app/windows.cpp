#include "app/windows.h"

#include "shell/childwindows.h"
#include "shell/frmabout.h"

namespace app {

void registerWindows()
{
    using shell::ChildWindows;
    using shell::WindowRegistry;
    WindowRegistry::add(QStringLiteral("frmAbout"), [] { ChildWindows::show(shell::frmAbout::instance()); });
}

} // namespace app
