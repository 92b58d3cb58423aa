#include "support/storedcodes.h"

namespace testing_support {

QList<StoredCode> storedCodes(const QString &code)
{
    QString otherCase;
    for (const QChar c : code)
        otherCase += c.isDigit() ? QChar(c.unicode() - u'0' + 0xFF10) : c.isUpper() ? c.toLower() : c.toUpper();
    return {{"a blank after", code + QLatin1Char(' '), true},
            {"blanks before", QStringLiteral("  ") + code, true},
            {"a tab after", code + QLatin1Char('\t'), false},
            {"a full-width space after", code + QChar(0x3000), false},
            {"another case or width", otherCase, false}};
}

} // namespace testing_support
