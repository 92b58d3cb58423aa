#include "common/statusclock.h"

#include "common/datetext.h"

#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace common {

void keepStatusClock(QLabel *datePanel, QLabel *timePanel)
{
    const QPointer<QLabel> date(datePanel);
    auto show = [date, timePanel] {
        const QDateTime now = QDateTime::currentDateTime();
        if (date)
            date->setText(dateText(now.date()));
        timePanel->setText(now.time().toString(QStringLiteral("HH:mm")));
    };
    show();
    auto *timer = timePanel->findChild<QTimer *>(QStringLiteral("statusClock"), Qt::FindDirectChildrenOnly);
    if (timer)
        return; // already ticking
    timer = new QTimer(timePanel);
    timer->setObjectName(QStringLiteral("statusClock"));
    timer->setInterval(1000);
    QObject::connect(timer, &QTimer::timeout, timePanel, show);
    timer->start();
}

} // namespace common
