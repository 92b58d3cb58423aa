/*
 * Builds the bound LIKE pattern for a contains search, each backslash, percent, underscore and
 * bracket escaped by a backslash, and its ESCAPE clause.
 */
#include "common/likepattern.h"

namespace common {

QString likeContains(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    escaped += QLatin1Char('%');
    for (QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_' || c == u'[')
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    escaped += QLatin1Char('%');
    return escaped;
}

QString likeEscapeClause() { return QStringLiteral(" ESCAPE '\\'"); }

} // namespace common
