/*
 * Parses profile text line by line: readProfileLine classifies one line, forEachProfileEntry
 * tracks the current section and passes entries on, and ReadIniValue decodes a GBK file and keeps
 * the first matching entry.
 */
#include "platform/profilefile.h"

#include "platform/codepage.h"

#include <QFile>

namespace platform {

ProfileLine readProfileLine(const QString &text)
{
    const QString line = text.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
        return {};
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
        return {ProfileLine::Section, line.mid(1, line.size() - 2).trimmed(), {}};
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // Zero rejects an empty key such as "=x"; only the first "=" splits, so "a=b=c" gives key "a"
    // and value "b=c".
    if (eq <= 0)
        return {};
    QString value = line.mid(eq + 1).trimmed();
    // A lone quote stays, since both ends must be quotes.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    return {ProfileLine::Entry, line.left(eq).trimmed(), value};
}

void forEachProfileEntry(const QString &text,
                         const std::function<void(const QString &section, const QString &key, const QString &value)> &entry)
{
    // Entries above any heading carry an empty section; trimming also drops a carriage return
    // before each newline.
    QString section;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const ProfileLine l = readProfileLine(line);
        if (l.kind == ProfileLine::Section)
            section = l.name;
        else if (l.kind == ProfileLine::Entry)
            entry(section, l.name, l.value);
    }
}

QString ReadIniValue(const QString &path, const QString &section, const QString &key)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString found;
    // Later matches still arrive but are ignored once seen is set.
    bool seen = false;
    forEachProfileEntry(fromGbk(f.readAll()), [&](const QString &s, const QString &k, const QString &value) {
        if (!seen && s.compare(section, Qt::CaseInsensitive) == 0 && k.compare(key, Qt::CaseInsensitive) == 0) {
            found = value;
            seen = true;
        }
    });
    return found;
}

} // namespace platform
