#include "platform/focushandover.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace platform {

namespace {

// The window the widget belongs to as the user sees it: its child window of the main window, else
// its top-level window.
QWidget *ownWindow(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (w->isWindow() || w->windowType() == Qt::SubWindow)
            return w;
    return nullptr;
}

// The next control after the focus that the keys can reach in the window, outside `leaving`.
QWidget *nextControl(QWidget *focus, const QWidget *leaving, QWidget *window)
{
    for (QWidget *w = focus->nextInFocusChain(); w && w != focus; w = w->nextInFocusChain()) {
        if (w == window || w == leaving || leaving->isAncestorOf(w) || !window->isAncestorOf(w))
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() && w->isVisibleTo(window)
            && !w->focusProxy())
            return w;
    }
    return nullptr;
}

// The windows that were active, the last last; a closed one drops out as it goes.
QList<QPointer<QWidget>> g_activated;

void activated(QWidget *window)
{
    g_activated.removeIf([window](const QPointer<QWidget> &w) { return !w || w == window; });
    g_activated.append(window);
    if (g_activated.size() > 16)
        g_activated.removeFirst();
}

class FocusHandOverRule : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
            activated(static_cast<QWidget *>(watched));
        // Once hidden by its window (not with it), after its own filters have handed the focus back
        // where they choose (a pop-up to its opener).
        if (event->type() == QEvent::HideToParent && watched->isWidgetType())
            handOnFromHidden(static_cast<QWidget *>(watched));
        return false;
    }

private:
    // Hidden while its window is not active, with that window's focus inside.
    static void handOnFromHidden(QWidget *hidden)
    {
        if (hidden->isWindow() || hidden->windowType() == Qt::SubWindow || !hidden->isHidden())
            return;
        QWidget *focus = windowFocus(hidden);
        if (!focus || focus == QApplication::focusWidget() || (focus != hidden && !hidden->isAncestorOf(focus)))
            return; // elsewhere, or in the active window, where Qt hands it on itself
        QWidget *window = ownWindow(hidden->parentWidget());
        if (!window || window->isHidden())
            return;
        if (QWidget *next = nextControl(focus, hidden, window))
            next->setFocus(Qt::OtherFocusReason);
    }
};

} // namespace

QWidget *windowFocus(const QWidget *widget) { return widget ? widget->window()->focusWidget() : nullptr; }

bool holdsWindowFocus(const QWidget *widget)
{
    const QWidget *focus = windowFocus(widget);
    return focus && (focus == widget || widget->isAncestorOf(focus));
}

void handFocusOver(std::initializer_list<const QWidget *> leaving, QWidget *to)
{
    for (const QWidget *w : leaving) {
        if (holdsWindowFocus(w)) {
            to->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

FocusParked::FocusParked(std::initializer_list<const QWidget *> leaving, QWidget *parking,
                         std::initializer_list<QWidget *> otherwise)
{
    for (const QWidget *w : leaving) {
        if (holdsWindowFocus(w)) {
            m_had = windowFocus(w);
            m_parking = parking;
            for (QWidget *next : otherwise)
                m_otherwise.append(next);
            parking->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

FocusParked::~FocusParked()
{
    if (!m_had || !m_parking || m_had == m_parking || windowFocus(m_parking) != m_parking)
        return;
    if (m_had->isVisible() && m_had->isEnabled()) {
        m_had->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (const QPointer<QWidget> &next : m_otherwise) {
        if (next && next->isVisible() && next->isEnabled()) {
            next->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

QWidget *windowInUse()
{
    // A window a modal dialog blocks is not in use, whatever the desktop says is active (a dialog
    // the desktop did not make active as it opened).
    QWidget *modal = QApplication::activeModalWidget();
    if (QWidget *active = QApplication::activeWindow()) {
        QWidget *w = active;
        while (modal && w && w != modal)
            w = w->parentWidget() ? w->parentWidget()->window() : nullptr;
        if (!modal || w)
            return active;
    }
    if (modal)
        return modal;
    for (qsizetype i = g_activated.size() - 1; i >= 0; --i)
        if (QWidget *w = g_activated.at(i); w && w->isVisible())
            return w;
    return nullptr;
}

void installFocusHandOver()
{
    static QPointer<FocusHandOverRule> rule;
    if (rule || !qApp)
        return;
    rule = new FocusHandOverRule(qApp);
    qApp->installEventFilter(rule);
}

} // namespace platform
