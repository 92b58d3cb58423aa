// The ledger's perimeter: money, bills, numbers, plans and the contract's state are written by
// src/ledger only. The scan reads the sources of src/ as the dialect guard does (string literals
// and calls, comments skipped) and fails with file and line for every INSERT, UPDATE or DELETE on
// those tables that stands anywhere else. 合同信息 counts where a write names a state column (or
// deletes a contract); its other columns belong to the record form.
#include "sourceliterals.h"
#include "support/testmain.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// The tables only the ledger writes.
const QSet<QString> &ledgerTables()
{
    static const QSet<QString> tables{
        // plan lines and their records
        QStringLiteral("合同付款计划表"), QStringLiteral("合同收款计划表"), QStringLiteral("合同付款记录"), QStringLiteral("合同收款记录"),
        // expense claims
        QStringLiteral("报销单表"), QStringLiteral("报销单明细"), QStringLiteral("报销附件"), QStringLiteral("报销附件图片"),
        QStringLiteral("报销单审批路径"), QStringLiteral("报销单审批"),
        // bills and their lines, the numbers and books they stand in
        QStringLiteral("票据"), QStringLiteral("票据开票数据"), QStringLiteral("票据入库单"), QStringLiteral("票据领用记录"),
        QStringLiteral("票据领用清单"),
        // invoice requests
        QStringLiteral("发票请求流水号"),
    };
    return tables;
}

const QString ContractTable = QStringLiteral("合同信息");

// The columns of 合同信息 that make the contract's life.
const QStringList &stateColumns()
{
    static const QStringList columns{QStringLiteral("合同状态"), QStringLiteral("提交日期"), QStringLiteral("行政审批编号"),
                                     QStringLiteral("流转结束日期"), QStringLiteral("流转通过"), QStringLiteral("合同签订日期"),
                                     QStringLiteral("合同生效日期"), QStringLiteral("合同中止日期"), QStringLiteral("中止原因"),
                                     QStringLiteral("中止类别"), QStringLiteral("作废日期")};
    return columns;
}

struct Write {
    QString file;
    int line = 0;
    QString table; // "?" when the statement takes its table from elsewhere
    QString text;

    QString toString() const { return QStringLiteral("%1:%2: %3 in \"%4\"").arg(file).arg(line).arg(table, text.simplified().left(120)); }
};

// A table name as a statement spells it: [dbo].[票据], dbo.票据 and 票据 are one.
QString tableName(QString token)
{
    token.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    if (token.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive))
        token = token.mid(4);
    return token;
}

bool namesColumn(const QString &text, const QString &column, bool assigned)
{
    const QRegularExpression word(QStringLiteral("(?<![\\p{L}\\p{N}_])%1(?![\\p{L}\\p{N}_])%2")
                                      .arg(QRegularExpression::escape(column), assigned ? QStringLiteral("\\s*=") : QString()));
    return word.match(text).hasMatch();
}

bool namesStateColumn(const QString &text, bool assigned)
{
    for (const QString &c : stateColumns())
        if (namesColumn(text, c, assigned))
            return true;
    return false;
}

// Only the ledger writes these tables; the database layer's generic statements take their table
// from the caller.
bool isLedger(const QString &file) { return file.startsWith(QLatin1String("src/ledger/")); }
bool isDatabaseLayer(const QString &file) { return file.startsWith(QLatin1String("src/db/")); }

// The guarded writes of one source: statements in its string literals, and rows added through
// db::insertRow / db::insertPlain.
QList<Write> guardedWrites(const QString &file, const QString &src)
{
    QList<Write> out;
    if (isLedger(file))
        return out;
    static const QRegularExpression statement(
        QStringLiteral("(?<![\\p{L}\\p{N}_])(INSERT\\s+INTO|UPDATE|DELETE(?:\\s+FROM)?)\\s+([\\[\\]\\p{L}\\p{N}_.%]+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression where(QStringLiteral("(?<![\\p{L}\\p{N}_])WHERE(?![\\p{L}\\p{N}_])"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (const source_scan::Literal &l : source_scan::stringLiterals(src)) {
        for (QRegularExpressionMatchIterator it = statement.globalMatch(l.text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString verb = m.captured(1).toUpper();
            const QString table = tableName(m.captured(2));
            const int line = l.line + int(QStringView(l.text).left(m.capturedStart()).count(u'\n'));
            const QString rest = l.text.mid(m.capturedEnd());
            bool guarded = ledgerTables().contains(table);
            if (table == ContractTable) {
                if (verb.startsWith(QLatin1String("DELETE")))
                    guarded = true;
                else if (verb == QLatin1String("UPDATE")) {
                    const QRegularExpressionMatch condition = where.match(rest); // the SET part only
                    guarded = namesStateColumn(condition.hasMatch() ? rest.left(condition.capturedStart()) : rest, true);
                } else
                    guarded = namesStateColumn(rest.section(QLatin1Char(')'), 0, 0), false);
            }
            if (table.startsWith(QLatin1Char('%')) && !isDatabaseLayer(file))
                out.append({file, line, QStringLiteral("?"), l.text});
            else if (guarded)
                out.append({file, line, table, l.text});
        }
    }
    // Rows added through the query helpers: the table is their first argument.
    const QString code = source_scan::withoutComments(src);
    static const QRegularExpression call(QStringLiteral("db::(?:insertRow|insertPlain)\\s*\\("));
    static const QRegularExpression literalArgument(
        QStringLiteral("^\\s*(?:(?:QStringLiteral|QLatin1String|QString::fromUtf8)\\s*\\(\\s*)?(?:u8|u|L)?\"((?:[^\"\\\\]|\\\\.)*)\""));
    for (QRegularExpressionMatchIterator it = call.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The call's arguments, up to its closing parenthesis.
        qsizetype end = m.capturedEnd();
        for (int depth = 1; end < code.size() && depth > 0; ++end) {
            if (code.at(end) == u'"') { // skip a literal
                for (++end; end < code.size() && code.at(end) != u'"'; ++end)
                    if (code.at(end) == u'\\')
                        ++end;
                continue;
            }
            if (code.at(end) == u'(')
                ++depth;
            else if (code.at(end) == u')')
                --depth;
        }
        const QString arguments = code.mid(m.capturedEnd(), end - m.capturedEnd() - 1);
        const int line = source_scan::lineAt(src, m.capturedStart());
        const QRegularExpressionMatch first = literalArgument.match(arguments);
        if (!first.hasMatch()) {
            if (!isDatabaseLayer(file))
                out.append({file, line, QStringLiteral("?"), arguments});
            continue;
        }
        const QString table = tableName(first.captured(1));
        bool guarded = ledgerTables().contains(table);
        if (table == ContractTable) {
            // The columns named in the call itself.
            for (const source_scan::Literal &l : source_scan::stringLiterals(arguments.mid(first.capturedEnd())))
                guarded = guarded || stateColumns().contains(l.text);
        }
        if (guarded)
            out.append({file, line, table, arguments});
    }
    return out;
}

} // namespace

class LedgerPerimeterTest : public QObject {
    Q_OBJECT
private slots:
    // The scanner itself: what it must catch, and what must not trip it.
    void scanner_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("expected");
        const QString f = QStringLiteral("src/receipts/x.cpp");
        QTest::newRow("a bill updated") << f << QStringLiteral("db::execute(QStringLiteral(\"UPDATE 票据 SET 金额 = ? WHERE ID = ?\"), {a, b});")
                                        << QStringList{QStringLiteral("src/receipts/x.cpp:1: 票据")};
        QTest::newRow("a record over two literals")
            << f << QStringLiteral("q(\"INSERT INTO \"\n  \"合同收款记录 (收款金额) VALUES (?)\");")
            << QStringList{QStringLiteral("src/receipts/x.cpp:1: 合同收款记录")};
        QTest::newRow("a record inserted") << f << QStringLiteral("x;\nq(\"INSERT INTO 合同收款记录 (收款金额)\"\n  \" VALUES (?)\");")
                                           << QStringList{QStringLiteral("src/receipts/x.cpp:2: 合同收款记录")};
        QTest::newRow("plan lines deleted, bracketed") << f << QStringLiteral("\"DELETE FROM [dbo].[合同付款计划表] WHERE ID = ?\"")
                                                       << QStringList{QStringLiteral("src/receipts/x.cpp:1: 合同付款计划表")};
        QTest::newRow("DELETE without FROM") << f << QStringLiteral("\"DELETE 报销单明细 WHERE ID = ?\"")
                                             << QStringList{QStringLiteral("src/receipts/x.cpp:1: 报销单明细")};
        QTest::newRow("a claim row added") << f << QStringLiteral("db::insertRow(QStringLiteral(\"报销单表\"), cols,\n vals);")
                                           << QStringList{QStringLiteral("src/receipts/x.cpp:1: 报销单表")};
        QTest::newRow("an invoice request added") << f << QStringLiteral("db::insertPlain(\"发票请求流水号\", {\"a\"}, {1});")
                                                  << QStringList{QStringLiteral("src/receipts/x.cpp:1: 发票请求流水号")};
        QTest::newRow("a contract's state set") << f << QStringLiteral("\"UPDATE 合同信息 SET 作废日期 = ?, 合同状态 = '已作废' WHERE 合同编号 = ?\"")
                                                << QStringList{QStringLiteral("src/receipts/x.cpp:1: 合同信息")};
        QTest::newRow("a contract's other columns") << f
                                                    << QStringLiteral("\"UPDATE 合同信息 SET 对方单位 = ? WHERE 合同编号 = ? AND 合同状态 = ?\"")
                                                    << QStringList{};
        QTest::newRow("a contract deleted") << f << QStringLiteral("\"DELETE FROM 合同信息 WHERE ID = ?\"")
                                            << QStringList{QStringLiteral("src/receipts/x.cpp:1: 合同信息")};
        QTest::newRow("a contract inserted with its state")
            << f << QStringLiteral("\"INSERT INTO 合同信息 (合同编号, 合同状态) VALUES (?, ?)\"") << QStringList{QStringLiteral("src/receipts/x.cpp:1: 合同信息")};
        QTest::newRow("a contract row added naming its state")
            << f << QStringLiteral("db::insertRow(QStringLiteral(\"合同信息\"), {QStringLiteral(\"合同编号\"), QStringLiteral(\"合同状态\")}, v);")
            << QStringList{QStringLiteral("src/receipts/x.cpp:1: 合同信息")};
        QTest::newRow("a contract row added with its fields") << f << QStringLiteral("db::insertRow(QStringLiteral(\"合同信息\"), c + cols, v);")
                                                              << QStringList{};
        QTest::newRow("a table not named") << f << QStringLiteral("\"UPDATE %1 SET 余额 = 0\"\ndb::insertRow(table, c, v);")
                                           << QStringList{QStringLiteral("src/receipts/x.cpp:1: ?"), QStringLiteral("src/receipts/x.cpp:2: ?")};
        QTest::newRow("reading is no write") << f << QStringLiteral("\"SELECT 金额 FROM 票据 WHERE 作废日期 IS NULL\"") << QStringList{};
        QTest::newRow("a comment is no write") << f << QStringLiteral("// UPDATE 票据 SET 金额 = 0\n/* db::insertRow(\"票据\", c, v) */") << QStringList{};
        QTest::newRow("a table whose name starts alike") << f << QStringLiteral("\"DELETE FROM 票据科目转换 WHERE 发票科目代号 = ?\"")
                                                         << QStringList{};
        QTest::newRow("the ledger") << QStringLiteral("src/ledger/bills.cpp") << QStringLiteral("\"UPDATE 票据 SET 金额 = ?\"") << QStringList{};
        QTest::newRow("the database layer's generic insert")
            << QStringLiteral("src/db/query.cpp") << QStringLiteral("exec(QStringLiteral(\"INSERT INTO %1 (%2) VALUES (%3)\"))") << QStringList{};
    }
    void scanner()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, source);
        QFETCH(QStringList, expected);
        QStringList found;
        for (const Write &w : guardedWrites(fileName, source))
            found << QStringLiteral("%1:%2: %3").arg(w.file).arg(w.line).arg(w.table);
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(found, expected);
    }

    void onlyTheLedgerWritesMoneyBillsNumbersPlansAndStates()
    {
        // LEDGER_PERIMETER_ROOT scans another checkout with the same rule.
        const QDir root(qEnvironmentVariable("LEDGER_PERIMETER_ROOT", QStringLiteral(CONTRACTS_SOURCE_DIR)));
        QDirIterator it(root.filePath(QStringLiteral("src")), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        QStringList stray;
        int files = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = root.relativeFilePath(path);
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            ++files;
            for (const Write &w : guardedWrites(relative, QString::fromUtf8(f.readAll())))
                stray << w.toString();
        }
        QVERIFY(files > 20);
        // Each finding on its own line: a long failure message would be cut.
        for (const QString &s : stray)
            qWarning().noquote() << "write outside src/ledger (make it a ledger command):" << s;
        QVERIFY2(stray.isEmpty(), "money, bills, numbers, plans or a contract's state written outside src/ledger");
    }
};
REGISTER_TEST(LedgerPerimeterTest);

#include "tst_ledgerperimeter.moc"
