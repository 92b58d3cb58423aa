// The main window's life as the program lives it: opened by the launcher's sign-in at the program's
// start, before the program waits for the user, with a box told while it loads; and closed by its ×
// with child windows open.
#include "app/windows.h"
#include "platform/desktop.h"
#include "platform/programfolder.h"
#include "platform/settingsstore.h"
#include "shell/childwindows.h"
#include "shell/contractform.h"
#include "shell/frmlogin.h"
#include "shell/mdiform1.h"
#include "shell/signin.h"
#include "db/connection.h"
#include "db/query.h"
#include "support/helddatabase.h"
#include "support/promptkeys.h"
#include "support/testdb.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <memory>

using shell::frmLogin;
using shell::MDIForm1;
using testing_support::TestDb;

namespace {

// A program folder of its own with its settings, the demo database made there as the first start
// makes it, and the desktop's calls counted; every window gone at the end.
class ProgramStart {
public:
    ProgramStart() : m_folder(platform::ProgramFolder::path()), m_settings(platform::SettingsStore::location())
    {
        platform::ProgramFolder::setPath(m_dir.filePath(QStringLiteral("program")));
        platform::SettingsStore::useFile(m_dir.filePath(QStringLiteral("settings.ini")));
        platform::Desktop::resetEndRequest();
        platform::Desktop::Hooks h;
        h.endProgram = [this](int) { ++ends; };
        h.activateWindowByTitle = [](const QString &) { return true; };
        m_hooks = platform::Desktop::setHooks(h);
        shell::Session::signIn().clear();
        shell::Session::setLaunchArguments({});
        app::registerWindows();
        db::DbConnection::openEmbedded(file(), true); // as the first start made it
        db::DbConnection::close();
    }
    ~ProgramStart()
    {
        shell::ChildWindows::closeAll();
        if (MDIForm1::exists())
            delete MDIForm1::instance();
        if (frmLogin::exists())
            delete frmLogin::instance();
        QApplication::processEvents();
        db::DbConnection::close();
        platform::Desktop::setHooks(m_hooks);
        platform::Desktop::resetEndRequest();
        shell::Session::signIn().clear();
        shell::Session::setLaunchArguments({});
        platform::ProgramFolder::setPath(m_folder);
        platform::SettingsStore::useFile(m_settings);
    }
    static QString file() { return db::DbConnection::defaultEmbeddedFile(); }

    int ends = 0;

private:
    QTemporaryDir m_dir;
    QString m_folder;
    QString m_settings;
    platform::Desktop::Hooks m_hooks;
};

const QString kLaunch1001 = QStringLiteral("1001,张明,D01,合同管理部,P01,合同管理员,01,职能部门,02,业务岗位");

// Another workstation takes the database as this one is about to run the first statement whose text
// holds `part`, and holds it while this lives.
class HeldFrom {
public:
    HeldFrom(const QString &file, const QString &part)
    {
        s_file = file;
        s_part = part;
        db::setStatementWatcher(&HeldFrom::watch);
    }
    ~HeldFrom()
    {
        db::setStatementWatcher(nullptr);
        s_held.reset();
    }
    static bool held() { return bool(s_held); }

private:
    static void watch(const QString &sql)
    {
        if (s_held || s_taking || !sql.contains(s_part))
            return;
        s_taking = true;
        s_held = std::make_unique<testing_support::HeldDatabase>(s_file);
        s_taking = false;
    }
    static inline QString s_file;
    static inline QString s_part;
    static inline bool s_taking = false;
    static inline std::unique_ptr<testing_support::HeldDatabase> s_held;
};

} // namespace

class LaunchedMainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // A box told while the main window loads (the reminder's lists or its setting unreadable): at
    // the program's start from the launcher (main() hands the launch values to the sign-in before
    // the program waits for the user, as here) the box is answered and the program goes on, the
    // main window shown and the sign-in gone, as after a sign-in typed into the window.
    void aBoxWhileTheMainWindowLoads_data()
    {
        QTest::addColumn<bool>("launched");
        QTest::addColumn<QString>("heldAt");
        const QString setting = QStringLiteral("FROM 合同提醒设置");
        const QString lists = QStringLiteral("AS 类型名称");
        QTest::newRow("launched, held at the reminder's setting") << true << setting;
        QTest::newRow("launched, held at the reminder's lists") << true << lists;
        QTest::newRow("typed, held at the reminder's lists") << false << lists;
    }
    void aBoxWhileTheMainWindowLoads()
    {
        QFETCH(bool, launched);
        QFETCH(QString, heldAt);
        ProgramStart start;
        // The post signing in wants the reminder at its sign-in; no approval outcome waits to be copied.
        QCOMPARE(TestDb::runElsewhere(ProgramStart::file(), QStringLiteral("UPDATE 合同提醒设置 SET 启用提醒 = 1;DELETE FROM XZ文件记录")),
                 QString());
        QVERIFY(platform::SettingsStore::setValue(QStringLiteral("DBConfig"), QStringLiteral("BusyTimeout"), QStringLiteral("100")));
        testing_support::PromptsAnsweredByKey prompts(Qt::Key_Return);
        QPointer<frmLogin> login = frmLogin::instance();
        {
            HeldFrom held(ProgramStart::file(), heldAt);
            if (launched) {
                login->Form_Load(kLaunch1001);
            } else {
                login->Form_Load(QString());
                testing_support::typeInto(login->TxtUser, QStringLiteral("1002")); // of one post
                QTest::keyClick(login->TxtUser, Qt::Key_Return);
                testing_support::typeInto(login->txtPassword, QStringLiteral("123"));
                testing_support::clickButton(login->cmdOK);
            }
            QVERIFY(HeldFrom::held());
        }
        QCOMPARE(prompts.messages().size(), 1);
        QVERIFY2(prompts.texts().constFirst().contains(testing_support::busyText()), qPrintable(prompts.texts().constFirst()));
        QVERIFY(MDIForm1::exists() && MDIForm1::instance()->isVisible());
        QCOMPARE(start.ends, 0);
        QVERIFY(!platform::Desktop::endRequested());
        QTRY_VERIFY(!login);
    }
};
REGISTER_TEST(LaunchedMainWindowTest);

// What a close does to a child window's frame (its close event, its hiding) after the frame has begun
// to go: its destruction has left of it a plain widget, no longer a frame. A plain build shows no
// more of such a close (Qt leaves out the close event of a widget being destroyed and hides it);
// built with UBSan, the call itself is reported (a member call through a frame that is none).
class ClosedAfterItsEnd : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!qobject_cast<QMdiSubWindow *>(watched) && (event->type() == QEvent::Close || event->type() == QEvent::Hide))
            events << event->type();
        return false;
    }
    QList<QEvent::Type> events;
};

class MainWindowClosedTest : public QObject {
    Q_OBJECT
private slots:
    // The main window closed by its × (Alt+F4 alike) with child windows open: the program ends, and
    // each child window goes with its frame, nothing asked of a frame that is going.
    void closedByItsCrossWithChildrenOpen_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::newRow("合同管理") << QStringList{QStringLiteral("合同信息")};
        QTest::newRow("合同查询") << QStringList{QStringLiteral("合同查询报表")};
        QTest::newRow("合同到期提醒") << QStringList{QStringLiteral("合同到期提醒")};
        QTest::newRow("the three") << QStringList{QStringLiteral("合同信息"), QStringLiteral("合同查询报表"), QStringLiteral("合同到期提醒")};
    }
    void closedByItsCrossWithChildrenOpen()
    {
        QFETCH(QStringList, items);
        ProgramStart start;
        platform::PromptRecorder prompts;
        frmLogin::instance()->Form_Load(kLaunch1001);
        QPointer<MDIForm1> main = MDIForm1::instance();
        QVERIFY(main && main->isVisible());
        for (const QString &item : items) {
            QVERIFY(testing_support::chooseMenuItem(main->menuBar(), main->menuItem(item)));
            QApplication::processEvents();
        }
        const QList<QMdiSubWindow *> frames = shell::ChildWindows::area()->subWindowList();
        QCOMPARE(frames.size(), items.size());
        ClosedAfterItsEnd watch;
        QList<QPointer<QWidget>> windows;
        for (QMdiSubWindow *frame : frames) {
            frame->installEventFilter(&watch);
            windows << QPointer<QWidget>(frame->widget());
        }
        QVERIFY(main->windowHandle()->close()); // the × of its title bar
        QTRY_VERIFY(!main);
        QCOMPARE(start.ends, 1);
        for (const QPointer<QWidget> &w : windows)
            QVERIFY(!w);
        QCOMPARE(watch.events, QList<QEvent::Type>());
        QVERIFY(prompts.messages().isEmpty());
    }

    // The program ended (its ×, or 退出 in the menu) while a record form holds typed work: the form
    // asks as its own close does; 否 keeps the program, the form and what was typed, 是 ends it.
    void typedWorkInAChildIsAskedAbout_data()
    {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("its ×") << false;
        QTest::newRow("退出") << true;
    }
    void typedWorkInAChildIsAskedAbout()
    {
        QFETCH(bool, byMenu);
        ProgramStart start;
        platform::PromptRecorder prompts;
        frmLogin::instance()->Form_Load(kLaunch1001);
        QPointer<MDIForm1> main = MDIForm1::instance();
        QVERIFY(main && main->isVisible());
        QVERIFY(testing_support::chooseMenuItem(main->menuBar(), main->menuItem(QStringLiteral("合同信息"))));
        QApplication::processEvents();
        auto *list = shell::ChildWindows::area()->activeSubWindow();
        QVERIFY(list);
        auto *edit = list->widget()->findChild<QPushButton *>(QStringLiteral("Command2")); // 修改/查看
        QVERIFY(edit && edit->isEnabled());
        QTest::mouseClick(edit, Qt::LeftButton);
        QApplication::processEvents();
        QPointer<QWidget> form = shell::ChildWindows::area()->activeSubWindow()->widget();
        QVERIFY(form && form != list->widget());
        // The list's first contract is in force: its 中止原因 is what the form's 中止 stores.
        auto *reason = form->findChild<QLineEdit *>(QStringLiteral("Text1_13"));
        QVERIFY(reason && !reason->isReadOnly());
        testing_support::retype(reason, QStringLiteral("场地收回"));
        const auto endTheProgram = [&] {
            if (byMenu)
                QVERIFY(testing_support::chooseMenuItem(main->menuBar(), main->menuItem(QStringLiteral("退出"))));
            else
                main->windowHandle()->close();
            QApplication::processEvents();
        };
        prompts.script({platform::PromptAnswer::No});
        endTheProgram();
        QCOMPARE(prompts.texts().size(), 1);
        QVERIFY2(prompts.texts().first().endsWith(QStringLiteral("是否放弃并关闭？")), qPrintable(prompts.texts().first()));
        QVERIFY(main && main->isVisible());
        QVERIFY(form);
        QCOMPARE(reason->text(), QStringLiteral("场地收回"));
        QCOMPARE(start.ends, 0);

        prompts.script({platform::PromptAnswer::Yes});
        endTheProgram();
        QCOMPARE(prompts.texts().size(), 2);
        QCOMPARE(start.ends, 1);
    }

    // The program ended with typed work in two forms (a 中止原因 in FW-00000101's record form, in
    // front, a signer and a date in FW-00000003's effectiveness form): each form comes to the front
    // and is asked once, by its close question; the one behind is not shown again as a return to it
    // would show it (its return question, or its contract read again).
    void typedWorkInTwoFormsIsAskedOnceEach()
    {
        ProgramStart start;
        platform::PromptRecorder recorder;
        frmLogin::instance()->Form_Load(kLaunch1001);
        QPointer<MDIForm1> main = MDIForm1::instance();
        QVERIFY(main && main->isVisible());
        const auto open = [](shell::ContractFormVariant variant, const QString &number) {
            shell::ContractFormRequest r;
            r.variant = variant;
            r.mode = QStringLiteral("修改");
            r.deptCode = QStringLiteral("D01");
            r.deptName = QStringLiteral("合同管理部");
            r.contractNumber = number;
            r.contractId = TestDb::contractId(number);
            QVERIFY(shell::openContractForm(r));
            QApplication::processEvents();
        };
        const auto box = [](const QString &name) {
            QLineEdit *b = shell::ChildWindows::area()->activeSubWindow()->widget()->findChild<QLineEdit *>(name);
            return b && b->isVisible() && !b->isReadOnly() ? b : nullptr;
        };
        open(shell::ContractFormVariant::Effectiveness, QStringLiteral("FW-00000003"));
        QWidget *effectForm = shell::ChildWindows::area()->activeSubWindow()->widget();
        QVERIFY(box(QStringLiteral("Text1_8")) && box(QStringLiteral("Text1_10")));
        testing_support::retype(box(QStringLiteral("Text1_8")), QStringLiteral("李对方"));
        testing_support::retype(box(QStringLiteral("Text1_10")), QStringLiteral("2025-08-20"));
        open(shell::ContractFormVariant::Record, QStringLiteral("FW-00000101"));
        QWidget *recordForm = shell::ChildWindows::area()->activeSubWindow()->widget();
        QVERIFY(recordForm != effectForm && box(QStringLiteral("Text1_13")));
        testing_support::retype(box(QStringLiteral("Text1_13")), QStringLiteral("场地收回"));

        // Read again from here on, the contract would show again.
        db::setStatementWatcher([](const QString &sql) {
            if (sql.contains(QStringLiteral("合同信息")))
                s_reads << sql;
        });
        s_reads.clear();
        QStringList inFront; // the forms' captions, and the contract each shows
        {
            testing_support::PromptsAnsweredYes yes;
            const auto focusYes = yes.whileUp;
            yes.whileUp = [&](QMessageBox &b) {
                QWidget *form = shell::ChildWindows::area()->activeSubWindow()->widget();
                inFront << form->windowTitle() + QLatin1Char(' ') + form->findChild<QLineEdit *>(QStringLiteral("Text1_1"))->text();
                focusYes(b);
            };
            QVERIFY(testing_support::chooseMenuItem(main->menuBar(), main->menuItem(QStringLiteral("退出"))));
            QApplication::processEvents();
            QCOMPARE(yes.texts(), (QStringList{QStringLiteral("【中止原因】中输入的内容尚未保存，是否放弃并关闭？"),
                                              QStringLiteral("【对方经办人、签订日期】中输入的内容尚未保存，是否放弃并关闭？")}));
        }
        db::setStatementWatcher(nullptr);
        QCOMPARE(inFront, (QStringList{QStringLiteral("合同信息 FW-00000101"), QStringLiteral("合同信息生效处理 FW-00000003")}));
        QCOMPARE(s_reads, QStringList());
        QCOMPARE(start.ends, 1);
    }

private:
    static inline QStringList s_reads;
};
REGISTER_TEST(MainWindowClosedTest);

#include "tst_mainwindowlife.moc"
