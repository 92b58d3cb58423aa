/*
 * Finds the role of each "?" placeholder in a SQL statement so that long text values can be bound
 * without breaking comparisons. sqlTokens turns the text into a token list, skipping literals and
 * comments. boundPlaces walks those tokens while keeping a stack of parenthesis levels, each with
 * its last clause word and open BETWEENs, and labels each mark by its neighbours. castLongTexts
 * and longTextCompared pair the i-th place with the i-th bound value, then either wrap the long
 * texts that are compared in a cast or name the first of them.
 */
#include "db/sqltext.h"

#include <QStringView>
#include <algorithm>

namespace db {

namespace {

// The driver binds a text of more than 254 bytes (UTF-16) as a long text.
constexpr qsizetype LongTextUnits = 128;

// `text` is a view into the statement string, so tokens must not outlive it. `at` is an offset in
// UTF-16 units. Bracketed or quoted names keep their quotes, so "[SET]" never matches is("SET").
struct SqlToken {
    enum Kind { Word, Literal, Mark, Comparison, Operator, Open, Close, Comma, End, Other };
    Kind kind = Other;
    QStringView text;
    qsizetype at = 0;
    bool is(const char *word) const { return kind == Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; }
};

bool wordChar(QChar c)
{
    // Every non-ASCII character counts, so names in other scripts are single words; "@", "#" and
    // "$" keep variables and temporary names whole.
    return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$' || c.unicode() > 0x7f;
}

// The statement's tokens; literals and comments are skipped, quoted names are words.
QList<SqlToken> sqlTokens(const QString &sql)
{
    QList<SqlToken> out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto add = [&](SqlToken::Kind kind, qsizetype from, qsizetype to) {
        out.append({kind, QStringView(sql).mid(from, to - from), from});
        i = to;
    };
    auto endOf = [&](QStringView closing, qsizetype from) {
        const qsizetype at = sql.indexOf(closing, from);
        return at < 0 ? n : at + closing.size();
    };
    while (i < n) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && next == u'-') {
            // A "--" comment runs through its line end, or to the end of the text when there is
            // none.
            i = endOf(u"\n", i);
        } else if (c == u'/' && next == u'*') {
            i = endOf(u"*/", i + 2);
        } else if (c == u'\'' || ((c == u'N' || c == u'n') && next == u'\'')) {
            // A doubled quote stays inside the literal, so 'it''s' is one token; an N prefix
            // belongs to it too. An unclosed literal runs to the end.
            qsizetype end = c == u'\'' ? i + 1 : i + 2;
            while (end < n) {
                if (sql.at(end) == u'\'') {
                    if (end + 1 < n && sql.at(end + 1) == u'\'') {
                        end += 2;
                        continue;
                    }
                    ++end;
                    break;
                }
                ++end;
            }
            add(SqlToken::Literal, i, end);
        } else if (c == u'[' || c == u'"') {
            add(SqlToken::Word, i, endOf(c == u'[' ? u"]" : u"\"", i + 1));
        } else if (wordChar(c)) {
            qsizetype end = i + 1;
            while (end < n && wordChar(sql.at(end)))
                ++end;
            add(SqlToken::Word, i, end);
        } else if (c == u'?') {
            add(SqlToken::Mark, i, i + 1);
        } else if ((c == u'<' && (next == u'>' || next == u'=')) || (c == u'>' && next == u'=')
                   || (c == u'!' && (next == u'=' || next == u'<' || next == u'>'))) {
            // Two-character comparisons are tested before single ones, so "<=" is one token rather
            // than "<" followed by "=".
            add(SqlToken::Comparison, i, i + 2);
        } else if (c == u'=' || c == u'<' || c == u'>') {
            add(SqlToken::Comparison, i, i + 1);
        } else if (c == u'(') {
            add(SqlToken::Open, i, i + 1);
        } else if (c == u')') {
            add(SqlToken::Close, i, i + 1);
        } else if (c == u',') {
            add(SqlToken::Comma, i, i + 1);
        } else if (c == u';') {
            add(SqlToken::End, i, i + 1);
        } else if (c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'%' || (c == u'|' && next == u'|')) {
            // A lone "-" lands here only because "--" was taken as a comment above. A "." falls to
            // Other, which the qualified-name walk in boundPlaces relies on.
            add(SqlToken::Operator, i, c == u'|' ? i + 2 : i + 1);
        } else {
            add(SqlToken::Other, i, i + 1);
        }
    }
    return out;
}

// One level of parentheses (the statement itself the outermost).
struct SqlLevel {
    // The kind is chosen from the token before "(" and decides how marks directly inside it are
    // read.
    enum Kind { Statement, InList, ValuesList, Cast, Convert, Group } kind = Statement;
    QString clause;      // the last clause word read at this level (SELECT, SET, WHERE, EXEC, …)
    int betweens = 0;    // BETWEENs whose AND is still to come
};

bool clauseWord(const SqlToken &t)
{
    for (const char *w : {"SELECT", "FROM", "WHERE", "SET", "VALUES", "ON", "HAVING", "GROUP", "ORDER", "INSERT",
                          "UPDATE", "DELETE", "EXEC", "EXECUTE", "DECLARE", "OUTPUT", "INTO", "UNION", "IF"})
        if (t.is(w))
            return true;
    return false;
}

} // namespace

// Each span covers a whole literal including its quotes and any N prefix, in UTF-16 units.
QList<SqlSpan> textLiterals(const QString &sql)
{
    QList<SqlSpan> literals;
    for (const SqlToken &t : sqlTokens(sql))
        if (t.kind == SqlToken::Literal)
            literals.append({t.at, t.text.size()});
    return literals;
}

// Only a non-null QString of at least 128 units counts; other types never bind as long text.
bool bindsAsLongText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString && !value.isNull()
           && static_cast<const QString *>(value.constData())->size() >= LongTextUnits;
}

// Marks inside literals and comments are never tokens, so the n-th place is the n-th "?" the
// driver binds, in statement order.
QList<BoundPlace> boundPlaces(const QString &sql)
{
    using Use = BoundPlace::Use;
    const QList<SqlToken> tokens = sqlTokens(sql);
    QList<BoundPlace> places;
    QList<SqlLevel> levels{SqlLevel{}};
    QList<bool> betweenAnd(tokens.size(), false); // an AND that closes a BETWEEN
    // Lookups before the first or past the last token see this end-of-statement token, so
    // neighbour checks need no bounds tests.
    const SqlToken none{SqlToken::End, {}, sql.size()};
    auto at = [&](qsizetype k) -> const SqlToken & { return k >= 0 && k < tokens.size() ? tokens.at(k) : none; };
    // Whether the "=" at k assigns (SET a = …, DECLARE @a int = …, a procedure's @p = …): in a
    // SET clause, after a name that follows SET or a comma.
    auto assigns = [&](qsizetype k, const SqlLevel &level) {
        if (level.clause == QLatin1String("EXEC") || level.clause == QLatin1String("EXECUTE") || level.clause == QLatin1String("DECLARE"))
            return true;
        if (level.clause != QLatin1String("SET"))
            return false;
        // Walks back over a qualified name: in "SET t.a = ?" it moves from "a" past "." to "t" and
        // then finds SET before it. Once WHERE follows, the clause changes and "=" compares again.
        qsizetype name = k - 1;
        while (at(name).kind == SqlToken::Word && at(name - 1).kind == SqlToken::Other && at(name - 1).text == u"."
               && at(name - 2).kind == SqlToken::Word)
            name -= 2; // t.column
        return at(name).kind == SqlToken::Word && (at(name - 1).is("SET") || at(name - 1).kind == SqlToken::Comma);
    };
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        const SqlToken &t = tokens.at(k);
        SqlLevel &level = levels.last();
        switch (t.kind) {
        case SqlToken::Open: {
            const SqlToken &before = at(k - 1);
            SqlLevel inner;
            // In "VALUES (?, ?), (?, ?)" the second group follows a comma while the clause is
            // still VALUES, so it is a values list too.
            if (before.is("IN"))
                inner.kind = SqlLevel::InList;
            else if (before.is("VALUES") || (before.kind == SqlToken::Comma && level.clause == QLatin1String("VALUES")))
                inner.kind = SqlLevel::ValuesList;
            else if (before.is("CAST") || before.is("TRY_CAST"))
                inner.kind = SqlLevel::Cast;
            else if (before.is("CONVERT") || before.is("TRY_CONVERT"))
                inner.kind = SqlLevel::Convert;
            else
                inner.kind = SqlLevel::Group;
            levels.append(inner);
            continue;
        }
        case SqlToken::Close:
            // An unmatched ")" never pops the statement level itself.
            if (levels.size() > 1)
                levels.removeLast();
            continue;
        case SqlToken::End:
            // A ";" starts a fresh statement, dropping every open level and clause.
            levels = {SqlLevel{}};
            continue;
        case SqlToken::Word:
            // A subquery in IN turns the level into a plain group, so its marks are not read as
            // list items.
            if (t.is("SELECT") && level.kind == SqlLevel::InList)
                level.kind = SqlLevel::Group; // IN (SELECT …)
            if (clauseWord(t))
                level.clause = t.text.toString().toUpper();
            else if (t.is("BETWEEN"))
                ++level.betweens;
            else if (t.is("AND") && level.betweens > 0) {
                --level.betweens;
                // Each AND that closes a pending BETWEEN is remembered by its token index, so the
                // mark after it counts as a BETWEEN bound rather than a boolean operand.
                betweenAnd[k] = true;
            }
            continue;
        case SqlToken::Mark:
            break;
        default:
            continue;
        }
        const SqlToken &before = at(k - 1);
        const SqlToken &after = at(k + 1);
        const bool listItem = (before.kind == SqlToken::Open || before.kind == SqlToken::Comma)
                              && (after.kind == SqlToken::Comma || after.kind == SqlToken::Close);
        BoundPlace place{t.at, Use::Other, {}};
        // The first matching test wins, so a mark that is cast or converted is never counted as
        // compared, even next to a comparison.
        if ((level.kind == SqlLevel::Cast && before.kind == SqlToken::Open && after.is("AS"))
            || (level.kind == SqlLevel::Convert && before.kind == SqlToken::Comma && after.kind == SqlToken::Close)) {
            place.use = Use::Converted;
        } else if (before.kind == SqlToken::Comparison && !(before.text == u"=" && assigns(k - 1, level))) {
            place = {t.at, Use::Compared, before.text.toString()};
        } else if (after.kind == SqlToken::Comparison) {
            place = {t.at, Use::Compared, after.text.toString()};
        } else if (level.kind == SqlLevel::InList && listItem) {
            place = {t.at, Use::Compared, QStringLiteral("IN")};
        } else if (before.is("BETWEEN") || (before.is("AND") && betweenAnd.at(k - 1))) {
            place = {t.at, Use::Compared, QStringLiteral("BETWEEN")};
        } else if ((before.is("WHEN") && after.is("THEN")) || (before.is("CASE") && after.is("WHEN"))) {
            place = {t.at, Use::Compared, QStringLiteral("CASE")};
        } else if (before.is("LIKE") || level.clause == QLatin1String("EXEC") || level.clause == QLatin1String("EXECUTE")
                   || (level.kind == SqlLevel::ValuesList && listItem)
                   || (before.text == u"=" && before.kind == SqlToken::Comparison
                       && (after.kind == SqlToken::Comma || after.kind == SqlToken::End || after.kind == SqlToken::Close
                           || after.is("WHERE") || after.is("FROM") || after.is("OUTPUT")))) {
            place.use = Use::Value;
        }
        places.append(place);
    }
    return places;
}

// Example: "WHERE note = ?" with a 200-character string becomes "WHERE note = CAST(? AS
// NVARCHAR(MAX))". The rewrite keeps a single "?" per place, so the bound list needs no change.
// Values and converted places are left alone; Compared and Other places are wrapped.
QString castLongTexts(const QString &sql, const QVariantList &bound)
{
    if (std::none_of(bound.cbegin(), bound.cend(), bindsAsLongText))
        return sql;
    const QList<BoundPlace> places = boundPlaces(sql);
    QString out;
    out.reserve(sql.size() + 32);
    qsizetype copied = 0;
    for (qsizetype i = 0; i < places.size() && i < bound.size(); ++i) {
        const BoundPlace &p = places.at(i);
        if (!bindsAsLongText(bound.at(i)) || p.use == BoundPlace::Use::Value || p.use == BoundPlace::Use::Converted)
            continue;
        out += QStringView(sql).mid(copied, p.at - copied);
        out += QLatin1String("CAST(? AS NVARCHAR(MAX))");
        // Skips the original "?", which the cast text already contains.
        copied = p.at + 1;
    }
    out += QStringView(sql).mid(copied);
    return out;
}

// Gives the empty string when nothing matches. Otherwise it describes the first compared long text
// with a 1-based position, e.g. "value 2, a text of 300 characters (bound as ntext), compared by
// =".
QString longTextCompared(const QString &sql, const QVariantList &bound)
{
    if (std::none_of(bound.cbegin(), bound.cend(), bindsAsLongText))
        return {};
    const QList<BoundPlace> places = boundPlaces(sql);
    for (qsizetype i = 0; i < places.size() && i < bound.size(); ++i) {
        const BoundPlace &p = places.at(i);
        if (p.use == BoundPlace::Use::Compared && bindsAsLongText(bound.at(i)))
            return QStringLiteral("value %1, a text of %2 characters (bound as ntext), compared by %3")
                .arg(i + 1)
                .arg(bound.at(i).toString().size())
                .arg(p.comparison);
    }
    return {};
}

} // namespace db
