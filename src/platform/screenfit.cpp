#include "platform/screenfit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QScrollArea>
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

class ShowFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            const Qt::WindowType type = w->windowType();
            if (w->isWindow() && (type == Qt::Window || type == Qt::Dialog))
                fitToScreen(w);
        }
        return false;
    }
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
            if (area->widget() && area->widget()->isAncestorOf(widget))
                area->ensureWidgetVisible(widget, 0, 0);
}

} // namespace platform
