// A label of stored text in a narrow window: the window's least width is not the text's, the
// controls beside the label stay in the window, and the whole text is drawn on the lines the
// label's height gives it, as plain text, broken inside a word where it has no blank.
#include "platform/wrappinglabel.h"
#include "support/testmain.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>

namespace {

QString repeated(const QString &part, int length)
{
    QString text;
    while (text.size() < length)
        text += part;
    return text.left(length);
}

// The lowest row of the label's picture with anything drawn on it, -1 for none.
int lowestDrawnRow(QWidget *label)
{
    const QImage picture = label->grab().toImage();
    const QRgb background = picture.pixel(picture.width() - 1, picture.height() - 1);
    for (int y = picture.height() - 1; y >= 0; --y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != background)
                return y;
    return -1;
}

} // namespace

class WrappingLabelTest : public QObject {
    Q_OBJECT
private slots:
    void wholeTextWithinANarrowWindow_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines"); // at least, in the label's width
        QTest::newRow("a name of 200 characters") << repeated(QStringLiteral("合同管理部办公区保洁服务外包合同"), 200) << 5;
        QTest::newRow("a word without a blank") << repeated(QStringLiteral("DonghuGardenPropertyServices"), 200) << 4;
        QTest::newRow("a path") << QStringLiteral("\\\\fileserver\\") + repeated(QStringLiteral("合同附件\\"), 240) << 5;
        QTest::newRow("looks like markup") << QStringLiteral("<b>甲方</b> &amp; <i>乙方</i> ") + repeated(QStringLiteral("名称"), 150) << 4;
        QTest::newRow("line breaks") << QStringLiteral("一、工期三十天\r\n二、质保一年\n三、按月付款\r四") << 4;
    }
    void wholeTextWithinANarrowWindow()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QWidget window;
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("合同名称："), &window), 0, Qt::AlignTop);
        auto *label = new platform::WrappingLabel(text, &window);
        row->addWidget(label, 1);
        auto *close = new QPushButton(QStringLiteral("关闭"), &window);
        row->addWidget(close, 0, Qt::AlignTop);
        auto *column = new QVBoxLayout(&window);
        column->addLayout(row);
        column->addStretch();
        window.resize(420, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QVERIFY(window.minimumSizeHint().width() <= 420);
        QCOMPARE(window.width(), 420);
        QVERIFY(window.rect().contains(close->geometry()));
        QCOMPARE(label->text(), text);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // As many lines as its width needs, and the layout gives it their height.
        const int lineHeight = label->fontMetrics().height();
        QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                 qPrintable(QStringLiteral("%1 < %2").arg(label->height()).arg(label->heightForWidth(label->width()))));
        QVERIFY2(label->heightForWidth(label->width()) >= lines * lineHeight,
                 qPrintable(QStringLiteral("%1 lines").arg(label->heightForWidth(label->width()) / double(lineHeight))));
        // Drawn down to its last line.
        QVERIFY(lowestDrawnRow(label) >= (lines - 1) * lineHeight);
    }

    // Where there is room, one line as wide as the text: a short name is not wrapped.
    void shortTextOnOneLine()
    {
        platform::WrappingLabel label(QStringLiteral("保洁服务合同"));
        const QFontMetrics m(label.font());
        QCOMPARE(label.sizeHint().width(), m.horizontalAdvance(label.text()));
        QCOMPARE(label.heightForWidth(label.sizeHint().width()), label.sizeHint().height());
        QCOMPARE(label.minimumSizeHint().width(), label.sizeHint().width());
    }
};

REGISTER_TEST(WrappingLabelTest);
#include "tst_wrappinglabel.moc"
