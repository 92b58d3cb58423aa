/*
 * Loads the tax-control key's settings from the database and an ini file into the shared
 * DeviceState `s`, and runs the exchanges with the key library that stand on their own. Each
 * exchange goes through TaxDeviceExchange, which wraps platform::TaxDevice::exchange and judges
 * success by the reply's returnmsg. The loaders must run before the exchanges, because the request
 * builders read host, port, key id and password from `s`. Both queries send the parameter message
 * first, and QueryTaxKeyInfo compares the serial the key reports with the one ReadTaxKeySettings
 * stored. Failures are shown to the user through inform and come back as false or an empty string.
 */
#include "invoicing/taxkeydevice.h"
#include "invoicing/invoicingprompts.h"

#include "db/connection.h"
#include "db/query.h"
#include "db/storedfact.h"
#include "ledger/paperinvoice.h"
#include "platform/diskidentity.h"
#include "platform/printerchoice.h"
#include "platform/profilefile.h"
#include "platform/programfolder.h"
#include "platform/prompt.h"
#include "platform/taxdevice.h"

#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

using platform::Prompt;
using platform::PromptIcon;

namespace invoicing {

namespace {


void reportDbError(const db::DbError &e, const QString &head = {})
{
    // Puts the optional head first, then the error number and description, all in one message box.
    inform(head + QStringLiteral("错误代码：") + e.number() + QStringLiteral(" 错误描述：") + e.description());
}

QString textOf(const db::Query &q, const char *column)
{
    // The column is looked up by name, and the name is given as a UTF-8 C string.
    return q.value(QString::fromUtf8(column)).toString();
}
} // namespace

ExchangeResult TaxDeviceExchange(const QString &request)
{
    // `r` starts with ok false and empty texts, so when the library call fails only what exchange
    // wrote into reply and error comes back.
    ExchangeResult r;
    if (!platform::TaxDevice::exchange(request, &r.reply, &r.error))
        return r;
    // The call went through, but returnmsg may be missing or may report failure; then error
    // becomes the device's returnmsg, or the fallback text when there is none.
    r.ok = replySucceeded(r.reply);
    if (!r.ok)
        r.error = ParseReturnMsg(r.reply);
    return r;
}

bool parseMargin(const QString &text, int *value, bool *isNull)
{
    const QString t = text.trimmed();
    *isNull = t.isEmpty();
    *value = 0;
    // Empty after trimming counts as success with value 0 and isNull set, so callers must check
    // isNull to tell it apart from a typed "0".
    if (*isNull)
        return true;
    // One to six digits after an optional sign: "-12" gives -12 and "1234567" is refused, so toInt
    // cannot overflow.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]{1,6}$"));
    if (!whole.match(t).hasMatch())
        return false;
    *value = t.toInt();
    return true;
}

bool TaxKeyDevice::LoadInvoiceServerSettings()
{
    try {
        // Only the first row is read and any others are ignored. No row means the user is told and
        // false comes back; a DbError is reported and also gives false.
        db::Query q = db::exec(QStringLiteral("SELECT 开票服务器域名, 服务器端口号, 纳税人识别号, 纳税人名称, 纳税人地址电话, "
                                              "纳税人银行账号 FROM 开票服务器及纳税人设置"));
        if (!q.next()) {
            inform(QStringLiteral("开票服务器及纳税人信息没有设置！\n请与系统管理员联系！"));
            return false;
        }
        s.InvoiceServerHost = textOf(q, "开票服务器域名");
        s.InvoiceServerPort = textOf(q, "服务器端口号");
        s.SellerTaxId = textOf(q, "纳税人识别号");
        s.SellerName = textOf(q, "纳税人名称");
        // loadKeyRow always clears these two and refills them from the key row, so when it runs
        // after this loader the key row's values stand, or nothing on NoRow or Told.
        s.SellerAddressPhone = textOf(q, "纳税人地址电话");
        s.SellerBankAccount = textOf(q, "纳税人银行账号");
        return true;
    } catch (const db::DbError &e) {
        reportDbError(e);
        return false;
    }
}

namespace {
// The in-force key row of a department and office; the first by key id.
db::Query keyRow(const QString &dept, const QString &office)
{
    // The department's and the office's codes as every reader reads them (db/storedfact.h).
    return db::exec(QStringLiteral("SELECT 税控钥匙标识, 税控钥匙密码, 税控钥匙SN, 营业地址及电话, 开户银行及账号 "
                                   "FROM 开票部门对应税控钥匙设置 WHERE %2 = ? AND %3 = ? "
                                   "AND %1 ORDER BY 税控钥匙标识, 税控钥匙SN")
                        .arg(db::DbConnection::dialect().noDate(QStringLiteral("删除日期")), db::storedFactSql(QStringLiteral("部门代号")),
                             db::storedFactSql(QStringLiteral("管理处代号"))),
                    {db::storedFact(dept), db::storedFact(office)});
}
} // namespace

TaxKeyDevice::KeyRead TaxKeyDevice::ReadTaxKeySettings()
{
    // Reads the invoicing department's row and requires the serial, which is stored without dashes
    // in s.TaxKeySerial.
    return loadKeyRow(s.InvoicingDeptCode, true);
}

bool TaxKeyDevice::LoadUserDeptTaxKeySettings()
{
    // The disk serial is recorded before the key row is read, so it is set even when no row is
    // found.
    s.MachineDiskSerial = platform::DiskIdentity::GetHardDiskInfo(0, 2);
    // NoRow and Told both give false, and no message is shown for NoRow here.
    return loadKeyRow(userDeptCode, false) == KeyRead::Read;
}

TaxKeyDevice::KeyRead TaxKeyDevice::loadKeyRow(const QString &dept, bool withSerial)
{
    // Cleared first, so after NoRow or Told they stay empty instead of keeping the values
    // LoadInvoiceServerSettings read.
    s.SellerAddressPhone.clear();
    s.SellerBankAccount.clear();
    try {
        db::Query q = keyRow(dept, officeCode);
        if (!q.next())
            return KeyRead::NoRow;
        // The record is copied out before finish, so its values stay readable after the statement
        // is released.
        const QSqlRecord row = q.record();
        q.finish(); // no statement held while a box is up: other windows go on meanwhile
        // Id and password must always be non-null; the serial only when withSerial. Address and
        // bank columns may be null and then read as empty text.
        if (row.isNull(0) || row.isNull(1) || (withSerial && row.isNull(2))) {
            inform(QStringLiteral("开票部门【") + dept
                   + QStringLiteral("】的税控钥匙设置不完整（标识、密码或序列号为空）！\n请与系统管理员联系！"));
            return KeyRead::Told;
        }
        s.TaxKeyId = row.value(0).toString();
        s.TaxKeyPassword = row.value(1).toString();
        if (withSerial)
            s.TaxKeySerial = row.value(2).toString().remove(QLatin1Char('-'));
        s.SellerAddressPhone = row.value(3).toString();
        s.SellerBankAccount = row.value(4).toString();
        return KeyRead::Read;
    } catch (const db::DbError &e) {
        reportDbError(e);
        return KeyRead::Told;
    }
}

void TaxKeyDevice::LoadIssuerIni()
{
    // Cleared first, so a missing file leaves all three empty instead of keeping earlier values.
    s.DefaultPayee.clear();
    s.DefaultReviewer.clear();
    s.DefaultIssuer.clear();
    const QString path = platform::ProgramFolder::file(QStringLiteral("开票人配置.ini"));
    if (!QFileInfo::exists(path))
        return;
    const QString section = QStringLiteral("开票人");
    s.DefaultPayee = platform::ReadIniValue(path, section, QStringLiteral("收款人"));
    s.DefaultReviewer = platform::ReadIniValue(path, section, QStringLiteral("复核人"));
    s.DefaultIssuer = platform::ReadIniValue(path, section, QStringLiteral("开票人"));
}

QString TaxKeyDevice::NewInvoiceRequestSerial(const QString &typeCode)
{
    try {
        // The serial is made for the signed-in user's department, not the invoicing department
        // held in `s`. A refusal shows its text and gives an empty string.
        const ledger::Result<QString> made = ledger::newInvoiceRequestSerial(userDeptCode, typeCode);
        if (!made) {
            inform(made.refusal().text);
            return {};
        }
        return made.value();
    } catch (const db::DbError &e) {
        inform(QStringLiteral("发票请求流水号函数出错！\n错误代码: ") + e.number() + QStringLiteral(" 错误描述: ")
               + e.description());
        return {};
    }
}

QString TaxKeyDevice::serverFailureText() const
{
    // Names only the key id.
    return QStringLiteral("获取税控服务器信息失败！\n请检查是否插入税控钥匙！\n税控钥匙标识是【") + s.TaxKeyId
           + QStringLiteral("】");
}

bool TaxKeyDevice::SetDeviceParameters()
{
    // Sends host, port and password from `s`, which the loaders must have filled.
    const ExchangeResult r = TaxDeviceExchange(BuildSetParametersRequest(s));
    if (r.ok)
        return true;
    inform(errorDisplay(QStringLiteral("参数设置报文返回错误信息："), r.error));
    return false;
}

bool TaxKeyDevice::QueryTaxKeyInfo()
{
    const QString restart = QStringLiteral("\n\n请关闭发票打印画面，重新调用打印画面！");
    // A failed parameter step shows two boxes: first the device error from SetDeviceParameters,
    // then this server failure naming the key id.
    if (!SetDeviceParameters()) {
        inform(serverFailureText());
        return false;
    }
    const ExchangeResult r = TaxDeviceExchange(BuildTaxKeyInfoRequest(s));
    // Fails when the exchange fails or when a successful reply lacks keyno. In the second case
    // r.error is empty, so ParseReturnMsg of an empty text gives its fallback message.
    if (!r.ok || !ParseTaxKeyNumber(r.reply, s)) {
        inform(errorDisplay(QStringLiteral("查询税控钥匙信息报文返回错误信息："),
                            r.ok ? ParseReturnMsg(QString()) : r.error, restart));
        return false;
    }
    // Exact text comparison. If only LoadUserDeptTaxKeySettings ran, TaxKeySerial holds whatever
    // was last stored, because that loader does not set it.
    if (s.QueriedTaxKeySerial != s.TaxKeySerial) {
        inform(QStringLiteral("开票部门【") + userDeptName + QStringLiteral("】\n设置的税控钥匙SN是【") + s.TaxKeySerial
               + QStringLiteral("】\n查询的税控钥匙SN是【") + s.QueriedTaxKeySerial
               + QStringLiteral("】\n两个税控钥匙序列号不一致，请检查！"));
        return false;
    }
    return true;
}

bool TaxKeyDevice::QueryNextInvoiceNumber(const QString &invoiceKind)
{
    if (!SetDeviceParameters()) {
        inform(serverFailureText());
        return false;
    }
    // queryTypeCode sends "004" for any kind that does not contain "普通发票".
    const ExchangeResult r = TaxDeviceExchange(BuildNextInvoiceNumberRequest(s, queryTypeCode(invoiceKind)));
    if (!r.ok || !ParseCurrentInvoiceNumber(r.reply, s)) {
        // Cleared so no stale pair is left behind; ParseCurrentInvoiceNumber also clears them
        // whenever it runs.
        s.CurrentInvoiceCode.clear();
        s.CurrentInvoiceNumber.clear();
        inform(errorDisplay(QStringLiteral("查询当前未开票号报文返回错误信息："),
                            r.ok ? ParseReturnMsg(QString()) : r.error,
                            QStringLiteral("\n\n请关闭发票打印画面，重新调用打印画面！")));
        return false;
    }
    return true;
}

bool TaxKeyDevice::SetPrintMargins(const QString &invoiceKind)
{
    // Both margins stay 0 when no in-force row matches. Only the first row by key id is used, and
    // a NULL column also reads as 0 through toInt.
    int top = 0, left = 0;
    try {
        db::Query q = db::exec(QStringLiteral("SELECT 打印上边距, 打印左边距 FROM 开票部门对应税控钥匙设置 "
                                              "WHERE %2 = ? AND %1 AND %3 = ? "
                                              "ORDER BY 税控钥匙标识")
                                   .arg(db::DbConnection::dialect().noDate(QStringLiteral("删除日期")), db::storedFactSql(QStringLiteral("部门代号")),
                                        db::storedFactSql(QStringLiteral("管理处代号"))),
                               {db::storedFact(userDeptCode), db::storedFact(officeCode)});
        if (q.next()) {
            top = q.value(0).toInt();
            left = q.value(1).toInt();
        }
    } catch (const db::DbError &e) {
        reportDbError(e);
        return false;
    }
    // The margins are sent even when both are zero.
    const ExchangeResult r = TaxDeviceExchange(BuildPrintMarginsRequest(queryTypeCode(invoiceKind), top, left));
    if (r.ok)
        return true;
    inform(errorDisplay(QStringLiteral("打印页边距设置报文返回错误信息："), r.error));
    return false;
}

QString GetDeviceName()
{
    // Keeps the text before the first comma, trimmed: "Office Printer, port 1" gives "Office
    // Printer".
    return platform::PrinterChoice::current().section(QLatin1Char(','), 0, 0).trimmed();
}

} // namespace invoicing
