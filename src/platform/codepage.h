#pragma once
// Text in the workstation's code page of the Windows peers (GBK), through glibc iconv.
#include "platform/wholefile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace platform {

// Unicode text to GBK bytes; characters GBK lacks become "?". Only for text known to fit: every
// writer of GBK text asks gbkRefusal (or toGbkExact) first.
QByteArray toGbk(const QString &text);
// Unicode text to GBK bytes; false, with out left empty, when the text holds a character GBK
// lacks (a character outside GBK, half of a surrogate pair).
bool toGbkExact(const QString &text, QByteArray *out);

// The first character of a text that GBK lacks: the character itself (one half of a pair when the
// text holds that half alone), its code, and where it starts in the text.
struct GbkGap {
    QString character;
    char32_t code = 0;
    qsizetype at = -1;
    bool halfOfPair = false;
};
// nullopt when GBK holds every character of the text.
std::optional<GbkGap> firstCharacterGbkLacks(const QString &text);

// A text bound for a GBK file or device and the name the user knows it by (a box's caption, a
// column of a grid line, an item).
struct GbkField {
    QString name;
    QString text;
};
// The one check of every writer of GBK text, made before anything is written or sent: for the
// first field holding a character GBK lacks, "【name】中的字符“𠮷”（U+20BB7）是GBK编码中没有的字符，"
// followed by the consequence (what was not written); empty when GBK holds every field.
QString gbkRefusal(const QList<GbkField> &fields, const QString &consequence);
// The text with every character GBK lacks written as its code ("<U+20BB7>", half of a pair alone
// as its own code): for the program's own logs, which keep every reply and reason whole rather
// than be left unwritten.
QString withGbkLackingAsCodes(const QString &text);
// GBK bytes to text; a byte sequence that is not GBK becomes U+FFFD.
QString fromGbk(const QByteArray &bytes);

// Bytes in a Windows code page (936 GBK, 1252 Western, ...) to text; 0 and unknown code pages
// are read as GBK, the workstations' own.
QString fromCodePage(const QByteArray &bytes, int codePage);
// Writes text as a GBK file with CR LF line ends (the lines are joined with CR LF and a final
// CR LF is added when endWithNewline), whole (wholefile.h): an older file is replaced only once the
// new one is written. Not written, and an older file as it was, when the text holds a character
// GBK lacks or the file cannot be written whole; the result says why.
[[nodiscard]] FileWritten writeGbkLines(const QString &path, const QStringList &lines, bool endWithNewline = true);

} // namespace platform
