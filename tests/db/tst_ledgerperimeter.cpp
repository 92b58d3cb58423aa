// The ledger's perimeter: the contract (合同信息 and its child tables), money, bills, numbers and
// plans are written by src/ledger only. The scan reads the sources of src/ as the dialect guard
// does (string literals and calls, comments skipped) and fails with file and line for every
// INSERT, UPDATE or DELETE on those tables that stands anywhere else: in one literal, in literals
// the compiler joins, in literals joined with + (QStringLiteral pieces), and a statement whose
// table is not written in it (a helper that takes the table name) counts as a write of any.
#include "sourceliterals.h"
#include "support/testmain.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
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
        // the contract and its children: parties, subject lines, attachments, its route and the
        // requests of its approval, its performance plan with its files, the record that it was in
        // force
        QStringLiteral("合同信息"), QStringLiteral("合同相关方设置"), QStringLiteral("合同标的表"), QStringLiteral("合同信息附件"),
        QStringLiteral("合同实际流转路径设置"), QStringLiteral("合同流转信息表"), QStringLiteral("合同履行计划表"),
        QStringLiteral("合同履行情况附件"), QStringLiteral("合同生效记录"),
    };
    return tables;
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

// Only the ledger writes these tables; the database layer's generic statements take their table
// from the caller.
bool isLedger(const QString &file) { return file.startsWith(QLatin1String("src/ledger/")); }
bool isDatabaseLayer(const QString &file) { return file.startsWith(QLatin1String("src/db/")); }

// A value taken from elsewhere where a statement's text goes on (`"UPDATE " + table`).
const QChar Elsewhere(0x01);

// The texts the program builds its statements from: the string literals, each joined with the
// literals that follow it through `+` (QStringLiteral("...") + QStringLiteral("...") or "..." +
// "..."); a literal followed by `+` and anything else ends in Elsewhere.
QList<source_scan::Literal> joinedTexts(const QString &src)
{
    static const QRegularExpression joins(
        QStringLiteral("^\\s*\\)?\\s*\\+\\s*(?:(?:QStringLiteral|QLatin1String|QLatin1StringView|QString::fromUtf8|QString)\\s*\\(\\s*)?(?:u8|u|L)?$"));
    static const QRegularExpression goesOn(QStringLiteral("^\\s*\\)?\\s*\\+"));
    const QString code = source_scan::withoutComments(src);
    const QList<source_scan::Literal> literals = source_scan::stringLiterals(src);
    QList<source_scan::Literal> out;
    for (qsizetype i = 0; i < literals.size(); ++i) {
        const source_scan::Literal &l = literals[i];
        const bool joined = !out.isEmpty() && i > 0
                            && joins.match(QStringView(code).mid(literals[i - 1].end, l.begin - literals[i - 1].end)).hasMatch();
        if (joined) {
            source_scan::Literal &last = out.last();
            const int endLine = source_scan::lineAt(src, literals[i - 1].end);
            last.text += QString(qMax(0, l.line - endLine), u'\n') + l.text;
            last.end = l.end;
        } else {
            out.append(l);
        }
        const bool nextJoins = i + 1 < literals.size()
                               && joins.match(QStringView(code).mid(l.end, literals[i + 1].begin - l.end)).hasMatch();
        if (!nextJoins && goesOn.match(QStringView(code).mid(l.end, 200)).hasMatch())
            out.last().text += Elsewhere;
    }
    return out;
}

// The guarded writes of one source: statements in its string literals, and rows added through
// db::insertRow / db::insertPlain.
QList<Write> guardedWrites(const QString &file, const QString &src)
{
    QList<Write> out;
    if (isLedger(file))
        return out;
    static const QRegularExpression statement(
        QStringLiteral("(?<![\\p{L}\\p{N}_])(INSERT\\s+INTO|UPDATE|DELETE(?:\\s+FROM)?)(?:\\s+([\\[\\]\\p{L}\\p{N}_.%]+)|\\s*(\\x01))"),
        QRegularExpression::CaseInsensitiveOption);
    for (const source_scan::Literal &l : joinedTexts(src)) {
        for (QRegularExpressionMatchIterator it = statement.globalMatch(l.text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString table = tableName(m.captured(2));
            const int line = l.line + int(QStringView(l.text).left(m.capturedStart()).count(u'\n'));
            // The table comes from elsewhere: "UPDATE " + table, "DELETE FROM %1".
            const bool elsewhere = !m.captured(3).isEmpty() || table.startsWith(QLatin1Char('%'))
                                   || table.compare(QLatin1String("FROM"), Qt::CaseInsensitive) == 0
                                   || table.compare(QLatin1String("INTO"), Qt::CaseInsensitive) == 0;
            if (elsewhere && !isDatabaseLayer(file))
                out.append({file, line, QStringLiteral("?"), QString(l.text).replace(Elsewhere, QStringLiteral("<…>"))});
            else if (!elsewhere && ledgerTables().contains(table))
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
        if (ledgerTables().contains(table))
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
                                                    << QStringList{QStringLiteral("src/receipts/x.cpp:1: 合同信息")};
        QTest::newRow("a contract deleted") << f << QStringLiteral("\"DELETE FROM 合同信息 WHERE ID = ?\"")
                                            << QStringList{QStringLiteral("src/receipts/x.cpp:1: 合同信息")};
        QTest::newRow("a contract inserted with its state")
            << f << QStringLiteral("\"INSERT INTO 合同信息 (合同编号, 合同状态) VALUES (?, ?)\"") << QStringList{QStringLiteral("src/receipts/x.cpp:1: 合同信息")};
        QTest::newRow("a contract row added naming its state")
            << f << QStringLiteral("db::insertRow(QStringLiteral(\"合同信息\"), {QStringLiteral(\"合同编号\"), QStringLiteral(\"合同状态\")}, v);")
            << QStringList{QStringLiteral("src/receipts/x.cpp:1: 合同信息")};
        QTest::newRow("a contract row added with its fields") << f << QStringLiteral("db::insertRow(QStringLiteral(\"合同信息\"), c + cols, v);")
                                                              << QStringList{QStringLiteral("src/receipts/x.cpp:1: 合同信息")};
        QTest::newRow("a child row added") << f << QStringLiteral("db::insertPlain(QStringLiteral(\"合同流转信息表\"), c, v);")
                                           << QStringList{QStringLiteral("src/receipts/x.cpp:1: 合同流转信息表")};
        QTest::newRow("QStringLiteral pieces joined with +")
            << f << QStringLiteral("db::execute(QStringLiteral(\"UPDATE \")\n  + QStringLiteral(\"合同实际流转路径设置 SET 环节序号 = ?\"), p);")
            << QStringList{QStringLiteral("src/receipts/x.cpp:1: 合同实际流转路径设置")};
        QTest::newRow("plain literals joined with +") << f << QStringLiteral("q(\"DELETE FROM \" + \"合同标的表 WHERE ID = ?\");")
                                                      << QStringList{QStringLiteral("src/receipts/x.cpp:1: 合同标的表")};
        QTest::newRow("a joined statement goes on after its table")
            << f << QStringLiteral("q(QStringLiteral(\"UPDATE 合同履行计划表 SET \") + sets + QStringLiteral(\" WHERE ID = ?\"));")
            << QStringList{QStringLiteral("src/receipts/x.cpp:1: 合同履行计划表")};
        QTest::newRow("a helper that takes the table")
            << f << QStringLiteral("void wipe(const QString &table)\n{\n    db::execute(QStringLiteral(\"DELETE FROM \") + table + QStringLiteral(\" WHERE 合同编号 = ?\"), {n});\n}")
            << QStringList{QStringLiteral("src/receipts/x.cpp:3: ?")};
        QTest::newRow("a table as an argument") << f << QStringLiteral("q(\"INSERT INTO \" + t);\nq(QStringLiteral(\"UPDATE %1 SET a = 1\").arg(t));")
                                                << QStringList{QStringLiteral("src/receipts/x.cpp:1: ?"), QStringLiteral("src/receipts/x.cpp:2: ?")};
        QTest::newRow("a piece after a value is no statement")
            << f << QStringLiteral("q(QStringLiteral(\"SELECT a FROM b WHERE \") + cond + QStringLiteral(\" ORDER BY a\"));") << QStringList{};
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

    void onlyTheLedgerWritesTheContractMoneyBillsNumbersAndPlans()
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
        QVERIFY2(stray.isEmpty(), "the contract, its children, money, bills, numbers or plans written outside src/ledger");
    }
};
REGISTER_TEST(LedgerPerimeterTest);

#include "tst_ledgerperimeter.moc"
