#include "receipts/finishing.h"

#include "common/money.h"
#include "db/connection.h"
#include "db/query.h"
#include "receipts/receiptlists.h"

#include <QDateTime>

namespace receipts {

namespace {

QVariant nullText() { return QVariant(QMetaType(QMetaType::QString)); }
QVariant textOrNull(const QString &s) { return s.isEmpty() ? nullText() : QVariant(s); }
QVariant dateValue(const QDate &d) { return db::DbConnection::dialect().bindValue(QDateTime(d, QTime(0, 0))); }

bool isNumber(const QString &cell)
{
    common::DecimalText n;
    return readAmount(cell.trimmed(), n);
}

// The width of a text: ASCII counts 1, anything else 2.
int widthOf(QStringView t)
{
    int w = 0;
    for (QChar c : t)
        w += c.unicode() <= 126 ? 1 : 2;
    return w;
}

// b − a is exactly 1 or 13, both whole numbers.
bool continuesRun(const QString &a, const QString &b)
{
    common::DecimalText x, y;
    if (!readAmount(a.trimmed(), x) || !readAmount(b.trimmed(), y))
        return false;
    x.negative = !x.negative;
    const QString d = common::add(y, x).toString();
    const double v = d.toDouble();
    return v == 1.0 || v == 13.0;
}

const char *const ColumnNames[] = {"项目", "摘要", "单位", "数量", "单价", "金额", "税率", "税额"};

// Every numeric cell of the lines holds a number or nothing: the user's message otherwise.
QString checkLineNumbers(const std::vector<InvoiceLine> &lines)
{
    int row = 0;
    for (const InvoiceLine &l : lines) {
        ++row;
        if (l.item.isEmpty())
            continue;
        const std::pair<int, QString> cells[] = {{3, l.quantity}, {4, l.unitPrice}, {5, l.amount}, {7, l.tax}};
        for (const auto &[column, cell] : cells)
            if (!cell.isEmpty() && !isNumber(cell))
                return QStringLiteral("第%1行的“%2”不是数字（%3），请修改后再保存！")
                    .arg(row)
                    .arg(QString::fromUtf8(ColumnNames[column]), cell);
        for (const QString &cell : {l.netUnitPrice, l.netAmount})
            if (!cell.isEmpty() && !isNumber(cell))
                return QStringLiteral("第%1行的不含税金额不是数字（%2），请修改后再保存！").arg(row).arg(cell);
    }
    return {};
}

QVariant numberOrNull(const QString &cell) { return cell.isEmpty() ? QVariant() : QVariant(common::readLeadingNumber(cell).toString()); }
QVariant numberOrZero(const QString &cell) { return common::readLeadingNumber(cell).toString(); }

void insertFinishedLines(const FinishingInput &in, bool paper)
{
    const HandBackFields &f = in.fields;
    for (const InvoiceLine &l : in.lines) {
        if (l.item.isEmpty())
            continue;
        db::execute(QStringLiteral("INSERT INTO 票据开票数据 (票据编号, 入库单编号, 票据ID, 项目, 摘要, 单位, 数量, 单价, 金额, 税率, 税额,"
                                   " 科目代号, 收费项目代号, 应税科目, 不含税单价, 不含税金额, 非日常)"
                                   " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {f.number, f.book, f.billId, textOrNull(l.item), textOrNull(l.summary), textOrNull(l.unit),
                     numberOrNull(l.quantity), numberOrNull(l.unitPrice), numberOrNull(l.amount), l.rate.toString(),
                     numberOrZero(l.tax), textOrNull(l.subject), textOrNull(l.itemCode), textOrNull(l.taxSubject),
                     numberOrZero(l.netUnitPrice), numberOrZero(l.netAmount), paper && l.picked ? 0 : 1});
    }
}

// Fills the bill the print window used; false when it is not there (any more) as handed back.
bool updateFinishedBill(const FinishingInput &in, bool paper)
{
    QStringList sets{QStringLiteral("开票部门编号 = ?")};
    QVariantList values{in.deptCode};
    if (!in.officeCode.isEmpty()) {
        sets << QStringLiteral("管理处 = ?");
        values << in.officeCode;
    }
    sets << QStringLiteral("合同编号 = ?") << QStringLiteral("开票日期 = ?") << QStringLiteral("付款人 = ?") << QStringLiteral("税号 = ?")
         << QStringLiteral("地址 = ?") << QStringLiteral("账号 = ?") << QStringLiteral("备注 = ?") << QStringLiteral("开票人 = ?")
         << QStringLiteral("金额 = ?") << QStringLiteral("税额 = ?") << QStringLiteral("发票代码 = ?");
    values << in.contractNumber << dateValue(in.invoiceDate) << in.buyerName << textOrNull(in.taxNumber) << textOrNull(in.address)
           << textOrNull(in.account) << textOrNull(in.remark) << in.issuer << numberOrZero(in.totalText) << numberOrZero(in.taxText)
           << in.fields.invoiceCode;
    if (paper) {
        sets << QStringLiteral("作废日期 = ?") << QStringLiteral("作废原因 = ?") << QStringLiteral("作废人 = ?");
        values << dateValue(in.invoiceDate) << QStringLiteral("纸质发票打印作废") << in.issuer;
    }
    if (in.preIssued) {
        sets << QStringLiteral("预开 = 1");
    } else {
        sets << QStringLiteral("收款日期 = ?") << QStringLiteral("收款人 = ?") << QStringLiteral("收款方式 = ?") << QStringLiteral("预开 = 0");
        values << dateValue(in.receiptDate) << in.payee << in.paymentMethod;
    }
    values << in.fields.book << in.fields.number << in.fields.billId;
    return db::execute(QStringLiteral("UPDATE 票据 SET ") + sets.join(QStringLiteral(", "))
                           + QStringLiteral(" WHERE 入库单编号 = ? AND 票据编号 = ? AND ID = ?"),
                       values)
        == 1;
}

QString saveFinished(const FinishingInput &in, bool paper)
{
    const QString bad = checkLineNumbers(in.lines);
    if (!bad.isEmpty())
        return bad;
    db::Transaction t;
    insertFinishedLines(in, paper);
    if (!updateFinishedBill(in, paper))
        return QStringLiteral("票据“%1 %2”不存在，不能保存开票数据！").arg(in.fields.book, in.fields.number);
    if (!paper) {
        const QString subject = receiptSubject(in.lines);
        if (in.closedContract) {
            if (!AddClosedContractReceipt(in.fields.book, in.fields.number, in.plans, subject))
                return QStringLiteral("收款计划已被修改，本次收款超出计划余额，请重新选择！");
        } else {
            AddOpenContractReceipt(in.fields.book, in.fields.number, in.contractNumber, in.openAmount, subject, in.userId);
        }
    }
    t.commit();
    return {};
}

} // namespace

std::optional<HandBackFields> readHandBackFields(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() < 3)
        return std::nullopt;
    HandBackFields f;
    f.book = parts[0].trimmed();
    f.number = parts[1].trimmed();
    bool ok = false;
    f.billId = parts[2].trimmed().toInt(&ok);
    if (f.book.isEmpty() || f.number.isEmpty() || !ok || f.billId <= 0)
        return std::nullopt;
    f.outcome = parts.value(3);
    f.invoiceCode = parts.value(4).trimmed();
    return f;
}

QString 规格型号处理(const QString &text)
{
    constexpr int Width = 40;
    if (widthOf(text) <= Width)
        return text;
    const QStringList p = text.split(QLatin1Char(','));
    const qsizetype n = p.size() - 1;
    if (n == 0) {
        int w = 0;
        qsizetype k = 0;
        for (; k < text.size(); ++k) {
            const int c = text[k].unicode() <= 126 ? 1 : 2;
            if (w + c > Width)
                break;
            w += c;
        }
        return text.left(k);
    }
    auto lastTwo = [](const QString &s) { return s.right(2); };
    QString result = p[0];
    qsizetype s = 0;
    for (qsizetype j = 1; j <= n; ++j) {
        if (!continuesRun(p[j - 1], p[j])) {
            result += s == j - 1 ? QLatin1Char(',') + p[j] : QLatin1Char('-') + lastTwo(p[j - 1]) + QLatin1Char(',') + p[j];
            s = j;
        } else if (j == n) {
            result += QLatin1Char('-') + lastTwo(p[n]);
        }
    }
    return result.left(Width);
}

QString SaveCustomReceiptData(const FinishingInput &in) { return saveFinished(in, false); }

QString SavePaperInvoiceData(const FinishingInput &in) { return saveFinished(in, true); }

} // namespace receipts
