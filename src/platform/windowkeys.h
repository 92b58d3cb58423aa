#pragma once
// The keys every window answers alike, as on a Windows desktop.
//
// installWindowKeys(), once for the application (the program's start and the tests' main):
// - Enter (or Return) on a focused push or tool button presses it, in every window: a child window
//   of the main window, a dialog, the sign-in dialog.
// - No button becomes a window's default by coming first or by having had the focus: Enter in a text
//   box presses only a default the window names itself (QPushButton::setDefault), else nothing.
//   Qt's own dialogs (message boxes, file dialogs) keep their defaults.
// - Tab in a multi-line text box moves on to the next control, as in a one-line box.
// - No control character reaches a text box from the user (a paste, a drop, an input tool): a tab
//   becomes a blank, other control characters go; a multi-line box keeps its line breaks.
// - A control hidden while its window is not active hands the window's focus on within that window
//   (platform/focushandover.h), never to another child window.
// - A list or a tree keeps its chosen entry on a click where no entry is (platform/listchoice.h).
// - A label (a tool tip's too) shows its text as plain text: a name that looks like markup shows as
//   typed. A label made rich on purpose (setTextFormat(Qt::RichText)) escapes what it quotes; the
//   labels of Qt's own dialogs are Qt's.
//
// installPopupKeys(popup, ...), for a pop-up laid over a window (a tree, a list, a calendar or a
// panel that a button shows and a choice or a close hides):
// - Shown, it takes the focus: the pop-up itself when it takes focus, else its first control
//   (unless the pop-up says otherwise: one that opens with a box may leave the focus in the box).
// - Enter that its controls leave (a tree's, a list's, a calendar's, a search box's) chooses.
// - Escape closes it (hides it, or runs the pop-up's own close).
// - Tab and Shift+Tab stay within a panel the user fills in (keepsTab): they walk its controls in
//   its focus order and wrap around, never out to the window behind it. A pop-up shown inside such
//   a panel (a tree or a picker that a button of the panel drops) that keeps its Tab as well has
//   the keys while the focus is in it, as it has them alone: Tab stays in it, Escape closes it only.
// - Neither key reaches the window, whose Escape would close it with what was typed in it.
// - Hidden while the focus was in it, it gives the focus back to the control it was opened from,
//   also when its window is not active at that moment (right after a message box).
// - A drop-down (a list or tree a button opens by a box) opens by Alt+Down in its box or on its
//   button, as a combo box does, and then has the keys: the arrows move, Enter chooses, Escape
//   closes it and gives the focus back to the box or button it was opened from.
#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace platform {

void installWindowKeys();

struct PopupKeys {
    // The control the focus goes back to when the pop-up hides (asked at that moment); none: the
    // control that had the focus when the pop-up was shown.
    std::function<QWidget *()> opener;
    // What Enter does: the pop-up's choice (its item click, its 确定). None: Enter does nothing.
    std::function<void()> choose;
    // What Escape does; none: the pop-up is hidden.
    std::function<void()> close;
    // Whether the pop-up takes the focus when shown (asked at that moment); none: it does. A
    // pop-up that opens with a box the user types into leaves the focus there.
    std::function<bool()> takesFocus;
    // Whether Tab and Shift+Tab walk the pop-up's own controls only (a panel of boxes and buttons);
    // otherwise Tab leaves it as it leaves any control.
    bool keepsTab = false;
    // A drop-down's box and button: Alt+Down in one of them runs `open` (what the button does) while
    // the pop-up is closed; the focus then goes back to that box or button, whatever the opener.
    QList<QWidget *> dropsFrom;
    std::function<void()> open;
};

void installPopupKeys(QWidget *popup, PopupKeys keys);

// Enter (or Return; with EnterAndSpace the space bar as well) on the widget (a tree, a list or a
// grid whose current item is the window's choice) does `enter`, and goes no further: not to the
// window's default button.
enum class EnterKeys { Enter, EnterAndSpace };
void installEnterKey(QWidget *widget, std::function<void()> enter, EnterKeys keys = EnterKeys::Enter);

// The text with no control character: tabs become blanks; line breaks stay when keepLineBreaks.
QString withoutControlCharacters(const QString &text, bool keepLineBreaks);

} // namespace platform
