#pragma once
// The key filter of amount boxes, and the key it judges of a key press, which other boxes' key
// filters share.
#include <QString>

class QKeyEvent;
class QLineEdit;

namespace common {

// The character code a key press types, as a box's key filter judges it: 8 for
// Backspace, 13 for Return and Enter, else the first character of the key's text. 0 for the keys
// they let through unjudged: Tab, Delete and Escape, whatever text the desktop gives them (Delete
// comes with U+007F), and every key that types nothing (the arrows, Home, End).
int judgedKeyCode(const QKeyEvent &key);

// A shortcut (Ctrl+A, Ctrl+C, Ctrl+V...): a key held with Ctrl or the system key, or one that gives a
// control character other than Backspace and Enter. It types no character, so the keys' checks of
// the number boxes let it through (what a paste brings in is checked as text). Ctrl with Alt is
// AltGr, which types.
bool isShortcutKey(const QKeyEvent &key);

// Digits, Backspace (8), Enter (13) and "-" pass; "." passes unless the box already holds one
// ("小数点已经存在"); every other key is refused ("只能输入数字和小数点"). Both messages are untitled
// boxes with an OK button. Returns the key code to keep: the given code, or 0 to swallow the key.
// The caret position and the selection are not looked at.
int NumericKeyFilter(int keyAscii, const QLineEdit *box);

// Runs NumericKeyFilter on every character key typed into the box (not on Tab, Delete, Escape,
// the keys that type nothing, nor a shortcut such as Ctrl+A, whose key gives a control character)
// and swallows the keys it refuses. Text that reaches the box another
// way (a paste, a drop, an input method) passes the same check, character by character: a text
// the keys could not have typed is taken back with the key's message.
void installNumericKeyFilter(QLineEdit *box);

// The message NumericKeyFilter would give for some character of the text, typed one after the
// other into an empty box; empty when every character passes.
QString numericTextRefusal(const QString &text);

} // namespace common
