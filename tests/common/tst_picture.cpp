/*
 * Tests `common::SavePictureAsJpg`: it writes a JPEG at the requested quality, replaces an
 * existing file, and returns false without leaving a file when the folder is missing or the image
 * is null. Each slot works inside its own `QTemporaryDir`, which is removed when the slot ends.
 */
#include "common/picture.h"
#include "support/testmain.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

class PictureTest : public QObject {
    Q_OBJECT

    // A picture with enough detail that the JPEG quality shows in the file size.
    static QImage picture()
    {
        // Each channel is derived from the pixel coordinates, so neighbouring pixels differ and
        // the compression has detail to lose.
        QImage img(160, 120, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x ^ y) * 3 % 256));
        return img;
    }

private slots:
    void writesJpegWithTheQuality()
    {
        QTemporaryDir dir;
        // The names use non-ASCII characters and a mixed-case ".Jpg" extension.
        const QString low = dir.filePath(QStringLiteral("照片.Jpg"));
        const QString high = dir.filePath(QStringLiteral("照片图标.Jpg"));
        QVERIFY(common::SavePictureAsJpg(picture(), low, 10));
        QVERIFY(common::SavePictureAsJpg(picture(), high, 95));

        QImageReader reader(low);
        // `QImageReader` detects the format from the file's content, so the check shows the data
        // is really JPEG.
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size(), QSize(160, 120));
        // The same picture at quality 10 must give a smaller file than at quality 95.
        QVERIFY(QFileInfo(low).size() < QFileInfo(high).size());
    }

    void replacesAnExistingFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.Jpg"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // This old content is larger than the new JPEG, so the size check below fails if the old
        // bytes were kept.
        old.write(QByteArray(100000, 'x'));
        old.close();
        QVERIFY(common::SavePictureAsJpg(picture(), path, 64));
        QCOMPARE(QImageReader(path).format(), QByteArray("jpeg"));
        QVERIFY(QFileInfo(path).size() < 100000);
    }

    void failsWithoutWritingAFile()
    {
        QTemporaryDir dir;
        // The subfolder is never created, so the save cannot open the file.
        const QString missingFolder = dir.filePath(QStringLiteral("MyPictureFile/a.Jpg"));
        QVERIFY(!common::SavePictureAsJpg(picture(), missingFolder, 64));
        QVERIFY(!QFileInfo::exists(missingFolder));

        const QString path = dir.filePath(QStringLiteral("empty.Jpg"));
        // A null `QImage` must be refused before any file is created.
        QVERIFY(!common::SavePictureAsJpg(QImage(), path, 64));
        QVERIFY(!QFileInfo::exists(path));
    }
};
REGISTER_TEST(PictureTest);

#include "tst_picture.moc"
