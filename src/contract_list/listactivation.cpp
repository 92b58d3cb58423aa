#include "contract_list/listactivation.h"

#include "shell/childwindows.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace contract_list {

namespace {

// Runs the activation at the first show of a window that has no main window.
class FirstShow : public QObject {
public:
    FirstShow(QWidget *window, std::function<void()> activate)
        : QObject(window), m_activate(std::move(activate))
    {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !shell::ChildWindows::area()) {
            watched->removeEventFilter(this);
            m_activate();
        }
        return false;
    }

private:
    std::function<void()> m_activate;
};

} // namespace

void onActivation(QWidget *window, std::function<void()> activate)
{
    if (QMdiArea *area = shell::ChildWindows::area()) {
        QObject::connect(area, &QMdiArea::subWindowActivated, window, [window, activate](QMdiSubWindow *sub) {
            if (sub && sub->widget() == window)
                activate();
        });
    } else {
        new FirstShow(window, std::move(activate));
    }
}

void maximizeInFrame(QWidget *window)
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        if (!frame->isMaximized())
            frame->showMaximized();
}

} // namespace contract_list
