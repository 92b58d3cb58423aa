#include "platform/settingsstore.h"

#include "platform/profilefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>

namespace platform {

namespace {

QString g_file;

// The settings file as a person writes it (UTF-8): "[section]", "key=value" with the value's text as
// written (Qt's own INI rules would make a list of "host,1433", drop the backslash of
// "HOST\INSTANCE" and cut "Pa;ss9" at the semicolon). A key given on several lines holds a text of
// several lines. Subkeys are written with backslashes, as the registry names them.
bool readProfile(QIODevice &device, QSettings::SettingsMap &map)
{
    QString text = QString::fromUtf8(device.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QSet<QString> given;
    forEachProfileEntry(text, [&](const QString &section, const QString &key, const QString &value) {
        QString name = key;
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (section.compare(QLatin1String("General"), Qt::CaseInsensitive) != 0)
            name = section + QLatin1Char('/') + name;
        if (given.contains(name)) {
            map[name] = map.value(name).toString() + QLatin1Char('\n') + value;
        } else {
            given.insert(name);
            map.insert(name, value);
        }
    });
    return true;
}

// A value line is written as it stands, in double quotes only where reading would change it
// (blanks at its ends, or quotes around it).
QString writtenValue(const QString &line)
{
    const bool quoted = line.size() >= 2 && line.startsWith(QLatin1Char('"')) && line.endsWith(QLatin1Char('"'));
    return quoted || line != line.trimmed() ? QLatin1Char('"') + line + QLatin1Char('"') : line;
}

bool writeProfile(QIODevice &device, const QSettings::SettingsMap &map)
{
    QMap<QString, QStringList> sections;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        const QString section = slash < 0 ? QStringLiteral("General") : it.key().left(slash);
        QString key = it.key().mid(slash + 1);
        key.replace(QLatin1Char('/'), QLatin1Char('\\'));
        QString value = it.value().toString();
        value.remove(QLatin1Char('\r'));
        for (const QString &line : value.split(QLatin1Char('\n')))
            sections[section] << key + QLatin1Char('=') + writtenValue(line);
    }
    QString text;
    for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QLatin1Char('[') + it.key() + QStringLiteral("]\n") + it.value().join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    return device.write(text.toUtf8()) >= 0;
}

QSettings::Format profileFormat()
{
    static const QSettings::Format f = QSettings::registerFormat(QStringLiteral("ini"), readProfile, writeProfile);
    return f;
}

std::unique_ptr<QSettings> open()
{
    if (!g_file.isEmpty())
        return std::make_unique<QSettings>(g_file, profileFormat());
#ifdef Q_OS_WIN
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Orvane2011"), QStringLiteral("Orvane2011"));
#else
    return std::make_unique<QSettings>(profileFormat(), QSettings::UserScope,
                                       QStringLiteral("Orvane2011"), QStringLiteral("Orvane2011"));
#endif
}

const QSettings &defaults()
{
    static QSettings d(QStringLiteral(":/platform/defaults.ini"), profileFormat());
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
