#pragma once
// The request serials (发票请求流水号) under which the tax key issues a paper VAT invoice: a new
// serial of a department, the serial of an issue that failed given up, the request of a voided
// invoice marked. Each is a ledger write.
#include <QDateTime>
#include <QString>

namespace ledger {

// A new request row of the department: "<department><year><serial of eight digits>", the serial
// after the department's highest; a serial stored meanwhile by another workstation is passed
// over. Returns the serial.
QString newInvoiceRequestSerial(const QString &deptCode, const QString &typeCode, int year);
// Removes the request of an issue that failed, only while no invoice is recorded on it (发票代码
// Null). True when removed.
bool dropUnusedInvoiceRequest(const QString &serial);
// Marks the request of a voided invoice (发票作废日期, 作废人, 作废原因), only while it is not
// marked yet. True when marked.
bool voidInvoiceRequest(const QString &serial, const QString &userName, const QString &reason, const QDateTime &at);

} // namespace ledger
