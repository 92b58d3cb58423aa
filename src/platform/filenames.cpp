/*
 * Fits a name to the file system's byte limit: characters are cut from the end of the stem, never
 * half a character, and the extension stays whole, with bytes counted as QFile::encodeName gives
 * them.
 */
#include "platform/filenames.h"

#include <QFile>

namespace platform {

QString cutToFileNameBytes(const QString &text, qsizetype bytes)
{
    qsizetype used = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        // A surrogate pair is one character, so it is counted and cut as one.
        const qsizetype units = text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate() ? 2 : 1;
        used += QFile::encodeName(text.mid(at, units)).size();
        if (used > bytes)
            break;
        at += units;
    }
    return text.left(at);
}

QString fittedFileName(const QString &name, qsizetype bytes)
{
    if (QFile::encodeName(name).size() <= bytes)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // An "extension" that would leave the name no room is part of the name.
    const QString extension = dot > 0 && QFile::encodeName(name.mid(dot)).size() <= bytes / 2 ? name.mid(dot) : QString();
    const QString stem = name.left(name.size() - extension.size());
    return cutToFileNameBytes(stem, bytes - QFile::encodeName(extension).size()) + extension;
}

} // namespace platform
