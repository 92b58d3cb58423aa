#pragma once
// A text box whose whole text is selected as the user enters it, however he enters it, so that
// what he types next replaces it (a number to look up, a cell's text laid over the cell, the
// sign-in's user and password).
//
// Qt selects a box's text when Tab, Shift+Tab or a shortcut brings the focus, and places the
// cursor where a click lands. Such a box selects its whole text when the focus comes to it:
// - by the keys, as Qt does, or from the program;
// - by a click: once the button is released, unless the press has dragged over part of the text,
//   which stays selected; a double click then selects the word under it, as in any box; a right
//   click selects the whole text before its menu opens, so that the menu's paste replaces it;
// - when its window opens or shows again with the focus in it.
// A click into the box while it has the focus places the cursor, as in any box. Coming back to its
// window (a message box or another window closed, the box's own menu closed), the box is as the
// user left it: the cursor or the part of the text he had selected.
//
// A typed text the window refuses while its box keeps the focus (a number looked up and not found)
// is selected whole, so that what the user types next replaces it instead of going into it: also
// back from the message box that told the refusal, and by the first click into the box, until he
// types, moves the cursor by a key or leaves the box.
class QLineEdit;

namespace platform {

void selectWholeTextOnEntry(QLineEdit *box);
// Selects the box's whole text after a refusal of it (any box, selecting on entry or not).
void selectRefusedText(QLineEdit *box);

} // namespace platform
