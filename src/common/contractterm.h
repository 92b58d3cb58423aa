#pragma once
// The term-end rule the contract lists, the expiry reminders and the record forms share.
#include <QDate>
#include <QString>
#include <QVariantList>

namespace common {

// A contract in force ("履行中") whose 合同终止日期 falls on or before `day`, counted in whole days (a
// time of day stored with the date does not move it, nor the form another writer gave the date; an
// end recorded in a form that cannot be read is kept, as Dialect::dateBefore keeps it): the
// condition, in brackets, over 合同信息, with its values appended to `params`.
QString endedBy(const QDate &day, QVariantList &params);

// The rule on the end date a form shows ("yyyy-mm-dd") for its status "(已到期)": reached when its
// digits, compared as text, are not above the day's "yyyymmdd" (an empty end date counts as reached).
bool shownEndReached(const QString &endText, const QDate &day);

} // namespace common
