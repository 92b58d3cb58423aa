// The message box every message goes through shows an icon of the message's kind, also for the
// messages whose caller names none, and its buttons in Chinese.
#include "platform/prompt.h"
#include "support/testmain.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileInfo>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <memory>

using platform::Prompt;
using platform::PromptButtons;
using platform::PromptIcon;
using platform::PromptMessage;

Q_DECLARE_METATYPE(PromptIcon)
Q_DECLARE_METATYPE(PromptButtons)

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

REGISTER_TEST(PromptTest);
#include "tst_prompt.moc"
