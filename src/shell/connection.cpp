#include "shell/connection.h"

#include "db/connection.h"
#include "db/query.h"
#include "platform/prompt.h"
#include "platform/settingsstore.h"
#include "shell/signin.h"

using platform::Prompt;
using platform::PromptIcon;
using platform::SettingsStore;

namespace shell {

namespace {

// A reason never carries the password or the connection text, whatever the driver put in it.
QString scrub(QString reason, const QString &password)
{
    if (!password.isEmpty())
        reason.replace(password, QStringLiteral("***"));
    const QString text = db::DbConnection::connectionString();
    if (!text.isEmpty())
        reason.replace(text, QStringLiteral("***"));
    return reason;
}

} // namespace

bool OpenConnection(const QString &login, const QString &password, const QString &database,
                    const QString &server)
{
    try {
        if (server.trimmed().isEmpty()) {
            db::DbConnection::openEmbedded(db::DbConnection::defaultEmbeddedFile(), true);
        } else {
            db::ServerSettings s;
            s.driver = SettingsStore::value(QStringLiteral("DBConfig"), QStringLiteral("Driver"), QStringLiteral("FreeTDS"));
            s.server = server;
            s.database = database;
            s.login = login;
            s.password = password;
            db::DbConnection::openServer(s, 30);
        }
        return true;
    } catch (const std::exception &e) {
        const QString reason = dynamic_cast<const db::DbError *>(&e)
                                   ? static_cast<const db::DbError &>(e).description()
                                   : QString::fromUtf8(e.what());
        Prompt::show(QStringLiteral("错误信息：") + scrub(reason, password), QStringLiteral("信息文本"),
                     PromptIcon::Information);
        return false;
    }
}

void Reconnect()
{
    try {
        db::DbConnection::reopen();
    } catch (const db::DbError &e) {
        Prompt::show(scrub(e.description(), QString()));
    }
}

QString DbConnectionString() { return db::DbConnection::connectionString(); }

bool ConnectFromSettings()
{
    bool ok = SettingsStore::readable();
    if (!ok) {
        Prompt::show(QStringLiteral("错误信息：无法读取程序设置文件 ") + SettingsStore::location(),
                     QStringLiteral("信息文本"), PromptIcon::Information);
    } else {
        const QString db = QStringLiteral("DBConfig");
        Session::setOrganisationName(SettingsStore::value(QStringLiteral("CompanyName"), QStringLiteral("Name")));
        SettingsStore::value(db, QStringLiteral("Edition"), QStringLiteral("2000")); // read, not used
        ok = OpenConnection(SettingsStore::value(db, QStringLiteral("UID")), SettingsStore::value(db, QStringLiteral("PWD")),
                            SettingsStore::value(db, QStringLiteral("DBname")), SettingsStore::value(db, QStringLiteral("Svr")));
    }
    if (!ok)
        Prompt::show(QStringLiteral("数据库连接失败!"), QStringLiteral("连接提示"), PromptIcon::Information);
    return ok;
}

} // namespace shell
