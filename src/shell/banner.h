#pragma once
// The banner across the top of the main window: its left part stays as drawn, a 300-twip slice
// from 8850 twips is repeated to fill the width, and its right end sits in the last 4000 twips.
#include <QImage>
#include <QList>
#include <QWidget>

class QLabel;

namespace shell {

struct BannerCopy {
    int sourceX;  // twips into the banner picture
    int sourceWidth;
    int targetX;  // twips into the banner box
    int targetWidth;
};

// The copies that draw the banner into a box of the given width (twips), in drawing order.
QList<BannerCopy> bannerCopies(int boxWidthTwips, int pictureWidthTwips);

class BannerBox : public QWidget {
    Q_OBJECT
public:
    explicit BannerBox(QWidget *parent = nullptr);
    QLabel *Label1;
    static QImage bannerPicture(); // 1028 x 54 pixels

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QImage m_picture;
};

} // namespace shell
