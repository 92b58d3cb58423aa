/*
 * Scans C++ source text left to right, one pass per function, so that comment markers, quotes and
 * raw-string delimiters count only where they really begin. stringLiterals gathers the string
 * literals with their start line and offsets, merging neighbours into one Literal. withoutComments
 * returns a copy of the same length with comment characters turned to spaces. lineAt maps an
 * offset back to its line, so offsets from either function can be reported as lines.
 */
#include "sourceliterals.h"

namespace source_scan {

// The string literals of a C++ source, with comments and character literals skipped. Literals
// separated only by blanks are joined into one.
QList<Literal> stringLiterals(const QString &src)
{
    QList<Literal> out;
    int line = 1;
    bool joinable = false; // only blanks since the last literal ended
    int endLine = 0;       // where the last literal ended
    const qsizetype n = src.size();
    qsizetype i = 0;
    // Either extends the last Literal or appends a new one, then marks the scan as joinable until
    // something other than blanks or a comment follows.
    auto take = [&](int startLine, const QString &text, qsizetype begin, qsizetype end) {
        // A joined literal keeps its line breaks, so that a finding names the line it is on.
        if (joinable && !out.isEmpty()) {
            out.last().text += QString(startLine - endLine, u'\n') + text;
            out.last().end = end;
        } else {
            out.append({startLine, text, begin, end});
        }
        // The scan's line after the literal, which is where it ended, since any newlines inside it
        // were already counted.
        endLine = line;
        joinable = true;
    };
    while (i < n) {
        const QChar c = src.at(i);
        if (c == u'\n') {
            ++line;
            ++i;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // The comment branches leave joinable as it is, so literals with only a comment between
        // them are still joined.
        if (c == u'/' && i + 1 < n && src.at(i + 1) == u'/') {
            while (i < n && src.at(i) != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && src.at(i + 1) == u'*') {
            i += 2;
            while (i + 1 < n && !(src.at(i) == u'*' && src.at(i + 1) == u'/')) {
                if (src.at(i) == u'\n')
                    ++line;
                ++i;
            }
            i += 2;
            continue;
        }
        // Raw string: R"delim( ... )delim", possibly with an encoding prefix (u8R, uR, LR).
        if (c == u'R' && i + 1 < n && src.at(i + 1) == u'"' && (i == 0 || !(src.at(i - 1).isLetterOrNumber() && src.at(i - 1) != u'8' && src.at(i - 1) != u'u' && src.at(i - 1) != u'L'))) {
            const qsizetype open = src.indexOf(u'(', i + 2);
            const QString delim = src.mid(i + 2, open - i - 2);
            const QString close = QLatin1Char(')') + delim + QLatin1Char('"');
            const qsizetype end = src.indexOf(close, open + 1);
            const int startLine = line;
            const QString text = src.mid(open + 1, end - open - 1);
            // The raw body is taken whole by indexOf rather than by the main loop, so its newlines
            // are counted here.
            line += int(text.count(u'\n'));
            take(startLine, text, i, end + close.size());
            i = end + close.size();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            const QChar quote = c;
            const qsizetype begin = i;
            QString text;
            ++i;
            while (i < n && src.at(i) != quote) {
                // A backslash keeps the next character as it stands and is itself dropped: "a\"b"
                // gives a"b and "\n" gives n. Escapes are not decoded.
                if (src.at(i) == u'\\' && i + 1 < n) {
                    text += src.at(i + 1);
                    i += 2;
                    continue;
                }
                if (src.at(i) == u'\n')
                    ++line;
                text += src.at(i);
                ++i;
            }
            ++i;
            // Line has already moved past the newlines inside the literal, so subtracting them
            // gives its first line. A character literal is dropped but ends any join.
            if (quote == u'"')
                take(line - int(text.count(u'\n')), text, begin, i);
            else
                joinable = false;
            continue;
        }
        // A literal's encoding prefix (u"", u8"", L"") does not break a join; anything else does.
        joinable = false;
        ++i;
    }
    return out;
}

QString withoutComments(const QString &src)
{
    // A copy of the same length, so every offset and line in the result matches the original.
    QString out = src;
    const qsizetype n = src.size();
    qsizetype i = 0;
    // Bounded by n because an unclosed block comment leaves the index two past its start, which
    // can run past the end.
    auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to && k < n; ++k)
            if (out.at(k) != u'\n')
                out[k] = u' ';
    };
    while (i < n) {
        const QChar c = src.at(i);
        if (c == u'/' && i + 1 < n && src.at(i + 1) == u'/') {
            const qsizetype from = i;
            while (i < n && src.at(i) != u'\n')
                ++i;
            blank(from, i);
            continue;
        }
        if (c == u'/' && i + 1 < n && src.at(i + 1) == u'*') {
            const qsizetype from = i;
            i += 2;
            while (i + 1 < n && !(src.at(i) == u'*' && src.at(i + 1) == u'/'))
                ++i;
            i += 2;
            blank(from, i);
            continue;
        }
        // The same raw-string test as in stringLiterals, written as a disjunction.
        if (c == u'R' && i + 1 < n && src.at(i + 1) == u'"' && (i == 0 || !src.at(i - 1).isLetterOrNumber() || src.at(i - 1) == u'8'
                                                                  || src.at(i - 1) == u'u' || src.at(i - 1) == u'L')) {
            const qsizetype open = src.indexOf(u'(', i + 2);
            const QString close = QLatin1Char(')') + src.mid(i + 2, open - i - 2) + QLatin1Char('"');
            const qsizetype end = src.indexOf(close, open + 1);
            // A raw string with no closing delimiter hides the rest of the source from comment
            // blanking.
            i = end < 0 ? n : end + close.size();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            ++i;
            while (i < n && src.at(i) != c) {
                // Skips the escaped character, so a \" or \' does not end the literal.
                if (src.at(i) == u'\\' && i + 1 < n)
                    ++i;
                ++i;
            }
            ++i;
            continue;
        }
        ++i;
    }
    return out;
}

int lineAt(const QString &src, qsizetype offset)
{
    // Counts the newlines before the offset. Offset 0 gives 1, and the offset just after the first
    // '\n' gives 2.
    return 1 + int(QStringView(src).left(offset).count(u'\n'));
}

} // namespace source_scan
