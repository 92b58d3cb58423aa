#pragma once
// Where the focus goes when a window hides or disables the control that holds it while it works (a
// panel closing after its 确定, buttons giving way to a progress bar, a tool hidden after its
// choice, a bar disabled while a list loads).
//
// A window that is not active at that moment (right after a message box or a dialog closed, before
// the desktop brings it back) still remembers its focus control; Qt hands the focus of a hidden
// control on only within the active window. Left on a hidden control, the focus goes, when the
// main window is active again, to the main window's first control, which may lie in another child
// window and so brings that one to the front.
//
// handFocusOver: the window hands the focus to a control of its own choice before it hides or
// disables the one that has it, whatever window is active at that moment.
//
// FocusParked: the same for the time a window reloads its controls, the focus back afterwards on
// the control in use when the window offers it again.
//
// installFocusHandOver (once for the application, with the window keys): a control hidden while
// its window is not active, with that window's focus on it or inside it, hands the focus on to the
// next control of its own child window (or dialog), as Qt does in the active window; and the
// windows are followed as they become active, for windowInUse.
//
// windowInUse: the window a box or a dialog opened now belongs over. The active window, unless a
// modal dialog blocks it (the desktop did not make the dialog active as it opened); while none is
// active (right after a box or a dialog closed), the modal dialog in use, else the window active
// last that still shows. A box or a dialog without it would open wherever the desktop puts a window of
// its own (a corner of the screen), not centred over the window the user works in.
#include <QList>
#include <QPointer>
#include <QWidget>
#include <initializer_list>

namespace platform {

// The control that has the focus in the widget's window, whether that window is active or not: the
// one that takes the keys when the window is active again.
QWidget *windowFocus(const QWidget *widget);

// Whether that control is the widget or lies inside it.
bool holdsWindowFocus(const QWidget *widget);

// When one of `leaving` (controls, or panels and bars of controls, about to be hidden or disabled)
// holds its window's focus, `to` takes it now, so that the window keeps it whatever window is active.
// `to` must be shown and enabled by then (a control disabled under a panel is enabled first).
void handFocusOver(std::initializer_list<const QWidget *> leaving, QWidget *to);

// For the time a window works on its controls (a reload that disables and hides those of the state
// it showed and enables those of the state it shows now): when one of `leaving` holds the window's
// focus, the focus waits on `parking` meanwhile (as handFocusOver hands it) and goes back at the end
// to the control that had it, when that is shown and enabled again and nothing else took the focus;
// when it is not (a button a write disabled for good), to the first of `otherwise` that is: the
// control the window's next step starts at.
class FocusParked {
public:
    FocusParked(std::initializer_list<const QWidget *> leaving, QWidget *parking,
                std::initializer_list<QWidget *> otherwise = {});
    ~FocusParked();
    FocusParked(const FocusParked &) = delete;
    FocusParked &operator=(const FocusParked &) = delete;

private:
    QPointer<QWidget> m_had;
    QPointer<QWidget> m_parking;
    QList<QPointer<QWidget>> m_otherwise;
};

void installFocusHandOver();

QWidget *windowInUse();

} // namespace platform
