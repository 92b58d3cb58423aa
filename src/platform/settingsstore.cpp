#include "platform/settingsstore.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace platform {

namespace {

QString g_file;

std::unique_ptr<QSettings> open()
{
    if (!g_file.isEmpty())
        return std::make_unique<QSettings>(g_file, QSettings::IniFormat);
#ifdef Q_OS_WIN
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Orvane2011"), QStringLiteral("Orvane2011"));
#else
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("Orvane2011"), QStringLiteral("Orvane2011"));
#endif
}

const QSettings &defaults()
{
    static QSettings d(QStringLiteral(":/platform/defaults.ini"), QSettings::IniFormat);
    return d;
}

QString path(const QString &section, const QString &key) { return section + QLatin1Char('/') + key; }

} // namespace

QString SettingsStore::value(const QString &section, const QString &key, const QString &fallback)
{
    auto s = open();
    const QString p = path(section, key);
    if (s->contains(p))
        return s->value(p).toString();
    if (defaults().contains(p))
        return defaults().value(p).toString();
    return fallback;
}

void SettingsStore::setValue(const QString &section, const QString &key, const QString &value)
{
    auto s = open();
    s->setValue(path(section, key), value);
    s->sync();
}

bool SettingsStore::contains(const QString &section, const QString &key)
{
    return open()->contains(path(section, key));
}

QString SettingsStore::location()
{
    auto s = open();
    return s->format() == QSettings::NativeFormat && g_file.isEmpty() ? QString() : s->fileName();
}

void SettingsStore::useFile(const QString &iniPath) { g_file = iniPath; }

bool SettingsStore::readable()
{
    auto s = open();
    const QString f = location();
    if (!f.isEmpty() && QFileInfo::exists(f) && !QFileInfo(f).isReadable())
        return false;
    return s->status() == QSettings::NoError;
}

} // namespace platform
