#include "common/picture.h"

#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

namespace common {

bool SavePictureAsJpg(const QImage &picture, const QString &filePath, int quality)
{
    if (picture.isNull())
        return false;
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(qBound(0, quality, 100));
    if (!writer.write(picture)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace common
