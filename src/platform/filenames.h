#pragma once
// What a file name may take: a name is stored by the file system in bytes (UTF-8 here), 255 at the
// most, whatever number of characters that is.
#include <QString>

namespace platform {

// The most bytes a name the program makes may take: 255, less the room of the temporary name
// (".XXXXXX" added) a file is written under first where the file system offers no nameless
// temporary file.
inline constexpr qsizetype FileNameBytes = 248;

// The text cut at whole characters to at most `bytes` bytes as a file name stores it.
QString cutToFileNameBytes(const QString &text, qsizetype bytes);
// The name cut at whole characters so that it takes at most `bytes` bytes as the file system
// stores it, keeping its extension (the part from its last "."); a name that fits is returned as
// it is.
QString fittedFileName(const QString &name, qsizetype bytes = FileNameBytes);

} // namespace platform
