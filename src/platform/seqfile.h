#pragma once
// Sequential text files of the Windows peers, in the workstation's code page (GBK): fields read
// one after another (a field ends at a comma or a line break; a field in double quotes loses its
// quotes and may hold commas), the first line of a file, and files matched by a wildcard.
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// The fields of a GBK text, in order. Blanks around an unquoted field are dropped; empty lines
// give no field.
QStringList sequentialFields(const QByteArray &gbkText);
// The fields of the file at path; nullopt when it cannot be read.
std::optional<QStringList> readSequentialFields(const QString &path);
// The first line of the file (without its line end); nullopt when it cannot be read.
std::optional<QString> readFirstLine(const QString &path);
// The files of a folder whose names match the wildcard (case ignored), sorted by name.
QStringList filesMatching(const QString &folder, const QString &wildcard);
// Deletes the files (not the folders) of a folder that match the wildcard; false when one stays.
bool deleteFilesMatching(const QString &folder, const QString &wildcard);

} // namespace platform
