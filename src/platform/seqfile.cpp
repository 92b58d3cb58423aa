/*
 * Splits GBK text into comma- or line-separated fields, reads whole files or their first line
 * through that, and lists or deletes a folder's files matched by one wildcard.
 */
#include "platform/seqfile.h"

#include "platform/codepage.h"

#include <QDir>
#include <QFile>

namespace platform {

QStringList sequentialFields(const QByteArray &gbkText)
{
    const QString text = fromGbk(gbkText);
    QStringList fields;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        // Skip blanks and empty lines before a field.
        while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t') || text[i] == QLatin1Char('\r')
                         || text[i] == QLatin1Char('\n')))
            ++i;
        if (i >= n)
            break;
        QString field;
        // An unclosed quote takes the rest of the text; after a closing quote, anything up to the
        // separator is dropped: `"a,b" x,c` gives "a,b" and "c".
        if (text[i] == QLatin1Char('"')) {
            const qsizetype close = text.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype end = close < 0 ? n : close;
            field = text.mid(i + 1, end - i - 1);
            i = close < 0 ? n : close + 1;
            // Up to the separator after the closing quote.
            while (i < n && text[i] != QLatin1Char(',') && text[i] != QLatin1Char('\n'))
                ++i;
        } else {
            // Leading blanks were already skipped, so between two commas this yields an empty
            // field, while blank lines never do.
            qsizetype end = i;
            while (end < n && text[end] != QLatin1Char(',') && text[end] != QLatin1Char('\n'))
                ++end;
            field = text.mid(i, end - i).trimmed();
            i = end;
        }
        fields << field;
        // Only one separator is consumed, so a following comma begins an empty field.
        if (i < n && (text[i] == QLatin1Char(',') || text[i] == QLatin1Char('\n')))
            ++i;
    }
    return fields;
}

std::optional<QStringList> readSequentialFields(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return sequentialFields(f.readAll());
}

std::optional<QString> readFirstLine(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray line = f.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return fromGbk(line);
}

QStringList filesMatching(const QString &folder, const QString &wildcard)
{
    QDir dir(folder);
    dir.setNameFilters({wildcard});
    // Hidden files are listed too; folders are not.
    dir.setFilter(QDir::Files | QDir::Hidden);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    return dir.entryList();
}

bool deleteFilesMatching(const QString &folder, const QString &wildcard)
{
    bool all = true;
    const QDir dir(folder);
    for (const QString &name : filesMatching(folder, wildcard))
        all = QFile::remove(dir.filePath(name)) && all;
    return all;
}

} // namespace platform
