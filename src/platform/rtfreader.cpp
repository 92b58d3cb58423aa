#include "platform/rtfreader.h"

#include "platform/codepage.h"

#include <QByteArray>
#include <QStringList>
#include <vector>

namespace platform {

namespace {

struct GroupState {
    bool bold = false;
    bool italic = false;
    bool skip = false;
    int uc = 1;
};

// A stretch of one paragraph with a single formatting; put merges text into the last run when the
// flags match.
struct Run {
    QString text;
    bool bold = false;
    bool italic = false;
};

using Paragraph = std::vector<Run>;

// Consulted only for the first control word of a group, so a word such as "info" met elsewhere is
// ignored.
bool isSkippedDestination(const QString &word)
{
    static const QStringList skipped{
        QStringLiteral("fonttbl"),  QStringLiteral("colortbl"), QStringLiteral("stylesheet"), QStringLiteral("info"),
        QStringLiteral("pict"),     QStringLiteral("header"),   QStringLiteral("footer"),     QStringLiteral("headerl"),
        QStringLiteral("headerr"),  QStringLiteral("footerl"),  QStringLiteral("footerr"),    QStringLiteral("object"),
        QStringLiteral("listtable"), QStringLiteral("listoverridetable"), QStringLiteral("rsidtbl"),
        QStringLiteral("generator"), QStringLiteral("themedata"), QStringLiteral("colorschememapping"),
        QStringLiteral("latentstyles"), QStringLiteral("datastore"), QStringLiteral("xmlnstbl"),
        QStringLiteral("filetbl"), QStringLiteral("revtbl"), QStringLiteral("fldinst"), QStringLiteral("bkmkstart"),
        QStringLiteral("bkmkend")};
    return skipped.contains(word);
}

// Always returns at least one paragraph, possibly empty.
std::vector<Paragraph> parse(const QString &rtf)
{
    std::vector<Paragraph> paragraphs(1);
    std::vector<GroupState> stack{GroupState{}};
    int codePage = 0;
    QByteArray pendingBytes; // \'xx bytes waiting to be decoded together (double-byte characters)
    int skipChars = 0;       // replacement characters still to skip after \uN

    auto state = [&]() -> GroupState & { return stack.back(); };
    // Drops text in skipped groups. Plain "a" then plain "b" become one run "ab"; a bold "c" after
    // them starts a second run.
    auto put = [&](const QString &text) {
        if (state().skip || text.isEmpty())
            return;
        Paragraph &p = paragraphs.back();
        if (!p.empty() && p.back().bold == state().bold && p.back().italic == state().italic)
            p.back().text += text;
        else
            p.push_back(Run{text, state().bold, state().italic});
    };
    // Must run before any other token is handled, so decoded bytes keep their place among the
    // surrounding characters and a double-byte character split across two escapes decodes as one.
    auto flushBytes = [&] {
        if (!pendingBytes.isEmpty()) {
            put(fromCodePage(pendingBytes, codePage));
            pendingBytes.clear();
        }
    };

    const qsizetype n = rtf.size();
    qsizetype i = 0;
    bool firstInGroup = false;
    while (i < n) {
        const QChar c = rtf.at(i);
        if (c == QLatin1Char('{')) {
            flushBytes();
            // A copy of the current state, so bold, italic, skip and uc set inside the group are
            // undone at its closing brace.
            stack.push_back(state());
            firstInGroup = true;
            ++i;
            continue;
        }
        if (c == QLatin1Char('}')) {
            flushBytes();
            // A stray closing brace keeps the root state instead of emptying the stack.
            if (stack.size() > 1)
                stack.pop_back();
            firstInGroup = false;
            ++i;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            ++i;
            if (i >= n)
                break;
            const QChar d = rtf.at(i);
            if (d == QLatin1Char('\'')) {
                // Takes up to two hex digits and always advances past three characters. A cut-off
                // escape fails the size check and adds nothing, though it still counts as a
                // replacement character.
                const QString hex = rtf.mid(i + 1, 2);
                i += 3;
                bool ok = false;
                const int byte = hex.toInt(&ok, 16);
                if (skipChars > 0) {
                    --skipChars;
                    continue;
                }
                if (ok && hex.size() == 2 && !state().skip)
                    pendingBytes.append(char(byte));
                firstInGroup = false;
                continue;
            }
            flushBytes();
            // Control symbols: a backslash followed by one non-letter character.
            if (!d.isLetter()) {
                ++i;
                firstInGroup = false;
                if (d == QLatin1Char('*')) {
                    state().skip = true;
                } else if (d == QLatin1Char('\\') || d == QLatin1Char('{') || d == QLatin1Char('}')) {
                    if (skipChars > 0)
                        --skipChars;
                    else
                        put(QString(d));
                } else if (d == QLatin1Char('~')) {
                    put(QString(QChar(0x00A0)));
                } else if (d == QLatin1Char('\n') || d == QLatin1Char('\r')) {
                    // A backslash before a line break is a paragraph break, like \par.
                    if (!state().skip)
                        paragraphs.emplace_back();
                }
                continue;
            }
            qsizetype start = i;
            // Only ASCII letters form a control word, so a letter outside ASCII ends it and is
            // read as text.
            while (i < n && rtf.at(i).isLetter() && rtf.at(i).unicode() < 128)
                ++i;
            const QString word = rtf.mid(start, i - start);
            bool hasParam = false;
            int param = 0;
            start = i;
            // The optional parameter is a sign and digits. A lone "-" fails toInt and leaves
            // hasParam false. "\b0" turns bold off, while "\b" or "\b1" turns it on.
            if (i < n && (rtf.at(i) == QLatin1Char('-') || rtf.at(i).isDigit())) {
                ++i;
                while (i < n && rtf.at(i).isDigit())
                    ++i;
                param = rtf.mid(start, i - start).toInt(&hasParam);
            }
            // A single space delimits the control word and is part of it, not text.
            if (i < n && rtf.at(i) == QLatin1Char(' '))
                ++i;
            const bool wasFirst = firstInGroup;
            firstInGroup = false;
            // "{\fonttbl ...}" is skipped whole here; "{\*\generator ...}" is already skipped
            // through the \* symbol.
            if (wasFirst && isSkippedDestination(word)) {
                state().skip = true;
                continue;
            }
            if (word == QLatin1String("par") || word == QLatin1String("line")) {
                if (!state().skip)
                    paragraphs.emplace_back();
            } else if (word == QLatin1String("tab")) {
                put(QStringLiteral("\t"));
            } else if (word == QLatin1String("b")) {
                state().bold = !hasParam || param != 0;
            } else if (word == QLatin1String("i")) {
                state().italic = !hasParam || param != 0;
            } else if (word == QLatin1String("plain")) {
                state().bold = false;
                state().italic = false;
            } else if (word == QLatin1String("ansicpg") && hasParam) {
                codePage = param;
            } else if (word == QLatin1String("uc") && hasParam) {
                state().uc = qMax(0, param);
            } else if (word == QLatin1String("u") && hasParam) {
                const int code = param < 0 ? param + 65536 : param;
                put(QString(QChar(char16_t(code))));
                skipChars = state().uc;
            } else if (word == QLatin1String("emdash")) {
                put(QString(QChar(0x2014)));
            } else if (word == QLatin1String("endash")) {
                put(QString(QChar(0x2013)));
            } else if (word == QLatin1String("bullet")) {
                put(QString(QChar(0x2022)));
            }
            continue;
        }
        firstInGroup = false;
        // Raw line breaks are not text in rich text; only \par, \line or an escaped break start a
        // paragraph.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            ++i;
            continue;
        }
        // Plain characters count as replacement characters too.
        if (skipChars > 0) {
            --skipChars;
            ++i;
            continue;
        }
        flushBytes();
        put(QString(c));
        ++i;
    }
    flushBytes();
    // A document ending in \par does not get an empty last paragraph.
    if (paragraphs.size() > 1 && paragraphs.back().empty())
        paragraphs.pop_back();
    return paragraphs;
}

} // namespace

bool looksLikeRtf(const QString &text) { return text.trimmed().startsWith(QLatin1String("{\\rtf")); }

QString rtfToHtml(const QString &rtf)
{
    // Italic is wrapped inside bold. pre-wrap keeps tabs and runs of spaces. An empty paragraph
    // gets a non-breaking space so it still takes a line's height.
    QString html = QStringLiteral("<html><body>");
    for (const Paragraph &p : parse(rtf)) {
        html += QStringLiteral("<p style=\"margin:0; white-space:pre-wrap\">");
        for (const Run &r : p) {
            QString t = r.text.toHtmlEscaped();
            if (r.italic)
                t = QStringLiteral("<i>") + t + QStringLiteral("</i>");
            if (r.bold)
                t = QStringLiteral("<b>") + t + QStringLiteral("</b>");
            html += t;
        }
        if (p.empty())
            html += QStringLiteral("&nbsp;");
        html += QStringLiteral("</p>");
    }
    return html + QStringLiteral("</body></html>");
}

// Formatting is dropped, and each paragraph becomes one line.
QString rtfToPlainText(const QString &rtf)
{
    QStringList lines;
    for (const Paragraph &p : parse(rtf)) {
        QString line;
        for (const Run &r : p)
            line += r.text;
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace platform
