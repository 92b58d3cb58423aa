#include "platform/screenfit.h"

#include <QApplication>
#include <QLayout>
#include <QEvent>
#include <QMargins>
#include <QResizeEvent>
#include <QScreen>
#include <QPointer>
#include <QScrollArea>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace platform {

QRect workingArea(const QWidget *window)
{
    const QScreen *screen = nullptr;
    if (window) {
        const QWidget *top = window->window();
        screen = top->windowHandle() ? top->windowHandle()->screen() : top->screen();
    }
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1366, 728);
}

QSize frameAllowance(const QWidget *window)
{
    if (window && window->isWindow() && window->testAttribute(Qt::WA_WState_Created)) {
        const QSize frame = window->frameGeometry().size() - window->geometry().size();
        if (frame.height() > 0)
            return frame;
    }
    return {16, 39};
}

QSize largestClientSize(const QWidget *window)
{
    return workingArea(window).size() - frameAllowance(window);
}

void fitToScreen(QWidget *window)
{
    if (!window || !window->isWindow())
        return;
    const QSize largest = largestClientSize(window);
    const QSize size = window->size();
    if (size.width() > largest.width() || size.height() > largest.height())
        window->resize(size.boundedTo(largest).expandedTo(window->minimumSize()));
    if (!window->testAttribute(Qt::WA_Moved))
        return; // placed by the platform (a dialog over its parent) when it is shown
    const QRect area = workingArea(window);
    const QSize frame = frameAllowance(window);
    QPoint at = window->pos();
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - window->width() - frame.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - window->height() - frame.height())));
    if (at != window->pos())
        window->move(at);
}

namespace {

// The window that owns a window opened over it: the top of its chain of parents' windows; none for
// a window of its own.
QWidget *ownerOf(const QWidget *window)
{
    QWidget *owner = nullptr;
    for (QWidget *p = window->parentWidget(); p; p = p->window()->parentWidget())
        owner = p->window();
    return owner;
}

// The frame around a window's client area: as the platform gives it once the window has one;
// otherwise none (a null margin).
QMargins frameOf(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    if (!window->testAttribute(Qt::WA_WState_Created) || frame == client)
        return {};
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

// The frame a window has or will have: its own, else that of the window it is shown over, else
// frameAllowance's (a caption above, a border on the other three sides).
QMargins expectedFrame(const QWidget *window, const QWidget *owner)
{
    if (const QMargins own = frameOf(window); !own.isNull())
        return own;
    if (const QMargins owners = frameOf(owner); !owners.isNull())
        return owners;
    const QSize allowance = frameAllowance(nullptr);
    const int side = allowance.width() / 2;
    return {side, allowance.height() - side, side, side};
}

// A shown window's frame on the screen, within the working area.
QRect frameOnScreen(const QWidget *window, const QMargins &frame)
{
    return window->geometry().marginsAdded(frame).intersected(workingArea(window));
}

} // namespace

void fitOverOwner(QWidget *window)
{
    if (!window || !window->isWindow())
        return;
    const QWidget *owner = ownerOf(window);
    if (!owner || !owner->isVisible() || owner->isMinimized())
        return;
    const QRect room = frameOnScreen(owner, expectedFrame(owner, owner));
    const QMargins frame = expectedFrame(window, owner);
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize largest = room.size() - frameSize;
    if (window->width() > largest.width() || window->height() > largest.height())
        window->resize(window->size().boundedTo(largest).expandedTo(window->minimumSize()));
    const QSize outer = window->size() + frameSize;
    // Centred over the window it was opened from unless the program placed it (its frame where the
    // program put it); then inside the owner as far as it goes.
    const QWidget *over = window->parentWidget()->window();
    const QRect under = over->isVisible() ? frameOnScreen(over, expectedFrame(over, owner)) : room;
    const bool placed = window->testAttribute(Qt::WA_Moved);
    QPoint at = placed ? window->frameGeometry().topLeft() : under.center() - QPoint(outer.width() / 2, outer.height() / 2) + QPoint(1, 1);
    // Inside the owner where it fits. A window the owner cannot hold (its minimum size larger)
    // keeps its caption at the owner's top, where it can be taken; one wider than the owner (a box
    // over the sign-in window, fixed wider by its words) keeps its place across, centred over the
    // window under it, not pinned to the owner's left edge. It stays on the screen all the same.
    const auto within = [&at, &outer](const QRect &r, bool whatever) {
        if (whatever || outer.width() <= r.width())
            at.setX(std::max(r.left(), std::min(at.x(), r.right() + 1 - outer.width())));
        at.setY(std::max(r.top(), std::min(at.y(), r.bottom() + 1 - outer.height())));
    };
    within(room, false);
    within(workingArea(owner), true);
    // Placed by its client area, which every platform takes as it is given, the frame around it.
    const QRect client(at + QPoint(frame.left(), frame.top()), window->size());
    if (!placed || client != window->geometry())
        window->setGeometry(client);
}

namespace {

class ShowFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::FocusIn:
            // A control given the focus by a key or by the program (a click reaches only what shows).
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason)
                revealInScrollArea(w);
            break;
        case QEvent::Show:
            if (w->isWindow() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog)) {
                const bool placed = w->testAttribute(Qt::WA_Moved);
                fitToScreen(w);
                fitOverOwner(w);
                m_settling = placed ? nullptr : w;
            }
            break;
        case QEvent::Resize:
            // A window centred as its showing began that takes its size only then (a message box
            // fixes its size to its words as it shows, after this filter saw it) is centred again
            // by the size it took, before it is on the screen: else it keeps the left and top edges
            // of the size it had, off the middle of the window it opens over.
            if (w == m_settling && !m_refitting) {
                m_refitting = true;
                w->setAttribute(Qt::WA_Moved, false);
                fitOverOwner(w);
                m_refitting = false;
            }
            break;
        case QEvent::ShowToParent:
            if (w == m_settling)
                m_settling = nullptr; // shown: a later resize is the user's or the window's own
            break;
        default: break;
        }
        return false;
    }

private:
    QPointer<QWidget> m_settling; // the window being shown, centred by this filter
    bool m_refitting = false;
};

} // namespace

void fitEveryWindowToScreen()
{
    static ShowFilter *filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new ShowFilter(qApp);
    qApp->installEventFilter(filter);
}

namespace {

// Keeps a panel within its parent (keepWithinParent): watches the panel and its parent.
class WithinParent : public QObject {
public:
    explicit WithinParent(QWidget *panel) : QObject(panel), m_panel(panel), m_wanted(panel->size())
    {
        panel->installEventFilter(this);
        if (QWidget *parent = panel->parentWidget())
            parent->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_fitting || !m_panel)
            return false;
        if (watched == m_panel) {
            switch (event->type()) {
            case QEvent::Resize:
                m_wanted = static_cast<QResizeEvent *>(event)->size(); // the size the window gave it
                if (m_panel->isVisible())
                    fit();
                break;
            case QEvent::Move:
                if (m_panel->isVisible())
                    fit();
                break;
            case QEvent::Show:
                fit();
                // On a page that scrolls, the panel is scrolled into view whole as it opens: its
                // buttons are not left below the view.
                revealInScrollArea(m_panel);
                break;
            default: break;
            }
        } else if (event->type() == QEvent::Resize && watched == m_panel->parentWidget() && m_panel->isVisible()) {
            fit();
        }
        return false;
    }

private:
    void fit()
    {
        const QWidget *parent = m_panel->parentWidget();
        if (!parent || m_panel->isWindow())
            return;
        m_fitting = true;
        const QSize size = m_wanted.boundedTo(parent->size());
        if (size != m_panel->size())
            m_panel->resize(size);
        const QPoint at(std::max(0, std::min(m_panel->x(), parent->width() - m_panel->width())),
                        std::max(0, std::min(m_panel->y(), parent->height() - m_panel->height())));
        if (at != m_panel->pos())
            m_panel->move(at);
        m_fitting = false;
    }

    QPointer<QWidget> m_panel;
    QSize m_wanted;
    bool m_fitting = false;
};

// A panel's scroll area: as large as its page wants to be, not the few lines a scroll area asks.
class PanelScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override
    {
        const int frame = 2 * frameWidth();
        return widget() ? widget()->sizeHint() + QSize(frame, frame) : QScrollArea::sizeHint();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry(); // the page's hint changed, and so has this one
        return QScrollArea::eventFilter(watched, event);
    }
};

// Keeps a status bar placed by position as high as its panels need (keepStatusBarHeightByPosition).
class StatusBarHeight : public QObject {
public:
    StatusBarHeight(QStatusBar *bar, const QList<QWidget *> &givers) : QObject(bar), m_bar(bar), m_designHeight(bar->height())
    {
        for (QWidget *g : givers)
            m_givers << g;
        bar->installEventFilter(this);
        fit();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type t = event->type();
        if (watched == m_bar && (t == QEvent::Show || t == QEvent::LayoutRequest || t == QEvent::Resize) && !m_fitting)
            fit();
        return false;
    }

private:
    void fit()
    {
        QWidget *window = m_bar->parentWidget();
        const int wanted = std::max({m_designHeight, m_bar->minimumSizeHint().height(), m_bar->heightForWidth(m_bar->width())});
        const int grow = wanted - m_bar->height();
        if (!window || grow == 0)
            return;
        m_fitting = true;
        int giversBottom = 0;
        for (const QPointer<QWidget> &g : std::as_const(m_givers))
            if (g)
                giversBottom = std::max(giversBottom, g->geometry().bottom());
        const int top = m_bar->y();
        for (QWidget *w : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w != m_bar && !w->isWindow() && !m_givers.contains(w) && w->y() > giversBottom && w->y() < top)
                w->move(w->x(), w->y() - grow);
        for (const QPointer<QWidget> &g : std::as_const(m_givers))
            if (g)
                g->resize(g->width(), std::max(0, g->height() - grow));
        m_bar->setGeometry(m_bar->x(), top - grow, m_bar->width(), wanted);
        // Laid out again at the new height, also when the bar's layout waits for its own request.
        if (QLayout *layout = m_bar->layout()) {
            layout->invalidate();
            layout->activate();
        }
        m_fitting = false;
    }

    QStatusBar *m_bar;
    const int m_designHeight; // what the window's design gives it: it never takes less
    QList<QPointer<QWidget>> m_givers;
    bool m_fitting = false;
};

} // namespace

void keepStatusBarHeightByPosition(QStatusBar *bar, const QList<QWidget *> &givers) { new StatusBarHeight(bar, givers); }

void keepWithinParent(QWidget *panel)
{
    static const char *const kept = "keptWithinParent";
    if (panel && !panel->isWindow() && !panel->property(kept).toBool()) {
        panel->setProperty(kept, true);
        new WithinParent(panel);
    }
}

void panelPage(QWidget *panel, QWidget *page)
{
    auto *area = new PanelScrollArea(panel);
    area->setObjectName(panel->objectName() + QStringLiteral("_scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(page);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);
}

QScrollArea *scrollingPage(QWidget *page, QWidget *parent, QSize designSize)
{
    auto *area = new QScrollArea(parent);
    area->setObjectName(page->objectName().isEmpty() ? QStringLiteral("scrollingPage")
                                                     : page->objectName() + QStringLiteral("_scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    if (designSize.isValid())
        page->setMinimumSize(designSize);
    area->setWidget(page);
    return area;
}

void revealInScrollArea(QWidget *widget)
{
    if (!widget)
        return;
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w))
            if (area->widget() && area->widget()->isAncestorOf(widget)) {
                // The whole widget (ensureWidgetVisible would take a box's text cursor alone).
                const QRect r(widget->mapTo(area->widget(), QPoint(0, 0)), widget->size());
                area->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 1, r.height() / 2 + 1);
            }
}

} // namespace platform
