/*
 * Gives each sign-in or main-window test its own program folder and settings file inside a new
 * temporary folder, replaces the desktop hooks with recorders that count program ends and list the
 * window titles activated and the files opened, and clears the session's sign-in values and launch
 * arguments. The destructor deletes any main or login window still there, closes the database
 * connection, puts back the hooks saved at construction and resets the end request, so one fixture
 * per test leaves no state behind for the next.
 */
#pragma once
// What the sign-in and main-window tests share: a fresh program folder (and so a fresh embedded
// demo database) per test, recorded desktop calls, and no windows left over.
#include "platform/desktop.h"
#include "platform/programfolder.h"
#include "platform/settingsstore.h"
#include "shell/frmlogin.h"
#include "shell/mdiform1.h"
#include "shell/signin.h"

#include "db/connection.h"

#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class ShellFixture {
public:
    ShellFixture()
    {
        platform::ProgramFolder::setPath(m_dir.filePath(QStringLiteral("program")));
        platform::SettingsStore::useFile(m_dir.filePath(QStringLiteral("settings.ini")));
        platform::Desktop::resetEndRequest();
        platform::Desktop::Hooks h;
        h.endProgram = [this](int) { ++ends; };
        h.activateWindowByTitle = [this](const QString &t) { activated << t; return true; };
        h.openWithApplication = [this](const QString &u) { opened << u; return true; };
        // setHooks returns the hooks in force before, kept so the destructor can restore them.
        m_previous = platform::Desktop::setHooks(h);
        shell::Session::signIn().clear();
        shell::Session::setLaunchArguments({});
    }
    ~ShellFixture()
    {
        // Checked with exists() first so the destructor does not make a window just to delete it.
        if (shell::MDIForm1::exists())
            delete shell::MDIForm1::instance();
        if (shell::frmLogin::exists())
            delete shell::frmLogin::instance();
        db::DbConnection::close();
        platform::Desktop::setHooks(m_previous);
        platform::Desktop::resetEndRequest();
    }
    void setServer(const QString &server)
    {
        (void)platform::SettingsStore::setValue(QStringLiteral("DBConfig"), QStringLiteral("Svr"), server);
    }

    int ends = 0;
    QStringList activated;
    QStringList opened;

private:
    QTemporaryDir m_dir;
    platform::Desktop::Hooks m_previous;
};
