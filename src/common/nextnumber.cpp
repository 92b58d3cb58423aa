#include "common/nextnumber.h"

#include "db/query.h"

namespace common {

qint64 serialAfter(const QString &maxStatement, const QVariantList &params)
{
    const QVariant max = db::scalar(maxStatement, params);
    return max.isNull() || !max.isValid() ? 1 : max.toLongLong() + 1;
}

NewNumber firstFreeNumber(qint64 first, const Numbering &numbering)
{
    qint64 serial = first;
    QString number = numbering.number(serial);
    while (numbering.taken(number))
        number = numbering.number(++serial);
    return {number, serial, {}};
}

NewNumber insertUnderNextNumber(qint64 first, const Numbering &numbering,
                                const std::function<QVariant(const QString &, qint64)> &insert)
{
    const auto &takenNow = numbering.takenNow ? numbering.takenNow : numbering.taken;
    qint64 serial = first;
    for (int attempt = 1;; ++attempt) {
        NewNumber free = firstFreeNumber(serial, numbering);
        try {
            free.row = insert(free.number, free.serial);
            return free;
        } catch (const db::DbError &e) {
            // Another workstation took the number between the look-up and the insert. A write the
            // server ended as a deadlock's victim is gone as a whole: nothing goes on after it.
            if (e.description() == db::failureText(db::Failure::Deadlock) || attempt >= numbering.attempts
                || !takenNow(free.number))
                throw;
            serial = free.serial + 1;
        }
    }
}

} // namespace common
