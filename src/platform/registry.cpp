/*
 * Maps registry reads and writes onto the settings store. The root's name becomes the section. The
 * key path, with backslashes turned into slashes, plus the value name becomes the key.
 */
#include "platform/registry.h"

#include "platform/settingsstore.h"

namespace platform {

namespace {

// Trailing separators are dropped, so "SOFTWARE\Tools\" with value "PATH" gives
// "SOFTWARE/Tools/PATH", the same key as without the final backslash. An empty key path gives the
// value name alone.
QString storeKey(const QString &keyName, const QString &valueName)
{
    QString key = keyName;
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (key.endsWith(QLatin1Char('/')))
        key.chop(1);
    return key.isEmpty() ? valueName : key + QLatin1Char('/') + valueName;
}

} // namespace

QString registryRootName(RegistryRoot root)
{
    switch (root) {
    case RegistryRoot::LocalMachine:
        break;
    }
    return QStringLiteral("HKEY_LOCAL_MACHINE");
}

bool GetKeyValue(RegistryRoot root, const QString &keyName, const QString &valueName, QString &value)
{
    value.clear();
    // An empty value name never matches, and the cleared text is what the caller is left with.
    if (valueName.isEmpty())
        return false;
    const QString section = registryRootName(root);
    const QString key = storeKey(keyName, valueName);
    if (!SettingsStore::contains(section, key))
        return false;
    value = SettingsStore::value(section, key);
    if (value.endsWith(QChar(u'\0')))
        value.chop(1);
    return true;
}

FileWritten setRegistryValue(RegistryRoot root, const QString &keyName, const QString &valueName, const QString &value)
{
    return SettingsStore::setValue(registryRootName(root), storeKey(keyName, valueName), value);
}

} // namespace platform
