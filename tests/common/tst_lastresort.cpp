// The program's last resort for an exception that leaves a handler: the program goes on, and the
// user is told in the program's words that the action did not finish.
#include "common/errors.h"
#include "common/programapplication.h"
#include "db/query.h"
#include "platform/prompt.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

class LastResortTest : public QObject {
    Q_OBJECT

private slots:
    // A button whose handler throws, pressed with the mouse, and a timer whose handler throws:
    // each is told once in ErrorCodeMessage's form under the last resort's line; the window is
    // still there and its next press runs.
    void anEscapeIsToldAndTheProgramGoesOn()
    {
        testing_support::ProgramsLastResort lastResort;
        platform::PromptRecorder prompts;
        QPushButton button(QStringLiteral("确定"));
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        int presses = 0;
        connect(&button, &QPushButton::clicked, this, [&presses] {
            if (++presses == 1)
                throw db::DbError(QStringLiteral("5"), QStringLiteral("数据库正被另一个工作站占用，等待超时，本次没有写入任何内容，请稍后再试。"));
        });
        const int before = common::ProgramApplication::escapedCount();
        testing_support::clickButton(&button);
        QCOMPARE(common::ProgramApplication::escapedCount(), before + 1);
        const QString told = common::ProgramApplication::escapedContext()
                             + QStringLiteral("\n错误代码：5 错误描述：数据库正被另一个工作站占用，等待超时，本次没有写入任何内容，请稍后再试。");
        QCOMPARE(prompts.texts(), QStringList{told});
        QCOMPARE(prompts.messages().constFirst().title, QStringLiteral("系统提示"));
        testing_support::clickButton(&button);
        QCOMPARE(presses, 2);
        QCOMPARE(prompts.texts().size(), 1);

        QTimer::singleShot(0, this, [] { throw std::runtime_error("timer"); });
        QTRY_COMPARE(common::ProgramApplication::escapedCount(), before + 2);
        QCOMPARE(prompts.texts().last(), common::ProgramApplication::escapedContext() + QStringLiteral("\n错误代码：-1 错误描述：timer"));
    }
};

REGISTER_TEST(LastResortTest);
#include "tst_lastresort.moc"
