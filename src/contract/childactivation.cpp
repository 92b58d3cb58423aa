/*
 * Calls a registered callback when one of the watched child windows becomes the active subwindow
 * of the shell's MDI area, and skips a reactivation of the child that was already active. One
 * shared Tracker holds the area it listens to, the watched windows with their callbacks, and the
 * last active child. watch, markActive and followArea each first re-attach the Tracker to the area
 * that shell::ChildWindows reports, so the signal connection follows an area that has been
 * replaced.
 */
#include "contract/childactivation.h"

#include "shell/childwindows.h"

#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace contract {

namespace {

struct Tracker {
    QPointer<QMdiArea> area;
    QMetaObject::Connection connection;
    QPointer<QWidget> lastActive; // the child that was active last (a dialog in between does not count)
    QHash<QWidget *, std::function<void()>> watched;

    void follow()
    {
        QMdiArea *current = shell::ChildWindows::area();
        if (current == area)
            return;
        // The old area's connection is dropped before the new one is made, so no two areas'
        // signals drive the callbacks at once.
        QObject::disconnect(connection);
        area = current;
        if (area)
            connection = QObject::connect(area, &QMdiArea::subWindowActivated, area, [this](QMdiSubWindow *sub) {
                if (!sub || !sub->widget() || sub->widget() == lastActive)
                    return;
                lastActive = sub->widget();
                const auto it = watched.constFind(sub->widget());
                if (it != watched.cend()) {
                    // The callback is copied out of the hash before it runs, so the call does not
                    // go through an iterator that a change to watched during the call would
                    // invalidate.
                    const std::function<void()> activate = *it;
                    activate();
                }
            });
    }
};

Tracker &tracker()
{
    static Tracker t;
    return t;
}

} // namespace

void ChildActivation::watch(QWidget *window, std::function<void()> onActivate)
{
    Tracker &t = tracker();
    t.follow();
    t.watched.insert(window, std::move(onActivate));
    QObject::connect(window, &QObject::destroyed, [window] { tracker().watched.remove(window); });
}

void ChildActivation::markActive(QWidget *window)
{
    Tracker &t = tracker();
    t.follow();
    t.lastActive = window;
}

void ChildActivation::followArea() { tracker().follow(); }

} // namespace contract
