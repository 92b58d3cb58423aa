#include "oa_files/oabodyview.h"

#include "oa_files/oafiledata.h"
#include "platform/rtfreader.h"

#include <QFile>
#include <QImage>
#include <QTextDocument>
#include <QUrl>

namespace oa_files {

OaBodyView::OaBodyView(QWidget *parent) : QTextBrowser(parent)
{
    setReadOnly(true);
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

void OaBodyView::showHtmlFile(const QString &nrHtmlPath)
{
    QFile f(nrHtmlPath);
    if (!f.open(QIODevice::ReadOnly)) {
        clear();
        return;
    }
    setHtml(QString::fromUtf8(f.readAll()));
}

void OaBodyView::showRtf(const QString &rtf) { setHtml(platform::rtfToHtml(rtf)); }

QVariant OaBodyView::loadResource(int type, const QUrl &name)
{
    // Only pictures, and only from inside HTMLTemplate: no remote loads, no style sheets.
    if (type != QTextDocument::ImageResource)
        return {};
    if (!name.scheme().isEmpty() || !name.host().isEmpty())
        return {};
    const QString path = htmlPicturePath(QUrl::fromPercentEncoding(name.path().toUtf8()));
    if (path.isEmpty())
        return {};
    QImage image(path);
    return image.isNull() ? QVariant() : QVariant(image);
}

} // namespace oa_files
