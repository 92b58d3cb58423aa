#pragma once
// What the program asks of the desktop around it: ending the program, bringing another program's
// window to the front, starting a program, opening a file or address with its application.
// Each call goes through a replaceable hook so that tests can see it without side effects.
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

class Desktop {
public:
    // Ends the program: leaves the event loop, or, before it runs, tells main() not to enter it.
    static void endProgram(int code = 0);
    static bool endRequested();
    static void resetEndRequest();

    // Brings the window of another program whose title equals the text (else begins with it) to
    // the front. This platform offers no such call: the request is kept for tests and answers false.
    static bool activateWindowByTitle(const QString &title);

    // Starts a program; false when it could not be started.
    static bool startProgram(const QString &program, const QStringList &arguments);
    // Opens a file or an address with the application the desktop associates with it.
    static bool openWithApplication(const QString &fileOrUrl);

    struct Hooks {
        std::function<void(int)> endProgram;
        std::function<bool(const QString &)> activateWindowByTitle;
        std::function<bool(const QString &, const QStringList &)> startProgram;
        std::function<bool(const QString &)> openWithApplication;
    };
    // Replaces the hooks that are set in h; returns the previous set.
    static Hooks setHooks(const Hooks &h);
};

} // namespace platform
