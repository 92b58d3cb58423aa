// Start-up: the login window is the first window; it takes the sign-in from the command line or
// from the user and opens the main window.
#include "app/windows.h"
#include "common/programapplication.h"
#include "platform/desktop.h"
#include "platform/largeblocks.h"
#include "platform/windowkeys.h"
#include "shell/frmlogin.h"
#include "shell/programlook.h"

#include <QStringList>

int main(int argc, char **argv)
{
    platform::setUpHeap(); // first, before anything lives on the heap (lists of many rows)
    common::ProgramApplication app(argc, argv); // a last resort for what escapes a handler
    QApplication::setApplicationName(QStringLiteral("contracts"));
    QApplication::setOrganizationName(QStringLiteral("Orvane2011"));
    QApplication::setApplicationVersion(QStringLiteral(CONTRACTS_VERSION));
    shell::applyProgramLook();
    platform::installWindowKeys(); // Enter, Escape and Tab as on a Windows desktop, in every window
    shell::installToolkitTranslations(); // without Qt's catalogue its dialogs stay in English

    app::registerWindows();

    // Everything after the program's path, as the launcher passed it.
    const QString launchArguments = QApplication::arguments().mid(1).join(QLatin1Char(' '));
    shell::frmLogin::instance()->Form_Load(launchArguments);
    if (platform::Desktop::endRequested())
        return 0;
    return app.exec();
}
