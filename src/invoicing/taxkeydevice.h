#pragma once
// The tax-control key of the paper VAT invoice window: its settings (server, seller, key of the
// invoicing department, issuer defaults), the request serials of issued invoices and the four
// exchanges that run on their own (parameters, key query, next number, margins). Every message
// goes through TaxDeviceExchange. Messages to the user go through platform::Prompt.
#include "invoicing/taxmessages.h"

#include <QString>

namespace invoicing {

struct ExchangeResult {
    bool ok = false;    // the call went through and the device reported success
    QString reply;      // the device's text
    QString error;      // why it failed: the device's message or the library's trouble
};

// One call of the key library with the request; success judged on returnmsg.
ExchangeResult TaxDeviceExchange(const QString &request);

// A margin box: empty (after trimming) is Null; otherwise a whole number with an optional sign.
// False for anything else ("abc", "1.5").
bool parseMargin(const QString &text, int *value, bool *isNull);

class TaxKeyDevice {
public:
    DeviceState s;
    QString officeCode;   // the management office (tag of the seller grid)
    QString userDeptCode; // the signed-in user's department
    QString userDeptName;

    // 开票服务器及纳税人设置, first row. False when there is none (told).
    bool LoadInvoiceServerSettings();
    // What a read of the key row met: the row read; no row for the department; a row whose id,
    // password or serial is missing, or a read that failed, both told already.
    enum class KeyRead { Read, NoRow, Told };
    // The in-force key row of the invoicing department and office (withdrawn rows skipped, the
    // first by key id when several stand).
    KeyRead ReadTaxKeySettings();
    // The same, true when it was read.
    bool LoadTaxKeySettings() { return ReadTaxKeySettings() == KeyRead::Read; }
    // The same for the signed-in user's department, without the serial; records the disk serial.
    bool LoadUserDeptTaxKeySettings();
    // The defaults of 开票人配置.ini in the program folder (missing file: all empty).
    void LoadIssuerIni();
    // A new request serial of the user's department with its row of 发票请求流水号; empty on
    // failure (told). A serial another workstation took meanwhile is skipped.
    QString NewInvoiceRequestSerial(const QString &typeCode);

    bool SetDeviceParameters();
    // 20001 then 20002; true when the key answers with the configured serial.
    bool QueryTaxKeyInfo();
    // 20001 then 10004; true when the next code and number were read into the state.
    bool QueryNextInvoiceNumber(const QString &invoiceKind);
    bool SetPrintMargins(const QString &invoiceKind);

    // "获取税控服务器信息失败！…" naming the key id (never its password).
    QString serverFailureText() const;

private:
    KeyRead loadKeyRow(const QString &dept, bool withSerial);
};

// The printer the program prints on: the chosen one, else the system's default.
QString GetDeviceName();

} // namespace invoicing
