/*
 * Turns a system error number, or the system's text for one, into the program's Chinese words for
 * a failed file operation. fileErrorText recovers the number by matching the text against
 * strerror, then passes it to systemErrorText. For ENOENT and the permission errors,
 * systemErrorText words the message differently for reading and for writing.
 */
#include "platform/systemerror.h"

#include <cerrno>
#include <cstring>

namespace platform {

QString systemErrorText(int number, FileUse use)
{
    switch (number) {
    case ENOENT:
        return use == FileUse::Read ? QStringLiteral("文件不存在（已被删除或移走）")
                                    : QStringLiteral("文件所在的文件夹不存在，请检查保存位置");
    case ENOTDIR:
        return QStringLiteral("保存位置中有一段不是文件夹，请检查保存位置");
    case EACCES:
    case EPERM:
        return use == FileUse::Read ? QStringLiteral("没有读取该文件的权限") : QStringLiteral("没有写入该文件夹或文件的权限");
    case ELOOP:
        return QStringLiteral("文件的链接（快捷方式）一个指向另一个，绕回了自己，找不到真正的文件");
    case EROFS:
        return QStringLiteral("保存位置所在的磁盘只能读取，不能写入");
    // A full disk and a used-up disk quota both read as a full disk.
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("磁盘已满，请腾出磁盘空间后再试");
    case EFBIG:
        return QStringLiteral("磁盘已满或文件超过了磁盘允许的大小，请腾出磁盘空间后再试");
    case ENAMETOOLONG:
        return QStringLiteral("文件名或保存位置太长");
    case EISDIR:
        return QStringLiteral("已有同名的文件夹");
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
        return QStringLiteral("文件正被其他程序使用，请先关闭");
    case EIO:
        return QStringLiteral("磁盘读写出错");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("同时打开的文件太多，请关闭一些程序后再试");
    default:
        return QStringLiteral("系统错误（错误号%1）").arg(number);
    }
}

int systemErrorNumber(const QString &systemText)
{
    // Only numbers 1 to 255 are tried, each decoded from strerror's local 8-bit text; a text
    // matching none of them yields 0.
    for (int number = 1; number < 256; ++number)
        if (systemText == QString::fromLocal8Bit(std::strerror(number)))
            return number;
    return 0;
}

QString fileErrorText(const QString &systemText, FileUse use)
{
    const int number = systemErrorNumber(systemText);
    return number != 0 ? systemErrorText(number, use) : systemText;
}

} // namespace platform
