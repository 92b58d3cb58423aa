#pragma once
// Pictures saved as JPEG files (the picture attachments of expense claims).
#include "platform/wholefile.h"

#include <QString>

class QImage;

namespace common {

// Writes the picture as a JPEG file at the path whole (platform/wholefile.h: an existing file is
// replaced only once the new one is written; a copy the program keeps for its own work, written at
// its own name, a link there replaced and never followed), with the quality (0 to 100; values outside are
// clamped) as the encoder's quality setting. Without a message: written, or why not (an empty
// picture, a path that cannot be written); then the path holds what it held before.
platform::FileWritten SavePictureAsJpg(const QImage &picture, const QString &filePath, int quality);

} // namespace common
