#pragma once
// The text of a multi-line box as the shared database and the program's files keep it: line
// breaks as CR LF pairs, which is what the other programs on the database write and what their
// text boxes take for a line break (a line feed alone shows there as no break at all).
//
// A box is given the stored text (`showStoredText`) and gives back the text to store
// (`storedTextOf`): while the person has not changed what the box shows, that is the stored text
// byte for byte, whatever its line breaks (CR LF, a line feed alone, a mix of both); once changed,
// every line break the box shows is stored as CR LF, and nothing else changes: every other
// character is stored as it was stored or as it was typed. A box shows a CR LF pair, a line feed
// alone and the Unicode line and paragraph separators as a line break; a carriage return alone,
// which a text box shows as no line break, stands in it as the mark ␍ (it may be deleted as any
// character) and is stored as the carriage return again, while a ␍ the person typed or pasted is
// stored as the ␍ it is. The box tells the two apart by the stand-in's format, not by its look.
// Typed work compares a box by the text it gives back (platform/typedwork.h), so a stored text
// shown and not touched is never taken for typed work.
#include <QString>

class QPlainTextEdit;
class QTextEdit;
class QWidget;

namespace platform {

// What a box shows for a carriage return alone.
inline constexpr char16_t kLoneCarriageReturn = u'\u240D';

// Every line break a box would show made a CR LF pair, nothing else changed (a file written
// from a box's text: its lines end in CR LF).
QString withCrLfLineBreaks(const QString &text);

// The box shows the stored text; until it is changed, it gives back these very characters.
void showStoredText(QPlainTextEdit *box, const QString &stored);
void showStoredText(QTextEdit *box, const QString &stored);
// The box shows a text as typed work (typed work put back after a reread, a template's lines
// added): a text as it would be stored, its line breaks shown as breaks and a carriage return
// alone as its mark, bounded as typing is; showStoredText's text stays the one it is compared with.
void showTypedText(QPlainTextEdit *box, const QString &text);
void showTypedText(QTextEdit *box, const QString &text);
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
