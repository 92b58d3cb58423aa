#pragma once
// Profile files ("ini" files written by hand): sections in brackets, "key=value" lines, ";" comments.
#include <QString>
#include <functional>

namespace platform {

// One line of a profile text as read: a section's heading (name: the section), a "key=value" entry
// (name: the key, value: the value), or anything else (blank, comment, a line without "=").
struct ProfileLine {
    enum Kind { Other, Section, Entry };
    Kind kind = Other;
    QString name;
    QString value;
};
ProfileLine readProfileLine(const QString &line);

// Calls entry(section, key, value) for each "key=value" line of a profile text, in file order, as
// a person writes it: blanks around names and values are dropped, a value in double quotes loses
// its quotes, and nothing else in a value is special (commas, backslashes, semicolons stay as
// written). Lines starting with ";" are comments; other lines without "=" are skipped.
void forEachProfileEntry(const QString &text,
                         const std::function<void(const QString &section, const QString &key, const QString &value)> &entry);

// The value of key in [section] of the GBK profile file at path; empty when the file, the section
// or the key is missing. Names match with case ignored; the first line of the key counts.
QString ReadIniValue(const QString &path, const QString &section, const QString &key);

} // namespace platform
