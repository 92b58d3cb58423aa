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
// (from the start date inclusive to the end date exclusive), in the order the rows come, without
// DISTINCT: codes for the caller to bind (db::placeholders). Empty when none. Errors reach the
// caller (db::DbError).
QStringList GetDelegatingPosts(const QString &delegationType, const QStringList &posts);

// Splits a ready IN list text of quoted codes ("'A', 'B'") into its codes.
QStringList codesOfQuotedList(const QString &quotedList);

} // namespace common
