/*
 * Runs a window's activation callback when the child area activates a child other than the last
 * active one, using one process-wide Tracker. The tracker connects to subWindowActivated of
 * whatever area ChildWindows::area() returns, and reconnects when that changes; every public entry
 * calls follow() first. lastActive filters out repeated reports of the same child, and the quiet
 * counter suppresses callbacks while still recording the active child. A window watched with no
 * area gets a FirstShow filter instead, which fires on the first show that still finds no area.
 */
#include "shell/childactivation.h"

#include <QEvent>

#include "shell/childwindows.h"

#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace shell {

namespace {

struct Tracker {
    // A QPointer reads as null once the area is destroyed, so follow() notices a new one.
    QPointer<QMdiArea> area;
    QMetaObject::Connection connection;
    QPointer<QWidget> lastActive; // the child that was active last (a dialog in between does not count)
    QHash<QWidget *, std::function<void()>> watched;
    int quiet = 0; // ChildActivation::Quiet alive

    void follow()
    {
        QMdiArea *current = shell::ChildWindows::area();
        if (current == area)
            return;
        // Drops the old area's connection before connecting the new one, so a callback never fires
        // twice.
        QObject::disconnect(connection);
        area = current;
        if (area)
            connection = QObject::connect(area, &QMdiArea::subWindowActivated, area, [this](QMdiSubWindow *sub) {
                // The area reports the same child again after a dialog closes or the program
                // returns to the front; that is not an activation.
                if (!sub || !sub->widget() || sub->widget() == lastActive)
                    return;
                // Recorded before the quiet test, so a child brought up while quiet is not later
                // taken for a return to it.
                lastActive = sub->widget();
                if (quiet > 0)
                    return;
                const auto it = watched.constFind(sub->widget());
                if (it != watched.cend()) {
                    // A copy is called, because the callback may change watched and invalidate the
                    // iterator.
                    const std::function<void()> activate = *it;
                    activate();
                }
            });
    }
};

// Without a main window (a window shown on its own) the first show is the activation.
class FirstShow : public QObject {
public:
    FirstShow(QWidget *window, std::function<void()> activate) : QObject(window), m_activate(std::move(activate))
    {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // After firing, the filter is removed so it runs once; a show that finds an area does
        // nothing.
        if (event->type() == QEvent::Show && !shell::ChildWindows::area()) {
            watched->removeEventFilter(this);
            m_activate();
        }
        // Returning false lets the show go on.
        return false;
    }

private:
    std::function<void()> m_activate;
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
    if (!t.area)
        new FirstShow(window, onActivate);
    t.watched.insert(window, std::move(onActivate));
    // Removes the entry when the window is destroyed, so no stale pointer keys the hash.
    QObject::connect(window, &QObject::destroyed, [window] { tracker().watched.remove(window); });
}

void ChildActivation::markActive(QWidget *window)
{
    Tracker &t = tracker();
    t.follow();
    // The area's coming report of this window then matches lastActive and runs no activation.
    t.lastActive = window;
}

void ChildActivation::followArea() { tracker().follow(); }

ChildActivation::Quiet::Quiet()
{
    tracker().follow();
    // A count, so nested Quiet objects keep callbacks suppressed until the last one ends.
    ++tracker().quiet;
}

ChildActivation::Quiet::~Quiet() { --tracker().quiet; }

} // namespace shell
