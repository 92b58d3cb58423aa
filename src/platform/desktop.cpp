/*
 * Routes desktop requests through process-wide hooks: each call uses its hook when set and
 * otherwise the platform default, and setHooks swaps the whole set at once.
 */
#include "platform/desktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace platform {

namespace {
Desktop::Hooks g_hooks;
bool g_endRequested = false;
}

void Desktop::endProgram(int code)
{
    // Set first: exit does nothing before the event loop runs, so main learns of the request
    // through endRequested.
    g_endRequested = true;
    if (g_hooks.endProgram) {
        g_hooks.endProgram(code);
        return;
    }
    QCoreApplication::exit(code);
}

bool Desktop::endRequested() { return g_endRequested; }
void Desktop::resetEndRequest() { g_endRequested = false; }

bool Desktop::activateWindowByTitle(const QString &title)
{
    if (g_hooks.activateWindowByTitle)
        return g_hooks.activateWindowByTitle(title);
    return false;
}

bool Desktop::startProgram(const QString &program, const QStringList &arguments)
{
    if (g_hooks.startProgram)
        return g_hooks.startProgram(program, arguments);
    if (!QFileInfo(program).isExecutable())
        return false;
    return QProcess::startDetached(program, arguments);
}

bool Desktop::openWithApplication(const QString &fileOrUrl)
{
    if (g_hooks.openWithApplication)
        return g_hooks.openWithApplication(fileOrUrl);
    // Text holding "://" is taken as an address, anything else as a local path.
    const QUrl url = fileOrUrl.contains(QLatin1String("://")) ? QUrl(fileOrUrl)
                                                             : QUrl::fromLocalFile(fileOrUrl);
    return QDesktopServices::openUrl(url);
}

Desktop::Hooks Desktop::setHooks(const Hooks &h)
{
    Hooks previous = g_hooks;
    // Members h leaves empty replace set ones too, restoring the defaults.
    g_hooks = h;
    return previous;
}

} // namespace platform
