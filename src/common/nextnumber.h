#pragma once
// The next number of a numbered row (a contract, a renewal, an expense claim, a receipt number, an
// invoice request, an OA file): the serial after the highest stored one, numbers already taken
// passed over, and the next serial tried when another workstation writes the same number between
// the look-up and the insert (the unique key refuses the second insert). Every numbering of the
// program goes through here.
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

namespace common {

// The serial after the highest one a statement returns in its first column: 1 when it returns
// Null or no row.
qint64 serialAfter(const QString &maxStatement, const QVariantList &params = {});

struct Numbering {
    std::function<QString(qint64)> number;       // the number of a serial
    std::function<bool(const QString &)> taken;  // a row bears the number already
    // After an insert failed: whether the number is taken now (by default `taken`); when it is not,
    // the failure was another one and is thrown on.
    std::function<bool(const QString &)> takenNow = {};
    int attempts = 20; // inserts tried before the last failure is thrown on
};

struct NewNumber {
    QString number;
    qint64 serial = 0;
    QVariant row; // what the insert returned (the new row's identity, a count)
};

// The first number from the serial `first` on that no row bears: the number and its serial.
NewNumber firstFreeNumber(qint64 first, const Numbering &numbering);

// A new row under the first free number from `first` on: insert(number, serial) writes it and
// returns what the caller wants back. When the insert throws and the number is taken now, the
// next free number is tried, up to numbering.attempts inserts.
NewNumber insertUnderNextNumber(qint64 first, const Numbering &numbering,
                                const std::function<QVariant(const QString &, qint64)> &insert);

} // namespace common
