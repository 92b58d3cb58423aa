#include "platform/settingsstore.h"

#include "platform/profilefile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>

namespace platform {

namespace {

QString g_file;

// The settings file as a person writes it (UTF-8): "[section]", "key=value" with the value's text as
// written (Qt's own INI rules would make a list of "host,1433", drop the backslash of
// "HOST\INSTANCE" and cut "Pa;ss9" at the semicolon). Names are read in any letter case, as the
// registry reads them: the first spelling of a name stands for all of them. A key given again reads
// as its later line, as a person editing the file means it; the program writes a value of several
// lines as its first line under the key and each further line as "key+=line". Subkeys are written
// with backslashes, as the registry names them.
bool readProfile(QIODevice &device, QSettings::SettingsMap &map)
{
    QString text = QString::fromUtf8(device.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QHash<QString, QString> spelling; // a name in lower case -> its first spelling
    forEachProfileEntry(text, [&](const QString &section, const QString &key, const QString &value) {
        QString name = key;
        const bool further = name.endsWith(QLatin1Char('+'));
        if (further)
            name = name.chopped(1).trimmed();
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (section.compare(QLatin1String("General"), Qt::CaseInsensitive) != 0)
            name = section + QLatin1Char('/') + name;
        const QString folded = name.toLower();
        const auto first = spelling.constFind(folded);
        if (first == spelling.cend()) {
            spelling.insert(folded, name);
            map.insert(name, value);
        } else if (further) {
            map[*first] = map.value(*first).toString() + QLatin1Char('\n') + value;
        } else {
            map[*first] = value;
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
        const QStringList lines = value.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i)
            sections[section] << key + (i == 0 ? QStringLiteral("=") : QStringLiteral("+=")) + writtenValue(lines.at(i));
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

// The name a store holds for section/key, read in any letter case: the stored spelling of the
// name, else the name under the stored spelling of its section, else the name as given.
QString storedName(const QSettings &s, const QString &section, const QString &key)
{
    const QString p = path(section, key);
    const QStringList names = s.allKeys();
    for (const QString &name : names)
        if (name.compare(p, Qt::CaseInsensitive) == 0)
            return name;
    const QString prefix = section + QLatin1Char('/');
    for (const QString &name : names)
        if (name.startsWith(prefix, Qt::CaseInsensitive))
            return name.left(prefix.size()) + key;
    return p;
}

} // namespace

QString SettingsStore::value(const QString &section, const QString &key, const QString &fallback)
{
    auto s = open();
    if (const QString p = storedName(*s, section, key); s->contains(p))
        return s->value(p).toString();
    if (const QString p = storedName(defaults(), section, key); defaults().contains(p))
        return defaults().value(p).toString();
    return fallback;
}

void SettingsStore::setValue(const QString &section, const QString &key, const QString &value)
{
    auto s = open();
    s->setValue(storedName(*s, section, key), value);
    s->sync();
}

bool SettingsStore::contains(const QString &section, const QString &key)
{
    auto s = open();
    return s->contains(storedName(*s, section, key));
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
