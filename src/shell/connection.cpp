#include "shell/connection.h"

#include "db/connection.h"
#include "db/query.h"
#include "platform/prompt.h"
#include "platform/settingsstore.h"
#include "shell/signin.h"

#include <QRegularExpression>

using platform::Prompt;
using platform::PromptIcon;
using platform::SettingsStore;

namespace shell {

namespace {

// The words of a failure are the driver's: only the password is taken out of them, never letters
// of a word that happen to be the password's.
QString hidePassword(const QString &reason, const QString &password)
{
    // The connection text as the driver echoes it, whole or as its attributes: the value of PWD= or
    // Password=, braced, or the password as given, or else up to the next ";" or blank.
    static const QRegularExpression attribute(QStringLiteral("\\b(?:PWD|Password)\\s*=\\s*"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression braced(QStringLiteral("\\{(?:[^}]|\\}\\})*\\}"));
    static const QRegularExpression bare(QStringLiteral("[^;\\s]*"));
    QString shown;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = attribute.globalMatch(reason); it.hasNext();) {
        const QRegularExpressionMatch key = it.next();
        if (key.capturedStart() < from)
            continue;
        const qsizetype at = key.capturedEnd();
        qsizetype length = 0;
        if (const QRegularExpressionMatch b = braced.match(reason, at, QRegularExpression::NormalMatch,
                                                               QRegularExpression::AnchorAtOffsetMatchOption);
            b.hasMatch())
            length = b.capturedLength();
        else if (!password.isEmpty() && QStringView(reason).mid(at).startsWith(password))
            length = password.size();
        else
            length = bare.match(reason, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)
                         .capturedLength();
        shown += reason.mid(from, at - from) + QStringLiteral("***");
        from = at + length;
    }
    shown += reason.mid(from);
    // The password standing alone in quotes, as a driver quotes the values it names.
    if (!password.isEmpty())
        shown.replace(QRegularExpression(QStringLiteral("(['\"\u2018\u201C])") + QRegularExpression::escape(password)
                                         + QStringLiteral("(['\"\u2019\u201D])")),
                      QStringLiteral("\\1***\\2"));
    return shown;
}

// A reason never carries the password or the connection text, whatever the driver put in it.
QString scrub(QString reason, const QString &password)
{
    const QString text = db::DbConnection::connectionString();
    if (!text.isEmpty())
        reason.replace(text, QStringLiteral("***"));
    return hidePassword(reason, password);
}

} // namespace

QString connectionFailureText(const QString &reason, const QString &password) { return hidePassword(reason, password); }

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
