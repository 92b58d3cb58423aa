/*
 * Builds a Windows-style drive identify block from sysfs: OpenDriveHandle maps a drive number to a
 * sysfs block folder, ReadDriveIdentify fills serial and model into fixed blank-padded fields, and
 * GetDiskInfo stores the result in one shared block that GetHardDiskInfo and GetHDlist then slice.
 * Volume serials come from the file system id that statvfs reports.
 */
#include "platform/diskidentity.h"

#include <QDir>
#include <QFile>
#include <sys/statvfs.h>

namespace platform {

namespace {
QString g_sysRoot = QStringLiteral("/sys");
// The last identify block read; GetDiskInfo zeroes it first, so a failed read leaves all zeros.
QByteArray g_block(256, '\0');

QByteArray readSmall(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(256).trimmed();
}

void putField(QByteArray &block, int from, int length, const QByteArray &value)
{
    // Longer values are cut at length; shorter ones are padded with blanks.
    for (int i = 0; i < length; ++i)
        block[from + i] = i < value.size() ? value[i] : ' ';
}
} // namespace

void DiskIdentity::setSysRoot(const QString &root)
{
    g_sysRoot = root.isEmpty() ? QStringLiteral("/sys") : root;
}

QString DiskIdentity::OpenDriveHandle(int drive)
{
    if (drive < 0 || drive > 3)
        return {};
    QDir dir(g_sysRoot + QStringLiteral("/block"));
    QStringList disks;
    // Example: entries loop0, nvme0n1 and sda in name order give disks nvme0n1 and sda, so drive 1
    // is sda.
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        static const char *skipped[] = {"loop", "ram", "zram", "sr", "dm-", "md", "fd"};
        bool skip = false;
        for (const char *s : skipped)
            skip = skip || name.startsWith(QLatin1String(s));
        if (!skip)
            disks << dir.filePath(name);
    }
    return drive < disks.size() ? disks.at(drive) : QString();
}

bool DiskIdentity::ReadDriveIdentify(const QString &handle, QByteArray *identifyBlock)
{
    if (handle.isEmpty())
        return false;
    const QByteArray model = readSmall(handle + QStringLiteral("/device/model"));
    const QByteArray serial = readSmall(handle + QStringLiteral("/device/serial"));
    // A drive that reports only one of the two still counts; the other field stays blanks.
    if (model.isEmpty() && serial.isEmpty())
        return false;
    QByteArray block(256, '\0');
    putField(block, 20, 20, serial);
    putField(block, 54, 40, model);
    *identifyBlock = block;
    return true;
}

int DiskIdentity::GetDiskInfo(int drive)
{
    g_block.fill('\0');
    QByteArray block;
    if (!ReadDriveIdentify(OpenDriveHandle(drive), &block))
        return 0;
    g_block = block;
    return 1;
}

QByteArray DiskIdentity::DriveIdentifyBlock()
{
    return g_block;
}

QString DiskIdentity::GetHardDiskInfo(int drive, int kind)
{
    if (GetDiskInfo(drive) != 1)
        return {};
    // Offsets match putField's: serial bytes 20-39, model 54-93, trailing blanks trimmed.
    const QString serial = QString::fromLatin1(g_block.mid(20, 20)).trimmed();
    const QString model = QString::fromLatin1(g_block.mid(54, 40)).trimmed();
    if (kind == 1)
        return model;
    if (kind == 2)
        return serial;
    return model + QLatin1Char(',') + serial;
}

QString DiskIdentity::GetHDlist()
{
    if (GetDiskInfo(0) != 1)
        return QStringLiteral("读取错误");
    return QStringLiteral("硬盘物理系列号:") + QString::fromLatin1(g_block.mid(20, 20)).trimmed();
}

QString DiskIdentity::formatVolumeSerial(quint32 serial)
{
    if (serial == 0)
        return {};
    // Example: 0x1A2B3C4D gives "1A2B3C4D", then "1A2B-3C4D".
    const QString hex = QStringLiteral("%1").arg(serial, 8, 16, QLatin1Char('0')).toUpper();
    return hex.left(4) + QLatin1Char('-') + hex.mid(4);
}

QString DiskIdentity::GetDiskVolume(const QString &drive)
{
    const QString path = drive.size() <= 1 ? QStringLiteral("/") : drive;
    struct statvfs st {};
    if (statvfs(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    // Only the low 32 bits of the file system id are kept.
    return formatVolumeSerial(quint32(st.f_fsid & 0xffffffffu));
}

} // namespace platform
