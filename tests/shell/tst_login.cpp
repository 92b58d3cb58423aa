#include "shellfixture.h"

#include "db/query.h"
#include "ledger/signedinpost.h"
#include "platform/programfolder.h"
#include "platform/prompt.h"
#include "platform/screenfit.h"
#include "shell/connection.h"
#include "support/firststart.h"
#include "support/fulldisk.h"
#include "support/helddatabase.h"
#include "support/promptkeys.h"
#include "support/testdb.h"
#include "shell/signinservice.h"
#include "support/storedcodes.h"
#include "support/testmain.h"
#include "support/unchangeablefolder.h"
#include "support/waits.h"
#include "support/widgetinput.h"
#include "support/writerincommit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <cerrno>
#include <memory>
#include <optional>
#include <vector>

using platform::PromptRecorder;
using shell::frmLogin;
using shell::MDIForm1;
using shell::Session;

namespace {

const QString kLaunch1001 = QStringLiteral("1001, 张明 ,D01,合同管理部,P01,合同管理员,01,职能部门,02,业务岗位");

// Types user and password into a new login window and presses OK.
frmLogin *signIn(const QString &user, const QString &password)
{
    frmLogin *w = frmLogin::instance();
    w->Form_Load(QString());
    w->TxtUser->setText(user);
    w->txtPassword->setText(password);
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    return w;
}

bool mainWindowShown() { return MDIForm1::exists() && MDIForm1::instance()->isVisible(); }

// The program's start reading its folders from the environment, `variable` given `value` and the
// other variables that name them unset; all put back, with the program folder and the settings file
// used before, when it goes.
class FoldersFromTheEnvironment {
public:
    FoldersFromTheEnvironment(const QByteArray &variable, const QString &value)
        : m_folderBefore(platform::ProgramFolder::path()), m_settingsBefore(platform::SettingsStore::location())
    {
        for (const QByteArray &name : m_names) {
            m_values << (qEnvironmentVariableIsSet(name.constData()) ? std::optional<QByteArray>(qgetenv(name.constData())) : std::nullopt);
            qunsetenv(name.constData());
        }
        qputenv(variable.constData(), QFile::encodeName(value));
        platform::ProgramFolder::setPath(QString()); // as the program's start reads it
        if (variable == "HOME")
            platform::SettingsStore::useFile(QString());
    }
    ~FoldersFromTheEnvironment()
    {
        for (qsizetype i = 0; i < m_names.size(); ++i)
            m_values.at(i) ? qputenv(m_names.at(i).constData(), *m_values.at(i)) : qunsetenv(m_names.at(i).constData());
        platform::ProgramFolder::setPath(m_folderBefore);
        platform::SettingsStore::useFile(m_settingsBefore);
    }
    FoldersFromTheEnvironment(const FoldersFromTheEnvironment &) = delete;
    FoldersFromTheEnvironment &operator=(const FoldersFromTheEnvironment &) = delete;

private:
    const QList<QByteArray> m_names{"CONTRACTS_HOME", "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
    QList<std::optional<QByteArray>> m_values;
    const QString m_folderBefore, m_settingsBefore;
};

} // namespace

class LaunchSignInTest : public QObject {
    Q_OBJECT
private slots:
    void launchStringOpensTheMainWindowWithoutTheDialog()
    {
        ShellFixture f;
        PromptRecorder rec;
        frmLogin::instance()->Form_Load(kLaunch1001 + QStringLiteral(",eleventh,twelfth"));
        QVERIFY(rec.messages().isEmpty());
        QVERIFY(mainWindowShown());
        QVERIFY(!frmLogin::exists() || !frmLogin::instance()->isVisible());
        QCOMPARE(Session::signIn().CurrentUserName, QStringLiteral(" 张明 ")); // blanks kept
        QCOMPARE(Session::signIn().CurrentPostCategoryName, QStringLiteral("业务岗位"));
        QCOMPARE(Session::launchArguments(), kLaunch1001 + QStringLiteral(",eleventh,twelfth"));
        // The ledger's commands run as the post signed in.
        QCOMPARE(ledger::signedInPost().deptCode, QStringLiteral("D01"));
        QCOMPARE(ledger::signedInPost().postCode, QStringLiteral("P01"));
    }

    void refusedLaunchStringsShowTheDialog_data()
    {
        QTest::addColumn<QString>("launch");
        QTest::addColumn<QString>("message");
        QTest::newRow("nine values") << QStringLiteral("1001,张明,D01,合同管理部,P01,合同管理员,01,职能部门,02")
                                     << QStringLiteral("启动参数不足十项，请在登录窗口中登录。");
        QTest::newRow("super user") << QStringLiteral("超级用户,,,,,,,,,")
                                    << QStringLiteral("启动参数不能以超级用户登录，请在登录窗口中登录。");
        QTest::newRow("employee has left") << QStringLiteral("1003,王芳,D11,西岸管理处,P11,主任,02,管理处,01,管理岗位")
                                           << QStringLiteral("启动参数中的员工或岗位无效（员工已离职，或岗位不是他的现任岗位），请在登录窗口中登录。");
        QTest::newRow("post has ended") << QStringLiteral("1004,赵强,D11,西岸管理处,P11,主任,02,管理处,01,管理岗位")
                                        << QStringLiteral("启动参数中的员工或岗位无效（员工已离职，或岗位不是他的现任岗位），请在登录窗口中登录。");
        QTest::newRow("post of another department") << QStringLiteral("1001,张明,D02,财务部,P01,合同管理员,01,职能部门,02,业务岗位")
                                                    << QStringLiteral("启动参数中的员工或岗位无效（员工已离职，或岗位不是他的现任岗位），请在登录窗口中登录。");
    }
    void refusedLaunchStringsShowTheDialog()
    {
        QFETCH(QString, launch);
        QFETCH(QString, message);
        ShellFixture f;
        PromptRecorder rec;
        ledger::holdSignedInPost({}); // as at the program's start
        frmLogin::instance()->Form_Load(launch);
        QCOMPARE(rec.texts(), QStringList{message});
        QVERIFY(!MDIForm1::exists());
        QVERIFY(frmLogin::instance()->isVisible());
        QCOMPARE(frmLogin::instance()->Label1->text(), frmLogin::versionCaption());
        QCOMPARE(Session::signIn().values().join(QString()), QString());
        QVERIFY(ledger::signedInPost().isEmpty() && !ledger::signedInPost().everyMenuItem);
    }

    void failedConnectionAtLaunchShowsBothMessagesThenTheDialog()
    {
        ShellFixture f;
        f.setServer(QStringLiteral("127.0.0.1"));
        QVERIFY(platform::SettingsStore::setValue(QStringLiteral("DBConfig"), QStringLiteral("PWD"), QStringLiteral("s3cret-pw")));
        PromptRecorder rec;
        frmLogin::instance()->Form_Load(kLaunch1001);
        QCOMPARE(rec.messages().size(), 2);
        QVERIFY(rec.messages().at(0).text.startsWith(QStringLiteral("错误信息：")));
        QCOMPARE(rec.messages().at(0).title, QStringLiteral("信息文本"));
        QVERIFY(!rec.messages().at(0).text.contains(QStringLiteral("s3cret-pw")));
        QCOMPARE(rec.messages().at(1).text, QStringLiteral("数据库连接失败!"));
        QCOMPARE(rec.messages().at(1).title, QStringLiteral("连接提示"));
        QVERIFY(frmLogin::instance()->isVisible());
        QVERIFY(!MDIForm1::exists());
        QVERIFY(shell::DbConnectionString().contains(QStringLiteral("s3cret-pw"))); // kept, never shown
        QCOMPARE(f.ends, 0);

        // A later OK connects again: with the server setting gone it reaches the embedded database.
        f.setServer(QString());
        rec.clear();
        frmLogin *w = frmLogin::instance();
        w->TxtUser->setText(QStringLiteral("1002"));
        w->txtPassword->setText(QStringLiteral("123"));
        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
        QVERIFY(rec.messages().isEmpty());
        QVERIFY(mainWindowShown());
    }

    // The driver's words of a failed connection stay whole: only the password itself is hidden,
    // where it stands as the value of PWD= or Password= or alone in quotes.
    void connectionFailureHidesOnlyThePassword_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("shown");
        const QString words = QStringLiteral("[FreeTDS][SQL Server]Database does not exist; unable to connect");
        QTest::newRow("a letter of the words") << words << QStringLiteral("x") << words;
        QTest::newRow("a word of the words") << words << QStringLiteral("exist") << words;
        QTest::newRow("connection text echoed")
            << QStringLiteral("DRIVER={FreeTDS};SERVER=h;UID=sa;PWD=x; does not exist") << QStringLiteral("x")
            << QStringLiteral("DRIVER={FreeTDS};SERVER=h;UID=sa;PWD=***; does not exist");
        QTest::newRow("braced, with a semicolon") << QStringLiteral("pwd = {Pa;ss}}9}; failed") << QStringLiteral("Pa;ss}9")
                                                  << QStringLiteral("pwd = ***; failed");
        QTest::newRow("Password=, blank in it") << QStringLiteral("Password=a b, failed") << QStringLiteral("a b")
                                                << QStringLiteral("Password=***, failed");
        QTest::newRow("another password echoed") << QStringLiteral("PWD=old;") << QStringLiteral("new")
                                                 << QStringLiteral("PWD=***;");
        QTest::newRow("quoted") << QStringLiteral("Login failed: password 'x' is wrong") << QStringLiteral("x")
                                << QStringLiteral("Login failed: password '***' is wrong");
    }
    void connectionFailureHidesOnlyThePassword()
    {
        QFETCH(QString, reason);
        QFETCH(QString, password);
        QFETCH(QString, shown);
        QCOMPARE(shell::connectionFailureText(reason, password), shown);
    }

    // At the launch: a one-letter password found in the driver's words leaves them whole.
    void shortPasswordLeavesTheDriversWordsWhole()
    {
        ShellFixture f;
        f.setServer(QStringLiteral("127.0.0.1,1"));
        QVERIFY(platform::SettingsStore::setValue(QStringLiteral("DBConfig"), QStringLiteral("PWD"), QStringLiteral("e")));
        PromptRecorder rec;
        frmLogin::instance()->Form_Load(kLaunch1001);
        QCOMPARE(rec.messages().size(), 2);
        const QString told = rec.messages().at(0).text;
        QVERIFY2(told.startsWith(QStringLiteral("错误信息：")) && told.contains(QLatin1Char('e')) && !told.contains(QStringLiteral("***")),
                 qPrintable(told));
        QCOMPARE(rec.messages().at(1).text, QStringLiteral("数据库连接失败!"));
    }

    // The settings written by hand in SQL Server's own forms, with names in any letter case and a
    // server given twice (the later line stands): a server that is set is reached with the texts
    // as written, and when it cannot be reached the user is told; the program never goes on with
    // an embedded database instead.
    void handWrittenServerIsUsedAsWritten_data()
    {
        QTest::addColumn<QByteArray>("settings");
        const QByteArray server("127.0.0.1,1"); // host,port (a named instance is looked up for seconds here)
        QTest::newRow("as named") << "[DBConfig]\nSvr=" + server + "\nUID=sa\nPWD=Pa;ss9\nDBname=合同库\n";
        QTest::newRow("lower case") << "[dbconfig]\nsvr=" + server + "\nuid=sa\npwd=Pa;ss9\ndbname=合同库\n";
        QTest::newRow("upper case") << "[DBCONFIG]\nSVR=" + server + "\nUID=sa\nPWD=Pa;ss9\nDBNAME=合同库\n";
        QTest::newRow("server given twice") << "[DBConfig]\nSvr=oldhost\nUID=sa\nPWD=Pa;ss9\nDBname=合同库\nSvr=" + server + "\n";
    }
    void handWrittenServerIsUsedAsWritten()
    {
        QFETCH(QByteArray, settings);
        const QByteArray server("127.0.0.1,1");
        ShellFixture f;
        {
            QFile file(platform::SettingsStore::location());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(settings);
        }
        PromptRecorder rec;
        frmLogin::instance()->Form_Load(kLaunch1001);
        QCOMPARE(rec.messages().size(), 2);
        QVERIFY(!rec.messages().at(0).text.contains(QStringLiteral("Pa;ss9")));
        QCOMPARE(rec.messages().at(1).text, QStringLiteral("数据库连接失败!"));
        QVERIFY(!MDIForm1::exists());
        QVERIFY(!db::DbConnection::isOpen());
        QVERIFY(!QFileInfo::exists(db::DbConnection::defaultEmbeddedFile()));
        const QString text = shell::DbConnectionString();
        QVERIFY2(text.contains(QStringLiteral("SERVER=") + QString::fromUtf8(server) + QLatin1Char(';')), qPrintable(server));
        QVERIFY(text.contains(QStringLiteral("PWD={Pa;ss9};")));
        QVERIFY(text.contains(QStringLiteral("DATABASE=合同库;")));
    }
};
REGISTER_TEST(LaunchSignInTest);

class DialogSignInTest : public QObject {
    Q_OBJECT
private slots:
    void refusals_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        const QString wrong = QStringLiteral("用户名或密码不正确,请重新输入!");
        QTest::newRow("empty user") << QString() << QStringLiteral("123") << QStringLiteral("用户名不能为空!");
        QTest::newRow("empty password") << QStringLiteral("1001") << QString() << QStringLiteral("密码不能为空!");
        QTest::newRow("wrong password") << QStringLiteral("1001") << QStringLiteral("124") << wrong;
        QTest::newRow("user with trailing blank") << QStringLiteral("1001 ") << QStringLiteral("123") << wrong;
        QTest::newRow("quote in user") << QStringLiteral("' or '1'='1") << QStringLiteral("' or '1'='1") << wrong;
        QTest::newRow("super user, other case") << QStringLiteral("KELVO") << QStringLiteral("quorbe") << wrong;
        QTest::newRow("super user, added blank") << QStringLiteral("kelVo") << QStringLiteral("quorbe ") << wrong;
        QTest::newRow("employee has left") << QStringLiteral("1003") << QStringLiteral("123")
                                           << QStringLiteral("对不起，您没有岗位，请选择系统管理员");
    }
    void refusals()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, message);
        ShellFixture f;
        Session::signIn().CurrentUserId = QStringLiteral("left over");
        PromptRecorder rec;
        frmLogin *w = signIn(user, password);
        QCOMPARE(rec.texts(), QStringList{message});
        QVERIFY(w->isVisible());
        QVERIFY(!MDIForm1::exists());
        if (!user.isEmpty() && !password.isEmpty()) // a failed OK leaves the texts empty
            QCOMPARE(Session::signIn().values().join(QString()), QString());
    }

    void passwordIsComparedTrimmedAndOnePostSignsInAtOnce()
    {
        ShellFixture f;
        PromptRecorder rec;
        signIn(QStringLiteral("1002"), QStringLiteral("  123 "));
        QVERIFY(rec.messages().isEmpty());
        QVERIFY(mainWindowShown());
        const QStringList expected{QStringLiteral("1002"), QStringLiteral("李华"), QStringLiteral("D03"),
                                   QStringLiteral("工程部"), QStringLiteral("P03"), QStringLiteral("工程部经理"),
                                   QStringLiteral("01"), QStringLiteral("职能部门"), QStringLiteral("01"),
                                   QStringLiteral("管理岗位")};
        QCOMPARE(Session::signIn().values(), expected);
        QCOMPARE(ledger::signedInPost().deptCode, QStringLiteral("D03"));
        QCOMPARE(ledger::signedInPost().postCode, QStringLiteral("P03"));
    }

    // The codes the personnel system names an employee's post, its department and their categories
    // by: with blanks around them the post is held, as every reader of the post reads it, at the
    // dialog and at the launch alike; with a tab or a full-width space after them, or in another
    // case or width, no post of his.
    void thePostHeldIsReadAsEveryReaderReadsIt_data()
    {
        testing_support::addStoredCodeRows({{"岗位员工new", "岗位代号", "P03"},
                                            {"岗位信息new", "职能部门代号", "D03"},
                                            {"岗位信息new", "岗位类别代号", "01"},
                                            {"职能部门new", "职能部门类别代号", "01"}});
    }
    void thePostHeldIsReadAsEveryReaderReadsIt()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, code);
        QFETCH(QString, stored);
        QFETCH(bool, itsCode);
        ShellFixture f;
        db::DbConnection::openEmbedded(db::DbConnection::defaultEmbeddedFile(), true);
        db::execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(table, column), {stored, code});
        QCOMPARE(shell::SignInService::checkLaunchSignIn(QStringLiteral("1002,李华,D03,工程部,P03,工程部经理,01,职能部门,01,管理岗位").split(u',')).isEmpty(),
                 itsCode || table == QStringLiteral("岗位信息new") && column == QStringLiteral("岗位类别代号")
                     || table == QStringLiteral("职能部门new"));
        db::DbConnection::close();
        PromptRecorder rec;
        signIn(QStringLiteral("1002"), QStringLiteral("123"));
        QCOMPARE(mainWindowShown(), itsCode);
        QCOMPARE(ledger::signedInPost().postCode, itsCode ? QStringLiteral("P03") : QString());
    }

    // The personnel system left 离职日期 and 离岗日期 as '' for none: the employee is in his post.
    void datesLeftEmptyAreNoDates()
    {
        ShellFixture f;
        db::DbConnection::openEmbedded(db::DbConnection::defaultEmbeddedFile(), true);
        db::execute(QStringLiteral("UPDATE 员工档案 SET 离职日期 = '' WHERE 工号 = '1002'"));
        db::execute(QStringLiteral("UPDATE 岗位员工new SET 离岗日期 = '' WHERE 员工代号 = '1002'"));
        db::DbConnection::close();
        PromptRecorder rec;
        signIn(QStringLiteral("1002"), QStringLiteral("123"));
        QVERIFY2(rec.messages().isEmpty(), qPrintable(rec.texts().join('|')));
        QVERIFY(mainWindowShown());
        QCOMPARE(ledger::signedInPost().postCode, QStringLiteral("P03"));
    }

    // A leaving date the personnel system recorded in whatever form (an ISO time SQLite reads as a
    // date, or its own words) is a leaving date: the employee, or the post, is gone, and the sign-in
    // is refused as for any employee without a post.
    void aLeavingDateInAnyFormIsALeavingDate_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("date");
        for (const char *form : {"2024-01-05T00:00:00Z", "2024-01-05T00:00:00.000Z", "2024-01-05T08:00:00+08:00",
                                 "2025年3月12日", "3/12/2025 9:30:00 AM"})
            QTest::addRow("离职日期 %s", form) << "员工档案.离职日期" << QString::fromUtf8(form);
        QTest::newRow("离岗日期 2024-01-05T00:00:00Z") << "岗位员工new.离岗日期" << "2024-01-05T00:00:00Z";
    }
    void aLeavingDateInAnyFormIsALeavingDate()
    {
        QFETCH(QString, column);
        QFETCH(QString, date);
        ShellFixture f;
        db::DbConnection::openEmbedded(db::DbConnection::defaultEmbeddedFile(), true);
        const QString table = column.section(QLatin1Char('.'), 0, 0);
        db::execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = '1002'")
                        .arg(table, column.section(QLatin1Char('.'), 1),
                             table == QStringLiteral("员工档案") ? QStringLiteral("工号") : QStringLiteral("员工代号")),
                    {date});
        db::DbConnection::close();
        PromptRecorder rec;
        frmLogin *w = signIn(QStringLiteral("1002"), QStringLiteral("123"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("对不起，您没有岗位，请选择系统管理员")});
        QVERIFY(w->isVisible());
        QVERIFY(!MDIForm1::exists());
    }

    // The post list shown and hidden again (a click back into the user box) leaves the window at
    // its size and every control in its place: a click where 确定 stood presses 确定. Clicked as
    // the user does, through the window at the place on the screen.
    void hidingThePostListPutsEveryControlBack()
    {
        ShellFixture f;
        PromptRecorder rec;
        frmLogin *w = frmLogin::instance();
        w->Form_Load(QString());
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const auto clickAt = [w](const QPoint &at) {
            QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, at);
            QApplication::processEvents();
        };
        const auto centreOf = [w](const QWidget *c) { return c->mapTo(w, c->rect().center()); };
        const QList<QWidget *> controls{w->TxtUser, w->txtPassword, w->cmdOK, w->cmdCancel, w->Label1};
        const auto places = [w, &controls] {
            QList<QRect> at;
            for (const QWidget *c : controls)
                at << QRect(c->mapTo(w, QPoint()), c->size());
            return at;
        };
        const QSize size = w->size();
        const QList<QRect> before = places();
        const QPoint okAt = centreOf(w->cmdOK);

        clickAt(centreOf(w->TxtUser));
        testing_support::typeInto(w->TxtUser, QStringLiteral("1001"));
        clickAt(centreOf(w->txtPassword));
        testing_support::typeInto(w->txtPassword, QStringLiteral("123"));
        clickAt(okAt);
        QVERIFY(w->List1->isVisible() && w->Label2->isVisible());
        clickAt(centreOf(w->TxtUser));
        QTRY_VERIFY(!w->List1->isVisible() && !w->Label2->isVisible());
        QTRY_COMPARE(w->size(), size);
        QCOMPARE(places(), before);

        rec.clear();
        QSignalSpy pressed(w->cmdOK, &QPushButton::clicked);
        clickAt(okAt);
        QCOMPARE(pressed.count(), 1);
        QVERIFY(w->List1->isVisible()); // 确定 asked for the post again
        QVERIFY2(rec.messages().isEmpty(), qPrintable(rec.texts().join('|')));
    }

    // Entering either box by a click selects its whole text: a password refused is typed over after
    // a click into it. A drag over part of the user's number selects that part, as in any box.
    void clickIntoABoxSelectsItsText()
    {
        ShellFixture f;
        PromptRecorder rec;
        frmLogin *w = signIn(QStringLiteral("1001"), QStringLiteral("124"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("用户名或密码不正确,请重新输入!")});
        QVERIFY(QTest::qWaitForWindowActive(w));
        QWindow *window = w->windowHandle();
        const auto at = [w](QLineEdit *box, int position) { return box->mapTo(w, testing_support::textPoint(box, position)); };

        QTest::mouseClick(window, Qt::LeftButton, {}, at(w->txtPassword, 1));
        QCOMPARE(QApplication::focusWidget(), w->txtPassword);
        QTest::keyClicks(w->txtPassword, QStringLiteral("123"));
        QCOMPARE(w->txtPassword->text(), QStringLiteral("123"));

        QTest::mousePress(window, Qt::LeftButton, {}, at(w->TxtUser, 1));
        QTest::mouseMove(window, at(w->TxtUser, 3));
        QTest::mouseRelease(window, Qt::LeftButton, {}, at(w->TxtUser, 3));
        QApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), w->TxtUser);
        QCOMPARE(w->TxtUser->selectedText(), QStringLiteral("00"));

        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
        QVERIFY(w->List1->isVisible());
        QCOMPARE(rec.texts().size(), 1);
    }

    // With several posts the sign-in waits for one to be chosen: a double click takes it, a right
    // double click none.
    void severalPostsWaitForTheChoice()
    {
        ShellFixture f;
        PromptRecorder rec;
        frmLogin *w = signIn(QStringLiteral("1001"), QStringLiteral("123"));
        QVERIFY(w->List1->isVisible() && w->Label2->isVisible());
        QCOMPARE(w->List1->count(), 2);
        QVERIFY(w->List1->item(0)->text() == QStringLiteral("合同管理部 合同管理员(主要)")
                || w->List1->item(1)->text() == QStringLiteral("合同管理部 合同管理员(主要)"));
        QVERIFY(!MDIForm1::exists());

        // Going back into the user box hides the list again.
        w->txtPassword->setFocus();
        w->activateWindow();
        QTest::mouseClick(w->TxtUser, Qt::LeftButton);
        w->TxtUser->setFocus();
        QApplication::processEvents();
        QVERIFY(!w->List1->isVisible());

        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
        int finance = w->List1->item(0)->text().startsWith(QStringLiteral("财务部")) ? 0 : 1;
        QCOMPARE(w->List1->item(finance)->text(), QStringLiteral("财务部 财务主管(兼职)"));
        // A right double click takes no post.
        testing_support::doubleClick(w->List1->viewport(), w->List1->visualItemRect(w->List1->item(1 - finance)).center(),
                                     Qt::RightButton);
        QVERIFY(!MDIForm1::exists());
        QVERIFY(w->List1->isVisible());
        testing_support::doubleClick(w->List1->viewport(), w->List1->visualItemRect(w->List1->item(finance)).center());
        QVERIFY(mainWindowShown());
        QCOMPARE(Session::signIn().CurrentPostCode, QStringLiteral("P05"));
        QCOMPARE(Session::signIn().CurrentUserId, QStringLiteral("1001"));
    }

    // A keyboard user signs in with several posts: typed user and password, Enter from box to box
    // and Space on 确定 show the list with the keys in it; an arrow chooses the finance post, and
    // Enter, Space or 确定 takes it, as a double-click does.
    void keyboardTakesTheChosenPost_data()
    {
        QTest::addColumn<int>("take");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("确定") << 0;
    }
    void keyboardTakesTheChosenPost()
    {
        QFETCH(int, take);
        ShellFixture f;
        PromptRecorder rec;
        frmLogin *w = frmLogin::instance();
        w->Form_Load(QString());
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClicks(w->TxtUser, QStringLiteral("1001"));
        QTest::keyClick(w->TxtUser, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->txtPassword);
        QTest::keyClicks(w->txtPassword, QStringLiteral("123"));
        QTest::keyClick(w->txtPassword, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->cmdOK);
        QTest::keyClick(w->cmdOK, Qt::Key_Space);
        QVERIFY(w->List1->isVisible());
        QCOMPARE(QApplication::focusWidget(), w->List1);
        QVERIFY(!mainWindowShown());

        const int finance = w->List1->item(0)->text().startsWith(QStringLiteral("财务部")) ? 0 : 1;
        QTest::keyClick(w->List1, finance == 0 ? Qt::Key_Home : Qt::Key_End);
        QCOMPARE(w->List1->currentRow(), finance);
        QVERIFY(w->List1->currentItem()->isSelected());
        if (take)
            QTest::keyClick(w->List1, Qt::Key(take));
        else
            QTest::mouseClick(w->cmdOK, Qt::LeftButton);
        QVERIFY(rec.messages().isEmpty());
        QVERIFY(mainWindowShown());
        QCOMPARE(Session::signIn().CurrentPostCode, QStringLiteral("P05"));
        QCOMPARE(Session::signIn().CurrentUserId, QStringLiteral("1001"));
    }

    // 确定 with a post chosen checks user and password again: a password changed meanwhile is
    // refused and signs in nobody; the right one takes the chosen post. Keys that do not take a
    // post (an arrow) only choose.
    void chosenPostIsTakenOnlyWithTheRightPassword()
    {
        ShellFixture f;
        PromptRecorder rec;
        frmLogin *w = signIn(QStringLiteral("1001"), QStringLiteral("123"));
        QVERIFY(w->List1->isVisible());
        const int administrator = w->List1->item(0)->text().startsWith(QStringLiteral("合同管理部")) ? 0 : 1;
        QTest::keyClick(w->List1, administrator == 0 ? Qt::Key_Up : Qt::Key_Down);
        QCOMPARE(w->List1->currentRow(), administrator);
        QVERIFY(!mainWindowShown());
        w->txtPassword->setText(QStringLiteral("124"));
        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("用户名或密码不正确,请重新输入!")});
        QVERIFY(!mainWindowShown());
        QVERIFY(Session::signIn().CurrentPostCode.isEmpty());
        w->txtPassword->setText(QStringLiteral("123"));
        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
        QVERIFY(mainWindowShown());
        QCOMPARE(Session::signIn().CurrentPostCode, QStringLiteral("P01"));
    }

    void superUserNeedsNoRow()
    {
        ShellFixture f;
        PromptRecorder rec;
        db::DbConnection::close();
        signIn(QStringLiteral("kelVo"), QStringLiteral("quorbe"));
        QVERIFY2(rec.messages().isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        QVERIFY(mainWindowShown());
        QCOMPARE(Session::signIn().values(), QStringList{QStringLiteral("超级用户")} + QStringList(9));
        for (const QString &name : MDIForm1::instance()->menuItemNames())
            QVERIFY2(MDIForm1::instance()->menuItem(name)->isEnabled(), qPrintable(name));
    }

    void superUserPairComesFromTheSettings()
    {
        ShellFixture f;
        QVERIFY(platform::SettingsStore::setValue(QStringLiteral("SuperUser"), QStringLiteral("Password"), QStringLiteral("other")));
        PromptRecorder rec;
        signIn(QStringLiteral("kelVo"), QStringLiteral("quorbe"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("用户名或密码不正确,请重新输入!")});
    }

    void failedConnectionAtOkEndsTheProgram()
    {
        ShellFixture f;
        f.setServer(QStringLiteral("127.0.0.1"));
        PromptRecorder rec;
        signIn(QStringLiteral("1001"), QStringLiteral("123"));
        QCOMPARE(rec.messages().size(), 2);
        QCOMPARE(rec.messages().at(1).text, QStringLiteral("数据库连接失败!"));
        QCOMPARE(f.ends, 1);
        QVERIFY(!MDIForm1::exists());
    }

    void damagedDatabaseFileEndsTheProgramAtOk()
    {
        ShellFixture f;
        QFile bad(db::DbConnection::defaultEmbeddedFile());
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(QByteArray(8192, '\x5a'));
        bad.close();
        PromptRecorder rec;
        signIn(QStringLiteral("1001"), QStringLiteral("123"));
        QCOMPARE(rec.messages().size(), 2);
        QVERIFY(rec.messages().at(0).text.startsWith(QStringLiteral("错误信息：")));
        QCOMPARE(rec.messages().at(1).text, QStringLiteral("数据库连接失败!"));
        QCOMPARE(f.ends, 1);
        QCOMPARE(QFileInfo(bad.fileName()).size(), qint64(8192)); // nothing written into it
    }

    // Another program's database at the embedded database's path, at the first start: nothing of
    // this program is written in it, and the sign-in says the file at that path is not this
    // program's database, at the launch as at 确定.
    void anotherProgramsDatabaseIsNotMadeOurs()
    {
        ShellFixture f;
        const QString file = db::DbConnection::defaultEmbeddedFile();
        QCOMPARE(testing_support::TestDb::runElsewhere(file, QStringLiteral("CREATE TABLE 用户 (名称 TEXT, 口令 TEXT);INSERT INTO 用户 VALUES ('1001', '123')")),
                 QString());
        auto bytes = [&file] {
            QFile in(file);
            return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
        };
        const QByteArray before = bytes();
        const QString told = QStringLiteral("错误信息：数据库文件 %1 不是本程序的数据库，本程序没有使用它，也没有在其中写入任何内容。"
                                            "请把本程序的数据库文件放到该处后再试。").arg(QDir::toNativeSeparators(file));
        {
            PromptRecorder rec;
            frmLogin::instance()->Form_Load(kLaunch1001);
            QCOMPARE(rec.texts(), (QStringList{told, QStringLiteral("数据库连接失败!")}));
            QCOMPARE(rec.messages().at(0).title, QStringLiteral("系统提示"));
            QVERIFY(frmLogin::instance()->isVisible());
        }
        QVERIFY(bytes() == before);
        PromptRecorder rec;
        signIn(QStringLiteral("1001"), QStringLiteral("123"));
        QCOMPARE(rec.texts(), (QStringList{told, QStringLiteral("数据库连接失败!")}));
        QCOMPARE(f.ends, 1);
        QVERIFY(!MDIForm1::exists());
        QVERIFY(!db::DbConnection::isOpen());
        QVERIFY(bytes() == before);
    }

    // The database's path a link to the office's file on a share that is not mounted: the sign-in
    // says so in the program's words, naming the link and where it points, at the launch as at 确定,
    // and nothing is made, neither where the link points nor in its place.
    void aDatabaseLinkLeadingNowhereIsToldAtTheSignIn()
    {
        ShellFixture f;
        const QString file = db::DbConnection::defaultEmbeddedFile();
        const QString share = QDir(platform::ProgramFolder::path()).filePath(QStringLiteral("mnt/office"));
        const QString target = share + QStringLiteral("/contracts.sqlite");
        QVERIFY(QDir().mkpath(share) && QFile::link(target, file));
        const QStringList told{QStringLiteral("错误信息：") + db::DbConnection::linkLeadsNowhereText(file, file, target, ENOENT),
                               QStringLiteral("数据库连接失败!")};
        {
            PromptRecorder rec;
            frmLogin::instance()->Form_Load(kLaunch1001);
            QCOMPARE(rec.texts(), told);
            QCOMPARE(rec.messages().at(0).title, QStringLiteral("系统提示"));
        }
        PromptRecorder rec;
        signIn(QStringLiteral("1001"), QStringLiteral("123"));
        QCOMPARE(rec.texts(), told);
        QCOMPARE(f.ends, 1);
        QVERIFY(!db::DbConnection::isOpen());
        QCOMPARE(QFileInfo(file).symLinkTarget(), target);
        QCOMPARE(QDir(share).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(QFileInfo(file).dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("contracts.sqlite")});
    }

    // The program folder given through a link and ".." (CONTRACTS_HOME; or HOME with no CONTRACTS_HOME,
    // the program folder then in the user's data folder), which the system, as a person's shell
    // lists it, takes up from where the link leads: the folder beside the one the link leads to. The
    // sign-in opens the office's database there (only it holds the password typed), reads the
    // settings there (with HOME: the organisation's name) and makes nothing where the path read as
    // text would lead.
    void theProgramFolderIsWhereTheSystemWalksItsPath_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::newRow("CONTRACTS_HOME a link followed by ..") << QStringLiteral("CONTRACTS_HOME");
        QTest::newRow("HOME a link followed by .., no CONTRACTS_HOME") << QStringLiteral("HOME");
    }
    void theProgramFolderIsWhereTheSystemWalksItsPath()
    {
        QFETCH(QString, variable);
        ShellFixture f;
        QTemporaryDir dir;
        const QString real = dir.filePath(QStringLiteral("real"));
        QVERIFY(QDir().mkpath(real + QStringLiteral("/sub")) && QFile::link(real + QStringLiteral("/sub"), dir.filePath(QStringLiteral("lnk"))));
        const bool home = variable == QLatin1String("HOME");
        const QString programFolder = home ? real + QStringLiteral("/.local/share/Orvane2011/contracts") : real;
        const QString office = programFolder + QStringLiteral("/data/contracts.sqlite");
        QVERIFY(QDir().mkpath(programFolder + QStringLiteral("/data")));
        {
            testing_support::TestDb demo(true);
            QVERIFY(QFile::copy(demo.file(), office));
        }
        QCOMPARE(testing_support::TestDb::runElsewhere(office, QStringLiteral("UPDATE 员工档案 SET 帐号密码 = '办公室' WHERE 工号 = '1002'")), QString());
        if (home) {
            QFile settings(real + QStringLiteral("/.config/Orvane2011/Orvane2011.ini"));
            QVERIFY(QDir().mkpath(QFileInfo(settings).absolutePath()) && settings.open(QIODevice::WriteOnly));
            QVERIFY(settings.write(QStringLiteral("[CompanyName]\r\nName=东湖物业\r\n").toUtf8()) > 0);
        }

        const FoldersFromTheEnvironment given(variable.toLatin1(), dir.filePath(QStringLiteral("lnk/..")));
        PromptRecorder rec;
        signIn(QStringLiteral("1002"), QStringLiteral("办公室"));
        QCOMPARE(rec.texts(), QStringList());
        QVERIFY(mainWindowShown());
        if (home)
            QCOMPARE(Session::organisationName(), QStringLiteral("东湖物业"));
        QCOMPARE(platform::ProgramFolder::path(), programFolder);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("lnk"), QStringLiteral("real")}));
    }

    // The program folder given as a link to a file followed by ".." (CONTRACTS_HOME, or HOME so given):
    // the system walks no ".." after a file, and neither does the start. The sign-in names the link and
    // the file, and nothing is made, neither beside the file nor where the path read as text would
    // lead.
    void aProgramFolderGoingUpFromAFileIsToldAtTheSignIn_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::newRow("CONTRACTS_HOME a link to a file followed by ..") << QStringLiteral("CONTRACTS_HOME");
        QTest::newRow("HOME a link to a file followed by .., no CONTRACTS_HOME") << QStringLiteral("HOME");
    }
    void aProgramFolderGoingUpFromAFileIsToldAtTheSignIn()
    {
        QFETCH(QString, variable);
        ShellFixture f;
        QTemporaryDir dir;
        const QString notes = dir.filePath(QStringLiteral("notes.txt")), link = dir.filePath(QStringLiteral("lnk"));
        QVERIFY(QFile(notes).open(QIODevice::WriteOnly) && QFile::link(notes, link));
        const FoldersFromTheEnvironment given(variable.toLatin1(), link + QStringLiteral("/.."));
        const QString file = link + (variable == QLatin1String("HOME") ? QStringLiteral("/../.local/share/Orvane2011/contracts/data/contracts.sqlite")
                                                                      : QStringLiteral("/../data/contracts.sqlite"));
        PromptRecorder rec;
        signIn(QStringLiteral("1002"), QStringLiteral("123"));
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("错误信息：数据库文件 %1 的路径经过链接（快捷方式）%2，它指向的 %3 是一个文件，不是文件夹，"
                                                          "路径不能从它再往下或往上（..）走。本程序没有新建数据库，也没有改动任何文件。请改正该链接或路径后再试。")
                                               .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(link), QDir::toNativeSeparators(notes)),
                                           QStringLiteral("数据库连接失败!")}));
        QCOMPARE(rec.messages().at(0).title, QStringLiteral("系统提示"));
        QCOMPARE(f.ends, 1);
        QVERIFY(!MDIForm1::exists());
        QVERIFY(!db::DbConnection::isOpen());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("lnk"), QStringLiteral("notes.txt")}));
    }

    // What stands in the database's way at the sign-in is told by what it is, naming it, and nothing is
    // made or changed: a folder at the database's path, a folder under the work file's name with no
    // database at the path, the work file marked unchangeable, or a link (never followed: nothing is
    // written where it leads); beside the office's database, a folder or a link at its journal's name,
    // and the database marked read-only, whose every save would be refused after the sign-in.
    void whatStandsInTheDatabasesWayIsToldAtTheSignIn_data()
    {
        QTest::addColumn<QString>("stands");
        QTest::addColumn<QString>("told"); // {file}: the database's path, {work}: the work file beside it, {to}: where a link leads
        const QString workNotMade = QStringLiteral("数据库文件 {file} 没有建立成功（新数据库先在它旁边的工作文件 {work} 中建立）：");
        const QString nothingDone = QStringLiteral("本程序没有新建数据库，也没有改动任何文件。");
        QTest::newRow("the work file a link to another program's file")
            << QStringLiteral("work link")
            << workNotMade + QStringLiteral("该工作文件是一个链接（快捷方式），指向 {to}，本程序只在数据文件夹中自己的工作文件里建立数据库，不经过链接写到别处的文件。")
                   + nothingDone + QStringLiteral("请把该链接移走（只移走链接本身）后再试。");
        QTest::newRow("a folder at the journal's name beside the database")
            << QStringLiteral("journal folder")
            << QStringLiteral("数据库文件 {file} 旁边的日志文件 {file}-journal 的位置上是一个文件夹，不是文件，而数据库写入时要在该处记下日志，本程序这次没有使用该数据库。")
                   + nothingDone + QStringLiteral("请把该文件夹移走或改名后再试。");
        QTest::newRow("the journal's name beside the database a link to no file")
            << QStringLiteral("journal link")
            << QStringLiteral("数据库文件 {file} 旁边的日志文件 {file}-journal 是一个链接（快捷方式），指向 {to}，而数据库写入时要在该处记下日志，"
                              "只用它旁边自己的文件，不经过链接读写别处的文件，本程序这次没有使用该数据库。")
                   + nothingDone + QStringLiteral("请把该链接移走（只移走链接本身）后再试。");
        QTest::newRow("the database marked read-only")
            << QStringLiteral("read-only")
            << QStringLiteral("数据库文件 {file} 不能写入：该文件被设为只读，或本工作站没有写入它的权限，在其中的每一次保存都会被拒绝，本程序这次没有使用它。")
                   + nothingDone + QStringLiteral("请去掉该文件的只读属性，或由文件的所有者或管理员给予写入的权限后再试。");
        QTest::newRow("a folder at the path")
            << QStringLiteral("folder")
            << QStringLiteral("数据库文件 {file} 的位置上是一个文件夹，不是文件。") + nothingDone + QStringLiteral("请把该文件夹移走或改名后再试。");
        QTest::newRow("the work file a folder")
            << QStringLiteral("work folder")
            << workNotMade + QStringLiteral("该工作文件的位置上是一个文件夹，不是文件，本程序不能在其中建立数据库。") + nothingDone
                   + QStringLiteral("请把该文件夹移走或改名后再试。");
        QTest::newRow("the work file marked unchangeable")
            << QStringLiteral("work unchangeable")
            << workNotMade + QStringLiteral("该工作文件带有不允许改写的属性（不可更改或只能追加），本程序不能在其中建立数据库。") + nothingDone
                   + QStringLiteral("请去掉该文件的这一属性后再试。");
    }
    void whatStandsInTheDatabasesWayIsToldAtTheSignIn()
    {
        QFETCH(QString, stands);
        QFETCH(QString, told);
        ShellFixture f;
        const QString file = db::DbConnection::defaultEmbeddedFile();
        const QString data = QFileInfo(file).absolutePath(), work = data + QStringLiteral("/.~contracts.sqlite.new");
        const QString minutes = QDir(platform::ProgramFolder::path()).filePath(QStringLiteral("会议纪要.txt"));
        const QString nowhere = QDir(platform::ProgramFolder::path()).filePath(QStringLiteral("mnt/日志"));
        if (stands.startsWith(QLatin1String("journal")) || stands == QLatin1String("read-only")) {
            db::DbConnection::openEmbedded(file, true); // the office's database
            db::DbConnection::close();
        }
        std::optional<testing_support::UnchangeableFile> unchangeable;
        if (stands == QLatin1String("work unchangeable")) {
            QVERIFY(QFile(work).open(QIODevice::WriteOnly));
            unchangeable.emplace(work);
            if (!unchangeable->held())
                QSKIP(qPrintable(unchangeable->why()));
        } else if (stands == QLatin1String("work link")) {
            QFile f(minutes);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("minutes") == 7);
            QVERIFY(QDir().mkpath(data) && QFile::link(minutes, work));
        } else if (stands == QLatin1String("journal link")) {
            QVERIFY(QFile::link(nowhere, file + QStringLiteral("-journal")));
        } else if (stands == QLatin1String("read-only")) {
            QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        } else {
            QVERIFY(QDir().mkpath(stands == QLatin1String("folder") ? file : stands == QLatin1String("journal folder") ? file + QStringLiteral("-journal") : work));
        }
        const auto entries = [&data] {
            return QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        };
        const QStringList before = entries();
        told.replace(QStringLiteral("{file}"), QDir::toNativeSeparators(file))
            .replace(QStringLiteral("{work}"), QDir::toNativeSeparators(work))
            .replace(QStringLiteral("{to}"), QDir::toNativeSeparators(stands == QLatin1String("work link") ? minutes : nowhere));
        PromptRecorder rec;
        signIn(QStringLiteral("1002"), QStringLiteral("123"));
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("错误信息：") + told, QStringLiteral("数据库连接失败!")}));
        QCOMPARE(rec.messages().at(0).title, QStringLiteral("系统提示"));
        QCOMPARE(f.ends, 1);
        QVERIFY(!MDIForm1::exists());
        QVERIFY(!db::DbConnection::isOpen());
        QCOMPARE(entries(), before);
        if (stands == QLatin1String("work link")) {
            QFile f(minutes);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("minutes"));
        }
    }

    // The program's own database as a workstation that stopped in the middle of a write leaves it
    // (its journal beside it), on a machine whose temporary folder takes nothing: the sign-in opens
    // it without a word, the stopped write gone and every row before it there, and signs in.
    void ourDatabaseLeftHalfWrittenOpensAtTheSignIn()
    {
        ShellFixture f;
        const QString file = db::DbConnection::defaultEmbeddedFile();
        db::DbConnection::openEmbedded(file, true); // as the first start made it
        const int employees = testing_support::TestDb::count(QStringLiteral("员工档案"));
        db::DbConnection::close();
        QCOMPARE(testing_support::TestDb::stopHalfWay(file, QStringLiteral("DELETE FROM 员工档案")), QString());
        const testing_support::NoTemporaryFolder noTemporaryFolder;
        PromptRecorder rec;
        signIn(QStringLiteral("1002"), QStringLiteral("123"));
        QCOMPARE(rec.texts(), QStringList());
        QVERIFY(mainWindowShown());
        QCOMPARE(testing_support::TestDb::count(QStringLiteral("员工档案")), employees);
        QVERIFY(!QFileInfo::exists(file + QStringLiteral("-journal")));
    }

    // Another workstation in the middle of a long commit (the file's header already counts the
    // pages it adds, the file does not hold them yet): the sign-in waits the busy time-out and says
    // the database is held, never that it is another program's, and nothing is written; once the
    // commit has ended a new start signs in.
    void aDatabaseInAnotherWorkstationsCommitIsHeldAtTheSignIn()
    {
        ShellFixture f;
        const QString file = db::DbConnection::defaultEmbeddedFile();
        db::DbConnection::openEmbedded(file, true); // as the first start made it
        db::DbConnection::close();
        QVERIFY(platform::SettingsStore::setValue(QStringLiteral("DBConfig"), QStringLiteral("BusyTimeout"), QStringLiteral("200")));
        {
            testing_support::WriterInItsCommit writer(file, QStringLiteral("INSERT INTO 合同信息附件 (合同ID, 名称, 附件) VALUES (1, 'a', zeroblob(400000))"));
            QVERIFY2(writer.committing(), qPrintable(writer.said()));
            QVERIFY(testing_support::shorterThanItsHeader(file));
            PromptRecorder rec;
            signIn(QStringLiteral("1002"), QStringLiteral("123"));
            QCOMPARE(rec.texts(), (QStringList{QStringLiteral("错误信息：") + testing_support::busyText(), QStringLiteral("数据库连接失败!")}));
            QCOMPARE(f.ends, 1);
            QVERIFY(!MDIForm1::exists());
            QVERIFY(testing_support::shorterThanItsHeader(file));
            QVERIFY2(writer.finish(), qPrintable(writer.said()));
        }
        delete frmLogin::instance();
        PromptRecorder rec;
        signIn(QStringLiteral("1002"), QStringLiteral("123"));
        QCOMPARE(rec.texts(), QStringList());
        QVERIFY(mainWindowShown());
    }

    // Enter on a focused button presses it, as Space does: 确定 signs in, 取消 ends the program.
    void enterPressesTheFocusedButton()
    {
        {
            ShellFixture f;
            PromptRecorder rec;
            frmLogin *w = frmLogin::instance();
            w->Form_Load(QString());
            w->TxtUser->setText(QStringLiteral("1002"));
            w->txtPassword->setText(QStringLiteral("123"));
            w->cmdOK->setFocus(Qt::TabFocusReason);
            QTest::keyClick(w->cmdOK, Qt::Key_Return);
            QVERIFY(rec.messages().isEmpty());
            QVERIFY(mainWindowShown());
        }
        ShellFixture g;
        frmLogin *w = frmLogin::instance();
        w->Form_Load(QString());
        w->cmdCancel->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w->cmdCancel, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(g.ends, 1);
    }

    void cancelAndEscapeEndTheProgram()
    {
        ShellFixture f;
        frmLogin *w = frmLogin::instance();
        w->Form_Load(QString());
        QTest::keyClick(w->TxtUser, Qt::Key_Escape);
        QCOMPARE(f.ends, 1);
        ShellFixture g;
        frmLogin::instance()->Form_Load(QString());
        QTest::mouseClick(frmLogin::instance()->cmdCancel, Qt::LeftButton);
        QCOMPARE(g.ends, 1);
    }
};
REGISTER_TEST(DialogSignInTest);

// Workstations that sign in at the same moment, each a process of its own (signin_worker): a class
// of its own, so that its processes' starts run beside the other sign-in tests.
// The sign-in's boxes open centred over it, as the program places every window it shows
// (platform::fitEveryWindowToScreen, installed at its start): the database's words make a box
// wider than the sign-in window, whose width it fixes only as it shows, and that box is centred
// as "数据库连接失败!" is, not pinned to the sign-in's left edge.
class SignInBoxesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { platform::fitEveryWindowToScreen(); }

    void boxesOpenCentredOverTheSignIn_data()
    {
        QTest::addColumn<QString>("database"); // what stands at the embedded database's path
        QTest::addColumn<QString>("folder");   // the program folder's name, where it matters
        QTest::addColumn<QString>("user");
        QTest::newRow("another program's database") << QStringLiteral("another program's") << QString() << QStringLiteral("1001");
        // A name the box cannot break makes it wider than the sign-in window.
        QTest::newRow("another program's, in a folder of a long name")
            << QStringLiteral("another program's") << QStringLiteral("east_lake_office_contracts_kept_on_the_shared_drive_of_the_property_company")
            << QStringLiteral("1001");
        QTest::newRow("a workstation in a long commit") << QStringLiteral("held") << QString() << QStringLiteral("1002");
        QTest::newRow("no user name") << QString() << QString() << QString();
    }
    void boxesOpenCentredOverTheSignIn()
    {
        QFETCH(QString, database);
        QFETCH(QString, folder);
        QFETCH(QString, user);
        ShellFixture f;
        QTemporaryDir longer;
        if (!folder.isEmpty())
            platform::ProgramFolder::setPath(longer.filePath(folder));
        const QString file = db::DbConnection::defaultEmbeddedFile();
        QStringList told;
        std::unique_ptr<testing_support::WriterInItsCommit> writer;
        if (database == QLatin1String("another program's")) {
            QCOMPARE(testing_support::TestDb::runElsewhere(file, QStringLiteral("CREATE TABLE 用户 (名称 TEXT, 口令 TEXT)")), QString());
            told << QStringLiteral("错误信息：数据库文件 %1 不是本程序的数据库，本程序没有使用它，也没有在其中写入任何内容。"
                                   "请把本程序的数据库文件放到该处后再试。").arg(QDir::toNativeSeparators(file))
                 << QStringLiteral("数据库连接失败!");
        } else if (database == QLatin1String("held")) {
            db::DbConnection::openEmbedded(file, true); // as the first start made it
            db::DbConnection::close();
            QVERIFY(platform::SettingsStore::setValue(QStringLiteral("DBConfig"), QStringLiteral("BusyTimeout"), QStringLiteral("200")));
            writer = std::make_unique<testing_support::WriterInItsCommit>(
                file, QStringLiteral("INSERT INTO 合同信息附件 (合同ID, 名称, 附件) VALUES (1, 'a', zeroblob(400000))"));
            QVERIFY2(writer->committing(), qPrintable(writer->said()));
            told << QStringLiteral("错误信息：") + testing_support::busyText() << QStringLiteral("数据库连接失败!");
        } else {
            told << QStringLiteral("用户名不能为空!");
        }
        frmLogin *w = frmLogin::instance();
        w->Form_Load(QString());
        QVERIFY(QTest::qWaitForWindowActive(w));
        const QRect signIn = w->frameGeometry();
        testing_support::PromptsAnsweredByKey prompts(Qt::Key_Return, testing_support::BackInFront::WhenIdle);
        QStringList placed; // how far each box's middle lies from the sign-in window's
        prompts.whileUp = [&](QMessageBox &box) {
            const QPoint off = box.frameGeometry().center() - signIn.center();
            placed << (off.manhattanLength() <= 2 ? QStringLiteral("centred") : QStringLiteral("off by (%1, %2)").arg(off.x()).arg(off.y()));
        };
        testing_support::typeInto(w->TxtUser, user);
        testing_support::typeInto(w->txtPassword, QStringLiteral("123"));
        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
        QCOMPARE(prompts.texts(), told);
        QCOMPARE(placed, QStringList(told.size(), QStringLiteral("centred")));
        if (writer)
            QVERIFY2(writer->finish(), qPrintable(writer->said()));
    }
};
REGISTER_TEST(SignInBoxesTest);

class WorkstationsSignInTest : public QObject {
    Q_OBJECT
private slots:
    // An office's first start on a shared folder: workstations starting at once on a database file
    // that is not there yet, on an empty file put there, where a first start killed in the commit
    // that made the database left its work file (at `point`: its journal beside it, and it empty,
    // part-written or whole), where something else wrote bytes that are no database under the work
    // file's name (emptied once, by the one that makes the database), or on a program folder reached through a
    // link to an empty folder, each sign in. One makes the database with the demo data and puts it in
    // place (where the link leads); the others, having looked before it was in place, find it there
    // (or the work file they waited for gone there) and open it, and nothing of the demo is made
    // twice; no work file stays beside the database. Four processes that press 确定 at the same
    // moment: two rounds on a file not there yet, one on each of the others.
    void workstationsStartingTogetherOnANewDatabaseSignIn_data()
    {
        QTest::addColumn<QString>("point");
        QTest::newRow("not there yet") << QString();
        QTest::newRow("an empty file") << QStringLiteral("empty");
        QTest::newRow("a first start killed before its first page") << QStringLiteral("before-its-first-page");
        QTest::newRow("a first start killed at part of its pages") << QStringLiteral("part-of-its-pages");
        QTest::newRow("a first start killed after every page, its journal beside") << QStringLiteral("every-page");
        QTest::newRow("a first start killed once its journal was removed") << QStringLiteral("journal-removed");
        QTest::newRow("a work file of bytes that are no database") << QStringLiteral("bytes");
        QTest::newRow("the program folder a link to an empty folder") << QStringLiteral("linked");
    }
    void workstationsStartingTogetherOnANewDatabaseSignIn()
    {
        QFETCH(QString, point);
        int demoFiles = 0, employees = 0;
        {
            testing_support::TestDb demo(true);
            demoFiles = testing_support::TestDb::count(QStringLiteral("_demo_data"));
            employees = testing_support::TestDb::count(QStringLiteral("员工档案"));
        }
        for (int round = point.isEmpty() ? 0 : 1; round < 2; ++round) {
            QTemporaryDir folder;
            // The program folder the workstations are given: a link to an empty folder beside it.
            const QString programFolder = point == QLatin1String("linked") ? folder.filePath(QStringLiteral("linked")) : folder.path();
            if (point == QLatin1String("linked"))
                QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("office")) && QFile::link(QStringLiteral("office"), programFolder));
            const QString file = QDir(point == QLatin1String("linked") ? folder.filePath(QStringLiteral("office")) : folder.path())
                                     .filePath(QStringLiteral("data/contracts.sqlite"));
            const QString work = QFileInfo(file).dir().filePath(QStringLiteral(".~contracts.sqlite.new"));
            if (point == QLatin1String("empty")) {
                QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()) && QFile(file).open(QIODevice::WriteOnly));
            } else if (point == QLatin1String("bytes")) {
                QFile bytes(work);
                QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()) && bytes.open(QIODevice::WriteOnly));
                QVERIFY(bytes.write(QByteArray("合同台账\r\n甲,乙\r\n").repeated(500)) > 0);
            } else if (!point.isEmpty() && point != QLatin1String("linked")) {
                QCOMPARE(testing_support::killAFirstStartAt(file, point), QString());
            }
            std::vector<std::unique_ptr<QProcess>> workstations;
            for (int i = 0; i < 4; ++i) {
                workstations.push_back(std::make_unique<QProcess>());
                workstations.back()->start(QCoreApplication::applicationDirPath() + QStringLiteral("/signin_worker"),
                                           {programFolder, QStringLiteral("1002"), QStringLiteral("123")});
            }
            for (auto &w : workstations) {
                QVERIFY(w->waitForReadyRead(testing_support::kAwaitedMs));
                QVERIFY(w->canReadLine());
                QCOMPARE(w->readLine(), QByteArray("ready\n"));
            }
            for (auto &w : workstations) {
                w->write("\n");
                QVERIFY(w->waitForBytesWritten(testing_support::kAwaitedMs)); // sent now, not when its end is awaited
            }
            for (auto &w : workstations) {
                QVERIFY(w->waitForFinished(testing_support::kAwaitedMs));
                QCOMPARE(QString::fromUtf8(w->readAllStandardOutput()), QStringLiteral("signed in\n"));
            }
            db::DbConnection::openEmbedded(file, false);
            QCOMPARE(testing_support::TestDb::count(QStringLiteral("_demo_data")), demoFiles);
            QCOMPARE(testing_support::TestDb::count(QStringLiteral("员工档案")), employees);
            db::DbConnection::close();
            QCOMPARE(QFileInfo(file).dir().entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("contracts.sqlite")});
            QVERIFY(point != QLatin1String("linked") || QFileInfo(programFolder).isSymLink());
        }
    }
};
REGISTER_TEST(WorkstationsSignInTest);

#include "tst_login.moc"
