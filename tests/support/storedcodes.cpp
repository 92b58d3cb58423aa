/*
 * Builds QTest data rows that pair each given code with variants of it as another program might
 * store it, each marked with whether readers still take it for the code. storedCodes makes the
 * variants, and addStoredCodeRows names the rows and adds them.
 */
#include "support/storedcodes.h"

#include <QTest>

namespace testing_support {

namespace {

struct StoredCode {
    const char *how;
    QString stored;
    bool itsCode;
};

QList<StoredCode> storedCodes(const QString &code)
{
    QString otherCase;
    // Digits move to their full-width forms and letters swap case: P05 becomes p followed by a
    // full-width 0 and 5.
    for (const QChar c : code)
        otherCase += c.isDigit() ? QChar(c.unicode() - u'0' + 0xFF10) : c.isUpper() ? c.toLower() : c.toUpper();
    QList<StoredCode> codes{{"a blank after", code + QLatin1Char(' '), true},
                            {"blanks before", QStringLiteral("  ") + code, true},
                            {"a tab after", code + QLatin1Char('\t'), false},
                            {"a full-width space after", code + QChar(0x3000), false}};
    // A code with no letters or digits comes out unchanged, so that row is left out.
    if (otherCase != code)
        codes.append({"another case or width", otherCase, false});
    return codes;
}

} // namespace

void addStoredCodeRows(std::initializer_list<StoredColumn> columns)
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("itsCode");
    for (const StoredColumn &c : columns)
        for (const auto &[how, stored, itsCode] : storedCodes(QString::fromUtf8(c.code))) {
            // The row name drops an empty table, then an empty column: code D02 in table t, column
            // c gives "t.c, a blank after".
            const QString name = *c.table    ? QStringLiteral("%1.%2, %3").arg(QString::fromUtf8(c.table), QString::fromUtf8(c.column),
                                                                                 QString::fromUtf8(how))
                                 : *c.column ? QStringLiteral("%1, %2").arg(QString::fromUtf8(c.column), QString::fromUtf8(how))
                                             : QString::fromUtf8(how);
            QTest::newRow(qPrintable(name)) << QString::fromUtf8(c.table) << QString::fromUtf8(c.column) << QString::fromUtf8(c.code)
                                            << stored << itsCode;
        }
}

} // namespace testing_support
