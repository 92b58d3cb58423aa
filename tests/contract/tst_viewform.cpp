// The view record form Frm合同信息查看, offscreen: opened by the contract query in "修改", every
// load ends on the flow display with nothing that writes, and the record form's dormant save,
// numbering and submission run through their handlers with the view's values.
#include "contract/view_form.h"
#include "contractfixture.h"
#include "db/query.h"
#include "shell/plansopener.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using platform::PromptAnswer;
using testing_support::TestDb;

namespace {

// The contract query's opening: the view variant in "修改".
Frm合同信息查看 *openView(const QString &number)
{
    shell::ContractFormRequest r;
    r.variant = shell::ContractFormVariant::View;
    r.mode = QStringLiteral("修改");
    r.deptCode = QStringLiteral("D03");
    r.deptName = QStringLiteral("工程部");
    r.contractNumber = number;
    r.contractId = TestDb::value(QStringLiteral("SELECT ID FROM 合同信息 WHERE 合同编号 = ?"), {number}).toInt();
    shell::openContractForm(r);
    return Frm合同信息查看::instance();
}

struct ViewFixture : ContractFixture {
    ViewFixture() { Frm合同信息查看::registerOpener(); }
    ~ViewFixture()
    {
        if (Frm合同信息查看::exists())
            delete Frm合同信息查看::instance();
        shell::setContractFormOpener(shell::ContractFormVariant::View, {});
    }
};

// The buttons that write: hidden after every load, whatever the contract's state.
const char *const kWriting[] = {"Command1", "Command2", "Command3", "Command8", "Command10", "Command11",
                                "Command16", "Command17", "Command18", "Command19", "Command20", "Command29",
                                "Command31", "Command32", "Check2"};

QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

} // namespace

class TestViewForm : public QObject {
    Q_OBJECT

private slots:
    void loadsEachState_data()
    {
        QTest::addColumn<QVariantMap>("columns");
        QTest::addColumn<QString>("status");  // as the labels show it
        QTest::addColumn<bool>("typeButton"); // Command5
        QTest::addColumn<bool>("plan");       // Command7
        QTest::addColumn<QString>("calendars"); // shown of Command12, Command15, Command26
        const QString submitted = QStringLiteral("提交日期");
        QTest::newRow("never submitted") << QVariantMap{} << "未提交" << true << true << "";
        QTest::newRow("never submitted, open") << QVariantMap{{QStringLiteral("开口合同"), 1}, {QStringLiteral("合同金额"), 0}}
                                               << "未提交" << true << true << "";
        QTest::newRow("submitted, open") << QVariantMap{{QStringLiteral("合同状态"), QStringLiteral("审批中")},
                                                        {submitted, QStringLiteral("2025-02-01")},
                                                        {QStringLiteral("开口合同"), 1},
                                                        {QStringLiteral("合同金额"), 0},
                                                        {QStringLiteral("行政审批编号"), QStringLiteral("HT-0001")}}
                                         << "审批中" << false << false << "";
        QTest::newRow("approved, unsigned") << QVariantMap{{QStringLiteral("合同状态"), QStringLiteral("审批通过")},
                                                           {submitted, QStringLiteral("2025-02-01")},
                                                           {QStringLiteral("流转结束日期"), QStringLiteral("2025-02-03")},
                                                           {QStringLiteral("流转通过"), 1}}
                                            << "审批通过" << false << true << "Command15";
        QTest::newRow("signed, not effective") << QVariantMap{{QStringLiteral("合同状态"), QStringLiteral("签约中")},
                                                              {submitted, QStringLiteral("2025-02-01")},
                                                              {QStringLiteral("流转结束日期"), QStringLiteral("2025-02-03")},
                                                              {QStringLiteral("流转通过"), 1},
                                                              {QStringLiteral("合同签订日期"), QStringLiteral("2025-02-05")}}
                                               << "签约中" << false << true << "Command26";
        QTest::newRow("running, expires today") << QVariantMap{{QStringLiteral("合同状态"), QStringLiteral("履行中")},
                                                               {submitted, QStringLiteral("2025-02-01")},
                                                               {QStringLiteral("合同终止日期"), today()}}
                                                << "履行中(已到期)" << false << true << "Command12";
        QTest::newRow("voided") << QVariantMap{{QStringLiteral("合同状态"), QStringLiteral("已作废")},
                                               {submitted, QStringLiteral("2025-02-01")}}
                                << "已作废" << false << true << "";
    }
    void loadsEachState()
    {
        QFETCH(QVariantMap, columns);
        QFETCH(QString, status);
        ViewFixture f;
        QList<QPair<QString, QVariant>> fields;
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            fields << qMakePair(it.key(), it.value());
        ContractFixture::contract(QStringLiteral("WX-1"), fields);
        Frm合同信息查看 *form = openView(QStringLiteral("WX-1"));

        QCOMPARE(form->windowTitle(), QStringLiteral("合同信息查看"));
        QCOMPARE(form->Tag, QStringLiteral("修改"));
        QCOMPARE(form->Text1.text(0), QStringLiteral("合同WX-1"));
        QCOMPARE(form->Text3->text(), QStringLiteral("D03 工程部"));
        QCOMPARE(form->Text1.text(3), QStringLiteral("FK01 工程维修合同"));
        QCOMPARE(form->Label1[18]->text(), status);
        QCOMPARE(form->Label2->text(), status);
        QVERIFY(form->Text1[18]->isHidden() && form->Text1[19]->isHidden() && form->Text1[20]->isHidden());
        for (const char *name : kWriting)
            QVERIFY2(form->findChild<QWidget *>(QString::fromLatin1(name))->isHidden(), name);
        QCOMPARE(form->Command9->text(), QStringLiteral("流转情况"));
        QVERIFY(form->Command9->isVisible() && form->Command9->isEnabled());
        QVERIFY(form->Command6->isVisible() && form->Command39->isVisible());
        QVERIFY(!form->Check1->isEnabled());
        QVERIFY(!form->Check9->isEnabled());
        QTEST(form->Command5->isEnabled(), "typeButton");
        QTEST(form->Command7->isEnabled(), "plan");
        QStringList shown;
        for (QWidget *w : std::initializer_list<QWidget *>{form->Command12, form->Command15, form->Command26})
            if (!w->isHidden())
                shown << w->objectName();
        QTEST(shown.join(QLatin1Char(' ')), "calendars");
        QCOMPARE(contract::tagOf(form->Command9), columns.value(QStringLiteral("行政审批编号")).toString());
    }

    // A second contract in the open window: nothing of the first stays; a missing number clears
    // the form, says so and still ends on the flow display.
    void secondLoadKeepsNothing()
    {
        ViewFixture f;
        ContractFixture::contract(QStringLiteral("WX-1"), {{QStringLiteral("合同状态"), QStringLiteral("审批通过")},
                                                           {QStringLiteral("提交日期"), QStringLiteral("2025-02-01")},
                                                           {QStringLiteral("流转结束日期"), QStringLiteral("2025-02-03")},
                                                           {QStringLiteral("流转通过"), 1},
                                                           {QStringLiteral("行政审批编号"), QStringLiteral("HT-0001")}});
        ContractFixture::contract(QStringLiteral("WX-2"), {{QStringLiteral("合同终止日期"), QVariant()}});
        Frm合同信息查看 *form = openView(QStringLiteral("WX-1"));
        QCOMPARE(form->Label1[17]->text(), QStringLiteral("共(365)天"));
        QVERIFY(!form->Command15->isHidden());
        QCOMPARE(contract::tagOf(form->Command9), QStringLiteral("HT-0001"));

        openView(QStringLiteral("WX-2"));
        QCOMPARE(form->Text1.text(0), QStringLiteral("合同WX-2"));
        QCOMPARE(form->Label1[17]->text(), QStringLiteral("天"));
        QVERIFY(form->Command15->isHidden());
        QCOMPARE(contract::tagOf(form->Command9), QString());

        openView(QStringLiteral("WX-1"));
        f.prompts.clear();
        form->Text1.setText(1, QStringLiteral("WX-404"));
        form->ShowContract();
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("没有找到编号为【WX-404】的合同，该合同可能已被删除！")});
        QCOMPARE(form->Text1.text(0), QString());
        QCOMPARE(contract::tagOf(form->Command9), QString());
        QVERIFY(form->Command15->isHidden());
        QCOMPARE(form->Command9->text(), QStringLiteral("流转情况"));
        QVERIFY(form->Command9->isEnabled());
        QVERIFY(form->Command2->isHidden() && form->Command3->isHidden() && form->Command10->isHidden());
    }

    void exitRefreshesNoList()
    {
        ViewFixture f;
        int refreshed = 0;
        shell::setContractListRefresher([&refreshed] { ++refreshed; });
        ContractFixture::contract(QStringLiteral("WX-1"));
        QPointer<Frm合同信息查看> form = openView(QStringLiteral("WX-1"));
        form->Command6->click();
        ContractFixture::processDeletes();
        QCOMPARE(refreshed, 0);
        QVERIFY(form.isNull());
    }

    // The plan opens read-only in "查看", of the kind of the stored type, whatever List1 shows.
    void planIsReadOnlyOfTheStoredType()
    {
        ViewFixture f;
        ContractFixture::contract(QStringLiteral("GG-1"), {{QStringLiteral("合同类型"), QStringLiteral("SK01")}});
        QList<shell::PlanDialogRequest> plans;
        shell::setPlanDialogOpener([&plans](const shell::PlanDialogRequest &r) { plans << r; });
        Frm合同信息查看 *form = openView(QStringLiteral("GG-1"));
        form->List1->setCurrentRow(-1);
        form->Command7->click();
        shell::setPlanDialogOpener({});
        QCOMPARE(plans.size(), 1);
        QCOMPARE(plans[0].mode, QStringLiteral("查看"));
        QVERIFY(plans[0].editingLocked);
        QCOMPARE(plans[0].caption, QStringLiteral("合同收款计划设置"));
        QCOMPARE(plans[0].planKind, QStringLiteral("收款"));
    }

    // The parties are shown; a click on their grid opens no editor.
    void partiesAreNotEdited()
    {
        ViewFixture f;
        const int id = ContractFixture::contract(QStringLiteral("WX-1"));
        ContractFixture::party(id, QStringLiteral("乙方"), QStringLiteral("青禾园林工程有限公司"), QStringLiteral("S001"));
        Frm合同信息查看 *form = openView(QStringLiteral("WX-1"));
        QCOMPARE(form->MSFlexGrid5->TextMatrix(1, 2), QStringLiteral("青禾园林工程有限公司"));
        form->MSFlexGrid5->setEnabled(true);
        form->MSFlexGrid5->setRow(1);
        form->MSFlexGrid5->setCol(1);
        form->MSFlexGrid5_Click();
        QVERIFY(form->Command36->isHidden() && form->Text8->isHidden() && form->Picture7->isHidden());
    }

    // The dormant save: no stamp questions, the department's serial, the stamp columns as stored.
    void dormantSave()
    {
        ViewFixture f;
        ContractFixture::contract(QStringLiteral("WX-1"), {{QStringLiteral("印花税率"), 0.003},
                                                           {QStringLiteral("印花税额"), 3},
                                                           {QStringLiteral("合同价"), 1000},
                                                           {QStringLiteral("约定税率"), 6},
                                                           {QStringLiteral("是否含税"), 1}});
        Frm合同信息查看 *form = openView(QStringLiteral("WX-1"));
        form->Text1.setText(0, QStringLiteral("改名"));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        form->Command2_Click();
        QCOMPARE(f.prompts.texts().first(), QStringLiteral("合同金额被设置为含税金额，请确定是否为含税金额？"));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同名称, 印花税率, 印花税额, 合同价 FROM 合同信息")),
                 QStringLiteral("改名/0.003/3/1000"));
    }

    void departmentNumbering_data()
    {
        QTest::addColumn<QVariant>("highest"); // the department's highest 流水号
        QTest::addColumn<QString>("taken");    // a number already taken
        QTest::addColumn<QString>("number");
        QTest::addColumn<qint64>("serial");
        QTest::newRow("first") << QVariant() << "" << "(工程部)202503-0001" << qint64(1);
        QTest::newRow("after 9999") << QVariant(9999) << "" << "(工程部)202503-10000" << qint64(10000);
        QTest::newRow("taken") << QVariant(6) << "(工程部)202503-0007" << "(工程部)202503-0008" << qint64(8);
    }
    void departmentNumbering()
    {
        QFETCH(QVariant, highest);
        QFETCH(QString, taken);
        ViewFixture f;
        if (highest.isValid())
            ContractFixture::contract(QStringLiteral("old"), {{QStringLiteral("流水号"), highest}});
        // Another department's serials do not count.
        ContractFixture::contract(QStringLiteral("other"), {{QStringLiteral("流水号"), 50000}, {QStringLiteral("对应部门"), QStringLiteral("D01")}});
        QString inserted;
        const contract::NumberedRow row = contract::departmentSerialNumber(
            {QStringLiteral("WX"), QStringLiteral("D03")},
            [&inserted](const QString &number, const QVariant &) {
                inserted = number;
                return 7;
            },
            QDate(2025, 3, 14), [&taken](const QString &number) { return number == taken; });
        QTEST(row.number, "number");
        QTEST(row.serial.toLongLong(), "serial");
        QCOMPARE(inserted, row.number);
    }
};

REGISTER_TEST(TestViewForm);
#include "tst_viewform.moc"
