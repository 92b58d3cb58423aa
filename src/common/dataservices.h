#pragma once
// Small data services that several windows call.
#include <QDate>
#include <QString>
#include <QStringList>

namespace common {

// The database server's current date (time of day zero); the zero date (1899-12-30) on failure,
// after an ErrorNumberMessage.
QDate GetServerDate();
QDate zeroDate();

// The posts whose delegation of the given type to one of the given posts is in force today
// (from the start date inclusive to the end date exclusive), as 'A','B' in the order the rows
// come, without DISTINCT. Empty text when none. Errors reach the caller (db::DbError).
QString GetDelegatingPosts(const QString &delegationType, const QStringList &posts);

// Splits a ready IN list text of quoted codes ("'A', 'B'") into its codes.
QStringList codesOfQuotedList(const QString &quotedList);

} // namespace common
