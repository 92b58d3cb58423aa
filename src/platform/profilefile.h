#pragma once
// Profile files ("ini" files written by hand in the workstation's code page, GBK): one value read
// by section and key, as the peers' profile reader gives it.
#include <QString>

namespace platform {

// The value of key in [section] of the GBK profile file at path; empty when the file, the section
// or the key is missing. Names match with case ignored; blanks around names and values are
// dropped; a value in double quotes loses its quotes; lines starting with ";" are comments.
QString ReadIniValue(const QString &path, const QString &section, const QString &key);

} // namespace platform
