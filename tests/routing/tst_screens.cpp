// The routing windows on the demo database, grabbed (saved as pictures when the environment names
// a folder, CONTRACTS_SCREENSHOTS).
#include "grid/flexgrid.h"
#include "platform/prompt.h"
#include "routing/frm合同会签提交处理.h"
#include "routing/frm合同流转路径修改.h"
#include "shell/signin.h"
#include "support/testdb.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QTest>
#include <QToolButton>

using testing_support::saveScreenshot;
using testing_support::TestDb;

class RoutingScreensTest : public QObject {
    Q_OBJECT

private slots:
    void windows()
    {
        // Declared first, so the demo database outlives both windows, which are destroyed before
        // it.
        TestDb demo(true);
        platform::PromptRecorder prompts;
        // The session is filled with employee, department and post before either window is made.
        shell::Session::signIn().setValues({QStringLiteral("1002"), QStringLiteral("李华"), QStringLiteral("D03"), QStringLiteral("工程部"),
                                            QStringLiteral("P03"), QStringLiteral("工程部经理")});
        routing::Frm合同会签提交处理 route;
        route.setContract(QStringLiteral("CG-00000201"), TestDb::contractId(QStringLiteral("CG-00000201")), QStringLiteral("工程部维修工具采购合同"), QStringLiteral("FK02 物资采购合同"));
        route.show();
        // The demo data gives this contract's route grid three rows, header included or not as the
        // grid counts.
        QCOMPARE(route.MSFlexGrid1->Rows(), 3);
        QVERIFY(saveScreenshot(&route, QStringLiteral("routing-custom-route")));

        routing::Frm合同流转路径修改 editor;
        editor.openFor(QStringLiteral("TC-00000005"), QStringLiteral("1"));
        QVERIFY(saveScreenshot(&editor, QStringLiteral("routing-editor")));
        // The second picture shows the editor after this click on Command3.
        QTest::mouseClick(editor.Command3, Qt::LeftButton);
        QVERIFY(saveScreenshot(&editor, QStringLiteral("routing-editor-tree")));
        // Any message box raised by either window fails the test, its texts joined by '|' in the
        // failure report.
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(QLatin1Char('|'))));
    }
};

REGISTER_TEST(RoutingScreensTest);
#include "tst_screens.moc"
