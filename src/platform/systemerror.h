#pragma once
// The program's words for what the system refused of a file: the error numbers a file's creation,
// writing or renaming meets, told as a user of the workstation reads them.
#include <QString>

namespace platform {

// The words for the system's error number (errno); a number without words of its own is named.
QString systemErrorText(int number);

} // namespace platform
