/*
 * Finds which of a fixed list of Simplified Chinese faces are installed and appends them as
 * fallbacks behind a font's own families.
 */
#include "platform/chineseface.h"

#include <QFontDatabase>

namespace platform {

QStringList simplifiedChineseFaces()
{
    // Computed once per process, so faces installed later are not seen.
    static const QStringList faces = [] {
        QStringList found;
        const QStringList installed = QFontDatabase::families();
        for (const QString &face : {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
                                    QStringLiteral("Microsoft YaHei"), QStringLiteral("WenQuanYi Micro Hei"),
                                    QStringLiteral("SimSun")})
            if (installed.contains(face))
                found << face;
        return found;
    }();
    return faces;
}

QFont withSimplifiedChinese(QFont font)
{
    const QStringList faces = simplifiedChineseFaces();
    if (faces.isEmpty())
        return font;
    QStringList families = font.families();
    // A font with no family list still has its single family kept first.
    if (families.isEmpty())
        families << font.family();
    for (const QString &face : faces)
        if (!families.contains(face))
            families << face;
    font.setFamilies(families);
    return font;
}

} // namespace platform
