#include "platform/storedtext.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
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

// A character a text document cannot hold as itself: it takes a carriage return, and Qt's own
// frame marks U+FDD0 and U+FDD1, for a line break. The box holds a stand-in in its place (the mark
// ␍ for a carriage return), whose format keeps the character under an object type of its own. A
// character typed or put in by an input method takes the format of the one before it without its
// object type, so what is typed beside a stand-in, the mark ␍ too, is only itself; an undo puts a
// stand-in back with its format. A paste or a drop beside a stand-in gives what it puts in the
// stand-in's whole format, its object type too: that is taken off in the same edit
// (keepPastedApart), each stand-in's format being its own (a serial) so that one an undo puts back
// is never taken for such a copy. The object type means nothing to the layout: it draws the
// stand-in as any character.
constexpr int kKeptCharacterType = QTextFormat::UserObject + 0x240D;
constexpr int kKeptCharacter = QTextFormat::UserProperty + 0x240D;
constexpr int kKeptSerial = QTextFormat::UserProperty + 0x240E;
const char *const kPasteWatched = "storedTextPasteWatched";

bool keptApart(QChar c) { return c == QLatin1Char('\r') || c == QChar(0xFDD0) || c == QChar(0xFDD1); }

QChar standInFor(QChar c) { return c == QLatin1Char('\r') ? QChar(kLoneCarriageReturn) : QChar(QChar::ReplacementCharacter); }

// The text as a box holds it: each line break "\n" (a CR LF pair, a line feed alone, the line and
// paragraph separators), every other character, a carriage return alone too, itself.
QString heldFromStored(const QString &stored)
{
    QString held;
    held.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored.at(i);
        if (c == QLatin1Char('\r') && i + 1 < stored.size() && stored.at(i + 1) == QLatin1Char('\n')) {
            held += QLatin1Char('\n');
            ++i;
        } else {
            held += isLineBreak(c) ? QChar(QLatin1Char('\n')) : c;
        }
    }
    return held;
}

// The text to store: each line break a CR LF pair, nothing else changed.
QString storedFromHeld(const QString &held)
{
    QString stored;
    stored.reserve(held.size() + held.count(QLatin1Char('\n')));
    for (const QChar c : held) {
        if (isLineBreak(c))
            stored += QStringLiteral("\r\n");
        else
            stored += c;
    }
    return stored;
}

// The box's text as it holds it: its line breaks "\n" (the document keeps a paragraph separator
// between its blocks, and a line separator for Shift+Enter), each stand-in the character it keeps.
QString heldTextOf(const QTextDocument *doc)
{
    QString text = doc->toRawText();
    for (QChar &c : text)
        if (isLineBreak(c))
            c = QLatin1Char('\n');
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat format = f.charFormat();
            if (format.objectType() != kKeptCharacterType)
                continue;
            const QChar kept(char16_t(format.intProperty(kKeptCharacter)));
            for (int p = f.position(); p < f.position() + f.length() && p < text.size(); ++p)
                if (text.at(p) == standInFor(kept))
                    text[p] = kept;
        }
    return text;
}

int nextSerial()
{
    static int serial = 0;
    return ++serial;
}

// The format of the character at `position`, a line's end too (the next line's char format: a
// line break put in after a stand-in takes its format as well); none outside the text.
QTextCharFormat formatAt(const QTextDocument *doc, int position)
{
    if (position < 0)
        return {};
    const QTextBlock b = doc->findBlock(position);
    if (position == b.position() + b.length() - 1)
        return b.next().isValid() ? b.next().charFormat() : QTextCharFormat();
    for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it)
        if (const QTextFragment f = it.fragment(); position >= f.position() && position < f.position() + f.length())
            return f.charFormat();
    return {};
}

// What a paste or a drop puts in beside a stand-in is only itself: the stand-in's format it took is
// taken off in the paste's own undo step. An edit's range starts where the paste put its text in:
// after a stand-in, what took that stand-in's format in the range is the paste's; at a line's start,
// the paste took the format of the stand-in after it, the last of that format in the range or just
// after it.
void keepPastedApart(QWidget *box, QTextDocument *doc)
{
    if (box->property(kPasteWatched).toBool())
        return;
    box->setProperty(kPasteWatched, true);
    // Looked at once the edit is over (as the bound does), never while the document reports it.
    auto edited = std::make_shared<std::pair<int, int>>(0, 0); // where the last edit put text in, and how much
    QObject::connect(doc, &QTextDocument::contentsChange, box, [edited](int position, int, int added) { *edited = {position, added}; });
    QObject::connect(doc, &QTextDocument::contentsChanged, box, [box, doc, edited] {
        const auto [position, added] = std::exchange(*edited, {0, 0});
        if (added <= 0 || box->property(kLoading).toBool())
            return;
        int end = std::min(position + added, doc->characterCount() - 1), original = position - 1;
        QTextCharFormat taken = formatAt(doc, original);
        if (taken.objectType() != kKeptCharacterType) {
            taken = formatAt(doc, position);
            if (taken.objectType() != kKeptCharacterType)
                return;
            const QChar standIn = standInFor(QChar(char16_t(taken.intProperty(kKeptCharacter))));
            for (original = end; original > position; --original)
                if (doc->characterAt(original) == standIn && formatAt(doc, original) == taken)
                    break;
            end = original;
        }
        QTextCharFormat own = taken;
        for (const int property : {int(QTextFormat::ObjectType), kKeptCharacter, kKeptSerial})
            own.clearProperty(property);
        QTextCursor c(doc);
        bool joined = false;
        for (int p = position; p < end; ++p) {
            if (formatAt(doc, p) != taken)
                continue;
            if (!std::exchange(joined, true)) {
                c.joinPreviousEditBlock();
                // The stand-in's format set again first: a redo then leaves the caret after the
                // paste, where Qt would add the formatted length to the pasted one.
                c.setPosition(original);
                c.setPosition(original + 1, QTextCursor::KeepAnchor);
                c.setCharFormat(taken);
            }
            int to = p + 1;
            while (to < end && formatAt(doc, to) == taken)
                ++to;
            c.setPosition(p);
            c.setPosition(to, QTextCursor::KeepAnchor);
            c.setCharFormat(own);
            p = to;
        }
        if (joined)
            c.endEditBlock();
    });
}

// Puts the held text into the box, a stand-in for each character kept apart; the undo history
// starts after it, as after any text set from outside.
template <class Box>
void putHeld(Box *box, const QString &held)
{
    QString text = held;
    for (QChar &c : text)
        if (keptApart(c))
            c = standInFor(c);
    box->setPlainText(text);
    if (text == held)
        return;
    QTextDocument *const doc = box->document();
    keepPastedApart(box, doc);
    const bool undo = doc->isUndoRedoEnabled();
    const bool modified = doc->isModified();
    doc->setUndoRedoEnabled(false);
    QTextCursor c(doc);
    for (qsizetype i = 0; i < held.size(); ++i) {
        if (!keptApart(held.at(i)))
            continue;
        QTextCharFormat format;
        format.setObjectType(kKeptCharacterType);
        format.setProperty(kKeptCharacter, int(held.at(i).unicode()));
        format.setProperty(kKeptSerial, nextSerial());
        c.setPosition(int(i));
        c.setPosition(int(i) + 1, QTextCursor::KeepAnchor);
        c.mergeCharFormat(format);
    }
    doc->setUndoRedoEnabled(undo);
    doc->setModified(modified);
}

bool unchanged(const QWidget *box, const QTextDocument *doc)
{
    const QVariant shown = box->property(kShown);
    return shown.isValid() && heldTextOf(doc) == shown.toString();
}

QString storedOf(const QWidget *box, const QTextDocument *doc)
{
    return unchanged(box, doc) ? box->property(kStored).toString() : storedFromHeld(heldTextOf(doc));
}

bool changedOf(const QWidget *box, const QTextDocument *doc)
{
    return box->property(kShown).isValid() ? !unchanged(box, doc) : !doc->isEmpty();
}

template <class Box>
void show(Box *box, const QString &stored)
{
    box->setProperty(kLoading, true);
    putHeld(box, heldFromStored(stored));
    box->setProperty(kLoading, false);
    box->setProperty(kStored, stored);
    box->setProperty(kShown, heldTextOf(box->document()));
}

// What an edit put into the box past its bound left out: the characters it put in last, those
// before the caret (a whole text set from outside loses its end), and never more than it put in,
// so a stored text whose line feeds alone take two units once changed keeps what it held.
void leaveOutPastBound(QWidget *box, QTextDocument *doc, QTextCursor c, int added)
{
    const int limit = box->property(kBound).toInt();
    if (limit <= 0 || added <= 0)
        return;
    qsizetype over = storedOf(box, doc).size() - limit;
    if (over <= 0)
        return;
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
}

// The bound of one box, held at each edit.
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
        if (state->busy || box->property(kLoading).toBool())
            return;
        state->busy = true;
        leaveOutPastBound(box, doc, caret(), added);
        state->busy = false;
    });
}

// The box shows a text put in as typed work: held as it is stored, and bounded as typing is.
template <class Box>
void showTyped(Box *box, const QString &text)
{
    box->setProperty(kLoading, true);
    putHeld(box, heldFromStored(text));
    box->setProperty(kLoading, false);
    QTextCursor end(box->document());
    end.movePosition(QTextCursor::End);
    leaveOutPastBound(box, box->document(), end, box->document()->characterCount() - 1);
}

} // namespace

QString withCrLfLineBreaks(const QString &text) { return storedFromHeld(heldFromStored(text)); }

void showStoredText(QPlainTextEdit *box, const QString &stored) { show(box, stored); }
void showStoredText(QTextEdit *box, const QString &stored) { show(box, stored); }

void showTypedText(QPlainTextEdit *box, const QString &text) { showTyped(box, text); }
void showTypedText(QTextEdit *box, const QString &text) { showTyped(box, text); }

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
