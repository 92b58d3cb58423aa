#pragma once
// A zip package (the container of .xlsx files), read whole into memory with minizip. Entries keep
// their compressed bytes, so that a package written back copies the entries it does not replace
// byte for byte.
#include "platform/wholefile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

namespace platform {

class ZipError : public std::runtime_error {
public:
    explicit ZipError(const QString &description, int number = 0)
        : std::runtime_error(description.toStdString()), m_number(number)
    {
    }
    QString description() const { return QString::fromStdString(what()); }
    // The system's error number of a package that could not be written, 0 for none.
    int number() const { return m_number; }

private:
    int m_number = 0;
};

class ZipPackage {
public:
    struct Entry {
        QByteArray name;
        QByteArray raw;         // compressed bytes as stored
        int method = 0;         // 0 stored, 8 deflated
        quint32 crc = 0;
        quint64 size = 0;       // uncompressed
        quint32 dosDate = 0;
        quint32 externalAttributes = 0;
        quint32 internalAttributes = 0;
    };

    // Throws ZipError when the file is missing, unreadable, not a zip file or encrypted.
    static ZipPackage read(const QString &path);

    // Whether the package at the path reads whole to its end: every entry inflates to its recorded
    // size and checksum, and every XML part ends with the end of its root element (a library that
    // writes its parts through temporary files of its own may leave one cut short, unchecked).
    static bool readsWhole(const QString &path);

    const QList<Entry> &entries() const { return m_entries; }
    bool contains(const QByteArray &name) const { return find(name) != nullptr; }
    const Entry *find(const QByteArray &name) const;
    // The uncompressed bytes of an entry (throws ZipError when absent or damaged).
    QByteArray content(const QByteArray &name) const;

private:
    QList<Entry> m_entries;
};

// Writes a new zip file entry by entry, whole (wholefile.h): the file at the path is replaced only
// by close(), once every byte is written; a package given up or failed leaves it as it was. Errors
// throw ZipError with the cause in the program's words and the system's error number.
class ZipWriter {
public:
    explicit ZipWriter(const QString &path);
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    // Copies an entry of another package unchanged.
    void copy(const ZipPackage::Entry &entry);
    // A new, deflated entry; the content comes in pieces from the producer, which calls the given
    // sink for each piece. zip64: the content may reach 4 GB (older readers refuse the extension,
    // so it is used only then).
    using Sink = std::function<void(const QByteArray &)>;
    void add(const QByteArray &name, const std::function<void(const Sink &)> &producer, bool zip64 = false,
             quint32 dosDate = 0);
    void add(const QByteArray &name, const QByteArray &content, quint32 dosDate = 0);
    void close();

private:
    [[noreturn]] void failed() const;
    std::unique_ptr<WholeFile> m_file;
    void *m_zip = nullptr;
};

} // namespace platform
