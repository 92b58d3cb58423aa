#pragma once
// The program's words for what the system refused of a file: the error numbers a file's creation,
// reading, writing or renaming meets, told as a user of the workstation reads them, never in the
// system's English.
#include <QString>

namespace platform {

// What the program was doing with the file: ENOENT is a file gone when reading it, a folder that
// does not exist when writing one.
enum class FileUse { Read, Write };

// The words for the system's error number (errno); a number without words of its own is named.
QString systemErrorText(int number, FileUse use = FileUse::Write);
// The words for a file's error as Qt gives it (QFileDevice::errorString(): the system's text for its
// error number): the words of the number it stands for; a text of no number stays as it is.
QString fileErrorText(const QString &systemText, FileUse use);
// The error number a file's error as Qt gives it stands for; 0 for a text of no number.
int systemErrorNumber(const QString &systemText);

} // namespace platform
