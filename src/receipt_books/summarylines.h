#pragma once
// The summary text of a receipt line made printable: a comma-separated list of billing periods
// (six digits, year and month) is shortened to runs of consecutive months ("202301-202303"), and
// the text is cut into lines that fit the summary field.
#include <QString>
#include <QStringList>
#include <functional>

namespace receipt_books {

// True when the item is a period: numeric and, written "0000-00", a valid year and month.
bool isPeriod(const QString &item);

// The run of consecutive periods starting at items[index], as "first-last"; index moves to the
// last item of the run. An item that is not a period, or a run broken by one, comes back alone.
QString simplifyRun(qsizetype &index, const QStringList &items);

// The text shortened (when it holds commas) and cut into lines no wider than width (measured by
// `measure`, same unit); every item once, in order; every line at least one character.
QStringList summaryLines(const QString &text, double width, const std::function<double(const QString &)> &measure);

} // namespace receipt_books
