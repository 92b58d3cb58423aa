// One statement text serves SQLite and SQL Server: outside src/db/dialect.* no SQL text of the
// program uses a construct that only one of the two databases knows. The scan reads the string
// literals of the C++ sources (comments are skipped) and the .sql files, and reports file and line.
#include "sourceliterals.h"
#include "db/schema.h"
#include "support/testmain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using source_scan::Literal;
using source_scan::stringLiterals;

namespace {

// The statement text of a .sql file: -- comments and quoted values blanked, lines kept.
QString sqlWithoutCommentsAndValues(const QString &src)
{
    // Builds the copy one character at a time, so every kept or blanked character stays at its
    // offset and each newline survives; line numbers counted in the result match the file's.
    QString out;
    bool inValue = false;
    for (qsizetype i = 0; i < src.size(); ++i) {
        const QChar c = src.at(i);
        // A -- outside a quoted value drops the rest of its line: the inner loop stops on the
        // newline, the for loop's ++i steps past it, and the appended newline takes its place.
        if (!inValue && c == u'-' && i + 1 < src.size() && src.at(i + 1) == u'-') {
            while (i < src.size() && src.at(i) != u'\n')
                ++i;
            out += u'\n';
            continue;
        }
        // The toggle comes before the output, so an opening quote is blanked with its value while
        // the closing quote is kept; an escaped '' closes and reopens the value, so the rest of it
        // stays blanked too.
        if (c == u'\'')
            inValue = !inValue;
        // Blanking values means text such as 'a || b', or a ';' inside a value, can neither raise
        // a finding nor end a statement.
        out += (inValue && c != u'\n') ? QChar(u' ') : c;
    }
    return out;
}

// Words that make a text SQL.
bool looksLikeSql(const QString &text)
{
    // There is no case option, so only upper-case keywords make a text SQL; a message that holds
    // || but no such keyword is not judged as a statement.
    static const QRegularExpression sql(QStringLiteral(
        "\\b(SELECT|INSERT|UPDATE|DELETE|FROM|WHERE|JOIN|VALUES|SET|ORDER BY|GROUP BY|HAVING|UNION|LIMIT|TOP|CASE WHEN)\\b"));
    return sql.match(text).hasMatch();
}

// One construct that only one of the two databases knows; name is the label a finding prints.
struct Construct {
    const char *name;
    QRegularExpression pattern;
    bool evenOutsideSql; // so distinctive that any literal with it counts
};

const QList<Construct> &constructs()
{
    using O = QRegularExpression;
    // Patterns need the call's parenthesis or a following value, so a bare word such as LIMIT, or
    // a name such as updatedate, does not count; TOP counts only right after SELECT or SELECT
    // DISTINCT.
    static const QList<Construct> list{
        {"LIMIT", O(QStringLiteral("\\bLIMIT\\s+(\\d|\\?|%)"), O::CaseInsensitiveOption), false},
        {"||", O(QStringLiteral("\\|\\|")), false},
        {"date()", O(QStringLiteral("\\bdate\\s*\\("), O::CaseInsensitiveOption), false},
        {"datetime()", O(QStringLiteral("\\bdatetime\\s*\\("), O::CaseInsensitiveOption), true},
        {"strftime", O(QStringLiteral("\\bstrftime\\s*\\("), O::CaseInsensitiveOption), true},
        {"IFNULL", O(QStringLiteral("\\bIFNULL\\s*\\("), O::CaseInsensitiveOption), true},
        {"GETDATE", O(QStringLiteral("\\bGETDATE\\s*\\("), O::CaseInsensitiveOption), true},
        {"TOP", O(QStringLiteral("\\bSELECT\\s+(DISTINCT\\s+)?TOP\\b"), O::CaseInsensitiveOption), false},
        {"LEN", O(QStringLiteral("\\bLEN\\s*\\("), O::CaseInsensitiveOption), false},
        {"ISNULL", O(QStringLiteral("\\bISNULL\\s*\\("), O::CaseInsensitiveOption), false},
        {"CONVERT", O(QStringLiteral("\\bCONVERT\\s*\\("), O::CaseInsensitiveOption), false},
        {"INSERT OR", O(QStringLiteral("\\bINSERT\\s+OR\\b"), O::CaseInsensitiveOption), false},
        {"last_insert_rowid", O(QStringLiteral("\\blast_insert_rowid\\b"), O::CaseInsensitiveOption), true},
    };
    return list;
}

// "file:line: construct in «text»" for every one-database construct of the source.
QStringList findings(const QString &fileName, const QString &src)
{
    QStringList out;
    // Judges one text that begins at line: each construct is reported at most once per text, at
    // its first match, and constructs marked evenOutsideSql are tried even when the text has no
    // SQL keyword.
    auto check = [&](int line, const QString &text) {
        const bool sql = looksLikeSql(text);
        for (const Construct &c : constructs()) {
            if (!sql && !c.evenOutsideSql)
                continue;
            const QRegularExpressionMatch m = c.pattern.match(text);
            // The reported line is the text's first line plus the newlines before the match; the
            // quoted text is whitespace-collapsed and cut to 120 characters.
            if (m.hasMatch())
                out << QStringLiteral("%1:%2: %3 in \"%4\"")
                           .arg(fileName)
                           .arg(line + int(text.left(m.capturedStart()).count(u'\n')))
                           .arg(QLatin1String(c.name), text.simplified().left(120));
        }
    };
    // A .sql file is blanked first, then cut into statements, so a construct is judged with the
    // keywords of its whole statement even when they stand on other lines.
    if (fileName.endsWith(QLatin1String(".sql"))) {
        const QStringList lines = sqlWithoutCommentsAndValues(src).split(u'\n');
        // .sql statements span lines: judge each statement, report the construct's line.
        QString statement;
        int start = 1;
        for (int i = 0; i < lines.size(); ++i) {
            // start is the line of the statement's first line, which may be a blank line left by a
            // comment before it.
            if (statement.isEmpty())
                start = i + 1;
            statement += lines[i] + u'\n';
            // A line ends a statement when its blanked text holds a ';', or when it is the file's
            // last line, so a trailing statement without ';' is still judged.
            if (lines[i].contains(u';') || i + 1 == lines.size()) {
                check(start, statement);
                statement.clear();
            }
        }
        return out;
    }
    // C++ sources are judged one string literal at a time, each with the line it begins on;
    // comments never reach check.
    for (const Literal &l : stringLiterals(src))
        check(l.line, l.text);
    return out;
}

// The names of the flags (bit columns) of the schema that no table uses for anything else.
QSet<QString> flagNames()
{
    // A name counts as a flag only if every column of that name, in any table, has type bit; a
    // name that is bit in one table and anything else in another drops out in the set difference.
    QSet<QString> bits, others;
    for (const db::SchemaTable &t : db::Schema::tables())
        for (const db::SchemaColumn &c : t.columns)
            (c.type == QLatin1String("bit") ? bits : others).insert(c.name);
    return bits - others;
}

// "file:line: flag in «text»" for every statement that reads a flag as set only where it holds 1
// ("= 1", "<> 1", "COALESCE(flag, 0) = 1"): another program's true of -1 would be unset to it,
// where the code reads a flag as set wherever it is not 0 (db/storedfact.h).
QStringList flagFindings(const QString &fileName, const QString &src, const QSet<QString> &flags)
{
    // Without the Unicode option \w is ASCII-only, so the range 4E00–9FFF is added for Chinese
    // column names. In order: no name character before the match, an optional COALESCE(, an
    // optional qualifier such as t. or %1., the column as group 1, an optional , 0), then =, <> or
    // != and 1 or -1 with no word character or dot after it, so = 10 and = 1.5 don't count.
    // Example: COALESCE(t.流转通过, 0) = 1 captures 流转通过.
    static const QRegularExpression compared(QStringLiteral(
        "(?<![\\w\\x{4e00}-\\x{9fff}])(?:COALESCE\\(\\s*)?(?:[\\w\\x{4e00}-\\x{9fff}%]+\\.)?([\\w\\x{4e00}-\\x{9fff}]+)"
        "(?:\\s*,\\s*0\\s*\\))?\\s*(?:=|<>|!=)\\s*-?1(?![\\w.])"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (const Literal &l : stringLiterals(src)) {
        if (!looksLikeSql(l.text))
            continue;
        // Every comparison in the literal is tried, so one statement can yield several findings.
        for (auto it = compared.globalMatch(l.text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString before = l.text.left(m.capturedStart());
            // A SET writes the flag; it reads nothing.
            static const QRegularExpression inSet(QStringLiteral("\\bSET\\b(?:(?!\\bWHERE\\b)[^;])*$"),
                                                  QRegularExpression::CaseInsensitiveOption);
            // inSet matches when the text before the comparison has a SET with no WHERE or ';'
            // after it, so the comparison is an assignment. Example: in UPDATE t SET 余额 = ? WHERE
            // 补充 = 1 a WHERE follows the SET, so 补充 = 1 is reported; in UPDATE t SET 印花税结算 = 1 it
            // is skipped.
            if (flags.contains(m.captured(1)) && !inSet.match(before).hasMatch())
                out << QStringLiteral("%1:%2: %3 in \"%4\"")
                           .arg(fileName)
                           .arg(l.line + int(before.count(u'\n')))
                           .arg(m.captured(1), l.text.simplified().left(120));
        }
    }
    return out;
}

} // namespace

// Qt data-driven tests: each *_data slot fills rows that its namesake slot reads with QFETCH; the
// other two slots scan the real source tree.
class DialectGuardTest : public QObject {
    Q_OBJECT
private slots:
    // The scanner itself: what it must catch, and what must not trip it.
    void scanner_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("expected");
        const QString f = QStringLiteral("x.cpp");
        // Expected line is 2: a finding carries the line of the construct, not the line where the
        // statement starts.
        QTest::newRow("LIMIT in a statement") << f << QStringLiteral("q(QStringLiteral(\"SELECT a FROM t\"\n \" LIMIT 1\"));")
                                              << QStringList{QStringLiteral("x.cpp:2: LIMIT")};
        QTest::newRow("concatenation") << f << QStringLiteral("\"SELECT a || b FROM t\"") << QStringList{QStringLiteral("x.cpp:1: ||")};
        QTest::newRow("date()") << f << QStringLiteral("\"UPDATE t SET d = date('now')\"") << QStringList{QStringLiteral("x.cpp:1: date()")};
        // No SQL keyword here, yet GETDATE is reported because its construct is marked
        // evenOutsideSql.
        QTest::newRow("GETDATE outside SQL words") << f << QStringLiteral("\" GETDATE() \"") << QStringList{QStringLiteral("x.cpp:1: GETDATE")};
        QTest::newRow("TOP") << f << QStringLiteral("\"SELECT TOP 1 a FROM t\"") << QStringList{QStringLiteral("x.cpp:1: TOP")};
        QTest::newRow("INSERT OR") << f << QStringLiteral("\"INSERT OR IGNORE INTO t VALUES (?)\"") << QStringList{QStringLiteral("x.cpp:1: INSERT OR")};
        QTest::newRow("ISNULL and LEN") << f << QStringLiteral("\"SELECT ISNULL(a, 0) FROM t WHERE LEN(b) > 1\"")
                                        << QStringList{QStringLiteral("x.cpp:1: LEN"), QStringLiteral("x.cpp:1: ISNULL")};
        QTest::newRow("raw string") << f << QStringLiteral("R\"(SELECT IFNULL(a, 0) FROM t)\"") << QStringList{QStringLiteral("x.cpp:1: IFNULL")};
        QTest::newRow("a comment is no SQL") << f << QStringLiteral("// SELECT a FROM t LIMIT 1\n/* a || b, date('now') */ int x;")
                                             << QStringList{};
        // Holds || but no upper-case SQL keyword, so the || construct is never tried.
        QTest::newRow("a message is no SQL") << f << QStringLiteral("\"合同编号不能超过100个字符 || 请检查\"") << QStringList{};
        QTest::newRow("IS NULL is portable") << f << QStringLiteral("\"SELECT a FROM t WHERE b IS NULL AND COALESCE(c, 0) = 0\"")
                                             << QStringList{};
        // \bdate needs a word boundary before it, which updatedate lacks.
        QTest::newRow("names that end in date") << f << QStringLiteral("\"UPDATE t SET updatedate = ? WHERE x = ?\"") << QStringList{};
        QTest::newRow("a quote in a char literal") << f << QStringLiteral("c == '\"'; \"SELECT a FROM t\"") << QStringList{};
        QTest::newRow("sql file, comments and values")
            << QStringLiteral("d.sql") << QStringLiteral("-- date('now') LIMIT 1\nINSERT INTO t (a) VALUES ('a || b');\nSELECT a\nFROM t LIMIT 3;")
            << QStringList{QStringLiteral("d.sql:4: LIMIT")};
    }
    void scanner()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, source);
        QFETCH(QStringList, expected);
        QStringList found;
        for (const QString &hit : findings(fileName, source))
            found << hit.section(QStringLiteral(" in \""), 0, 0);
        // Both sides are sorted because findings lists by construct order, not by position in the
        // source.
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(found, expected);
    }

    void sourcesUseNoConstructOfOneDatabase()
    {
        // DIALECT_GUARD_ROOT scans another checkout (a branch about to be merged) with the same rule.
        const QDir root(qEnvironmentVariable("DIALECT_GUARD_ROOT", QStringLiteral(CONTRACTS_SOURCE_DIR)));
        // Only src/ is scanned, recursively, taking C++ sources and headers plus .sql files.
        QDirIterator it(root.filePath(QStringLiteral("src")), {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.sql")},
                        QDir::Files, QDirIterator::Subdirectories);
        QStringList all;
        int files = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = root.relativeFilePath(path);
            // The prefix src/db/dialect. exempts every dialect file whatever its extension; these
            // are the only files the rule exempts.
            if (relative.startsWith(QLatin1String("src/db/dialect.")))
                continue;
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            all << findings(relative, QString::fromUtf8(f.readAll()));
            ++files;
        }
        // A wrong or empty root would otherwise pass with no findings; more than 20 files shows a
        // real tree was read.
        QVERIFY(files > 20);
        // All findings are gathered first, so one failure lists every offending line.
        QVERIFY2(all.isEmpty(), qPrintable(QStringLiteral("SQL of one database only (use db::Dialect):\n") + all.join(u'\n')));
    }

    // The flag scanner: a comparison with 1 is caught, one with 0 and a write are not.
    void flagScanner_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("expected");
        // These rows rely on the real schema: flagNames() must hold each expected name as a bit
        // column.
        QTest::newRow("= 1") << QStringLiteral("\"SELECT a FROM t WHERE t.补充 = 1\"") << QStringList{QStringLiteral("x.cpp:1: 补充")};
        QTest::newRow("an alias of the statement's") << QStringLiteral("\"SELECT a FROM t WHERE %1.收付款计划合并 = 1\"")
                                                    << QStringList{QStringLiteral("x.cpp:1: 收付款计划合并")};
        QTest::newRow("COALESCE") << QStringLiteral("\"SELECT a FROM t WHERE COALESCE(t.流转通过, 0) = 1\"")
                                  << QStringList{QStringLiteral("x.cpp:1: 流转通过")};
        QTest::newRow("in a CASE") << QStringLiteral("\"SELECT CASE WHEN 公用 <> 1 THEN 1 END FROM t\"") << QStringList{QStringLiteral("x.cpp:1: 公用")};
        // Comparisons with 0 never match, since the pattern needs 1 after the operator.
        QTest::newRow("set where not 0") << QStringLiteral("\"SELECT a FROM t WHERE 补充 <> 0 AND 作废 = 0\"") << QStringList{};
        QTest::newRow("a write") << QStringLiteral("\"UPDATE t SET 印花税结算 = 1, 印花税申报日期 = ? WHERE ID = ?\"") << QStringList{};
        QTest::newRow("read in a write's condition") << QStringLiteral("\"UPDATE t SET 余额 = ? WHERE 补充 = 1\"")
                                                     << QStringList{QStringLiteral("x.cpp:1: 补充")};
        // 流水号 is compared with 1 but is not a flag of the schema, so nothing is reported.
        QTest::newRow("no flag") << QStringLiteral("\"SELECT a FROM t WHERE 流水号 = 1\"") << QStringList{};
    }
    void flagScanner()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, expected);
        QStringList found;
        for (const QString &hit : flagFindings(QStringLiteral("x.cpp"), source, flagNames()))
            found << hit.section(QStringLiteral(" in \""), 0, 0);
        // No sorting here: each row expects at most one finding.
        QCOMPARE(found, expected);
    }

    // Every statement reads a flag as the code does: set wherever it holds a value other than 0.
    void statementsReadAFlagAsSetWhereverItIsNotZero()
    {
        const QDir root(qEnvironmentVariable("DIALECT_GUARD_ROOT", QStringLiteral(CONTRACTS_SOURCE_DIR)));
        const QSet<QString> flags = flagNames();
        // Keeps a schema change that drops these names from the flags from letting the scan pass
        // without checking them.
        QVERIFY(flags.contains(QStringLiteral("补充")) && flags.contains(QStringLiteral("收付款计划合并")));
        // Only .cpp and .h files are read here; .sql files are not scanned for flag reads.
        QDirIterator it(root.filePath(QStringLiteral("src")), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        QStringList all;
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            all << flagFindings(root.relativeFilePath(path), QString::fromUtf8(f.readAll()), flags);
        }
        QVERIFY2(all.isEmpty(), qPrintable(QStringLiteral("a flag read as set only where it holds 1 (read \"<> 0\"):\n") + all.join(u'\n')));
    }
};
REGISTER_TEST(DialectGuardTest);

#include "tst_dialectguard.moc"
