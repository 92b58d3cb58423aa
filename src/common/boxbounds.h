#pragma once
// What a box may hold, from the column its text is stored in (the schema's text(n), decimal(p,s),
// money, int): every box, panel box and grid cell editor whose text reaches a column is bounded
// here, so that nothing typed or pasted is refused by the server in words that name no field.
//
// A length counts UTF-16 units, as the server's nvarchar(n) does: a character outside the Basic
// Multilingual Plane (𠮷, an emoji) takes two of them. A bounded box takes whole characters only:
// what does not fit whole is left out, never half of a character. A number box refuses a digit
// or a decimal more than its column holds (the text stays as it was). A multi-line box counts its
// text as it is stored, each line break a CR LF pair (platform/storedtext.h).
//
// Text that reaches a column by another road (a value composed from several boxes, a text the
// program makes) is judged by `lengthRefusal` before anything is written.
#include "common/numbertext.h"

#include <QDate>
#include <QString>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QTextEdit;

namespace common {

// The integer digits and decimals a number column holds: decimal(p,s) holds p − s and s, money
// 15 and 4; a whole-number column the digits every one of its numbers fits in (int 9, smallint 4).
// Zero digits: no number column.
struct NumberPlaces {
    int digits = 0;
    int decimals = 0;
    bool isNumber() const { return digits > 0; }
};

// The significant digits every number column holds exactly on both databases: the embedded
// database stores a number that is not a whole one as a double, which gives back 15 significant
// digits as they were written and no more (99999999999999.99 comes back as 99999999999999.98),
// whatever places the server's column has (money, decimal(18,4), decimal(19,6)). A number column
// takes no number of more.
constexpr int kExactDigits = 15;

// The places of a money column.
NumberPlaces moneyPlaces();

// What a column lets a box hold: a length for a text column (0: no bound), places for a number.
struct ColumnBound {
    int length = 0;
    NumberPlaces number;
};

// The column as the schema gives it; nothing for a column the schema does not bound.
ColumnBound columnBound(const QString &table, const QString &column);
// The length of a text column; 0 for a long text, a column that is no text, or an unknown column.
int columnLength(const QString &table, const QString &column);

// Bounds the box by the column (a text column by its length, a number column by its places);
// a box whose column has no bound takes any length again.
void boundByColumn(QLineEdit *box, const QString &table, const QString &column);
void boundByColumn(QPlainTextEdit *box, const QString &table, const QString &column);
void boundByColumn(QTextEdit *box, const QString &table, const QString &column);
// The same with the bound given (a cell editor takes its column's bound as it opens on a cell).
void applyBound(QLineEdit *box, const ColumnBound &bound);
// Bounds a box to a length in UTF-16 units, whole characters only (0: no bound).
void boundLength(QLineEdit *box, int length);

// The text's first units up to `length`, without half a character at the end.
QString leftWhole(const QString &text, qsizetype length);

// The refusal for a text longer than its column, naming the field: empty when it fits (or the
// column has no bound).
QString lengthRefusal(const QString &field, const QString &text, int length);
QString lengthRefusal(const QString &field, const QString &text, const QString &table, const QString &column);
// The refusal for a number with more integer digits or decimals than its column holds, or more
// significant digits than kExactDigits; empty when it fits (or the text is no number: other
// checks judge that).
QString placesRefusal(const QString &field, const QString &text, NumberPlaces places);

// The dates a date column holds on both databases: a datetime column from 1753-01-01 (the server's
// first), a date column from 1000-01-01 (a four-digit year, as the program reads a stored date
// back), each up to 9999-12-31. A column of neither type: an invalid range.
struct DateRange {
    QDate first;
    QDate last;
    bool isValid() const { return first.isValid() && last.isValid(); }
    bool holds(const QDate &d) const { return d.isValid() && d >= first && d <= last; }
};
DateRange columnDates(const QString &table, const QString &column);
// The dates every date column holds: those of a datetime column. The date boxes take no other.
DateRange storableDates();
// `from` moved by a count of days typed into a filter (its whole part: forward, or back when
// `back`), or nullopt when that is a date no date column holds: a filter refuses such a count in
// the words of dayRangeRefusal().
std::optional<QDate> movedByDays(const QDate &from, const DecimalText &count, bool back);
QString dayRangeRefusal();
// The refusal for a date its column cannot hold, naming the field and the range: empty when it
// fits (or the column is no date column, or the date is none: other checks judge that).
QString dateRefusal(const QString &field, const QDate &date, const QString &table, const QString &column);
QString dateRefusal(const QString &field, const QDate &date, const DateRange &range);

} // namespace common
