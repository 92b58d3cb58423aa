#pragma once
// A statement's text read as SQL Server reads it: its text literals, and where each bound value
// ("?") stands: what the server does with a text there decides whether it takes one that Qt's ODBC
// driver binds as a long text.
//
// Qt's ODBC driver binds a text of more than 254 bytes as the driver sends it (UTF-16: 128 units
// and more) as SQL_WLONGVARCHAR, which the server declares as ntext. The server stores an ntext
// into a column (an INSERT's value, an UPDATE's SET), matches it with LIKE and passes it to a
// procedure, but refuses to compare it (=, <>, <, >, <=, >=, IN, BETWEEN, a simple CASE: "The data
// types nvarchar and ntext are incompatible in the equal to operator", Msg 402), to add it to a
// text, or to hand it to most text functions.
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace db {

// The text literals of a statement ('…' and N'…'; what stands in a comment or a quoted name is
// none): where each begins (at its N where it has one), and its length.
struct SqlSpan {
    qsizetype at = 0;
    qsizetype size = 0;
};
QList<SqlSpan> textLiterals(const QString &sql);

// Whether the driver binds the value as a long text (ntext on SQL Server).
bool bindsAsLongText(const QVariant &value);

struct BoundPlace {
    enum class Use {
        Value,     // stored, matched by LIKE or passed to a procedure as it is: an ntext is taken
        Converted, // written inside CAST(? AS …) or CONVERT(…, ?): the server compares the type named
        Compared,  // an operand of a comparison (=, <>, <, >, <=, >=, IN, BETWEEN, a simple CASE)
        Other,     // in any other expression (a function's argument, a sum, a selected value)
    };
    qsizetype at = 0; // the index of its "?" in the statement text
    Use use = Use::Other;
    QString comparison; // for Compared: the comparison ("=", "IN", "BETWEEN", "CASE")
};

// Every "?" of the statement text, in order (those in literals, quoted names and comments are no
// placeholders).
QList<BoundPlace> boundPlaces(const QString &sql);

// The statement with each long text among the values (in the order of the placeholders) that
// stands anywhere but as a value or a conversion written as CAST(? AS NVARCHAR(MAX)), which the
// server compares as any text; the statement as it is where there is none.
QString castLongTexts(const QString &sql, const QVariantList &bound);

// What SQL Server would refuse of the statement text as it is sent, with the values bound: the
// first long text it would compare as ntext, described with its comparison; empty where there is none.
QString longTextCompared(const QString &sql, const QVariantList &bound);

} // namespace db
