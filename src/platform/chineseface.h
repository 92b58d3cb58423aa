#pragma once
// The Simplified Chinese face of the program, on screen and on paper. A font names a face (宋体,
// 微软雅黑, ...) that the machine may not have; fontconfig would then pick a CJK face by the locale,
// which on a C.UTF-8 machine is the Japanese one, whose glyphs differ from the Simplified forms.
#include <QFont>
#include <QStringList>

namespace platform {

// The Simplified Chinese faces the machine has, in the program's order of preference (looked up once).
QStringList simplifiedChineseFaces();
// The font with those faces after its own: text the named face lacks, or a face the machine lacks,
// is drawn in the Simplified face.
QFont withSimplifiedChinese(QFont font);

} // namespace platform
