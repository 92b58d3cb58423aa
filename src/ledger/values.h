#pragma once
// Small helpers the ledger's commands bind their values with (amounts: money() in budget.h).

#include "common/money.h"
#include "db/connection.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>

namespace ledger {

using db::dialect;
inline QVariant bindDate(const QDate &d) { return dialect().bindValue(d); }
inline QVariant bindTime(const QDateTime &t) { return dialect().bindValue(t); }
// An empty text is stored as a typed Null.
inline QVariant textOrNull(const QString &s)
{
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

} // namespace ledger
