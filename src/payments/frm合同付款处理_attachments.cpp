// The payment window's attachment panel: pictures reduced to a display image and an icon, both
// written as JPEG copies into MyPictureFile, and documents listed by their path. Once a claim is
// stored the attachments are its own: the copies are removed and the panel emptied. The copies
// listed when the window closes go with it, whichever way it closes (a close, Esc's reject).
#include "payments/frm合同付款处理.h"

#include "common/attachmentcopy.h"
#include "common/picture.h"
#include "ledger/claims.h"
#include "grid/flexgrid.h"
#include "platform/focushandover.h"
#include "platform/filenames.h"
#include "platform/desktop.h"
#include "platform/dialogrunner.h"
#include "platform/filedialogs.h"
#include "platform/programfolder.h"
#include "platform/screenunits.h"
#include "platform/prompt.h"
#include "platform/showprogress.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int DisplayWidth = 1024, DisplayHeight = 768; // 15360 × 11520 twips
constexpr int IconWidth = 75, IconHeight = 56;          // 1125 × 845 twips
constexpr int JpegQuality = 64;
// Larger pictures are refused before they are decoded (the reader's own memory limit stays).
constexpr qint64 MaxPicturePixels = qint64(8000) * 8000;

// The hourglass pointer while it lives.
struct BusyPointer {
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};

} // namespace

std::function<QString(const QString &)> &frm合同付款处理::fileChooser()
{
    static std::function<QString(const QString &)> chooser = [](const QString &filter) {
        QFileDialog dialog(platform::windowInUse());
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        platform::startFileDialog(dialog, platform::FileDialogStart::Documents);
        dialog.setNameFilter(filter);
        if (platform::DialogRunner::exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
    return chooser;
}

QString frm合同付款处理::pictureFolder() { return platform::ProgramFolder::subFolder(QStringLiteral("MyPictureFile")); }

void frm合同付款处理::huoRGB(long &red, long &green, long &blue, long colour)
{
    red = colour % 256;
    green = (colour / 256) % 256;
    blue = colour / 65536;
}

QImage frm合同付款处理::ShrinkPicture(const QImage &picture)
{
    const int w = picture.width(), h = picture.height();
    if (w > h ? w <= DisplayWidth : h <= DisplayHeight)
        return picture;
    const double f = w > h ? double(w) / DisplayWidth : double(h) / DisplayHeight;
    const QSize size = w > h ? QSize(DisplayWidth, std::max(1, int(h / f))) : QSize(std::max(1, int(w / f)), DisplayHeight);
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage frm合同付款处理::ShrinkIcon(const QImage &display)
{
    const int w = display.width(), h = display.height();
    const double g = w > h ? double(w) / IconWidth : double(h) / IconHeight;
    if (g > 1) {
        const QSize size = w > h ? QSize(IconWidth, std::max(1, int(h / g))) : QSize(std::max(1, int(w / g)), IconHeight);
        return display.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // A picture smaller than the icon sits at its top-left corner on white.
    QImage icon(IconWidth, IconHeight, QImage::Format_RGB32);
    icon.fill(Qt::white);
    QPainter p(&icon);
    p.drawImage(0, 0, display);
    return icon;
}

void frm合同付款处理::addAttachmentRow(const QString &kind, const QString &path, const QString &iconPath)
{
    grid::FlexGrid &g = *MSFlexGrid4;
    const int r = g.Rows();
    g.setRows(r + 1);
    g.setRow(r);
    g.setTextMatrix(r, 0, QString::number(r));
    g.setTextMatrix(r, 1, kind);
    g.setTextMatrix(r, 2, path);
    g.setTextMatrix(r, 3, iconPath);
    // The path column widens to show the whole path.
    const int width = int(std::lround(platform::pixelsToTwipsX(QFontMetrics(font()).horizontalAdvance(path)))) + 90;
    if (width > g.ColWidth(2))
        g.setColWidth(2, width);
    Label1_21->setText(QStringLiteral("资料 ") + QString::number(r) + QStringLiteral(" 份"));
}

void frm合同付款处理::AddPictureAttachment()
{
    const QString folder = pictureFolder();
    if (!QDir().mkpath(folder)) {
        inform(QStringLiteral("无法建立图片文件夹【%1】！").arg(QDir::toNativeSeparators(folder)));
        return;
    }
    const QString chosen = fileChooser()(QStringLiteral("图片文件 (*.Bmp *.Jpg *.Jpeg *.bmp *.jpg *.jpeg)"));
    platform::showProgress();
    if (chosen.isEmpty())
        return;
    BusyPointer busy;
    QImageReader reader(chosen);
    const QSize size = reader.size();
    QImage picture;
    const bool tooLarge = size.isValid() && qint64(size.width()) * size.height() > MaxPicturePixels;
    if (size.isValid() && !tooLarge)
        picture = reader.read();
    if (picture.isNull()) {
        inform(tooLarge ? QStringLiteral("图片【%1】过大（%2 × %3 像素），请先缩小后再添加！")
                              .arg(QDir::toNativeSeparators(chosen))
                              .arg(size.width())
                              .arg(size.height())
                        : QStringLiteral("文件【%1】不是可以读取的图片！").arg(QDir::toNativeSeparators(chosen)));
        return;
    }
    const QImage display = ShrinkPicture(picture);
    const QImage icon = ShrinkIcon(display);

    // Every picture gets copies of its own, even when another picture has the same base name.
    QString base = common::fileNameSafe(common::fileNameOf(QDir::toNativeSeparators(chosen)).section(QLatin1Char('.'), 0, 0));
    if (base.isEmpty())
        base = QStringLiteral("图片");
    // Both copies' names fit a file name, a number added to tell them from others' included.
    base = platform::cutToFileNameBytes(base, platform::FileNameBytes - QFile::encodeName(QStringLiteral("_9999图标.Jpg")).size());
    const QDir dir(folder);
    QString name = base;
    for (int n = 2; QFileInfo::exists(dir.filePath(name + QStringLiteral(".Jpg")))
                    || QFileInfo::exists(dir.filePath(name + QStringLiteral("图标.Jpg")));
         ++n)
        name = base + QLatin1Char('_') + QString::number(n);
    const QString displayPath = QDir::toNativeSeparators(dir.filePath(name + QStringLiteral(".Jpg")));
    const QString iconPath = QDir::toNativeSeparators(dir.filePath(name + QStringLiteral("图标.Jpg")));
    platform::FileWritten written = common::SavePictureAsJpg(display, displayPath, JpegQuality);
    if (written)
        written = common::SavePictureAsJpg(icon, iconPath, JpegQuality);
    if (!written) {
        QFile::remove(displayPath);
        QFile::remove(iconPath);
        inform(QStringLiteral("图片副本无法写入文件夹【%1】（%2），没有添加这份资料！")
                   .arg(QDir::toNativeSeparators(folder), written.reason()));
        return;
    }
    PictureCopies << displayPath << iconPath;
    addAttachmentRow(QStringLiteral("图片"), displayPath, iconPath);
}

void frm合同付款处理::文件附件处理()
{
    const QString chosen = fileChooser()(QStringLiteral("文档文件 (*.Doc *.Docx *.Xls *.Xlsx *.pdf *.doc *.docx *.xls *.xlsx *.PDF)"));
    if (chosen.isEmpty())
        return;
    const QString name = common::fileNameOf(chosen);
    if (!name.contains(QLatin1Char('.')) || name.endsWith(QLatin1Char('.'))) {
        inform(QStringLiteral("文件【%1】没有扩展名，不能作为附件！").arg(QDir::toNativeSeparators(chosen)));
        return;
    }
    if (common::isProgramFile(name)) {
        inform(QStringLiteral("文件【%1】是程序文件，不能作为附件！").arg(QDir::toNativeSeparators(chosen)));
        return;
    }
    // Stored with its suffix: one its column cannot hold is told now, not at 付款确认.
    if (const QString tooLong = ledger::attachmentSuffixRefusal(chosen); !tooLong.isEmpty()) {
        inform(tooLong);
        return;
    }
    addAttachmentRow(QStringLiteral("文件"), QDir::toNativeSeparators(chosen), QString());
}

void frm合同付款处理::MSFlexGrid4_Click()
{
    if (MSFlexGrid4->Rows() > 1)
        Command11->setEnabled(true);
}

void frm合同付款处理::MSFlexGrid4_DblClick()
{
    if (MSFlexGrid4->Rows() <= 1)
        return;
    const QString path = MSFlexGrid4->TextMatrix(MSFlexGrid4->Row(), 2);
    // Only documents and pictures are opened, never a program.
    if (path.isEmpty() || common::isProgramFile(common::fileNameOf(path)))
        return;
    // A file moved or deleted since it was chosen, or one the desktop cannot open, is told.
    if (!QFileInfo::exists(QDir::fromNativeSeparators(path)))
        inform(QStringLiteral("文件【%1】已不存在，不能打开！").arg(path));
    else if (!platform::Desktop::openWithApplication(QDir::fromNativeSeparators(path)))
        inform(common::copyNotOpenedText());
}

void frm合同付款处理::removePictureCopies()
{
    for (const QString &path : std::as_const(PictureCopies))
        QFile::remove(path);
    PictureCopies.clear();
}

void frm合同付款处理::attachmentsStored()
{
    removePictureCopies();
    MSFlexGrid4->setRows(1);
    Label1_21->setText(QStringLiteral("资料 0 份"));
    Command11->setEnabled(false);
}

void frm合同付款处理::done(int result)
{
    removePictureCopies();
    QDialog::done(result);
}

frm合同付款处理::~frm合同付款处理() { removePictureCopies(); }
