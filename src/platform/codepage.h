#pragma once
// Text in the workstation's code page of the Windows peers (GBK), through glibc iconv.
#include <QByteArray>
#include <QString>

namespace platform {

// Unicode text to GBK bytes; characters GBK lacks become "?".
QByteArray toGbk(const QString &text);
// GBK bytes to text; a byte sequence that is not GBK becomes U+FFFD.
QString fromGbk(const QByteArray &bytes);

// Bytes in a Windows code page (936 GBK, 1252 Western, ...) to text; 0 and unknown code pages
// are read as GBK, the workstations' own.
QString fromCodePage(const QByteArray &bytes, int codePage);
// Writes text as a GBK file with CR LF line ends (the lines are joined with CR LF and a final
// CR LF is added when endWithNewline). Replaces an older file completely. False on failure.
bool writeGbkLines(const QString &path, const QStringList &lines, bool endWithNewline = true);

} // namespace platform
