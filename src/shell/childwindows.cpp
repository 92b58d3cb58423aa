#include "shell/childwindows.h"

#include "platform/prompt.h"
#include "shell/childactivation.h"

#include <QEvent>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace shell {

namespace {
QPointer<QMdiArea> g_area;
QHash<QString, std::function<void()>> &openers()
{
    static QHash<QString, std::function<void()>> o;
    return o;
}

// A child larger than the main window's area is made smaller (never below its minimum size) and
// moved so that its top-left corner and as much of it as fits are in view.
void fitInArea(QMdiSubWindow *sub)
{
    if (sub->isMaximized() || sub->isMinimized())
        return;
    const QSize room = g_area->viewport()->size();
    if (sub->width() > room.width() || sub->height() > room.height())
        sub->resize(sub->size().boundedTo(room).expandedTo(sub->minimumSize()));
    const QPoint at(std::max(0, std::min(sub->x(), room.width() - sub->width())),
                    std::max(0, std::min(sub->y(), room.height() - sub->height())));
    if (at != sub->pos())
        sub->move(at);
}

// When the active child closes, the child that was active before it comes back (not the next one
// in the order the children were opened, nor whichever the focus happens to reach first).
class ReturnOnClose : public QObject {
public:
    ReturnOnClose(QWidget *window, QMdiSubWindow *frame) : QObject(window), m_frame(frame) { window->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Close) {
            // The window may still refuse to close: only the hiding that follows an accepted close counts.
            m_closing = true;
            QTimer::singleShot(0, this, [this] { m_closing = false; });
        } else if (event->type() == QEvent::Hide && m_closing) {
            m_closing = false;
            returnToPrevious();
        }
        return false;
    }

private:
    void returnToPrevious()
    {
        if (!g_area || !m_frame || g_area->activeSubWindow() != m_frame)
            return;
        const QList<QMdiSubWindow *> history = g_area->subWindowList(QMdiArea::ActivationHistoryOrder);
        for (auto it = history.crbegin(); it != history.crend(); ++it) {
            if (*it != m_frame && (*it)->isVisible() && (*it)->widget() && !(*it)->widget()->isHidden()) {
                g_area->setActiveSubWindow(*it);
                return;
            }
        }
    }
    QPointer<QMdiSubWindow> m_frame;
    bool m_closing = false;
};

// A child window's frame. A window that closes itself (deleted as it closes) takes its frame with it.
// A frame that goes first (the main window closing with its children open) takes its window with
// it, and that window's going then asks nothing of the frame: a frame being destroyed is no longer
// a frame to close.
class ChildFrame : public QMdiSubWindow {
public:
    explicit ChildFrame(QWidget *window)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setWidget(window);
        m_windowGone = connect(window, &QObject::destroyed, this, [this] { close(); });
    }
    ~ChildFrame() override { disconnect(m_windowGone); }

protected:
    // A maximised child gives way to another by being shown normal, and Qt hides the frame for the
    // time it changes its geometry: the hiding hands the focus on to the next control of the window.
    // The control in use keeps it, so that the window, come back to, takes the keys where it was left.
    void changeEvent(QEvent *event) override
    {
        if (event->type() != QEvent::WindowStateChange) {
            QMdiSubWindow::changeEvent(event);
            return;
        }
        const QPointer<QWidget> had = inUse();
        QMdiSubWindow::changeEvent(event);
        if (had && inUse() != had && (!inUse() || isAncestorOf(inUse())) && had->isVisible() && had->isEnabled())
            had->setFocus(Qt::OtherFocusReason);
    }

private:
    // The control of this window that has the main window's focus, whether the main window is active or not.
    QWidget *inUse() const
    {
        QWidget *focus = window()->focusWidget();
        return focus && isAncestorOf(focus) ? focus : nullptr;
    }
    QMetaObject::Connection m_windowGone;
};

} // namespace

void ChildWindows::setArea(QMdiArea *area)
{
    g_area = area;
    // A child closed from its frame gives way to the one active before it as well.
    if (area)
        area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
}

QMdiArea *ChildWindows::area() { return g_area; }

void ChildWindows::show(QWidget *window)
{
    if (!g_area) {
        window->show();
        window->raise();
        window->activateWindow();
        return;
    }
    QMdiSubWindow *sub = nullptr;
    for (QMdiSubWindow *s : g_area->subWindowList())
        if (s->widget() == window)
            sub = s;
    if (!sub) {
        sub = new ChildFrame(window);
        g_area->addSubWindow(sub);
        sub->setWindowTitle(window->windowTitle());
        sub->setWindowIcon(window->windowIcon());
        new ReturnOnClose(window, sub);
    }
    window->show();
    sub->show();
    fitInArea(sub);
    g_area->setActiveSubWindow(sub);
    sub->raise();
}

void ChildWindows::maximize(QWidget *window)
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        if (!frame->isMaximized())
            frame->showMaximized();
}

namespace {

// Closes the active child (or any, when none is active) until none is left. A child that ignores
// the close is removed all the same (`removeKept`), or stays in front and ends the closing: false.
// The child that comes to the front as another closes is only asked to close (its return, which
// would show it again, does not run).
bool closeEachChild(bool removeKept)
{
    if (!g_area)
        return true;
    const ChildActivation::Quiet closing;
    for (int guard = 0; guard < 1000 && !g_area->subWindowList().isEmpty(); ++guard) {
        QMdiSubWindow *s = g_area->activeSubWindow();
        if (!s)
            s = g_area->subWindowList().first();
        s->close();
        if (!g_area->subWindowList().contains(s))
            continue;
        if (!removeKept) {
            g_area->setActiveSubWindow(s);
            return false;
        }
        g_area->removeSubWindow(s);
        s->deleteLater();
    }
    return true;
}

} // namespace

void ChildWindows::closeAll() { closeEachChild(true); }

bool ChildWindows::closeAllUnlessKept() { return closeEachChild(false); }

void WindowRegistry::add(const QString &windowName, std::function<void()> open)
{
    openers().insert(windowName, std::move(open));
}

void WindowRegistry::remove(const QString &windowName) { openers().remove(windowName); }

bool WindowRegistry::has(const QString &windowName) { return openers().contains(windowName); }

bool WindowRegistry::open(const QString &windowName, const QString &caption)
{
    const auto it = openers().constFind(windowName);
    if (it == openers().cend()) {
        platform::Prompt::show(notAvailableText(windowName, caption), QStringLiteral("系统提示"),
                               platform::PromptIcon::Information);
        return false;
    }
    (*it)();
    return true;
}

QString WindowRegistry::notAvailableText(const QString &windowName, const QString &caption)
{
    QString shown = caption;
    if (shown.isEmpty()) {
        // The window's name without the class prefix: the caption it will have.
        shown = windowName;
        if (shown.startsWith(QLatin1String("frm"), Qt::CaseInsensitive))
            shown.remove(0, 3);
    }
    shown.remove(QLatin1Char('&'));
    return QStringLiteral("“%1”窗口在本版本中尚未提供。").arg(shown);
}

} // namespace shell
