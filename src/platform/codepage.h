#pragma once
// Text in the workstation's code page of the Windows peers (GBK), through glibc iconv.
#include <QByteArray>
#include <QString>

namespace platform {

// Unicode text to GBK bytes; characters GBK lacks become "?".
QByteArray toGbk(const QString &text);
// GBK bytes to text; a byte sequence that is not GBK becomes U+FFFD.
QString fromGbk(const QByteArray &bytes);

// Writes text as a GBK file with CR LF line ends (the lines are joined with CR LF and a final
// CR LF is added when endWithNewline). Replaces an older file completely. False on failure.
bool writeGbkLines(const QString &path, const QStringList &lines, bool endWithNewline = true);

} // namespace platform
