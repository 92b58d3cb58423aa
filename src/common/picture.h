#pragma once
// Pictures saved as JPEG files (the picture attachments of expense claims).
#include <QString>

class QImage;

namespace common {

// Writes the picture as a JPEG file at the path (an existing file is replaced), with the quality
// (0 to 100; values outside are clamped) as the encoder's quality setting. True when the file was
// written; false, without a message, for an empty picture or a path that cannot be written (then
// no file is left at the path).
bool SavePictureAsJpg(const QImage &picture, const QString &filePath, int quality);

} // namespace common
