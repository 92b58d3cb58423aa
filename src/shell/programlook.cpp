/*
 * Builds the icon and font shared by every window and installs Qt's own Simplified Chinese
 * catalogue, replacing the one installed by an earlier call.
 */
#include "shell/programlook.h"

#include "platform/chineseface.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace shell {

QIcon programIcon()
{
    QIcon icon;
    // Each size is its own resource file, contracts-16.png to contracts-256.png, added at its
    // pixel size so each place can draw the one that fits.
    for (int size : {16, 32, 48, 256})
        icon.addFile(QStringLiteral(":/shell/icons/contracts-%1.png").arg(size), QSize(size, size));
    return icon;
}

QFont programFont()
{
    QFont font = QApplication::font();
    // The machine's Simplified Chinese faces first; the default face stays behind them for
    // whatever they lack.
    QStringList families = platform::simplifiedChineseFaces();
    if (families.isEmpty())
        return font;
    // The default families are appended after the Chinese faces, so they serve only as fallbacks,
    // giving the order [Chinese faces..., default families].
    families << font.families();
    font.setFamilies(families);
    return font;
}

void applyProgramLook()
{
    QApplication::setWindowIcon(programIcon());
    QApplication::setFont(programFont());
}

bool installToolkitTranslations(const QString &folder)
{
    // This is the one catalogue installed here, kept across calls so that the next call can remove
    // and free it before loading another.
    static QTranslator *installed = nullptr;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    // An empty folder falls back to Qt's own translations path.
    const QString dir = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    auto translator = std::make_unique<QTranslator>();
    // On a failed load or install, the unique_ptr frees the new translator. The old one is already
    // removed, so no catalogue from here stays installed.
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), dir) || !QCoreApplication::installTranslator(translator.get()))
        return false;
    installed = translator.release();
    return true;
}

} // namespace shell
