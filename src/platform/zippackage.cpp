#include "platform/zippackage.h"

#include <QDateTime>
#include <QFile>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

namespace platform {

namespace {

QString fileText(const QString &path) { return QStringLiteral("“%1”").arg(path); }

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
    auto fail = [&](const QString &why) {
        unzClose(uf);
        throw ZipError(why);
    };
    for (int rc = unzGoToFirstFile(uf); rc == UNZ_OK; rc = unzGoToNextFile(uf)) {
        unz_file_info64 info;
        char name[1024];
        if (unzGetCurrentFileInfo64(uf, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            fail(QStringLiteral("文件%1已损坏").arg(fileText(path)));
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
        if (unzOpenCurrentFile2(uf, &method, &level, 1) != UNZ_OK)
            fail(QStringLiteral("文件%1已损坏").arg(fileText(path)));
        e.method = method;
        e.raw.resize(qsizetype(info.compressed_size));
        qsizetype got = 0;
        while (got < e.raw.size()) {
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
    if (package.m_entries.isEmpty())
        throw ZipError(QStringLiteral("文件%1不是Excel工作簿").arg(fileText(path)));
    return package;
}

const ZipPackage::Entry *ZipPackage::find(const QByteArray &name) const
{
    for (const Entry &e : m_entries)
        if (e.name == name)
            return &e;
    return nullptr;
}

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
    if (inflateInit2(&s, -MAX_WBITS) != Z_OK)
        throw ZipError(QStringLiteral("无法解压工作簿部件"));
    s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(e->raw.constData()));
    s.avail_in = uInt(e->raw.size());
    s.next_out = reinterpret_cast<Bytef *>(out.data());
    s.avail_out = uInt(out.size());
    const int rc = inflate(&s, Z_FINISH);
    const auto produced = s.total_out;
    inflateEnd(&s);
    if ((rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && produced == e->size)) || produced != e->size)
        throw ZipError(QStringLiteral("工作簿部件%1已损坏").arg(QString::fromUtf8(name)));
    return out;
}

ZipWriter::ZipWriter(const QString &path)
{
    m_zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!m_zip)
        throw ZipError(QStringLiteral("无法写入文件%1").arg(fileText(path)));
}

ZipWriter::~ZipWriter()
{
    if (m_zip)
        zipClose(static_cast<zipFile>(m_zip), nullptr);
}

void ZipWriter::copy(const ZipPackage::Entry &entry)
{
    zip_fileinfo zi{};
    zi.dosDate = entry.dosDate;
    zi.external_fa = entry.externalAttributes;
    zi.internal_fa = entry.internalAttributes;
    const int zip64 = entry.size >= 0xffffffffULL || quint64(entry.raw.size()) >= 0xffffffffULL;
    auto *zf = static_cast<zipFile>(m_zip);
    if (zipOpenNewFileInZip2_64(zf, entry.name.constData(), &zi, nullptr, 0, nullptr, 0, nullptr, entry.method,
                                Z_DEFAULT_COMPRESSION, 1, zip64) != ZIP_OK)
        throw ZipError(QStringLiteral("写入工作簿失败"));
    for (qsizetype at = 0; at < entry.raw.size(); at += 1 << 20) {
        const auto n = std::min<qsizetype>(entry.raw.size() - at, 1 << 20);
        if (zipWriteInFileInZip(zf, entry.raw.constData() + at, unsigned(n)) != ZIP_OK)
            throw ZipError(QStringLiteral("写入工作簿失败"));
    }
    if (zipCloseFileInZipRaw64(zf, entry.size, entry.crc) != ZIP_OK)
        throw ZipError(QStringLiteral("写入工作簿失败"));
}

void ZipWriter::add(const QByteArray &name, const std::function<void(const Sink &)> &producer, bool zip64,
                    quint32 dosDate)
{
    zip_fileinfo zi{};
    zi.dosDate = dosDate ? dosDate : dosNow();
    auto *zf = static_cast<zipFile>(m_zip);
    if (zipOpenNewFileInZip64(zf, name.constData(), &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, zip64 ? 1 : 0) != ZIP_OK)
        throw ZipError(QStringLiteral("写入工作簿失败"));
    producer([zf](const QByteArray &piece) {
        for (qsizetype at = 0; at < piece.size(); at += 1 << 20) {
            const auto n = std::min<qsizetype>(piece.size() - at, 1 << 20);
            if (zipWriteInFileInZip(zf, piece.constData() + at, unsigned(n)) != ZIP_OK)
                throw ZipError(QStringLiteral("写入工作簿失败"));
        }
    });
    if (zipCloseFileInZip(zf) != ZIP_OK)
        throw ZipError(QStringLiteral("写入工作簿失败"));
}

void ZipWriter::add(const QByteArray &name, const QByteArray &content, quint32 dosDate)
{
    add(name, [&content](const Sink &sink) { sink(content); }, false, dosDate);
}

void ZipWriter::close()
{
    if (!m_zip)
        return;
    const int rc = zipClose(static_cast<zipFile>(m_zip), nullptr);
    m_zip = nullptr;
    if (rc != ZIP_OK)
        throw ZipError(QStringLiteral("写入工作簿失败"));
}

} // namespace platform
