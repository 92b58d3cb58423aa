#pragma once
// Opening and renewing the shared database connection from the program settings.
#include <QString>

namespace shell {

// Opens the shared connection: SQL Server through ODBC when a server is named, otherwise the
// embedded database file (created with the demo data on its first start). A failure shows
// "错误信息：" with the reason under "信息文本" and returns false; the connection text is kept.
bool OpenConnection(const QString &login, const QString &password, const QString &database,
                    const QString &server);
// The words of a connection failure as shown: the driver's, with the password hidden where it
// stands as the value of PWD= or Password= or alone in quotes (never letters inside a word).
QString connectionFailureText(const QString &reason, const QString &password);
// Builds a new shared connection from the last connection text, without statement time limit.
// A failure shows the reason alone.
void Reconnect();
// The text the shared connection was last built with (holds the password: never shown).
QString DbConnectionString();

// Reads the settings store (organisation name, connection settings) and opens the shared
// connection; on failure also shows "数据库连接失败!" and returns false.
bool ConnectFromSettings();

} // namespace shell
