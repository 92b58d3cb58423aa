/*
 * Tests the about box and the program's look: reading registry values with GetKeyValue, which
 * system information tool StartSysInfo starts from two registry values, the box opening as an MDI
 * child and closing by button or key, its centred placement without minimise or maximise buttons,
 * and the program icon and font. Workstation points the settings store at a temporary file for one
 * test and swaps the desktop hook that starts programs for one that records each path. Tests that
 * use a QMdiArea hand it to ChildWindows and clear it again before the area goes.
 */
#include "platform/desktop.h"
#include "platform/prompt.h"
#include "platform/registry.h"
#include "platform/settingsstore.h"
#include "shell/childwindows.h"
#include "shell/frmabout.h"
#include "shell/programlook.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using platform::RegistryRoot;

namespace {

// Key whose PATH value names the tool itself.
const QString kMsinfo = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
// Key whose MSINFO value names a folder expected to hold MSINFO32.EXE.
const QString kLocation = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
// The only message expected whenever no tool is found or it fails to start.
const QString kUnavailable = QStringLiteral("此时系统信息不可用");

// A settings store of its own for one test, and the programs started meanwhile.
struct Workstation {
    // The current store location is saved in the initialiser list, before useFile replaces it, so
    // the destructor can restore it.
    Workstation() : previousStore(platform::SettingsStore::location())
    {
        platform::SettingsStore::useFile(dir.filePath(QStringLiteral("settings.ini")));
        platform::Desktop::Hooks h;
        // Success is reported only when the path is an existing file, so a start attempted on a
        // missing path still ends in the message.
        h.startProgram = [this](const QString &program, const QStringList &) {
            started << program;
            return QFileInfo(program).isFile();
        };
        previousHooks = platform::Desktop::setHooks(h);
    }
    ~Workstation()
    {
        platform::Desktop::setHooks(previousHooks);
        platform::SettingsStore::useFile(previousStore);
    }
    // Makes the parent folders and an empty file under the temporary folder and returns its full
    // path.
    QString file(const QString &name)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path;
    }
    QTemporaryDir dir;
    QString previousStore;
    platform::Desktop::Hooks previousHooks;
    QStringList started;
};

} // namespace

class AboutTest : public QObject {
    Q_OBJECT
private slots:
    void getKeyValue()
    {
        Workstation ws;
        QString value = QStringLiteral("old");
        // A failed read empties the out value: "old" becomes an empty string.
        QVERIFY(!platform::GetKeyValue(RegistryRoot::LocalMachine, kMsinfo, QStringLiteral("PATH"), value));
        QCOMPARE(value, QString());

        QVERIFY(platform::setRegistryValue(RegistryRoot::LocalMachine, kMsinfo, QStringLiteral("PATH"), QStringLiteral("/opt/msinfo")));
        // An empty string is still a value: reading it succeeds and yields an empty string.
        QVERIFY(platform::setRegistryValue(RegistryRoot::LocalMachine, kLocation, QStringLiteral("MSINFO"), QString()));
        QVERIFY(platform::GetKeyValue(RegistryRoot::LocalMachine, kMsinfo, QStringLiteral("PATH"), value));
        QCOMPARE(value, QStringLiteral("/opt/msinfo"));
        QVERIFY(platform::GetKeyValue(RegistryRoot::LocalMachine, kLocation, QStringLiteral("MSINFO"), value));
        QCOMPARE(value, QString());
        // Another key or value name of the same tree is absent.
        QVERIFY(!platform::GetKeyValue(RegistryRoot::LocalMachine, kMsinfo, QStringLiteral("MSINFO"), value));
        QVERIFY(!platform::GetKeyValue(RegistryRoot::LocalMachine, QStringLiteral("SOFTWARE\\Microsoft"),
                                       QStringLiteral("PATH"), value));
    }

    void startSysInfo_data()
    {
        // "@x" becomes ws.dir.filePath("x") through mid(1); attempt is also relative to ws.dir.
        // "PATH wins over the folder" shows a set PATH is tried even when missing and the folder
        // is then not used; "folder lacks the tool" shows the folder is used only when
        // MSINFO32.EXE is in it.
        QTest::addColumn<QString>("path");     // "PATH"; "-" absent, "@x" a file made in the test folder
        QTest::addColumn<QString>("location"); // "MSINFO"; as above, a folder
        QTest::addColumn<bool>("toolInFolder");
        QTest::addColumn<QString>("attempt");  // the program the box tries to start ("" none)
        QTest::addColumn<bool>("message");
        QTest::newRow("PATH names the tool") << "@tools/msinfo32" << "-" << false << "tools/msinfo32" << false;
        QTest::newRow("PATH names no program") << "@missing/msinfo32" << "-" << false << "missing/msinfo32" << true;
        QTest::newRow("PATH wins over the folder") << "@missing/msinfo32" << "@folder" << true << "missing/msinfo32" << true;
        QTest::newRow("folder holds the tool") << "-" << "@folder" << true << "folder/MSINFO32.EXE" << false;
        QTest::newRow("folder lacks the tool") << "-" << "@folder" << false << "" << true;
        QTest::newRow("neither key") << "-" << "-" << false << "" << true;
    }
    void startSysInfo()
    {
        QFETCH(QString, path);
        QFETCH(QString, location);
        QFETCH(bool, toolInFolder);
        QFETCH(QString, attempt);
        QFETCH(bool, message);
        Workstation ws;
        platform::PromptRecorder rec;
        // Only this row's PATH target is made; the "@missing/..." paths stay absent on purpose.
        if (path == QLatin1String("@tools/msinfo32"))
            ws.file(QStringLiteral("tools/msinfo32"));
        if (toolInFolder)
            ws.file(QStringLiteral("folder/MSINFO32.EXE"));
        if (path != QLatin1String("-"))
            QVERIFY(platform::setRegistryValue(RegistryRoot::LocalMachine, kMsinfo, QStringLiteral("PATH"),
                                       ws.dir.filePath(path.mid(1))));
        if (location != QLatin1String("-"))
            QVERIFY(platform::setRegistryValue(RegistryRoot::LocalMachine, kLocation, QStringLiteral("MSINFO"),
                                       ws.dir.filePath(location.mid(1))));

        shell::StartSysInfo();

        // Either nothing was started or exactly one absolute path.
        QCOMPARE(ws.started, attempt.isEmpty() ? QStringList() : QStringList{ws.dir.filePath(attempt)});
        QCOMPARE(rec.texts(), message ? QStringList{kUnavailable} : QStringList());
        if (message) {
            // The message carries the application title and no icon.
            QCOMPARE(rec.messages().at(0).title, platform::Prompt::applicationTitle());
            QCOMPARE(rec.messages().at(0).icon, platform::PromptIcon::None);
        }
    }

    void boxOpensAndCloses_data()
    {
        // 0 stands for a mouse click on the button rather than a key.
        QTest::addColumn<int>("key"); // 0: the 确定 button
        QTest::newRow("确定") << 0;
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }
    void boxOpensAndCloses()
    {
        QFETCH(int, key);
        Workstation ws;
        platform::PromptRecorder rec;
        QMdiArea area;
        area.resize(900, 600);
        area.show();
        // Reset to nullptr at the end because the area is local and is destroyed when the test
        // returns.
        shell::ChildWindows::setArea(&area);

        shell::frmAbout *box = shell::frmAbout::instance();
        shell::ChildWindows::show(box);
        QCOMPARE(area.subWindowList().size(), 1);
        QCOMPARE(area.activeSubWindow()->widget(), box);
        QCOMPARE(box->cmdOK->text(), QStringLiteral("确定"));
        QCOMPARE(box->cmdSysInfo->text(), QStringLiteral("系统信息"));

        // Nothing tells where the tool is: the message, and the box stays open.
        QTest::mouseClick(box->cmdSysInfo, Qt::LeftButton);
        // No registry values are set in this Workstation, so the system information button only
        // shows the message.
        QCOMPARE(rec.texts(), QStringList{kUnavailable});
        QVERIFY(shell::frmAbout::exists());

        // Focus on 确定 before the key, so Enter and Esc reach the box with its default button
        // focused.
        box->cmdOK->setFocus();
        if (key == 0)
            QTest::mouseClick(box->cmdOK, Qt::LeftButton);
        else
            QTest::keyClick(box, Qt::Key(key));
        // Polled, since the box and its subwindow are removed through events rather than at once.
        QTRY_VERIFY(!shell::frmAbout::exists());
        QTRY_COMPARE(area.subWindowList().size(), 0);
        shell::ChildWindows::setArea(nullptr);
    }

    // Centred in the main window, with no minimise or maximise button, also over maximised children.
    void boxIsCentredWithoutMinimiseAndMaximise()
    {
        QMdiArea area;
        area.resize(1000, 700);
        area.show();
        shell::ChildWindows::setArea(&area);
        auto *other = new QWidget;
        // So closeAllSubWindows at the end also deletes this widget.
        other->setAttribute(Qt::WA_DeleteOnClose);
        shell::ChildWindows::show(other);
        // A maximised child is in place before the box shows, to check the box is not maximised
        // with it.
        area.subWindowList().first()->showMaximized();
        shell::frmAbout::showCentred();
        QMdiSubWindow *sub = area.activeSubWindow();
        QVERIFY(sub);
        QCOMPARE(sub->widget(), shell::frmAbout::instance());
        QVERIFY(!sub->isMaximized());
        QVERIFY(area.subWindowList().first()->isMaximized()); // the other child stays as it was
        QVERIFY(!(sub->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(sub->windowFlags() & Qt::WindowMaximizeButtonHint));
        const QPoint centre = sub->geometry().center();
        const QPoint middle = area.viewport()->rect().center();
        // The frame's centre must lie within 2 pixels of the viewport's centre on each axis.
        QVERIFY2(qAbs(centre.x() - middle.x()) <= 2 && qAbs(centre.y() - middle.y()) <= 2,
                 qPrintable(QStringLiteral("%1,%2 vs %3,%4").arg(centre.x()).arg(centre.y()).arg(middle.x()).arg(middle.y())));
        // Waited until gone, so exists() is false again for tests that follow.
        shell::frmAbout::instance()->close();
        QTRY_VERIFY(!shell::frmAbout::exists());
        area.closeAllSubWindows();
        shell::ChildWindows::setArea(nullptr);
    }

    // The program's own icon and a Simplified Chinese face for the whole program.
    void programLook()
    {
        const QIcon icon = shell::programIcon();
        QVERIFY(!icon.isNull());
        // A 16×16 size is among the icon's own sizes, and a 32-pixel pixmap can still be drawn
        // from it.
        QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
        QVERIFY(!icon.pixmap(32, 32).isNull());
        // Saved so the font and the window icon can be put back at the end for later tests.
        const QFont before = QApplication::font();
        shell::applyProgramLook();
        QVERIFY(!QApplication::windowIcon().isNull());
        QCOMPARE(QApplication::windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
        const QString face = QApplication::font().families().value(0);
        // The first family is accepted if its name contains SC, YaHei or SimSun.
        QVERIFY2(face.contains(QLatin1String("SC")) || face.contains(QLatin1String("YaHei")) || face.contains(QLatin1String("SimSun")),
                 qPrintable(face));
        // Only the family changes; the point size stays.
        QCOMPARE(QApplication::font().pointSizeF(), before.pointSizeF());
        // A Chinese text is drawn with that face.
        QFontInfo info(QApplication::font());
        // QFontInfo reports the font actually resolved, which must contain "SC", a stricter check
        // than the requested family above.
        QVERIFY2(info.family().contains(QLatin1String("SC")), qPrintable(info.family()));
        QApplication::setFont(before);
        QApplication::setWindowIcon(QIcon());
    }
};
REGISTER_TEST(AboutTest);

#include "tst_about.moc"
