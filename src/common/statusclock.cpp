/*
 * Keeps a registry of date and time panel pairs, keyed by time panel and held through QPointer so
 * that closed panels are noticed. Each time panel gets one timer, its child, that refreshes its
 * registry entry every second. setStatusClock swaps the time source and repaints every entry.
 * Entries whose time panel has gone are dropped on each attach and each clock change.
 */
#include "common/statusclock.h"

#include "common/datetext.h"

#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace common {

namespace {

struct ClockPanels {
    QPointer<QLabel> date;
    QPointer<QLabel> time;
};

std::function<QDateTime()> &clockReading()
{
    static std::function<QDateTime()> reading;
    return reading;
}

// The panels attached, while their time panel lives.
std::vector<ClockPanels> &attached()
{
    static std::vector<ClockPanels> panels;
    return panels;
}

void showNow(const ClockPanels &p)
{
    if (!p.time)
        return;
    // An empty reading function falls back to the workstation's clock.
    const QDateTime now = clockReading() ? clockReading()() : QDateTime::currentDateTime();
    if (p.date)
        p.date->setText(dateText(now.date()));
    p.time->setText(now.time().toString(QStringLiteral("HH:mm")));
}

void forgetClosed()
{
    std::erase_if(attached(), [](const ClockPanels &p) { return !p.time; });
}

} // namespace

void keepStatusClock(QLabel *datePanel, QLabel *timePanel)
{
    forgetClosed();
    // Attaching a known time panel again only replaces its date panel, so the entry is not
    // doubled.
    auto known = std::find_if(attached().begin(), attached().end(), [timePanel](const ClockPanels &p) { return p.time == timePanel; });
    if (known == attached().end()) {
        attached().push_back({datePanel, timePanel});
        known = attached().end() - 1;
    } else {
        known->date = datePanel;
    }
    const ClockPanels panels = *known;
    showNow(panels);
    // The timer is found by name among the panel's direct children; being the panel's child, it
    // goes with the panel.
    if (timePanel->findChild<QTimer *>(QStringLiteral("statusClock"), Qt::FindDirectChildrenOnly))
        return; // already ticking
    auto *timer = new QTimer(timePanel);
    timer->setObjectName(QStringLiteral("statusClock"));
    timer->setInterval(1000);
    // The registry is looked up on every tick, so a date panel replaced later, or a clock set
    // later, takes effect.
    QObject::connect(timer, &QTimer::timeout, timePanel, [timePanel] {
        for (const ClockPanels &p : attached())
            if (p.time == timePanel)
                showNow(p);
    });
    timer->start();
}

void setStatusClock(std::function<QDateTime()> reading)
{
    clockReading() = std::move(reading);
    forgetClosed();
    for (const ClockPanels &p : attached())
        showNow(p);
}

} // namespace common
