#pragma once
// A window that waits for something from outside (a service's reply, another program's file):
// while a WaitingWindow lives, the window takes no mouse or keyboard input and refuses to close
// (its title bar's ×, Alt+F4, a log-off closing every window), saying so in the words it was given,
// so that what it waits for is handled on the window that asked; every other window goes on working
// and it goes on painting, with the busy pointer.
//
// The window is the one the caller names (any widget of it): its child frame in the main window,
// else its own window, whatever window is active or has the focus when the wait starts (right
// after a box has closed, none is).
#include <QCursor>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace platform {

class WaitingWindow : public QObject {
public:
    // `refusal`, shown under `title` (empty: the program's title) as information at each close
    // refused.
    WaitingWindow(QWidget *waiting, QString refusal, QString title = {});
    ~WaitingWindow() override;

    // While the refusal is shown: what the wait would do then waits until it is answered.
    bool telling() const { return m_telling; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool inWindow(QObject *o) const;

    QPointer<QWidget> m_window;
    QString m_refusal, m_title;
    bool m_telling = false;
    bool m_hadCursor = false;
    QCursor m_cursor;
};

} // namespace platform
