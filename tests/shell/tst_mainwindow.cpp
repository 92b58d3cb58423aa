/*
 * Tests of the main window's menu rights and menu commands under Qt Test. Each test builds a
 * ShellFixture and a TestDb, writes rights rows with grant, signs in with signInAs or sets a super
 * user id, then calls MDIForm1::openFirst. The checks then look at the enabled menu items, the
 * prompts caught by PromptRecorder, and the files, activations and opened addresses the fixture
 * records. MenuRightsTest covers MenuRights::apply, how a post's groups are read, and the reminder
 * setting. MainWindowTest covers log-off, the contact page, other modules, windows not yet built,
 * background scaling and banner copies.
 */
#include <QListWidget>
#include "shellfixture.h"

#include "db/query.h"
#include "ledger/signedinpost.h"
#include "platform/codepage.h"
#include "platform/dialogrunner.h"
#include "platform/prompt.h"
#include "shell/banner.h"
#include "shell/childwindows.h"
#include "shell/menurights.h"
#include "common/menurights.h"
#include "support/storedcodes.h"
#include "support/testdb.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

using platform::PromptRecorder;
using shell::MDIForm1;
using shell::MenuItemState;
using shell::MenuRights;
using shell::Session;
using testing_support::TestDb;

namespace {

// The main window's menu item chosen with the mouse.
bool chooseMenu(const QString &item)
{
    // Returns the result of chooseMenuItem so each caller can check it with QVERIFY; the window
    // comes from MDIForm1::instance(), so tests call this only after openFirst.
    MDIForm1 *main = MDIForm1::instance();
    return testing_support::chooseMenuItem(main->menuBar(), main->menuItem(item));
}

// The enabled menu items of the main window, separators left out.
QStringList enabledItems()
{
    // The order follows menuItemNames(), so a test can compare this list to menuItemNames()
    // without sorting and learn that every item is enabled.
    QStringList names;
    for (const QString &n : MDIForm1::instance()->menuItemNames())
        if (MDIForm1::instance()->menuItem(n)->isEnabled())
            names << n;
    return names;
}

// Gives the post a group with 授权 set to 1, then writes one GroupPrivilege row for each (form name,
// Popedom) pair. Calling it again for the same post with another group gives that post a second
// group.
void grant(const QString &post, const QString &group, const QList<QPair<QString, int>> &items)
{
    TestDb::insert(QStringLiteral("岗位权限设置"), {{QStringLiteral("组代号"), group},
                                                 {QStringLiteral("岗位代号"), post},
                                                 {QStringLiteral("授权"), 1}});
    // Each pair is bound by name; a Popedom of 1 grants the item and 0 refuses it.
    for (const auto &[form, popedom] : items)
        TestDb::insert(QStringLiteral("GroupPrivilege"), {{QStringLiteral("GroupID"), group},
                                                        {QStringLiteral("FormName"), form},
                                                        {QStringLiteral("Popedom"), popedom}});
}

// Every field of the sign-in is fixed except the post code, which comes last, so tests differ only
// in the post.
void signInAs(const QString &post)
{
    Session::signIn().setValues({QStringLiteral("9"), QStringLiteral("测试"), QStringLiteral("D9"),
                                 QStringLiteral("部门"), post});
}

// Adds a child window to the main window.
QWidget *openChild(const QString &title)
{
    // WA_DeleteOnClose makes a closed child get destroyed rather than hidden, so after log-off the
    // area's subWindowList can drop to zero.
    auto *w = new QWidget;
    w->setWindowTitle(title);
    w->setAttribute(Qt::WA_DeleteOnClose);
    shell::ChildWindows::show(w);
    return w;
}

// The items that stay enabled when no group grants anything, as the "no group" row and
// rightsErrorIsReported both expect.
const QStringList kAlwaysOn{QStringLiteral("其它模块"), QStringLiteral("退出系统"), QStringLiteral("退出"),
                            QStringLiteral("注销"), QStringLiteral("关于")};

using RightsPairs = QList<QPair<QString, bool>>;

} // namespace

// Checks rights filtering on a bare item list, rights read from the database for the signed-in
// post, the reminder setting, and how a failed rights query is reported.
class MenuRightsTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives (item name, granted) pairs in order and the names expected to be enabled. "0
    // then 1" shows that a later pair for the same name wins. "a pair can disable log-off" shows
    // that a pair still applies to an item that is otherwise always on. A name that matches no
    // item changes nothing.
    void filter_data()
    {
        QTest::addColumn<RightsPairs>("pairs");
        QTest::addColumn<QStringList>("enabled");
        using P = RightsPairs;
        QTest::newRow("no group") << P{} << kAlwaysOn;
        QTest::newRow("one item") << P{{QStringLiteral("合同信息"), true}}
                                  << QStringList{QStringLiteral("合同信息")} + kAlwaysOn;
        QTest::newRow("0 then 1 enables") << P{{QStringLiteral("合同信息"), false}, {QStringLiteral("合同信息"), true}}
                                          << QStringList{QStringLiteral("合同信息")} + kAlwaysOn;
        QTest::newRow("a pair can disable log-off") << P{{QStringLiteral("注销"), false}}
                                                    << QStringList{QStringLiteral("其它模块"), QStringLiteral("退出系统"),
                                                                   QStringLiteral("退出"), QStringLiteral("关于")};
        QTest::newRow("unknown name is skipped") << P{{QStringLiteral("frmElsewhere"), true}} << kAlwaysOn;
    }
    // Six named items start enabled and a separator with an empty name starts disabled. After
    // apply, 合同管理C must be off because no pair grants it, and the separator must be on.
    void filter()
    {
        QFETCH(RightsPairs, pairs);
        QFETCH(QStringList, enabled);
        QList<MenuItemState> items;
        for (const QString &n : {QStringLiteral("合同管理C"), QStringLiteral("合同信息"), QStringLiteral("其它模块"),
                                 QStringLiteral("退出"), QStringLiteral("注销"), QStringLiteral("关于")})
            items.append({n, n, true});
        // The separator's name is empty, so the loop below leaves it out of the comparison, and it
        // is checked on its own at the end.
        items.append({QString(), QStringLiteral("-"), false});
        MenuRights::apply(items, pairs);
        QStringList on;
        for (const auto &i : items)
            if (i.enabled && !i.name.isEmpty())
                on << i.name;
        // 退出系统 is in kAlwaysOn but not in this item list, so it is removed from the expected names
        // before comparing.
        enabled.removeAll(QStringLiteral("退出系统")); // not among these items
        std::sort(on.begin(), on.end());
        std::sort(enabled.begin(), enabled.end());
        QCOMPARE(on, enabled);
        QVERIFY(items.last().enabled); // separators stay enabled
    }

    // The database order (ascending Popedom) makes a 1 win over a 0 of another group, and the
    // exit submenu stays reachable whatever the rights say.
    void mainWindowAppliesThePostsGroups()
    {
        // G1 grants 合同信息 with 1 and G2 refuses it with 0. In ascending Popedom order the 1 comes
        // last and wins, as in the "0 then 1" row.
        ShellFixture f;
        TestDb tdb;
        grant(QStringLiteral("P1"), QStringLiteral("G1"), {{QStringLiteral("合同信息"), 1}, {QStringLiteral("统计查询"), 1}});
        // A 0 for 退出系统 must not disable it in the window, unlike the bare apply in filter.
        grant(QStringLiteral("P1"), QStringLiteral("G2"), {{QStringLiteral("合同信息"), 0}, {QStringLiteral("退出系统"), 0}});
        // P2's grant must not reach P1, so 合同印花税明细表 stays off.
        grant(QStringLiteral("P2"), QStringLiteral("G3"), {{QStringLiteral("合同印花税明细表"), 1}});
        signInAs(QStringLiteral("P1"));
        MDIForm1::openFirst();
        QStringList expected = QStringList{QStringLiteral("合同信息"), QStringLiteral("统计查询")} + kAlwaysOn;
        QStringList on = enabledItems();
        std::sort(on.begin(), on.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(on, expected);
    }

    // With no row the reminder is wanted. A 0 turns it off and a 1 turns it on. A NULL value also
    // turns it off, so a missing row and a NULL value lead to different results.
    void reminderAtStart()
    {
        TestDb tdb;
        QVERIFY(MenuRights::reminderWanted(QStringLiteral("D1"), QStringLiteral("P1"))); // no row
        auto row = [](const char *post, QVariant on) {
            TestDb::insert(QStringLiteral("合同提醒设置"), {{QStringLiteral("类型"), QStringLiteral("普通合同")},
                                                         {QStringLiteral("部门代号"), QStringLiteral("D1")},
                                                         {QStringLiteral("岗位代号"), QString::fromUtf8(post)},
                                                         {QStringLiteral("启用提醒"), on}});
        };
        row("P1", 0);
        row("P2", 1);
        row("P3", QVariant());
        QVERIFY(!MenuRights::reminderWanted(QStringLiteral("D1"), QStringLiteral("P1")));
        QVERIFY(MenuRights::reminderWanted(QStringLiteral("D1"), QStringLiteral("P2")));
        QVERIFY(!MenuRights::reminderWanted(QStringLiteral("D1"), QStringLiteral("P3")));
    }

    // P1 has no reminder row, so by reminderAtStart the reminder is wanted, and openFirst must
    // call the registered factory exactly once.
    void loadOpensTheReminderListWhenWanted()
    {
        ShellFixture f;
        TestDb tdb;
        int opened = 0;
        // The factory captures the local counter by reference.
        shell::WindowRegistry::add(QStringLiteral("Frm合同到期提醒"), [&opened] { ++opened; });
        signInAs(QStringLiteral("P1"));
        MDIForm1::openFirst();
        QCOMPARE(opened, 1);
        // It is removed before the test returns, so a later openFirst cannot call a lambda whose
        // counter no longer exists.
        shell::WindowRegistry::remove(QStringLiteral("Frm合同到期提醒"));
    }

    // The post's rights as the settings program may store its codes (the post's and its groups',
    // and the item's name), and the post signed in as the personnel program stored it: a code with
    // blanks around it is the code, as to the post's other rights; one with a tab or a full-width
    // space after it, or in another case or width, another.
    void thePostsGroupsAreReadAsEveryReaderReadsThem_data()
    {
        // Each row names a table, a column and the code stored there; the helper supplies the
        // stored variant and whether it should still count as that code. The row with an empty
        // table varies the post the user signs in as, rather than a stored column.
        testing_support::addStoredCodeRows({{"岗位权限设置", "岗位代号", "P1"},
                                            {"岗位权限设置", "组代号", "G1"},
                                            {"GroupPrivilege", "GroupID", "G1"},
                                            {"GroupPrivilege", "FormName", "合同信息"},
                                            {"", "the post signed in", "P1"}});
    }
    void thePostsGroupsAreReadAsEveryReaderReadsThem()
    {
        // The fetched columns come from addStoredCodeRows and must match its names and types.
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, code);
        QFETCH(QString, stored);
        QFETCH(bool, itsCode);
        ShellFixture f;
        TestDb tdb;
        grant(QStringLiteral("P1"), QStringLiteral("G1"), {{QStringLiteral("合同信息"), 1}});
        // Table and column names are spliced in with arg because SQL parameters cannot name
        // identifiers. The column appears twice, and the stored and original codes are bound as
        // values.
        if (!table.isEmpty())
            db::execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(table, column), {stored, code});
        signInAs(table.isEmpty() ? stored : QStringLiteral("P1"));
        MDIForm1::openFirst();
        // The menu and the ledger's rights lookup must agree. A match gives true; no match gives
        // nullopt, meaning no pair was found, rather than false.
        QCOMPARE(MDIForm1::instance()->menuItem(QStringLiteral("合同信息"))->isEnabled(), itsCode);
        // The ledger's commands ask the same rights of the post.
        QCOMPARE(common::menuItemGranted(common::menuRightPairs(Session::signIn().CurrentPostCode), QStringLiteral("合同信息")),
                 itsCode ? std::optional<bool>(true) : std::nullopt);
    }

    // Dropping GroupPrivilege makes the rights query fail. Exactly one prompt titled 提示 and
    // starting with 错误号： must follow, and only the always-on items stay enabled.
    void rightsErrorIsReported()
    {
        ShellFixture f;
        TestDb tdb;
        db::execute(QStringLiteral("DROP TABLE GroupPrivilege"));
        signInAs(QStringLiteral("P1"));
        PromptRecorder rec;
        MDIForm1::openFirst();
        QCOMPARE(rec.messages().size(), 1);
        QVERIFY(rec.messages().at(0).text.startsWith(QStringLiteral("错误号：")));
        QCOMPARE(rec.messages().at(0).title, QStringLiteral("提示"));
        QStringList on = enabledItems(); // the states reached before the error
        std::sort(on.begin(), on.end());
        QStringList expected = kAlwaysOn;
        std::sort(expected.begin(), expected.end());
        QCOMPARE(on, expected);
    }
};
REGISTER_TEST(MenuRightsTest);

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Non-empty launch arguments make log-off take the suite path. Both children close, 注销 is
    // written in GBK with CRLF to Command.Dll in the program folder, one activation is recorded,
    // no login window is left, and the fixture counts no end.
    void logOffWithTheSuite()
    {
        ShellFixture f;
        TestDb tdb;
        Session::setLaunchArguments(QStringLiteral("1001,..."));
        signInAs(QStringLiteral("P1"));
        MDIForm1::openFirst();
        openChild(QStringLiteral("甲"));
        openChild(QStringLiteral("乙"));
        QVERIFY(chooseMenu(QStringLiteral("注销")));
        QCOMPARE(MDIForm1::instance()->area()->subWindowList().size(), 0);
        QFile file(platform::ProgramFolder::file(QStringLiteral("Command.Dll")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), platform::toGbk(QStringLiteral("注销")) + QByteArray("\r\n"));
        QCOMPARE(f.activated, QStringList{QStringLiteral("Velbrook2011 zhuxiao")});
        QVERIFY(!shell::frmLogin::exists());
        QCOMPARE(f.ends, 0);
    }

    // A child window that keeps itself open when asked to close (its typed work kept) keeps the
    // sign-in: the log-off stops there, the window in front, and goes on once it lets go.
    void aChildKeptOpenKeepsTheSignIn()
    {
        // The first log-off must stop with both children still open and the kept one active, with
        // no command file and no activation. Once the keeper lets go, a second log-off closes both
        // children and writes the file.
        ShellFixture f;
        TestDb tdb;
        Session::setLaunchArguments(QStringLiteral("1001,..."));
        signInAs(QStringLiteral("P1"));
        MDIForm1::openFirst();
        openChild(QStringLiteral("甲"));
        bool keep = true;
        QWidget *kept = openChild(QStringLiteral("乙"));
        struct Keeper : QObject {
            bool *keep;
            explicit Keeper(bool *k) : keep(k) {}
            // ignore() marks the close as refused so the close fails, and returning true keeps the
            // widget's own close handling from running. The close goes through only while keep is
            // false.
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Close && *keep) {
                    e->ignore();
                    return true;
                }
                return false;
            }
        } keeper(&keep);
        kept->installEventFilter(&keeper);
        QVERIFY(chooseMenu(QStringLiteral("注销")));
        QMdiArea *area = MDIForm1::instance()->area();
        QCOMPARE(area->subWindowList().size(), 2);
        QCOMPARE(area->activeSubWindow()->widget(), kept);
        QVERIFY(!QFile::exists(platform::ProgramFolder::file(QStringLiteral("Command.Dll"))));
        QVERIFY(f.activated.isEmpty());

        keep = false;
        QVERIFY(chooseMenu(QStringLiteral("注销")));
        QCOMPARE(area->subWindowList().size(), 0);
        QVERIFY(QFile::exists(platform::ProgramFolder::file(QStringLiteral("Command.Dll"))));
    }

    void logOffWithoutTheSuiteSignsInAgain()
    {
        // TestDb(true) is used with the demo's posts such as P03 and P10. Without launch
        // arguments, log-off shows the login window instead of writing a command file.
        ShellFixture f;
        TestDb tdb(true);
        signInAs(QStringLiteral("P03")); // the demo's viewing post
        MDIForm1::openFirst();
        QVERIFY(!MDIForm1::instance()->menuItem(QStringLiteral("合同生效处理"))->isEnabled());
        openChild(QStringLiteral("甲"));
        int childrenWhenLoginShown = -1;
        // The handler answers the login window. It first records how many children were still
        // open, which must be zero, so children close before the login window appears.
        platform::ScopedDialogHandler h([&](QDialog &d) {
            auto &login = static_cast<shell::frmLogin &>(d);
            childrenWhenLoginShown = MDIForm1::instance()->area()->subWindowList().size();
            // QCOMPARE and QVERIFY return from the function they are in when they fail. Wrapping
            // them in a void lambda lets them return there, since the handler itself must return
            // an int.
            [&] {
                QCOMPARE(login.Tag, QStringLiteral("切换"));
                QVERIFY(login.txtPassword->text().isEmpty());
                QVERIFY(!login.List1->isVisible());
            }();
            login.TxtUser->setText(QStringLiteral("1004"));
            login.txtPassword->setText(QStringLiteral("123"));
            QTest::mouseClick(login.cmdOK, Qt::LeftButton);
            return 1;
        });
        PromptRecorder rec;
        QVERIFY(chooseMenu(QStringLiteral("注销")));
        QCOMPARE(childrenWhenLoginShown, 0);
        // User 1004 must sign in with post P10. The session, the ledger and the menu all follow
        // P10, and no prompt is shown.
        QCOMPARE(Session::signIn().CurrentPostCode, QStringLiteral("P10"));
        QCOMPARE(ledger::signedInPost().postCode, QStringLiteral("P10")); // the ledger's commands run as P10
        QVERIFY(MDIForm1::instance()->menuItem(QStringLiteral("合同生效处理"))->isEnabled()); // P10's rights
        QVERIFY(rec.messages().isEmpty());

        // The super user gets every item back.
        platform::ScopedDialogHandler su([](QDialog &d) {
            auto &login = static_cast<shell::frmLogin &>(d);
            login.TxtUser->setText(QStringLiteral("kelVo"));
            login.txtPassword->setText(QStringLiteral("quorbe"));
            QTest::mouseClick(login.cmdOK, Qt::LeftButton);
            return 1;
        });
        QVERIFY(chooseMenu(QStringLiteral("注销")));
        QCOMPARE(enabledItems(), MDIForm1::instance()->menuItemNames());
        QVERIFY(ledger::signedInPost().isEmpty() && ledger::signedInPost().everyMenuItem); // no post, every menu item
    }

    // Every demo post reaches the About box and the contact details; 合同生效处理 stays in the
    // menu, greyed, where the post has no right to it.
    void demoPostsHaveTheAboutItems_data()
    {
        // Rows are named by post title. signing says whether 合同生效处理 should be enabled for that
        // post; it stays visible either way.
        QTest::addColumn<QString>("post");
        QTest::addColumn<bool>("signing");
        QTest::newRow("合同管理员") << QStringLiteral("P01") << true;
        QTest::newRow("财务主管") << QStringLiteral("P05") << false;
        QTest::newRow("工程部经理") << QStringLiteral("P03") << false;
        QTest::newRow("东湖管理处主任") << QStringLiteral("P10") << true;
    }
    void demoPostsHaveTheAboutItems()
    {
        QFETCH(QString, post);
        QFETCH(bool, signing);
        ShellFixture f;
        TestDb tdb(true);
        signInAs(post);
        MDIForm1::openFirst();
        QVERIFY(MDIForm1::instance()->menuItem(QStringLiteral("关于软件"))->isEnabled());
        QVERIFY(MDIForm1::instance()->menuItem(QStringLiteral("联系我们"))->isEnabled());
        QAction *worklist = MDIForm1::instance()->menuItem(QStringLiteral("合同生效处理"));
        QVERIFY(worklist->isVisible());
        QCOMPARE(worklist->isEnabled(), signing);
    }

    // The contact page's address is a setting; where none is set the user is told so and nothing opens.
    void contactPageFromTheSetting()
    {
        ShellFixture f;
        TestDb tdb;
        // The super user's id enables every item, so 联系我们 can be chosen without granting rights
        // first.
        Session::signIn().CurrentUserId = Session::superUserId();
        MDIForm1::openFirst();
        PromptRecorder rec;
        // With no address set, nothing opens and exactly one prompt appears, naming the Contact
        // section.
        QVERIFY(chooseMenu(QStringLiteral("联系我们")));
        QVERIFY(f.opened.isEmpty());
        QCOMPARE(rec.texts().size(), 1);
        QVERIFY2(rec.texts().at(0).startsWith(QStringLiteral("联系页面的地址没有设置！")), qPrintable(rec.texts().at(0)));
        QVERIFY(rec.texts().at(0).contains(QStringLiteral("Contact")));
        // The stored address has blanks around it; the opened address must be trimmed, and the
        // prompt count must stay at one.
        QVERIFY(platform::SettingsStore::setValue(QStringLiteral("Contact"), QStringLiteral("Url"), QStringLiteral(" https://contracts.test/contact ")));
        QVERIFY(chooseMenu(QStringLiteral("联系我们")));
        QCOMPARE(f.opened, QStringList{QStringLiteral("https://contracts.test/contact")});
        QCOMPARE(rec.texts().size(), 1);
    }

    // Without launch arguments the item shows one prompt with no icon. Once any launch argument is
    // set, it activates the recorded target instead, trailing space included.
    void otherModules()
    {
        ShellFixture f;
        TestDb tdb;
        Session::signIn().CurrentUserId = Session::superUserId();
        MDIForm1::openFirst();
        PromptRecorder rec;
        QVERIFY(chooseMenu(QStringLiteral("其它模块")));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("对不起，您不属于多模块系统。")});
        QCOMPARE(rec.messages().at(0).icon, platform::PromptIcon::None);
        Session::setLaunchArguments(QStringLiteral("x"));
        QVERIFY(chooseMenu(QStringLiteral("其它模块")));
        QCOMPARE(f.activated, QStringList{QStringLiteral("Orvane系统2011版 ")});
    }

    // An item whose window is not registered gives a prompt that quotes the item's name.
    void windowNotBuiltYetSaysSo()
    {
        ShellFixture f;
        TestDb tdb;
        Session::signIn().CurrentUserId = Session::superUserId();
        MDIForm1::openFirst();
        PromptRecorder rec;
        QVERIFY(chooseMenu(QStringLiteral("合同印花税明细表")));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("“合同印花税明细表”窗口在本版本中尚未提供。")});
    }

    // A 40×30 MDI.BMP is saved in the program folder. After each resize and processEvents, the
    // background texture must equal the viewport size, so the image is rescaled again on every
    // resize.
    void backgroundFollowsTheSize()
    {
        ShellFixture f;
        TestDb tdb;
        QImage bmp(40, 30, QImage::Format_RGB32);
        bmp.fill(Qt::red);
        QVERIFY(bmp.save(platform::ProgramFolder::file(QStringLiteral("MDI.BMP")), "BMP"));
        Session::signIn().CurrentUserId = Session::superUserId();
        MDIForm1::openFirst();
        MDIForm1 *w = MDIForm1::instance();
        w->showNormal();
        w->resize(900, 600);
        QApplication::processEvents();
        QCOMPARE(w->area()->background().texture().size(), w->area()->viewport()->size());
        w->resize(700, 500);
        QApplication::processEvents();
        QCOMPARE(w->area()->background().texture().size(), w->area()->viewport()->size());
    }

    // The box width is in twips. All three rows fit slices = ceil((box − 13150) / 300): 13150
    // gives 0, 13151 gives 1, and 14000 gives ceil(850 / 300) = 3.
    void bannerCopies_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("slices");
        QTest::newRow("narrow box: only the end") << 13150 << 0;
        QTest::newRow("one twip wider") << 13151 << 1;
        QTest::newRow("14000 twips") << 14000 << 3;
    }
    void bannerCopies()
    {
        QFETCH(int, box);
        QFETCH(int, slices);
        const auto copies = shell::bannerCopies(box, 15420);
        QCOMPARE(copies.size(), slices + 1);
        // Each slice copies from x 8850 to a target 300 twips further along for each step. For box
        // 14000 the targets are 9150, 9450 and 9750, each 300 wide.
        for (int i = 0; i < slices; ++i) {
            QCOMPARE(copies.at(i).sourceX, 8850);
            QCOMPARE(copies.at(i).targetX, 8850 + 300 * (i + 1));
            QCOMPARE(copies.at(i).targetWidth, 300);
        }
        // The final copy is always 4000 wide and ends at the box edge; for box 14000 it starts at
        // 10000.
        QCOMPARE(copies.last().targetX, box - 4000);
        QCOMPARE(copies.last().targetWidth, 4000);
    }
};
REGISTER_TEST(MainWindowTest);

#include "tst_mainwindow.moc"
