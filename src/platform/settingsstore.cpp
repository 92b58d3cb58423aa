#include "platform/settingsstore.h"

#include "platform/profilefile.h"
#include "platform/walkedpath.h"
#include "platform/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QSettings>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <vector>

namespace platform {

namespace {

QString g_file;

// How long a store waits for another one storing a setting in the same file.
constexpr int kLockWaitMs = 5000;

// A name as the store compares it: section and key in any letter case, subkeys split by "\" or "/".
QString foldedName(const QString &section, const QString &key)
{
    QString name = section.trimmed() + QLatin1Char('/') + key.trimmed();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (name.contains(QStringLiteral("//")))
        name.replace(QStringLiteral("//"), QStringLiteral("/"));
    return name.toLower();
}

// A key line's name without the "+" of a further line of a value ("key+=line").
QString baseKey(const QString &key, bool *further)
{
    *further = key.endsWith(QLatin1Char('+'));
    return *further ? key.chopped(1).trimmed() : key;
}

// The settings file as a person writes it (UTF-8): "[section]", "key=value" with the value's text as
// written (commas, backslashes and semicolons stay: "host,1433", "HOST\INSTANCE", "Pa;ss9"). Names
// are read in any letter case, as the registry reads them. A key given again reads as its later
// line, as a person editing the file means it; the program writes a value of several lines as its
// first line under the key and each further line as "key+=line". Subkeys are written with
// backslashes, as the registry names them.
QHash<QString, QString> readProfileText(QString text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QHash<QString, QString> values;
    forEachProfileEntry(text, [&](const QString &section, const QString &key, const QString &value) {
        bool further = false;
        const QString name = foldedName(section, baseKey(key, &further));
        const auto at = values.find(name);
        if (at == values.end())
            values.insert(name, value);
        else if (further)
            *at += QLatin1Char('\n') + value;
        else
            *at = value;
    });
    return values;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A value line is written as it stands, in double quotes only where reading would change it
// (blanks at its ends, or quotes around it).
QString writtenValue(const QString &line)
{
    const bool quoted = line.size() >= 2 && line.startsWith(QLatin1Char('"')) && line.endsWith(QLatin1Char('"'));
    return quoted || line != line.trimmed() ? QLatin1Char('"') + line + QLatin1Char('"') : line;
}

// One line of the file as its bytes, its line end apart.
struct FileLine {
    QByteArray text;
    QByteArray end; // "\n", "\r\n", or empty for a last line without one
};

std::vector<FileLine> splitLines(const QByteArray &bytes)
{
    std::vector<FileLine> lines;
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype nl = bytes.indexOf('\n', from);
        if (nl < 0) {
            lines.push_back({bytes.mid(from), {}});
            break;
        }
        const bool cr = nl > from && bytes.at(nl - 1) == '\r';
        lines.push_back({bytes.mid(from, nl - from - (cr ? 1 : 0)), cr ? QByteArray("\r\n") : QByteArray("\n")});
        from = nl + 1;
    }
    return lines;
}

// The file with `key` of `section` set to `value`: the key's own line (its later one, where it is
// given twice) and the further lines of its value are replaced; a key not there is added at the end
// of its section, a section not there at the end of the file. Every other byte stays as it was:
// comments, blank lines, other keys, values in another encoding.
QByteArray withValue(const QByteArray &bytes, const QString &section, const QString &key, const QString &value)
{
    std::vector<FileLine> lines = splitLines(bytes);
    QByteArray nl("\n");
    for (const FileLine &l : lines)
        if (!l.end.isEmpty()) {
            nl = l.end;
            break;
        }
    const QString wanted = foldedName(section, key);
    const QString wantedSection = foldedName(section, QString());
    qsizetype own = -1;                  // the key's line that counts
    std::vector<qsizetype> furtherLines; // "key+=" lines after it
    qsizetype sectionEnd = -1;           // after the last entry (or the heading) of the section's last heading
    QString ownSpelling;
    bool inSection = false;
    for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
        QString line = QString::fromUtf8(lines[size_t(i)].text);
        if (i == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        const ProfileLine read = readProfileLine(line);
        if (read.kind == ProfileLine::Section) {
            inSection = foldedName(read.name, QString()) == wantedSection;
            if (inSection)
                sectionEnd = i + 1;
            continue;
        }
        if (read.kind != ProfileLine::Entry || !inSection)
            continue;
        sectionEnd = i + 1;
        bool further = false;
        const QString name = baseKey(read.name, &further);
        if (foldedName(section, name) != wanted)
            continue;
        if (further) {
            if (own >= 0)
                furtherLines.push_back(i);
        } else {
            own = i;
            ownSpelling = name;
            furtherLines.clear();
        }
    }

    QString spelling = ownSpelling;
    if (spelling.isEmpty()) {
        spelling = key.trimmed();
        spelling.replace(QLatin1Char('/'), QLatin1Char('\\'));
    }
    QString text = value;
    text.remove(QLatin1Char('\r'));
    const QStringList valueLines = text.split(QLatin1Char('\n'));
    std::vector<FileLine> written;
    for (qsizetype i = 0; i < valueLines.size(); ++i)
        written.push_back({(spelling + (i == 0 ? QStringLiteral("=") : QStringLiteral("+=")) + writtenValue(valueLines.at(i))).toUtf8(), nl});

    if (own >= 0) {
        written.back().end = lines[size_t(own)].end;
        for (auto it = furtherLines.rbegin(); it != furtherLines.rend(); ++it)
            lines.erase(lines.begin() + *it);
        lines.erase(lines.begin() + own);
        lines.insert(lines.begin() + own, written.begin(), written.end());
    } else if (sectionEnd >= 0) {
        if (lines[size_t(sectionEnd - 1)].end.isEmpty())
            lines[size_t(sectionEnd - 1)].end = nl;
        lines.insert(lines.begin() + sectionEnd, written.begin(), written.end());
    } else {
        if (!lines.empty()) {
            if (lines.back().end.isEmpty())
                lines.back().end = nl;
            lines.push_back({{}, nl});
        }
        lines.push_back({(QLatin1Char('[') + section.trimmed() + QLatin1Char(']')).toUtf8(), nl});
        lines.insert(lines.end(), written.begin(), written.end());
    }
    QByteArray out;
    out.reserve(bytes.size() + 64);
    for (const FileLine &l : lines)
        out += l.text + l.end;
    return out;
}

#ifdef Q_OS_WIN
std::unique_ptr<QSettings> registryStore()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvane2011"),
                                       QStringLiteral("Orvane2011"));
}

// The name the registry holds for section/key, read in any letter case.
QString registryName(const QSettings &s, const QString &section, const QString &key)
{
    const QString wanted = foldedName(section, key);
    for (const QString &name : s.allKeys())
        if (foldedName(QString(), name) == QLatin1Char('/') + wanted)
            return name;
    return section + QLatin1Char('/') + key;
}
#endif

// The per-user settings file ($XDG_CONFIG_HOME/Orvane2011/Orvane2011.ini, the folder reached as the
// system walks its path), or the tests' own; empty where the settings are the registry's.
QString storeFile()
{
    if (!g_file.isEmpty())
        return g_file;
#ifdef Q_OS_WIN
    return {};
#else
    return QDir(userConfigFolder()).filePath(QStringLiteral("Orvane2011/Orvane2011.ini"));
#endif
}

const QHash<QString, QString> &defaults()
{
    static const QHash<QString, QString> d = readProfileText(QString::fromUtf8(fileBytes(QStringLiteral(":/platform/defaults.ini"))));
    return d;
}

// The stored value, if the store holds the key.
std::optional<QString> stored(const QString &section, const QString &key)
{
    const QString file = storeFile();
#ifdef Q_OS_WIN
    if (file.isEmpty()) {
        const auto s = registryStore();
        const QString name = registryName(*s, section, key);
        return s->contains(name) ? std::optional<QString>(s->value(name).toString()) : std::nullopt;
    }
#endif
    const QHash<QString, QString> values = readProfileText(QString::fromUtf8(fileBytes(file)));
    const auto at = values.constFind(foldedName(section, key));
    return at == values.cend() ? std::nullopt : std::optional<QString>(*at);
}

// The value of a key the store does not hold: the default, else the fallback.
QString defaultOr(const QString &section, const QString &key, const QString &fallback)
{
    const auto d = defaults().constFind(foldedName(section, key));
    return d == defaults().cend() ? fallback : *d;
}

} // namespace

QString SettingsStore::value(const QString &section, const QString &key, const QString &fallback)
{
    if (const std::optional<QString> v = stored(section, key))
        return *v;
    return defaultOr(section, key, fallback);
}

FileWritten SettingsStore::setValue(const QString &section, const QString &key, const QString &value)
{
    return update(section, key, [&value](const QString &) { return value; });
}

FileWritten SettingsStore::setValues(const QString &section, const QList<std::pair<QString, QString>> &values)
{
    QList<Change> changes;
    for (const auto &[key, value] : values)
        changes.append({key, [value = value](const QString &) { return value; }});
    return store(section, changes);
}

FileWritten SettingsStore::update(const QString &section, const QString &key, const std::function<QString(const QString &)> &change)
{
    return store(section, {{key, change}});
}

FileWritten SettingsStore::store(const QString &section, const QList<Change> &changes)
{
    const QString file = storeFile();
#ifdef Q_OS_WIN
    if (file.isEmpty()) {
        const auto s = registryStore();
        for (const Change &c : changes) {
            const QString name = registryName(*s, section, c.key);
            s->setValue(name, c.change(s->contains(name) ? s->value(name).toString() : value(section, c.key)));
        }
        s->sync();
        return s->status() == QSettings::NoError ? FileWritten() : FileWritten::failed(EACCES);
    }
#endif
    QDir().mkpath(walkedFolderOf(file));
    // Another instance of the program storing a setting at the same moment waits for this one,
    // and reads the file only once this one has stored its change. One that still holds the file
    // after the wait (its process alive: a lock left by one that ended is taken over) is not
    // written past, which would lose its change: the setting is not stored, and a retry works once
    // it is done. Where no lock can be made at all (a folder this user may only read), the write
    // itself tells its cause.
    const QString lockName = file + QStringLiteral(".lock");
    // The lock is the store's own file, made anew by each store that takes it and never a link (Qt
    // makes it with O_EXCL): a link at its name is no lock of another store's, which Qt would wait for
    // and then refuse by (or read as a lock left by another host), so it is taken away, the link itself
    // and never what it leads to; a folder there is told by what it is.
    struct stat atLock {};
    if (::lstat(QFile::encodeName(lockName).constData(), &atLock) == 0) {
        if (S_ISLNK(atLock.st_mode))
            (void)::unlink(QFile::encodeName(lockName).constData());
        else if (S_ISDIR(atLock.st_mode))
            return FileWritten::refused(QStringLiteral("它的锁文件“%1”的位置上是一个文件夹，不是文件，请把该文件夹移走或改名后再试")
                                            .arg(QDir::toNativeSeparators(lockName)),
                                        EISDIR);
    }
    QLockFile lock(lockName);
    if (!lock.tryLock(kLockWaitMs) && lock.error() == QLockFile::LockFailedError)
        return FileWritten::refused(QStringLiteral("另一个窗口或程序正在写入该文件，等候%1秒后仍未写完，请稍后再试")
                                        .arg(kLockWaitMs / 1000),
                                    EBUSY);
    // A file that is there but cannot be read whole is not written over: what it holds would be
    // lost, the setting stored alone in its place.
    QByteArray bytes;
    if (QFileInfo::exists(file)) {
        if (!QFileInfo(file).isReadable())
            return FileWritten::failed(EACCES);
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return FileWritten::failed(EIO);
        bytes = f.readAll();
        if (f.error() != QFileDevice::NoError || bytes.size() != f.size())
            return FileWritten::failed(EIO);
    }
    const QHash<QString, QString> values = readProfileText(QString::fromUtf8(bytes));
    for (const Change &c : changes) {
        const auto at = values.constFind(foldedName(section, c.key));
        bytes = withValue(bytes, section, c.key, c.change(at == values.cend() ? defaultOr(section, c.key, QString()) : *at));
    }
    // The whole file or none of it: a disk that fills up as it is written leaves the file as it was.
    return writeFileWhole(file, bytes);
}

bool SettingsStore::contains(const QString &section, const QString &key) { return stored(section, key).has_value(); }

QString SettingsStore::location() { return storeFile(); }

void SettingsStore::useFile(const QString &iniPath) { g_file = iniPath; }

bool SettingsStore::readable()
{
    const QString f = location();
    if (f.isEmpty() || !QFileInfo::exists(f))
        return true;
    QFile file(f);
    return file.open(QIODevice::ReadOnly);
}

} // namespace platform
