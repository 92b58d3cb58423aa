/*
 * Converts between Qt text and GBK bytes with glibc iconv, one character at a time, so that a
 * character GBK lacks can be replaced, located or refused without losing the rest.
 * firstCharacterGbkLacks is the shared check behind toGbkExact, gbkRefusal, withGbkLackingAsCodes
 * and writeGbkLines; fromCodePage reads other Windows code pages through iconv's CP names and
 * falls back to GBK.
 */
#include "platform/codepage.h"

#include <QStringList>
#include <cstring>
#include <iconv.h>

namespace platform {

namespace {

// Owns one iconv descriptor; ok is false when iconv_open could not open the pair, and each
// function below holds a static one for the life of the process.
class Iconv {
public:
    Iconv(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Iconv() { if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd); }
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    // Converts one unit; false when it is not representable or malformed.
    bool convert(const char *in, size_t inLen, QByteArray &out) const
    {
        char buffer[16];
        char *src = const_cast<char *>(in);
        char *dst = buffer;
        size_t left = sizeof buffer;
        // Null arguments reset the conversion state, so each unit starts fresh.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        // Input left unconsumed, as with a truncated sequence, counts as a failure.
        if (iconv(m_cd, &src, &inLen, &dst, &left) == static_cast<size_t>(-1) || inLen != 0)
            return false;
        out.append(buffer, int(sizeof buffer - left));
        return true;
    }
private:
    iconv_t m_cd;
};

} // namespace

QByteArray toGbk(const QString &text)
{
    static const Iconv cv("GBK", "UTF-8");
    QByteArray out;
    for (int i = 0; i < text.size(); ++i) {
        // A high surrogate with a following unit is converted together with it as one character.
        int len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray unit = text.mid(i, len).toUtf8();
        if (!cv.ok() || !cv.convert(unit.constData(), size_t(unit.size()), out))
            out.append('?');
        i += len - 1;
    }
    return out;
}

std::optional<GbkGap> firstCharacterGbkLacks(const QString &text)
{
    static const Iconv cv("GBK", "UTF-8");
    QByteArray scratch;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // ASCII is always in GBK and is skipped without calling iconv.
        if (c.unicode() < 0x80)
            continue;
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        // A lone half of a pair has no UTF-8 form to try, so it is reported by its own code.
        if (!pair && c.isSurrogate())
            return GbkGap{QString(c), c.unicode(), i, true};
        const QString unit = text.mid(i, pair ? 2 : 1);
        const QByteArray utf8 = unit.toUtf8();
        scratch.clear();
        if (!cv.ok() || !cv.convert(utf8.constData(), size_t(utf8.size()), scratch))
            return GbkGap{unit, unit.toUcs4().value(0), i, false};
        i += pair ? 1 : 0;
    }
    return std::nullopt;
}

QString withGbkLackingAsCodes(const QString &text)
{
    QString out;
    qsizetype from = 0;
    // Each search runs on the rest of the text, so gap->at is relative to from; example: "a𠮷b"
    // gives "a<U+20BB7>", from becomes 3, and "b" is appended.
    while (const std::optional<GbkGap> gap = firstCharacterGbkLacks(text.mid(from))) {
        out += text.mid(from, gap->at);
        out += QStringLiteral("<U+") + QString::number(uint(gap->code), 16).toUpper().rightJustified(4, QLatin1Char('0'))
               + QLatin1Char('>');
        from += gap->at + gap->character.size();
    }
    return out + text.mid(from);
}

bool toGbkExact(const QString &text, QByteArray *out)
{
    out->clear();
    if (firstCharacterGbkLacks(text))
        return false;
    *out = toGbk(text);
    return true;
}

QString gbkRefusal(const QList<GbkField> &fields, const QString &consequence)
{
    for (const GbkField &f : fields) {
        const std::optional<GbkGap> gap = firstCharacterGbkLacks(f.text);
        if (!gap)
            continue;
        const QString code =
            QStringLiteral("U+") + QString::number(uint(gap->code), 16).toUpper().rightJustified(4, QLatin1Char('0'));
        const QString which = gap->halfOfPair ? QStringLiteral("半个字符（%1）").arg(code)
                                              : QStringLiteral("字符“%1”（%2）").arg(gap->character, code);
        return QStringLiteral("【") + f.name + QStringLiteral("】中的") + which + QStringLiteral("是GBK编码中没有的字符，")
               + consequence;
    }
    return {};
}

QString fromGbk(const QByteArray &bytes)
{
    static const Iconv cv("UTF-8", "GBK");
    QByteArray utf8;
    int i = 0;
    while (i < bytes.size()) {
        const unsigned char b = static_cast<unsigned char>(bytes.at(i));
        if (b < 0x80) {
            utf8.append(char(b));
            ++i;
            continue;
        }
        // A lead byte is tried with the byte after it as one two-byte character.
        if (i + 1 < bytes.size() && cv.ok() && cv.convert(bytes.constData() + i, 2, utf8)) {
            i += 2;
            continue;
        }
        // Otherwise the byte alone becomes U+FFFD in UTF-8 and the next byte is tried anew.
        utf8.append("\xEF\xBF\xBD");
        ++i;
    }
    return QString::fromUtf8(utf8);
}

FileWritten writeGbkLines(const QString &path, const QStringList &lines, bool endWithNewline)
{
    QByteArray data;
    if (!toGbkExact(lines.join(QStringLiteral("\r\n")), &data))
        return FileWritten::refused(QStringLiteral("内容中有GBK编码中没有的字符"));
    if (endWithNewline)
        data.append("\r\n");
    return writeFileWhole(path, data);
}

QString fromCodePage(const QByteArray &bytes, int codePage)
{
    if (codePage == 0 || codePage == 936 || bytes.isEmpty())
        return fromGbk(bytes);
    const QByteArray name = "CP" + QByteArray::number(codePage);
    iconv_t cd = iconv_open("UTF-8", name.constData());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return fromGbk(bytes);
    // Each character takes at least one input byte and at most four UTF-8 bytes, and a replacement
    // takes three, so four bytes per input byte plus slack is enough.
    QByteArray out(bytes.size() * 4 + 16, Qt::Uninitialized);
    char *src = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char *dst = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        // On any error the offending byte is replaced and skipped and conversion resumes; success
        // ends the loop.
        if (iconv(cd, &src, &inLeft, &dst, &outLeft) != static_cast<size_t>(-1))
            break;
        if (outLeft < 3)
            break;
        // A byte the code page does not know becomes U+FFFD.
        memcpy(dst, "\xEF\xBF\xBD", 3);
        dst += 3;
        outLeft -= 3;
        ++src;
        --inLeft;
    }
    iconv_close(cd);
    // Keeps only the bytes written.
    out.truncate(int(out.size() - outLeft));
    return QString::fromUtf8(out);
}

} // namespace platform
