#include "platform/storedtext.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <functional>
#include <memory>
#include <utility>

namespace platform {

namespace {

// What the box keeps of the text it was given: the stored text, and the text it showed for it.
const char *const kStored = "storedText";
const char *const kShown = "storedTextShown";
// Set while showStoredText puts a stored text in: the bound leaves it whole.
const char *const kLoading = "storedTextLoading";
const char *const kBound = "storedLengthBound";
const char *const kBoundWatched = "storedLengthBoundWatched";

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// The box's text as it shows it, its line breaks "\n" (the document keeps a paragraph separator
// between its blocks, and a line separator for Shift+Enter).
QString shownTextOf(const QTextDocument *doc)
{
    QString text = doc->toRawText();
    for (QChar &c : text)
        if (isLineBreak(c))
            c = QLatin1Char('\n');
    return text;
}

bool unchanged(const QWidget *box, const QTextDocument *doc)
{
    const QVariant shown = box->property(kShown);
    return shown.isValid() && shownTextOf(doc) == shown.toString();
}

QString storedOf(const QWidget *box, const QTextDocument *doc)
{
    return unchanged(box, doc) ? box->property(kStored).toString() : storedFromShown(shownTextOf(doc));
}

bool changedOf(const QWidget *box, const QTextDocument *doc)
{
    return box->property(kShown).isValid() ? !unchanged(box, doc) : !doc->isEmpty();
}

template <class Box>
void show(Box *box, const QString &stored)
{
    box->setProperty(kLoading, true);
    box->setPlainText(shownFromStored(stored));
    box->setProperty(kLoading, false);
    box->setProperty(kStored, stored);
    box->setProperty(kShown, shownTextOf(box->document()));
}

// The bound of one box: an edit that passes the length loses the characters it put in last,
// those before the caret (a whole text set from outside loses its end), and never more than it
// put in: a stored text whose line feeds alone take two units once changed keeps what it held.
void bound(QWidget *box, QTextDocument *doc, int length, const std::function<QTextCursor()> &caret)
{
    // The bound a box holds now is read at each edit: one given again (or first given as none)
    // changes it, and the box is watched once.
    box->setProperty(kBound, length);
    if (length <= 0 || box->property(kBoundWatched).toBool())
        return;
    box->setProperty(kBoundWatched, true);
    struct State {
        bool busy = false;
        int added = 0; // characters put in since the bound last looked
    };
    auto state = std::make_shared<State>();
    QObject::connect(doc, &QTextDocument::contentsChange, box, [state](int, int, int added) {
        if (!state->busy)
            state->added += added;
    });
    QObject::connect(doc, &QTextDocument::contentsChanged, box, [box, doc, caret, state] {
        const int added = std::exchange(state->added, 0);
        const int limit = box->property(kBound).toInt();
        if (state->busy || limit <= 0 || added <= 0 || box->property(kLoading).toBool())
            return;
        qsizetype over = storedOf(box, doc).size() - limit;
        if (over <= 0)
            return;
        state->busy = true;
        QTextCursor c = caret();
        int end = c.position();
        if (end < qMin<qsizetype>(over, added))
            end = doc->characterCount() - 1;
        // Back from `end` to where the text fits, then left out in one edit: a long paste is cut at
        // once, not a character at a time.
        int start = end, budget = added;
        while (over > 0 && budget > 0 && start > 0) {
            int from = start - 1;
            // Never half a character: a cut inside a pair takes the whole pair.
            if (from > 0 && doc->characterAt(from).isLowSurrogate() && doc->characterAt(from - 1).isHighSurrogate())
                --from;
            over -= isLineBreak(doc->characterAt(from)) ? 2 : start - from;
            budget -= start - from;
            start = from;
        }
        if (start < end) {
            c.setPosition(start);
            c.setPosition(end, QTextCursor::KeepAnchor);
            c.removeSelectedText();
        }
        state->busy = false;
    });
}

} // namespace

QString shownFromStored(const QString &stored)
{
    QString shown;
    shown.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored.at(i);
        if (c == QLatin1Char('\r')) {
            if (i + 1 < stored.size() && stored.at(i + 1) == QLatin1Char('\n')) {
                shown += QLatin1Char('\n');
                ++i;
            } else {
                shown += QChar(kLoneCarriageReturn);
            }
        } else {
            shown += isLineBreak(c) ? QChar(QLatin1Char('\n')) : c;
        }
    }
    return shown;
}

QString storedFromShown(const QString &shown)
{
    QString stored;
    stored.reserve(shown.size() + shown.count(QLatin1Char('\n')));
    for (const QChar c : shown) {
        if (isLineBreak(c))
            stored += QStringLiteral("\r\n");
        else if (c == QChar(kLoneCarriageReturn))
            stored += QLatin1Char('\r');
        else
            stored += c;
    }
    return stored;
}

QString withCrLfLineBreaks(const QString &text) { return storedFromShown(shownFromStored(text)); }

void showStoredText(QPlainTextEdit *box, const QString &stored) { show(box, stored); }
void showStoredText(QTextEdit *box, const QString &stored) { show(box, stored); }

QString storedTextOf(const QPlainTextEdit *box) { return storedOf(box, box->document()); }
QString storedTextOf(const QTextEdit *box) { return storedOf(box, box->document()); }

bool storedTextChanged(const QPlainTextEdit *box) { return changedOf(box, box->document()); }
bool storedTextChanged(const QTextEdit *box) { return changedOf(box, box->document()); }

bool storedTextOf(const QWidget *control, QString &text)
{
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(control))
        text = storedTextOf(plain);
    else if (auto *rich = qobject_cast<const QTextEdit *>(control))
        text = storedTextOf(rich);
    else
        return false;
    return true;
}

void boundStoredLength(QPlainTextEdit *box, int length)
{
    bound(box, box->document(), length, [box] { return box->textCursor(); });
}

void boundStoredLength(QTextEdit *box, int length)
{
    bound(box, box->document(), length, [box] { return box->textCursor(); });
}

} // namespace platform
