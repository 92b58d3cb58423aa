/*
 * Keeps one window from taking input while a wait lasts. The constructor finds the window, gives
 * it the busy pointer and puts a filter on every event of the application. The filter refuses each
 * close of that window with the given message, and it eats mouse, key, shortcut, wheel,
 * context-menu and touch events aimed at the window or any widget inside it. The destructor takes
 * the filter off and gives the window back its pointer, so the object's lifetime must span the
 * wait exactly.
 */
#include "platform/waitingwindow.h"

#include "platform/prompt.h"

#include <QApplication>
#include <QEvent>
#include <QMdiSubWindow>
#include <QShortcut>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

// The child frame in the main window that holds the widget, else its top-level window.
QWidget *windowOf(QWidget *w)
{
    if (!w)
        return nullptr;
    // The nearest QMdiSubWindow above the widget wins, the widget itself included.
    for (QWidget *p = w; p; p = p->parentWidget())
        if (qobject_cast<QMdiSubWindow *>(p))
            return p;
    return w->window();
}

} // namespace

WaitingWindow::WaitingWindow(QWidget *waiting, QString refusal, QString title)
    : m_window(windowOf(waiting)), m_refusal(std::move(refusal)), m_title(std::move(title))
{
    if (!m_window)
        return;
    // The destructor restores the window's own cursor only if it had one; otherwise it unsets the
    // busy pointer, so the window follows its parent's pointer again.
    m_hadCursor = m_window->testAttribute(Qt::WA_SetCursor);
    m_cursor = m_window->cursor();
    m_window->setCursor(Qt::BusyCursor);
    qApp->installEventFilter(this);
}

WaitingWindow::~WaitingWindow()
{
    if (!m_window)
        return;
    qApp->removeEventFilter(this);
    if (m_hadCursor)
        m_window->setCursor(m_cursor);
    else
        m_window->unsetCursor();
}

bool WaitingWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Close:
        if (watched != m_window)
            return false;
        event->ignore();
        // Guards against re-entry: while the message is up, its own event loop can deliver another
        // close, which is then refused without a second message.
        if (!m_telling) {
            m_telling = true;
            Prompt::show(m_refusal, m_title, PromptIcon::Information);
            m_telling = false;
        }
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        // True eats the event; input to every other window passes on.
        return inWindow(watched);
    default:
        return false;
    }
}

bool WaitingWindow::inWindow(QObject *o) const
{
    // A window of its own takes a press before any of its widgets, which the press would give the
    // focus to.
    if (auto *handle = qobject_cast<QWindow *>(o))
        return m_window && handle == m_window->windowHandle();
    QWidget *w = qobject_cast<QWidget *>(o);
    if (!w)
        if (auto *s = qobject_cast<QShortcut *>(o))
            w = qobject_cast<QWidget *>(s->parent());
    return w && m_window && (w == m_window || m_window->isAncestorOf(w));
}

} // namespace platform
