/*
 * Reads a zip package whole into memory and writes a new one through a WholeFile, so the target is
 * replaced only when writing succeeds. ZipPackage::read keeps each entry's compressed bytes and
 * its recorded size, checksum and attributes. content() inflates one entry on demand. readsWhole()
 * makes a separate pass that inflates every entry and checks its XML parts end properly. ZipWriter
 * routes all of minizip's file calls to its WholeFile through the callbacks below. Entries are
 * added with copy() or add(), and only close() writes the central directory and commits the file.
 */
#include "platform/zippackage.h"

#include "platform/systemerror.h"

#include <QDateTime>
#include <QFile>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <cerrno>

namespace platform {

namespace {

// Puts the path between curly quotes for use inside error texts.
QString fileText(const QString &path) { return QStringLiteral("“%1”").arg(path); }

// Packs the current local time into the MS-DOS date-time word that zip headers store. Year minus
// 1980 goes in bits 25 and up, month in 21–24, day in 16–20, hour in 11–15, minute in 5–10 and
// half the seconds in 0–4, so 47 seconds is stored as 23 and reads back as 46.
quint32 dosNow()
{
    const QDateTime t = QDateTime::currentDateTime();
    const QDate d = t.date();
    const QTime h = t.time();
    return quint32(((d.year() - 1980) << 25) | (d.month() << 21) | (d.day() << 16) | (h.hour() << 11)
                   | (h.minute() << 5) | (h.second() / 2));
}

} // namespace

ZipPackage ZipPackage::read(const QString &path)
{
    if (!QFile::exists(path))
        throw ZipError(QStringLiteral("文件%1不存在").arg(fileText(path)));
    unzFile uf = unzOpen64(QFile::encodeName(path).constData());
    if (!uf)
        throw ZipError(QStringLiteral("文件%1不是Excel工作簿").arg(fileText(path)));
    ZipPackage package;
    // Closes the open archive before throwing, so each failure inside the loop releases the
    // handle.
    auto fail = [&](const QString &why) {
        unzClose(uf);
        throw ZipError(why);
    };
    for (int rc = unzGoToFirstFile(uf); rc == UNZ_OK; rc = unzGoToNextFile(uf)) {
        unz_file_info64 info;
        char name[1024];
        if (unzGetCurrentFileInfo64(uf, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            fail(QStringLiteral("文件%1已损坏").arg(fileText(path)));
        // Bit 0 of the general-purpose flag marks an encrypted entry.
        if (info.flag & 1)
            fail(QStringLiteral("文件%1已加密，不能写入").arg(fileText(path)));
        Entry e;
        e.name = QByteArray(name);
        e.crc = quint32(info.crc);
        e.size = info.uncompressed_size;
        e.dosDate = quint32(info.dosDate);
        e.externalAttributes = quint32(info.external_fa);
        e.internalAttributes = quint32(info.internal_fa);
        int method = 0;
        int level = 0;
        // The last argument 1 opens the entry raw: reads return the stored, still-compressed
        // bytes, which is why the buffer is sized to compressed_size.
        if (unzOpenCurrentFile2(uf, &method, &level, 1) != UNZ_OK)
            fail(QStringLiteral("文件%1已损坏").arg(fileText(path)));
        e.method = method;
        e.raw.resize(qsizetype(info.compressed_size));
        qsizetype got = 0;
        while (got < e.raw.size()) {
            // Reads in pieces of at most 1 MiB, since the read length is an unsigned int. A zero
            // or negative return ends the loop early, and the size check below then rejects the
            // package.
            const int n = unzReadCurrentFile(uf, e.raw.data() + got, unsigned(std::min<qsizetype>(e.raw.size() - got, 1 << 20)));
            if (n <= 0)
                break;
            got += n;
        }
        unzCloseCurrentFile(uf);
        if (got != e.raw.size())
            fail(QStringLiteral("文件%1已损坏").arg(fileText(path)));
        package.m_entries << e;
    }
    unzClose(uf);
    // An archive that opens but lists no entries is refused the same way as one that cannot be
    // opened.
    if (package.m_entries.isEmpty())
        throw ZipError(QStringLiteral("文件%1不是Excel工作簿").arg(fileText(path)));
    return package;
}

// Inflates every entry through 64 KiB reads, counting bytes. For XML and .rels parts it keeps
// roughly the first 4 KiB and exactly the last 256 bytes, enough to find the root element's name
// and its closing tag.
bool ZipPackage::readsWhole(const QString &path)
{
    unzFile uf = unzOpen64(QFile::encodeName(path).constData());
    if (!uf)
        return false;
    bool whole = true;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    int rc = unzGoToFirstFile(uf);
    // A break leaves rc at UNZ_OK, so the final test fails. Only a walk that reaches the end of
    // the list can return true.
    for (; whole && rc == UNZ_OK; rc = unzGoToNextFile(uf)) {
        char name[1024];
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(uf, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK
            || unzOpenCurrentFile(uf) != UNZ_OK) {
            whole = false;
            break;
        }
        const QByteArray part(name);
        const bool xml = part.endsWith(".xml") || part.endsWith(".rels");
        QByteArray head, tail;
        quint64 size = 0;
        for (;;) {
            const int n = unzReadCurrentFile(uf, buffer.data(), unsigned(buffer.size()));
            if (n < 0)
                whole = false;
            if (n <= 0)
                break;
            size += quint64(n);
            if (xml) {
                if (head.size() < 4096)
                    head += buffer.left(std::min<qsizetype>(n, 4096));
                // Appends up to the last 256 bytes of this read and trims back to 256, so tail
                // always holds the part's final bytes even when a read is shorter than 256.
                tail.append(buffer.constData() + std::max(0, n - 256), std::min(n, 256));
                tail = tail.right(256);
            }
        }
        // Closing the entry compares its checksum with what was read.
        if (unzCloseCurrentFile(uf) != UNZ_OK || size != info.uncompressed_size)
            whole = false;
        if (whole && xml) {
            // The part ends with the end of its root element: a part cut short does not.
            qsizetype at = 0;
            // Skips '<' followed by '?' or '!' (the XML declaration, comments, DOCTYPE) to land on
            // the first element's start tag.
            while ((at = head.indexOf('<', at)) >= 0 && at + 1 < head.size() && (head.at(at + 1) == '?' || head.at(at + 1) == '!'))
                ++at;
            qsizetype end = at < 0 ? -1 : at + 1;
            // The root name runs to the first blank, '/' or '>', so a prefixed name such as x:root
            // is kept whole.
            while (end > 0 && end < head.size() && !QByteArrayView(" \t\r\n/>").contains(head.at(end)))
                ++end;
            const QByteArray root = at < 0 ? QByteArray() : head.mid(at + 1, end - at - 1);
            const qsizetype startTagEnd = at < 0 ? -1 : head.indexOf('>', at);
            // For a self-closing root like "<a/>", startTagEnd is 3, and the part passes if its
            // size is at most 6 bytes, which allows a short line ending after it. Otherwise the
            // trimmed tail must end with "</a>".
            const bool selfClosing = startTagEnd > 0 && head.at(startTagEnd - 1) == '/';
            whole = !root.isEmpty()
                    && (selfClosing ? size <= quint64(startTagEnd) + 3 : tail.trimmed().endsWith("</" + root + '>'));
        }
    }
    unzClose(uf);
    return whole && rc == UNZ_END_OF_LIST_OF_FILE;
}

const ZipPackage::Entry *ZipPackage::find(const QByteArray &name) const
{
    for (const Entry &e : m_entries)
        if (e.name == name)
            return &e;
    return nullptr;
}

// Stored entries come back as their raw bytes. Deflated ones are inflated in one call into a
// buffer of exactly the recorded uncompressed size; any other method throws.
QByteArray ZipPackage::content(const QByteArray &name) const
{
    const Entry *e = find(name);
    if (!e)
        throw ZipError(QStringLiteral("工作簿缺少部件%1").arg(QString::fromUtf8(name)));
    if (e->method == 0)
        return e->raw;
    if (e->method != Z_DEFLATED)
        throw ZipError(QStringLiteral("工作簿部件%1的压缩方式不受支持").arg(QString::fromUtf8(name)));
    QByteArray out(qsizetype(e->size), Qt::Uninitialized);
    z_stream s{};
    // Negative window bits select raw deflate with no zlib header, which is how zip stores
    // deflated data.
    if (inflateInit2(&s, -MAX_WBITS) != Z_OK)
        throw ZipError(QStringLiteral("无法解压工作簿部件"));
    s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(e->raw.constData()));
    s.avail_in = uInt(e->raw.size());
    s.next_out = reinterpret_cast<Bytef *>(out.data());
    s.avail_out = uInt(out.size());
    const int rc = inflate(&s, Z_FINISH);
    const auto produced = s.total_out;
    inflateEnd(&s);
    // Anything but a finished stream is refused, except a buffer error when the output already
    // holds exactly the recorded size. Producing any other byte count is always refused.
    if ((rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && produced == e->size)) || produced != e->size)
        throw ZipError(QStringLiteral("工作簿部件%1已损坏").arg(QString::fromUtf8(name)));
    return out;
}

namespace {

// minizip's file calls, on the work file of a WholeFile: every write checked, the file written
// whole before it takes its name (ZipWriter::close).
voidpf ZCALLBACK wholeOpen(voidpf opaque, const void *, int) { return static_cast<WholeFile *>(opaque)->open() ? opaque : nullptr; }
// Reading always returns nothing; the writer never reads back what it wrote.
uLong ZCALLBACK wholeRead(voidpf, voidpf, void *, uLong) { return 0; }
uLong ZCALLBACK wholeWrite(voidpf, voidpf stream, const void *buf, uLong size)
{
    return static_cast<WholeFile *>(stream)->write(static_cast<const char *>(buf), qint64(size)) ? size : 0;
}
ZPOS64_T ZCALLBACK wholeTell(voidpf, voidpf stream) { return ZPOS64_T(static_cast<WholeFile *>(stream)->pos()); }
long ZCALLBACK wholeSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto *file = static_cast<WholeFile *>(stream);
    qint64 at = qint64(offset);
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        at += file->pos();
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        return -1; // a package being written is never read from its end
    return file->seek(at) ? 0 : -1;
}
// Closing does nothing here: the WholeFile is committed only by ZipWriter::close().
int ZCALLBACK wholeClose(voidpf, voidpf) { return 0; }
// Reports an error whenever the WholeFile has recorded a failure.
int ZCALLBACK wholeError(voidpf, voidpf stream) { return static_cast<WholeFile *>(stream)->failure().ok() ? 0 : 1; }

} // namespace

ZipWriter::ZipWriter(const QString &path) : m_file(std::make_unique<WholeFile>(path))
{
    zlib_filefunc64_def calls{};
    calls.zopen64_file = wholeOpen;
    calls.zread_file = wholeRead;
    calls.zwrite_file = wholeWrite;
    calls.ztell64_file = wholeTell;
    calls.zseek64_file = wholeSeek;
    calls.zclose_file = wholeClose;
    calls.zerror_file = wholeError;
    calls.opaque = m_file.get();
    // wholeOpen ignores the name and returns the WholeFile itself, so every stream minizip passes
    // to the callbacks is that WholeFile.
    m_zip = zipOpen2_64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE, nullptr, &calls);
    if (!m_zip)
        failed();
}

// zipClose finishes the archive in the work file, but without commit() the file at the path is not
// replaced.
ZipWriter::~ZipWriter()
{
    if (m_zip)
        zipClose(static_cast<zipFile>(m_zip), nullptr);
    // An unfinished package leaves nothing (the WholeFile gives its work file up).
}

void ZipWriter::failed() const
{
    const FileWritten why = m_file->failure();
    // When minizip fails but the WholeFile recorded no error, EIO stands in as the cause.
    throw ZipError(why.ok() ? systemErrorText(EIO) : why.reason(), why.ok() ? EIO : why.number());
}

void ZipWriter::copy(const ZipPackage::Entry &entry)
{
    zip_fileinfo zi{};
    zi.dosDate = entry.dosDate;
    zi.external_fa = entry.externalAttributes;
    zi.internal_fa = entry.internalAttributes;
    // Zip64 is used only when either the uncompressed or the stored size reaches 0xffffffff.
    const int zip64 = entry.size >= 0xffffffffULL || quint64(entry.raw.size()) >= 0xffffffffULL;
    auto *zf = static_cast<zipFile>(m_zip);
    // Opened raw (the argument 1), so the stored bytes are written as they are and keep their
    // method.
    if (zipOpenNewFileInZip2_64(zf, entry.name.constData(), &zi, nullptr, 0, nullptr, 0, nullptr, entry.method,
                                Z_DEFAULT_COMPRESSION, 1, zip64) != ZIP_OK)
        failed();
    for (qsizetype at = 0; at < entry.raw.size(); at += 1 << 20) {
        const auto n = std::min<qsizetype>(entry.raw.size() - at, 1 << 20);
        if (zipWriteInFileInZip(zf, entry.raw.constData() + at, unsigned(n)) != ZIP_OK)
            failed();
    }
    // Records the source's own size and checksum, since raw writing computes neither.
    if (zipCloseFileInZipRaw64(zf, entry.size, entry.crc) != ZIP_OK)
        failed();
}

void ZipWriter::add(const QByteArray &name, const std::function<void(const Sink &)> &producer, bool zip64,
                    quint32 dosDate)
{
    zip_fileinfo zi{};
    // A date of 0 means the current time.
    zi.dosDate = dosDate ? dosDate : dosNow();
    auto *zf = static_cast<zipFile>(m_zip);
    if (zipOpenNewFileInZip64(zf, name.constData(), &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, zip64 ? 1 : 0) != ZIP_OK)
        failed();
    // A write failure throws out of the sink and through the producer, leaving the entry unclosed.
    producer([this, zf](const QByteArray &piece) {
        for (qsizetype at = 0; at < piece.size(); at += 1 << 20) {
            const auto n = std::min<qsizetype>(piece.size() - at, 1 << 20);
            if (zipWriteInFileInZip(zf, piece.constData() + at, unsigned(n)) != ZIP_OK)
                failed();
        }
    });
    // Non-raw close: minizip computes the checksum and sizes from the bytes written.
    if (zipCloseFileInZip(zf) != ZIP_OK)
        failed();
}

void ZipWriter::add(const QByteArray &name, const QByteArray &content, quint32 dosDate)
{
    add(name, [&content](const Sink &sink) { sink(content); }, false, dosDate);
}

void ZipWriter::close()
{
    if (!m_zip)
        return;
    // m_zip is cleared before any throw, so the destructor never closes the archive a second time.
    const int rc = zipClose(static_cast<zipFile>(m_zip), nullptr);
    m_zip = nullptr;
    if (rc != ZIP_OK)
        failed();
    // Only now does the written file take the target's place; a failure throws with the
    // WholeFile's reason and number.
    const FileWritten written = m_file->commit();
    if (!written)
        throw ZipError(written.reason(), written.number());
}

} // namespace platform
