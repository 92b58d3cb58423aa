#pragma once
// The text of a multi-line box as the shared database and the program's files keep it: line
// breaks as CR LF pairs, which is what the other programs on the database write and what their
// text boxes take for a line break (a line feed alone shows there as no break at all).
//
// A box is given the stored text (`showStoredText`) and gives back the text to store
// (`storedTextOf`): while the person has not changed what the box shows, that is the stored text
// byte for byte, whatever its line breaks (CR LF, a line feed alone, a mix of both); once changed,
// every line break the box shows is stored as CR LF. A box shows a CR LF pair and a line feed
// alone as a line break; a carriage return alone, which a text box shows as no line break, stands
// in it as the mark ␍ (it may be deleted as any character) and is stored as the carriage return.
// Typed work compares a box by the text it gives back (platform/typedwork.h), so a stored text
// shown and not touched is never taken for typed work.
#include <QString>

class QPlainTextEdit;
class QTextEdit;
class QWidget;

namespace platform {

// What a box shows for a carriage return alone.
inline constexpr char16_t kLoneCarriageReturn = u'\u240D';

// The text as a box shows it: "\n" for each line break (a CR LF pair, a line feed alone, the
// Unicode line and paragraph separators), the mark for a carriage return alone.
QString shownFromStored(const QString &stored);
// The text as it is stored: each line break a CR LF pair, the mark a carriage return again.
QString storedFromShown(const QString &shown);
// Every line break a box would show made a CR LF pair, nothing else changed (a file written
// from a box's text: its lines end in CR LF).
QString withCrLfLineBreaks(const QString &text);

// The box shows the stored text; until it is changed, it gives back these very characters.
void showStoredText(QPlainTextEdit *box, const QString &stored);
void showStoredText(QTextEdit *box, const QString &stored);
// The text to store: the text last given by showStoredText while the box shows it unchanged,
// else the box's text with CR LF line breaks.
QString storedTextOf(const QPlainTextEdit *box);
QString storedTextOf(const QTextEdit *box);
// Whether the box's text differs from what showStoredText last gave it (a box never given a
// stored text: whether it holds any text).
bool storedTextChanged(const QPlainTextEdit *box);
bool storedTextChanged(const QTextEdit *box);
// The same for any control: false for one that is no multi-line box.
bool storedTextOf(const QWidget *control, QString &text);

// Bounds the box to `length` UTF-16 units as its text is stored (a line break takes two): what an
// edit puts in past it is left out, its last characters first; a stored text shown is never cut.
// 0: no bound.
void boundStoredLength(QPlainTextEdit *box, int length);
void boundStoredLength(QTextEdit *box, int length);

} // namespace platform
