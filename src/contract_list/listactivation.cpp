/*
 * Thin wrappers: onActivation hands the callback to shell::ChildActivation::watch, and
 * maximizeInFrame maximises the window's MDI frame only when it is not maximised already.
 */
#include "contract_list/listactivation.h"

#include "shell/childactivation.h"

#include "shell/childwindows.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace contract_list {

void onActivation(QWidget *window, std::function<void()> activate)
{
    shell::ChildActivation::watch(window, std::move(activate));
}

void maximizeInFrame(QWidget *window)
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        if (!frame->isMaximized())
            frame->showMaximized();
}

} // namespace contract_list
