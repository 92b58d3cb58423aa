// A workstation signing in, for the test of workstations that start at once: the sign-in window on
// the program folder given (its settings file in it), the user and password typed, "ready" printed,
// and 确定 pressed once a line comes on its input (so that several press it at the same moment), as
// at the program's start. Prints then each message the sign-in showed ("message <text>"), "ended"
// when it ends the program, and "signed in" once the main window shows.
// Usage: signin_worker <program folder> <user> <password>
#include "platform/desktop.h"
#include "platform/programfolder.h"
#include "platform/prompt.h"
#include "platform/settingsstore.h"
#include "platform/windowkeys.h"
#include "shell/frmlogin.h"
#include "shell/mdiform1.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdio>

namespace {
void print(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4)
        return 2;
    platform::installWindowKeys();
    platform::ProgramFolder::setPath(args.at(1));
    platform::SettingsStore::useFile(QDir(args.at(1)).filePath(QStringLiteral("settings.ini")));
    platform::Desktop::Hooks hooks;
    hooks.endProgram = [](int) { print(QStringLiteral("ended")); };
    platform::Desktop::setHooks(hooks);
    platform::PromptRecorder messages;

    shell::frmLogin *login = shell::frmLogin::instance();
    login->Form_Load(QString());
    QTest::keyClicks(login->TxtUser, args.at(2));
    QTest::keyClick(login->TxtUser, Qt::Key_Return); // on to the password
    QTest::keyClicks(login->txtPassword, args.at(3));
    print(QStringLiteral("ready"));
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 3;
    QTest::mouseClick(login->cmdOK, Qt::LeftButton);
    for (const QString &text : messages.texts())
        print(QStringLiteral("message ") + text);
    if (shell::MDIForm1::exists() && shell::MDIForm1::instance()->isVisible())
        print(QStringLiteral("signed in"));
    return 0;
}
