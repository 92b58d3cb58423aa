#include "oa_files/oabodyview.h"

#include "oa_files/oafiledata.h"
#include "platform/rtfreader.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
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

namespace {

// A refusal Qt takes as an answer. Given nothing, Qt reads the name as a local file itself, twice
// over: QTextDocument::loadResource after a null value, and the image handler after an answer
// that holds no picture (file:///..., absolute paths, ../). So a refused style sheet is an empty
// text, and a refused picture is a picture: Qt's own sign of a missing one.
QVariant refused(int type)
{
    if (type != QTextDocument::ImageResource)
        return QVariant(QByteArray());
    static const QImage missing = [] {
        QImage sign(QStringLiteral(":/qt-project.org/styles/commonstyle/images/file-16.png"));
        if (sign.isNull()) {
            sign = QImage(1, 1, QImage::Format_ARGB32);
            sign.fill(Qt::transparent);
        }
        return sign;
    }();
    return QVariant(missing);
}

// Whether the file lies inside the folder once links and "." or ".." are resolved.
bool insideFolder(const QString &path, const QString &folder)
{
    const QString file = QFileInfo(path).canonicalFilePath();
    const QString root = QFileInfo(folder).canonicalFilePath();
    return !file.isEmpty() && !root.isEmpty() && file.startsWith(root + QLatin1Char('/'));
}

} // namespace

QVariant OaBodyView::loadResource(int type, const QUrl &name)
{
    // Only pictures, and only from inside HTMLTemplate: no remote loads, no style sheets, no data
    // URLs, no file outside the folder (not even opened).
    if (type != QTextDocument::ImageResource)
        return refused(type);
    if (!name.scheme().isEmpty() || !name.host().isEmpty() || name.hasQuery())
        return refused(type);
    const QString path = htmlPicturePath(QUrl::fromPercentEncoding(name.path().toUtf8()));
    if (path.isEmpty() || !insideFolder(path, htmlTemplateFolder()))
        return refused(type);
    QImage image(path);
    return image.isNull() ? refused(type) : QVariant(image);
}

} // namespace oa_files
