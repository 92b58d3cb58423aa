#pragma once
// Per-user program settings, application "Orvane2011", grouped in sections with one text value
// per key (the registry on Windows, an INI file elsewhere: each value is the text written after
// "key=", commas, backslashes and semicolons included; see platform::forEachProfileEntry). Keys
// that are absent fall back to the program's defaults file (defaults.ini, compiled in), then to the
// caller's default.
#include <QString>

#include <functional>

namespace platform {

class SettingsStore {
public:
    static QString value(const QString &section, const QString &key, const QString &fallback = {});
    // Both: false when the store could not be written (its file or folder not writable), nothing
    // stored then.
    static bool setValue(const QString &section, const QString &key, const QString &value);
    // Stores what `change` makes of the key's value (as value() reads it), read and stored in one
    // hold of the store, so that another instance of the program storing the key at the same
    // moment waits for it and then changes what it stored, rather than storing over it.
    static bool update(const QString &section, const QString &key, const std::function<QString(const QString &)> &change);
    static bool contains(const QString &section, const QString &key);

    // The file the store uses on this platform (empty where it is the registry).
    static QString location();
    // Tests and the demo set-up point the store at an INI file of their own; empty restores the
    // per-user store.
    static void useFile(const QString &iniPath);
    // False when the store exists but cannot be read (unreadable or malformed file).
    static bool readable();
};

} // namespace platform
