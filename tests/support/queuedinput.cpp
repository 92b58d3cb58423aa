/*
 * Queues clicks, key presses and window closes in Qt's window-system interface with asynchronous
 * delivery, so each one waits in the queue like platform input instead of being sent to a widget
 * at once. Every entry is addressed to the native window of the widget's top-level window. A click
 * also turns the widget point into a window position and a screen position, and frameCloseButton
 * finds the point to click on an MDI frame's close button.
 */
#include "support/queuedinput.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QPointF>
#include <QString>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWidget>
#include <QWindow>

// Qt's window-system interface (the queue every platform hands its events to), whose header comes
// only with Qt's private development files: its three entries used here, as Qt declares them.
class QWindowSystemInterface {
public:
    // Passed as Delivery, this tag makes each entry put its event in the queue and return, rather
    // than deliver it before returning.
    struct AsynchronousDelivery {};
    template <typename Delivery>
    static bool handleMouseEvent(QWindow *window, const QPointF &local, const QPointF &global, Qt::MouseButtons state,
                                 Qt::MouseButton button, QEvent::Type type, Qt::KeyboardModifiers mods,
                                 Qt::MouseEventSource source);
    template <typename Delivery>
    static bool handleKeyEvent(QWindow *window, QEvent::Type type, int key, Qt::KeyboardModifiers mods, const QString &text,
                               bool autorep, ushort count);
    template <typename Delivery>
    static bool handleCloseEvent(QWindow *window);
};

namespace testing_support {

namespace {

using Queued = QWindowSystemInterface::AsynchronousDelivery;

// Queued events go to the top-level window's native window, which exists only once that window has
// been created, for example by showing it; the assertion stops debug builds otherwise.
QWindow *windowOf(QWidget *widget)
{
    QWidget *top = widget->window();
    Q_ASSERT(top->windowHandle());
    return top->windowHandle();
}

} // namespace

void queueClick(QWidget *widget, QPoint pos)
{
    // A point of (0,0) is null too, so it also clicks the middle.
    if (pos.isNull())
        pos = widget->rect().center();
    QWindow *window = windowOf(widget);
    const qreal scale = window->devicePixelRatio();
    // Both positions are scaled by the device pixel ratio: at a ratio of 2, a point 10,5 from the
    // window's corner is handed over as 20,10. The local position is relative to the top-level
    // window, not to the widget.
    const QPointF global = QPointF(widget->mapToGlobal(pos)) * scale;
    const QPointF local = QPointF(window->mapFromGlobal(widget->mapToGlobal(pos))) * scale;
    QWindowSystemInterface::handleMouseEvent<Queued>(window, local, global, Qt::LeftButton, Qt::LeftButton,
                                                     QEvent::MouseButtonPress, Qt::NoModifier, Qt::MouseEventNotSynthesized);
    // The release holds no buttons any more but names the left one as the button let go.
    QWindowSystemInterface::handleMouseEvent<Queued>(window, local, global, Qt::NoButton, Qt::LeftButton,
                                                     QEvent::MouseButtonRelease, Qt::NoModifier, Qt::MouseEventNotSynthesized);
}

void queueKey(QWidget *widget, Qt::Key key)
{
    QWindow *window = windowOf(widget);
    const QString text = key == Qt::Key_Escape ? QStringLiteral("\x1b") : QString();
    QWindowSystemInterface::handleKeyEvent<Queued>(window, QEvent::KeyPress, key, Qt::NoModifier, text, false, 1);
    QWindowSystemInterface::handleKeyEvent<Queued>(window, QEvent::KeyRelease, key, Qt::NoModifier, text, false, 1);
}

void queueWindowClose(QWidget *topLevel) { QWindowSystemInterface::handleCloseEvent<Queued>(windowOf(topLevel)); }

QPoint frameCloseButton(QWidget *childWindow)
{
    auto *frame = qobject_cast<QMdiSubWindow *>(childWindow->parentWidget());
    if (!frame)
        return {};
    // The option is filled as the frame's own title bar is, with its flags, state, title and a
    // rect as tall as the style's title bar, so the style places the close button where the frame
    // draws it; the rectangle comes back in frame coordinates and is mapped through the screen
    // into the child's.
    QStyleOptionTitleBar option;
    option.initFrom(frame);
    option.subControls = QStyle::SC_All;
    option.titleBarFlags = frame->windowFlags();
    option.titleBarState = frame->windowState();
    option.text = frame->windowTitle();
    option.rect = QRect(0, 0, frame->width(), frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, frame));
    const QRect button = frame->style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarCloseButton, frame);
    return button.isValid() ? childWindow->mapFromGlobal(frame->mapToGlobal(button.center())) : QPoint();
}

} // namespace testing_support
