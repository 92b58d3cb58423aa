#include "shell/programlook.h"

#include <QApplication>
#include <QFontDatabase>

namespace shell {

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 256})
        icon.addFile(QStringLiteral(":/shell/icons/contracts-%1.png").arg(size), QSize(size, size));
    return icon;
}

QFont programFont()
{
    QFont font = QApplication::font();
    // The first Simplified Chinese face the machine has; the default face stays behind them for
    // whatever they lack.
    QStringList families;
    const QStringList installed = QFontDatabase::families();
    for (const QString &face : {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
                                QStringLiteral("Microsoft YaHei"), QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("SimSun")})
        if (installed.contains(face))
            families << face;
    if (families.isEmpty())
        return font;
    families << font.families();
    font.setFamilies(families);
    return font;
}

void applyProgramLook()
{
    QApplication::setWindowIcon(programIcon());
    QApplication::setFont(programFont());
}

} // namespace shell
