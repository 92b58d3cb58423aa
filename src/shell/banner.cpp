/*
 * Draws the main window's banner from a generated gradient picture. The picture is drawn first at
 * its own width; bannerCopies then lists the strips, in twips, that repeat a slice and place the
 * right end to fill the widget. The picture is measured at 15 twips per pixel, while the box uses
 * the screen's logical DPI, so paintEvent converts source and target with different scales.
 */
#include "shell/banner.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace shell {

namespace {
// The slice's start and width and the right end's width, all in twips.
constexpr int kSliceX = 8850;
constexpr int kSlice = 300;
constexpr int kEnd = 4000;
constexpr int kTwipsPerInch = 1440;
} // namespace

QList<BannerCopy> bannerCopies(int boxWidth, int pictureWidth)
{
    QList<BannerCopy> copies;
    // For example, with a 15000-twip box, copies go to 9150…10950 (i = 1…7), and i = 8 stops
    // because 11000 <= 11250. The cap of 10000 only bounds the loop.
    for (int i = 1; i <= 10000; ++i) {
        if (boxWidth - kEnd <= kSliceX + kSlice * i)
            break;
        copies.append({kSliceX, kSlice, kSliceX + kSlice * i, kSlice});
    }
    // The right end: the picture from the slice to its right edge, into the last 4000 twips.
    copies.append({kSliceX, qMax(0, pictureWidth - kSliceX), boxWidth - kEnd, kEnd});
    return copies;
}

BannerBox::BannerBox(QWidget *parent) : QWidget(parent), m_picture(bannerPicture())
{
    setObjectName(QStringLiteral("Picture1"));
    setFixedHeight(m_picture.height());
    Label1 = new QLabel(QStringLiteral("合同管理：Kessling物业（开口合同）"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f = Label1->font();
    f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setBold(true);
    Label1->setFont(f);
    Label1->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    Label1->adjustSize();
    // Centres the title vertically in the picture's height.
    Label1->move(16, (m_picture.height() - Label1->height()) / 2);
}

QImage BannerBox::bannerPicture()
{
    QImage img(1028, 54, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, img.height());
    g.setColorAt(0, QColor(0x2a, 0x5d, 0x9f));
    g.setColorAt(1, QColor(0x17, 0x3b, 0x6e));
    p.fillRect(img.rect(), g);
    // Decoration right of the repeated slice only, so that the repetition is seamless.
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 5; ++i) {
        // Circle centres from 760 px (11400 twips) with radius 40 start at 720 px, past the
        // slice's end at 610 px (9150 twips).
        QRadialGradient r(QPointF(760 + i * 60, 27), 40);
        r.setColorAt(0, QColor(255, 255, 255, 60));
        r.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(r);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(760 + i * 60, 27), 40, 40);
    }
    return img;
}

void BannerBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Falls back to 96 when the logical DPI is not positive.
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    auto px = [dpi](int twips) { return twips * dpi / kTwipsPerInch; };
    // The picture's own scale: 15 twips per pixel at 96 dots per inch.
    auto picPx = [](int twips) { return twips / 15.0; };
    const int pictureTwips = m_picture.width() * 15;
    // The whole picture at its own pixel width, stretched only to the widget's height; the copies
    // below draw over it.
    p.drawImage(QRectF(0, 0, m_picture.width(), height()), m_picture, QRectF(m_picture.rect()));
    // At 96 dpi, a 1200-pixel box is 18000 twips.
    const int boxTwips = int(width() * kTwipsPerInch / dpi);
    for (const BannerCopy &c : bannerCopies(boxTwips, pictureTwips))
        p.drawImage(QRectF(px(c.targetX), 0, px(c.targetWidth), height()), m_picture,
                    QRectF(picPx(c.sourceX), 0, picPx(c.sourceWidth), m_picture.height()));
}

} // namespace shell
