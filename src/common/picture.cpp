#include "common/picture.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

namespace common {

platform::FileWritten SavePictureAsJpg(const QImage &picture, const QString &filePath, int quality)
{
    if (picture.isNull())
        return platform::FileWritten::refused(QStringLiteral("图片是空的"));
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    QImageWriter writer(&encoded, "jpeg");
    writer.setQuality(qBound(0, quality, 100));
    if (!writer.write(picture))
        return platform::FileWritten::refused(QStringLiteral("图片无法存为JPEG格式"));
    // A copy the program keeps for its own work: at its own name, never written through a link there.
    return platform::writeFileWhole(filePath, encoded.data(), platform::AtName::Own);
}

} // namespace common
