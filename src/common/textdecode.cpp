/*
 * Decodes web-service replies: GBK bytes to text, one character per ASCII byte or byte pair, and
 * Base64 text to bytes by lax grouping that never fails.
 */
#include "common/textdecode.h"

#include "platform/codepage.h"

namespace common {

QString BytesToText(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        if (b < 0x80) {
            text.append(QChar(b));
            continue;
        }
        if (i + 1 >= bytes.size())
            throw TextDecodeError(QStringLiteral("文本末尾的双字节字符不完整：首字节 0x%1 缺少第二个字节")
                                      .arg(QString::number(b, 16).toUpper())
                                      .toStdString());
        const QString pair = platform::fromGbk(bytes.mid(i, 2));
        // A pair that the code page does not turn into exactly one character becomes U+FFFD, so
        // each pair yields one character.
        text.append(pair.size() == 1 ? pair : QString(QChar::ReplacementCharacter));
        ++i;
    }
    return text;
}

QByteArray Base64Decode(const QString &text)
{
    static const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    const qsizetype length = equals < 0 ? text.size() : equals;
    // For example, "QUJD" (L 4) gives 3 bytes, and "QUI=" (L 3) gives 9/4, which is 2 bytes.
    const qsizetype size = 3 * length / 4;
    QByteArray out(size, '\0');
    auto value = [&](qsizetype pos) -> quint32 {
        if (pos >= text.size())
            return 0;
        const qsizetype v = alphabet.indexOf(text.at(pos));
        // Any character outside the alphabet reads as 63 instead of failing the decode.
        return v < 0 ? 63 : quint32(v);
    };
    for (qsizetype start = 0, g = 0; start < length; start += 4, ++g) {
        const quint32 v = value(start) << 18 | value(start + 1) << 12 | value(start + 2) << 6 | value(start + 3);
        const unsigned char bytes[3] = {uchar(v >> 16), uchar(v >> 8), uchar(v)};
        // The last group may run past the size, for example with L 3; its extra bytes are dropped.
        for (int k = 0; k < 3; ++k)
            if (3 * g + k < size)
                out[3 * g + k] = char(bytes[k]);
    }
    return out;
}

} // namespace common
