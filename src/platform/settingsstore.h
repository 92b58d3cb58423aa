#pragma once
// Per-user program settings, application "Orvane2011", grouped in sections with one text value
// per key (the registry on Windows, an INI file elsewhere: each value is the text written after
// "key=", commas, backslashes and semicolons included; see platform::forEachProfileEntry). Keys
// that are absent fall back to the program's defaults file (defaults.ini, compiled in), then to the
// caller's default.
#include "platform/wholefile.h"

#include <QList>
#include <QString>

#include <functional>
#include <utility>

namespace platform {

class SettingsStore {
public:
    static QString value(const QString &section, const QString &key, const QString &fallback = {});
    // Both: the store's file written whole (wholefile.h), or why not (its file or folder not
    // writable, the disk full); then nothing is stored and the file is as it was.
    [[nodiscard]] static FileWritten setValue(const QString &section, const QString &key, const QString &value);
    // Stores what `change` makes of the key's value (as value() reads it), read and stored in one
    // hold of the store, so that another instance of the program storing the key at the same
    // moment waits for it and then changes what it stored, rather than storing over it.
    [[nodiscard]] static FileWritten update(const QString &section, const QString &key, const std::function<QString(const QString &)> &change);
    // Several keys of one section (key, value) stored in one write: all of them, or none.
    [[nodiscard]] static FileWritten setValues(const QString &section, const QList<std::pair<QString, QString>> &values);
    static bool contains(const QString &section, const QString &key);

    // The file the store uses on this platform (empty where it is the registry).
    static QString location();
    // Tests and the demo set-up point the store at an INI file of their own; empty restores the
    // per-user store.
    static void useFile(const QString &iniPath);
    // False when the store exists but cannot be read (unreadable or malformed file).
    static bool readable();

private:
    struct Change {
        QString key;
        std::function<QString(const QString &)> change;
    };
    static FileWritten store(const QString &section, const QList<Change> &changes);
};

} // namespace platform
