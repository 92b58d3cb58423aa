#pragma once
// The term-end rule the contract lists and the expiry reminders share.
#include <QDate>
#include <QString>
#include <QVariantList>

namespace common {

// A contract in force ("履行中") whose 合同终止日期 falls on or before `day`, counted in whole days (a
// time of day stored with the date does not move it): the condition, in brackets, over 合同信息, with
// its values appended to `params`.
QString endedBy(const QDate &day, QVariantList &params);

} // namespace common
