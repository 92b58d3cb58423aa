#pragma once
// Identity of the computer's disks: model and serial number of a physical drive, and the serial
// number of a volume. Where the drive control codes of Windows are missing (Linux), the drive's
// model and serial are read from sysfs (read-only; no drive is opened) and a volume's serial from
// its file system id. The results keep the Windows forms.
#include <QByteArray>
#include <QString>

namespace platform {

class DiskIdentity {
public:
    // The sysfs root ("/sys" by default); tests point it at a folder of their own.
    static void setSysRoot(const QString &root);

    // The block device that stands for physical drive n (0 to 3: the n-th disk of sysfs in name
    // order, loop, RAM and optical devices left out), as a sysfs folder; empty when none.
    static QString OpenDriveHandle(int drive);
    // Reads model and serial of the drive behind handle into the identify block; false when the
    // drive tells neither.
    static bool ReadDriveIdentify(const QString &handle, QByteArray *identifyBlock);
    // 1 when the identify data of the drive was read into DriveIdentifyBlock, else 0.
    static int GetDiskInfo(int drive);
    // The last block read: 256 bytes, serial number in bytes 20-39, model in 54-93 (blank-filled).
    static QByteArray DriveIdentifyBlock();
    // kind 1: the model; 2: the serial number; any other: model "," serial; empty when unread.
    static QString GetHardDiskInfo(int drive, int kind);
    // "硬盘物理系列号:" + the serial of drive 0, or "读取错误".
    static QString GetHDlist();
    // The volume serial number as "XXXX-XXXX" (upper-case hex), or empty. The argument is a mount
    // point; a bare drive letter stands for the root file system.
    static QString GetDiskVolume(const QString &drive);
    // The form of a volume serial number: eight upper-case hex digits split by "-"; 0 gives empty.
    static QString formatVolumeSerial(quint32 serial);
};

} // namespace platform
