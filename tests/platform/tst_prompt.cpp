// The message box every message goes through shows an icon of the message's kind, also for the
// messages whose caller names none, and its buttons in Chinese; a box with a long text keeps within
// the screen.
#include "platform/prompt.h"
#include "platform/screenfit.h"
#include "support/promptkeys.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using platform::Prompt;
using platform::PromptButtons;
using platform::PromptIcon;
using platform::PromptMessage;

Q_DECLARE_METATYPE(PromptIcon)
Q_DECLARE_METATYPE(PromptButtons)
Q_DECLARE_METATYPE(platform::PromptAnswer)
Q_DECLARE_METATYPE(std::optional<platform::PromptAnswer>)

class PromptTest : public QObject {
    Q_OBJECT
private slots:
    void iconOfTheKind_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<PromptIcon>("icon");
        QTest::addColumn<PromptButtons>("buttons");
        QTest::addColumn<PromptIcon>("shown");
        QTest::addColumn<int>("box");
        QTest::newRow("a notice") << QStringLiteral("请输入检查人") << PromptIcon::None << PromptButtons::Ok << PromptIcon::Information
                                  << int(QMessageBox::Information);
        QTest::newRow("a question") << QStringLiteral("确认要作废这张单据") << PromptIcon::None << PromptButtons::YesNo
                                    << PromptIcon::Question << int(QMessageBox::Question);
        QTest::newRow("ok or cancel") << QStringLiteral("继续吗") << PromptIcon::None << PromptButtons::OkCancel << PromptIcon::Question
                                      << int(QMessageBox::Question);
        QTest::newRow("retry") << QStringLiteral("打印机缺纸") << PromptIcon::None << PromptButtons::RetryCancel
                               << PromptIcon::Exclamation << int(QMessageBox::Warning);
        QTest::newRow("an error report") << QStringLiteral("-1|错误描述：磁盘已满") << PromptIcon::None << PromptButtons::Ok
                                         << PromptIcon::Critical << int(QMessageBox::Critical);
        QTest::newRow("named by the caller") << QStringLiteral("错误号：5") << PromptIcon::Information << PromptButtons::Ok
                                             << PromptIcon::Information << int(QMessageBox::Information);
        QTest::newRow("a named warning") << QStringLiteral("删除吗") << PromptIcon::Exclamation << PromptButtons::YesNo
                                         << PromptIcon::Exclamation << int(QMessageBox::Warning);
    }
    void iconOfTheKind()
    {
        QFETCH(QString, text);
        QFETCH(PromptIcon, icon);
        QFETCH(PromptButtons, buttons);
        QFETCH(PromptIcon, shown);
        QFETCH(int, box);
        const PromptMessage m{text, QStringLiteral("系统提示"), icon, buttons};
        QCOMPARE(Prompt::shownIcon(m), shown);
        std::unique_ptr<QMessageBox> b(Prompt::messageBox(m));
        QCOMPARE(int(b->icon()), box);
        QVERIFY(!b->iconPixmap().isNull()); // the style has a picture for it
        QCOMPARE(b->windowTitle(), QStringLiteral("系统提示"));
        QCOMPARE(b->text(), text);
        const QString folder = qEnvironmentVariable("CONTRACTS_SCREENSHOTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            b->show();
            QVERIFY(b->grab().save(QDir(folder).filePath(QStringLiteral("prompt-%1.png").arg(QTest::currentDataTag()))));
        }
    }

    // A short message leaves its box wide enough for the whole title in the title bar (not "系…").
    // Under a window manager (CONTRACTS_SCREENSHOTS set, xcb) the screen is saved with the title bar.
    void wholeTitleShows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("short text") << QStringLiteral("保存成功！") << QStringLiteral("系统提示");
        QTest::newRow("one character") << QStringLiteral("？") << QStringLiteral("合同收付款统计");
    }
    void wholeTitleShows()
    {
        QFETCH(QString, text);
        QFETCH(QString, title);
        std::unique_ptr<QMessageBox> b(Prompt::messageBox({text, title, PromptIcon::Information, PromptButtons::Ok}));
        b->show();
        QVERIFY(QTest::qWaitForWindowExposed(b.get()));
        QVERIFY(b->width() >= Prompt::titleBarWidth(title, b->font()));
        QVERIFY(Prompt::titleBarWidth(title, b->font()) > b->fontMetrics().horizontalAdvance(title) + 100);
        const QString folder = qEnvironmentVariable("CONTRACTS_SCREENSHOTS");
        if (!folder.isEmpty() && QGuiApplication::platformName() == QStringLiteral("xcb")) {
            QTest::qWait(300); // the window manager draws its frame
            QDir().mkpath(folder);
            const QRect frame = b->frameGeometry().adjusted(-4, -40, 4, 4); // and the title bar above it
            const QPixmap screen = b->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
            QVERIFY(screen.save(QDir(folder).filePath(QStringLiteral("prompt-title-%1.png").arg(QTest::currentDataTag()))));
        }
    }

    void buttonsInChinese()
    {
        std::unique_ptr<QMessageBox> b(Prompt::messageBox({QStringLiteral("？"), {}, PromptIcon::None, PromptButtons::YesNoCancel}));
        QStringList captions;
        for (QAbstractButton *button : b->buttons())
            captions << button->text();
        captions.sort();
        QCOMPARE(captions, (QStringList{QStringLiteral("取消"), QStringLiteral("否"), QStringLiteral("是")}));
    }

    // Every message carries the program's title: a caller's own title stays; no title, or the
    // program's file or application name (what a message box shows when it is given none), gives
    // "合同管理".
    void titleIsNeverTheProgramsFileName_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("shown");
        QTest::newRow("own title") << QStringLiteral("系统提示") << QStringLiteral("系统提示");
        QTest::newRow("none") << QString() << QStringLiteral("合同管理");
        QTest::newRow("file name") << QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                                   << QStringLiteral("合同管理");
        QTest::newRow("application name") << QCoreApplication::applicationName() << QStringLiteral("合同管理");
    }
    void titleIsNeverTheProgramsFileName()
    {
        QFETCH(QString, given);
        QFETCH(QString, shown);
        platform::PromptRecorder recorder;
        Prompt::show(QStringLiteral("提示"), given);
        QCOMPARE(recorder.messages().size(), 1);
        QCOMPARE(recorder.messages().first().title, shown);
    }
};

using testing_support::whyNotSeen;

namespace {

// The lines of a long list, as a window lists contracts one a line.
QString listed(int count)
{
    QStringList lines{QStringLiteral("以下合同没有申报印花税：")};
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("WX-%1 东湖花园二期物业管理服务合同（合同状态为【中止】）").arg(i, 8, 10, QLatin1Char('0'));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// A box with a long text on a 1366×768 screen, at 100 % and at 125 %, over a window the user works
// in: it lies within the screen's working area, its buttons whole in it, and its whole text is
// reached by scrolling, by the keys too; Enter answers it with its default as before, and the focus
// is back in the window's box after it. A short box shows its text as ever, with nothing to scroll.
class PromptFitTest : public QObject {
    Q_OBJECT
public:
    explicit PromptFitTest(QSize area = {1366, 728}) : m_area(area) {}

private:
    QSize m_area;

private slots:
    void initTestCase()
    {
        QCOMPARE(platform::workingArea().size(), m_area);
        platform::fitEveryWindowToScreen(); // as the program's window registry does
    }

    void longTextWithinTheScreen_data()
    {
        using platform::PromptAnswer;
        QTest::addColumn<QString>("text");
        QTest::addColumn<PromptButtons>("buttons");
        QTest::addColumn<std::optional<PromptAnswer>>("defaultAnswer");
        QTest::addColumn<int>("key");            // Enter or Esc, pressed where the focus is
        QTest::addColumn<PromptAnswer>("answer"); // what it answers, as ever
        QTest::addColumn<bool>("scrolls");
        QTest::addColumn<bool>("overAWindow"); // else a box of its own, as at the start before any window
        const QString question = listed(200) + QStringLiteral("\n\n是否继续？");
        QTest::newRow("41 contracts") << listed(41) << PromptButtons::Ok << std::optional<PromptAnswer>() << int(Qt::Key_Return)
                                      << PromptAnswer::Ok << true << true;
        QTest::newRow("41 contracts, no window") << listed(41) << PromptButtons::Ok << std::optional<PromptAnswer>()
                                                 << int(Qt::Key_Return) << PromptAnswer::Ok << true << false;
        QTest::newRow("200 lines, 否 the default") << question << PromptButtons::YesNo << std::optional(PromptAnswer::No)
                                                   << int(Qt::Key_Return) << PromptAnswer::No << true << true;
        QTest::newRow("200 lines, Esc") << question << PromptButtons::YesNo << std::optional<PromptAnswer>() << int(Qt::Key_Escape)
                                        << PromptAnswer::No << true << true;
        QTest::newRow("one very long line")
            << QStringLiteral("以下科目的上级科目在财务科目中不存在，未能列出：\n") + QStringLiteral("1002.01.0003 银行存款－工行东湖支行、").repeated(400)
            << PromptButtons::Ok << std::optional<PromptAnswer>() << int(Qt::Key_Escape) << PromptAnswer::Ok << true << true;
        QTest::newRow("long paths listed") << QStringLiteral("以下附件资料无法读取，没有保存：\n")
                                                  + QStringLiteral("\\\\fileserver\\contracts\\FW-00000021\\%1.pdf\n")
                                                        .arg(QStringLiteral("0123456789abcdef").repeated(12))
                                                        .repeated(60)
                                           << PromptButtons::OkCancel << std::optional<PromptAnswer>() << int(Qt::Key_Return)
                                           << PromptAnswer::Ok << true << true;
        QTest::newRow("short") << listed(3) << PromptButtons::Ok << std::optional<PromptAnswer>() << int(Qt::Key_Return)
                               << PromptAnswer::Ok << false << true;
    }
    void longTextWithinTheScreen()
    {
        QFETCH(QString, text);
        QFETCH(PromptButtons, buttons);
        QFETCH(std::optional<platform::PromptAnswer>, defaultAnswer);
        QFETCH(int, key);
        QFETCH(platform::PromptAnswer, answer);
        QFETCH(bool, scrolls);
        QFETCH(bool, overAWindow);
        QWidget window;
        window.setWindowTitle(QStringLiteral("合同印花税明细表"));
        auto *box = new QLineEdit(&window);
        (new QVBoxLayout(&window))->addWidget(box);
        if (overAWindow) {
            window.showMaximized();
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            box->setFocus();
        }

        testing_support::PromptsAnsweredByKey answered{Qt::Key(key)};
        bool seen = false;
        answered.whileUp = [&](QMessageBox &b) {
            QVERIFY(!seen);
            seen = true;
            QCOMPARE(b.parentWidget(), overAWindow ? &window : nullptr);
            QCOMPARE(b.text(), text);
            QCOMPARE(b.textFormat(), Qt::PlainText);
            QCOMPARE(b.windowTitle(), QStringLiteral("系统提示"));
            QCOMPARE(b.icon(), QMessageBox::Information);
            const QRect area = platform::workingArea(&b);
            QVERIFY2(area.contains(b.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3×%4 on %5×%6")
                                                                      .arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height())
                                                                      .arg(area.width()).arg(area.height())));
            // Room for a frame drawn around it too.
            QVERIFY(b.height() <= platform::largestClientSize(&b).height());
            if (const QString folder = qEnvironmentVariable("CONTRACTS_SCREENSHOTS"); !folder.isEmpty()) {
                QDir().mkpath(folder);
                const QString name = QStringLiteral("%1-%2.png").arg(QString::fromLatin1(metaObject()->className()), QString::fromLatin1(QTest::currentDataTag()));
                QVERIFY(b.screen()->grabWindow(0).save(QDir(folder).filePath(name)));
            }
            QCOMPARE(b.buttons().size(), buttons == PromptButtons::Ok ? 1 : 2);
            for (QAbstractButton *button : b.buttons())
                QVERIFY2(whyNotSeen(button).isEmpty(), qPrintable(button->text() + QStringLiteral(": ") + whyNotSeen(button)));
            // The text's label shows all its lines; where the box cannot, a page scrolls it.
            auto *label = b.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            QVERIFY(label);
            QCOMPARE(label->text(), text);
            const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
            QVERIFY2(label->height() >= needed, qPrintable(QStringLiteral("%1 < %2").arg(label->height()).arg(needed)));
            auto *page = b.findChild<QScrollArea *>();
            QCOMPARE(page != nullptr, scrolls);
            if (!page) {
                QVERIFY2(whyNotSeen(label).isEmpty(), qPrintable(whyNotSeen(label)));
                return;
            }
            QVERIFY2(whyNotSeen(page).isEmpty(), qPrintable(whyNotSeen(page)));
            QCOMPARE(page->widget(), label);
            QVERIFY(label->width() >= label->minimumSizeHint().width()); // no word cut off at the right
            // The focus starts on a button, the default where the message names one; Tab reaches the
            // text, whose keys scroll it to its end. Enter or Esc there answers as on the button.
            QVERIFY(qobject_cast<QAbstractButton *>(QApplication::focusWidget()));
            if (defaultAnswer)
                QCOMPARE(QApplication::focusWidget(), b.defaultButton());
            for (int tab = 0; tab < 4 && QApplication::focusWidget() != page; ++tab)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), page);
            QScrollBar *down = page->verticalScrollBar();
            for (int press = 0; press < 500 && down->value() < down->maximum(); ++press)
                QTest::keyClick(page, Qt::Key_PageDown);
            QCOMPARE(down->value(), down->maximum());
            const QRect shown = page->viewport()->rect();
            QCOMPARE(label->mapTo(page->viewport(), QPoint(0, label->height())).y(), shown.bottom() + 1);
            QScrollBar *across = page->horizontalScrollBar();
            for (int press = 0; press < 2000 && across->value() < across->maximum(); ++press)
                QTest::keyClick(page, Qt::Key_Right);
            QCOMPARE(across->value(), across->maximum());
            QVERIFY(label->mapTo(page->viewport(), QPoint(label->width(), 0)).x() <= shown.right() + 1);
        };
        QCOMPARE(Prompt::show(text, QStringLiteral("系统提示"), PromptIcon::Information, buttons, defaultAnswer), answer);
        QVERIFY(seen);
        if (overAWindow)
            QTRY_COMPARE(QApplication::focusWidget(), box);
    }
};

class PromptFitAt125Test : public PromptFitTest {
    Q_OBJECT
public:
    PromptFitAt125Test() : PromptFitTest({1093, 574}) {}
};

REGISTER_TEST(PromptTest);
REGISTER_TEST_ON_SCREEN(PromptFitTest, CONTRACTS_SCREEN_100, "1");
REGISTER_TEST_ON_SCREEN(PromptFitAt125Test, CONTRACTS_SCREEN_125, "1.25");
#include "tst_prompt.moc"
