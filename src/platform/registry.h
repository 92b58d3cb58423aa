#pragma once
// The machine-wide registry as the program reads it. This platform has none: the values are
// answered from the program's settings store, so a value is present only when it was set there.
//
// Mapping: the root key's name is the section, the key path with the value name appended is the
// key, both as written (case counts):
//   HKEY_LOCAL_MACHINE, "SOFTWARE\Microsoft\Shared Tools\MSINFO", value "PATH"
//   -> section "HKEY_LOCAL_MACHINE", key "SOFTWARE\Microsoft\Shared Tools\MSINFO\PATH"
// Backslash and slash both separate the parts of the key. The store is only read here.
#include "platform/wholefile.h"

#include <QString>

namespace platform {

enum class RegistryRoot { LocalMachine };

QString registryRootName(RegistryRoot root);

// Reads a text value. True with the text when it is present (an empty text included), false with
// the empty text otherwise. A single NUL at the end of the stored text is dropped.
bool GetKeyValue(RegistryRoot root, const QString &keyName, const QString &valueName, QString &value);

// Stores a text value under the mapping above (test set-ups and installers).
[[nodiscard]] FileWritten setRegistryValue(RegistryRoot root, const QString &keyName, const QString &valueName, const QString &value);

} // namespace platform
