/*
 * Turns the schema's column types into bounds for boxes, and into refusal texts for values that
 * would not fit. columnBound reads a column's type text as a length or as number places.
 * applyBound puts the length into a line box's max length and the places into the box's one
 * BoundValidator, which wraps whatever validator the box had, so bounding a box again only updates
 * that validator. The refusal functions apply the same rules (placesFit, leftWhole, storableDates)
 * to text that reaches a column without passing through a box.
 */
#include "common/boxbounds.h"

#include "common/numbertext.h"
#include "db/schema.h"
#include "platform/storedtext.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTextEdit>
#include <QValidator>

namespace common {

namespace {

// Removes the halves of characters the text holds (a high surrogate without its low one, a low
// one without its high one), keeping the caret where it stood.
void dropHalves(QString &text, int &pos)
{
    // A whole pair advances i by two and any other character by one. A lone half is removed
    // without advancing, so the character that slides into position i is judged next. Example:
    // "a", a lone high half, "b" with pos 3 becomes "ab" with pos 2.
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        if (pair) {
            i += 2;
        } else if (c.isSurrogate()) {
            text.remove(i, 1);
            if (pos > i)
                --pos;
        } else {
            ++i;
        }
    }
}

// The number a box's text holds as its column judges it; thousands separators are read as the
// number's, as the saves that take them do.
DecimalText boxNumber(const QString &text) { return readLeadingNumber(QString(text).remove(QLatin1Char(','))); }

// Compares digit counts as read from the text: smallint places {4,0} refuse 12345 for its five
// integer digits.
bool withinPlaces(const DecimalText &n, NumberPlaces places)
{
    return n.integerDigits.size() <= places.digits && n.fractionDigits.size() <= places.decimals;
}

bool placesFit(const QString &text, NumberPlaces places)
{
    // Zero digits means a text column, whose length is bounded by max length instead.
    if (!places.isNumber())
        return true;
    const DecimalText n = boxNumber(text);
    // Both tests are needed. Money places {15,4} let each part fit 123456789012345.6, yet its 16
    // significant digits pass kExactDigits and it is refused.
    return withinPlaces(n, places) && significantDigits(n) <= kExactDigits;
}

// The bound of one line box: its max length cuts a typed or pasted text where the column ends,
// this takes back the half of a character the cut may leave and refuses a number that passes
// its column's places. A validator the box had before keeps judging first.
class BoundValidator : public QValidator {
public:
    // The box is the validator's QObject parent. The earlier validator is only watched through the
    // QPointer, so if it is destroyed the check goes on without it.
    BoundValidator(QLineEdit *box, const QValidator *before) : QValidator(box), m_before(before) {}
    NumberPlaces places;

    State validate(QString &text, int &pos) const override
    {
        // Starting from Acceptable, a box with no earlier validator is judged by places alone. An
        // Intermediate state from the earlier validator is kept unless the places refuse.
        State state = Acceptable;
        if (m_before) {
            state = m_before->validate(text, pos);
            if (state == Invalid)
                return state;
        }
        // Halves are dropped after the earlier validator has judged, so the places are judged on
        // the text the box will actually hold.
        dropHalves(text, pos);
        return placesFit(text, places) ? state : Invalid;
    }
    void fixup(QString &text) const override
    {
        if (m_before)
            m_before->fixup(text);
    }

private:
    QPointer<const QValidator> m_before;
};

BoundValidator *boundValidator(QLineEdit *box)
{
    // Reuses the BoundValidator already installed, so bounding a box again does not stack wrappers
    // that each hold the one before. validator() gives a const pointer, hence the const_cast.
    if (auto *mine = dynamic_cast<const BoundValidator *>(box->validator()))
        return const_cast<BoundValidator *>(mine);
    // The new validator wraps the box's current one, which may be null.
    auto *v = new BoundValidator(box, box->validator());
    box->setValidator(v);
    return v;
}

} // namespace

ColumnBound columnBound(const QString &table, const QString &column)
{
    ColumnBound b;
    const db::SchemaTable *t = db::Schema::table(table);
    const db::SchemaColumn *c = t ? t->column(column) : nullptr;
    if (!c)
        return b;
    // text(50) gives length 50; decimal(18,4) gives places {14,4}, the integer digits being
    // precision minus scale. An unknown table or column, or a type matching none of these, leaves
    // the bound empty.
    static const QRegularExpression text(QStringLiteral("^text\\((\\d+)\\)$"));
    static const QRegularExpression decimal(QStringLiteral("^decimal\\((\\d+),\\s*(\\d+)\\)$"));
    if (const auto m = text.match(c->type); m.hasMatch())
        b.length = m.captured(1).toInt();
    else if (const auto d = decimal.match(c->type); d.hasMatch())
        b.number = {d.captured(1).toInt() - d.captured(2).toInt(), d.captured(2).toInt()};
    else if (c->type == QStringLiteral("money"))
        b.number = moneyPlaces();
    else if (c->type == QStringLiteral("int"))
        b.number = {9, 0};
    else if (c->type == QStringLiteral("smallint"))
        b.number = {4, 0};
    return b;
}

NumberPlaces moneyPlaces() { return {15, 4}; }

int columnLength(const QString &table, const QString &column) { return columnBound(table, column).length; }

void applyBound(QLineEdit *box, const ColumnBound &bound)
{
    // Without a length the box gets back 32767, QLineEdit's default, so bounding by a column with
    // no length lifts an earlier limit.
    box->setMaxLength(bound.length > 0 ? bound.length : 32767);
    // Places {0,0} turn the number check off for a text column while the validator stays
    // installed.
    boundValidator(box)->places = bound.number;
}

void boundLength(QLineEdit *box, int length) { applyBound(box, ColumnBound{length, {}}); }

void boundByColumn(QLineEdit *box, const QString &table, const QString &column)
{
    applyBound(box, columnBound(table, column));
}

void boundByColumn(QPlainTextEdit *box, const QString &table, const QString &column)
{
    // Multi-line boxes take only the length; number places are not applied to them.
    platform::boundStoredLength(box, columnLength(table, column));
}

void boundByColumn(QTextEdit *box, const QString &table, const QString &column)
{
    platform::boundStoredLength(box, columnLength(table, column));
}

QString leftWhole(const QString &text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    // One unit fewer is kept when the cut would split a pair. "ab" followed by 𠮷 is four units,
    // and cut at 3 it gives "ab".
    if (length > 0 && text.at(length - 1).isHighSurrogate() && text.at(length).isLowSurrogate())
        --length;
    return text.left(length);
}

QString lengthRefusal(const QString &field, const QString &text, int length)
{
    // size() counts UTF-16 units, the same units as the column length. A length of 0 means no
    // bound, so nothing is refused.
    if (length <= 0 || text.size() <= length)
        return {};
    return QStringLiteral("【%1】最多%2个字符（汉字算一个字符，个别生僻字和表情符号算两个），输入的内容有%3个字符，没有写入任何内容，请修改！")
        .arg(field)
        .arg(length)
        .arg(text.size());
}

QString lengthRefusal(const QString &field, const QString &text, const QString &table, const QString &column)
{
    return lengthRefusal(field, text, columnLength(table, column));
}

QString placesRefusal(const QString &field, const QString &text, NumberPlaces places)
{
    if (placesFit(text, places))
        return {};
    // Places are reported before the significant-digit cap, which only bites when both parts fit.
    if (!withinPlaces(boxNumber(text), places))
        return QStringLiteral("【%1】最多%2位整数、%3位小数，没有写入任何内容，请修改！").arg(field).arg(places.digits).arg(places.decimals);
    return QStringLiteral("【%1】的整数和小数合起来最多%2位数字，没有写入任何内容，请修改！").arg(field).arg(kExactDigits);
}

DateRange columnDates(const QString &table, const QString &column)
{
    const db::SchemaTable *t = db::Schema::table(table);
    const db::SchemaColumn *c = t ? t->column(column) : nullptr;
    if (!c)
        return {};
    if (c->type == QStringLiteral("datetime"))
        return storableDates();
    // Types other than these give the default invalid range, which dateRefusal treats as no check.
    if (c->type == QStringLiteral("date"))
        return {QDate(1000, 1, 1), QDate(9999, 12, 31)};
    return {};
}

DateRange storableDates() { return {QDate(1753, 1, 1), QDate(9999, 12, 31)}; }

std::optional<QDate> movedByDays(const QDate &from, const DecimalText &count, bool back)
{
    // More than nine digits of days lead past any date column's years.
    if (count.integerDigits.size() > 9)
        return std::nullopt;
    // Only the whole part counts; an empty integer part counts as zero days.
    const qint64 days = count.integerDigits.isEmpty() ? 0 : count.integerDigits.toLongLong();
    // A typed minus and back cancel each other: "-3" with back moves three days forward.
    const QDate moved = from.addDays(count.negative != back ? -days : days);
    // The datetime range is the narrowest one any date column holds, so for example 1700-01-01 is
    // refused.
    if (!storableDates().holds(moved))
        return std::nullopt;
    return moved;
}

QString dayRangeRefusal() { return QStringLiteral("天数范围超出了日期的范围，请重新输入！"); }

QString dateRefusal(const QString &field, const QDate &date, const DateRange &range)
{
    if (!range.isValid() || !date.isValid() || range.holds(date))
        return {};
    const QString form = QStringLiteral("yyyy-MM-dd");
    return QStringLiteral("【%1】的日期%2不在%3至%4之间，不能保存，没有写入任何内容，请修改！")
        .arg(field, date.toString(form), range.first.toString(form), range.last.toString(form));
}

QString dateRefusal(const QString &field, const QDate &date, const QString &table, const QString &column)
{
    return dateRefusal(field, date, columnDates(table, column));
}

} // namespace common
