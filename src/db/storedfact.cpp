#include "db/storedfact.h"

namespace db {

QString storedFact(const QString &stored)
{
    qsizetype from = 0;
    qsizetype to = stored.size();
    while (from < to && stored.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && stored.at(to - 1) == QLatin1Char(' '))
        --to;
    return from == 0 && to == stored.size() ? stored : stored.mid(from, to - from);
}

QString storedFactSql(const QString &expr) { return QStringLiteral("LTRIM(RTRIM(%1))").arg(expr); }

} // namespace db
