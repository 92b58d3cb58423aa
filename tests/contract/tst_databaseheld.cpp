// The record forms while the database does not answer: another workstation holds it when 确定 is
// pressed, or it fails right after a status action has been written. Nothing ends the program (the
// tests' application fails the test when an exception leaves a handler); a press that wrote
// nothing keeps what was typed and works again once the database is free; a write that stood is
// told as stored, and the form shows the stored row when it is back.
#include "contractfixture.h"
#include "common/errors.h"
#include "support/helddatabase.h"
#include "support/promptkeys.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using platform::PromptAnswer;
using testing_support::TestDb;

namespace {

// A draft that saves without a further question but the tax one, as the form shows it.
void heldDraft(const QString &number)
{
    ContractFixture::contract(number, {{QStringLiteral("是否含税"), 1}, {QStringLiteral("约定税率"), 6}, {QStringLiteral("合同价"), 1000}});
}

// A type of route R9 without steps, covering D03: 提交 asks whether the contract is approved at once.
void heldRouteWithoutSteps()
{
    TestDb::insert(QStringLiteral("编码规则"), {{QStringLiteral("编号"), QStringLiteral("HTSP")}, {QStringLiteral("文头"), QStringLiteral("HT")},
                                            {QStringLiteral("流水号位数"), 4}});
    TestDb::insert(QStringLiteral("合同会签路径设置"), {{QStringLiteral("路径编号"), QStringLiteral("R9")}, {QStringLiteral("合同类型编号"), QStringLiteral("FK01")},
                                                    {QStringLiteral("单级流转"), 0}, {QStringLiteral("主管"), 0},
                                                    {QStringLiteral("对应行政文件编号"), QStringLiteral("HTSP")}});
    TestDb::insert(QStringLiteral("合同会签路径覆盖范围"), {{QStringLiteral("合同会签路径编号"), QStringLiteral("R9")}, {QStringLiteral("部门编号"), QStringLiteral("D03")}});
}

} // namespace

class RecordFormHeldTest : public QObject {
    Q_OBJECT

private slots:
    // 确定 while another workstation holds the database: the busy words, nothing written, the form
    // as typed with 确定 offered; once the database is free the same press saves. Both forms (the
    // number prefix of the type is read as part of the save).
    void saveWhileHeld_data()
    {
        QTest::addColumn<bool>("effectForm");
        QTest::newRow("record form") << false;
        QTest::newRow("effectiveness form") << true;
    }
    void saveWhileHeld()
    {
        QFETCH(bool, effectForm);
        EffectFormFixture f;
        heldDraft(QStringLiteral("C-1"));
        contract::ContractRecordForm *form = effectForm
                                                 ? static_cast<contract::ContractRecordForm *>(f.openEffect(QStringLiteral("修改"), QStringLiteral("C-1")))
                                                 : f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        testing_support::retype(form->Text1.edit(0), QStringLiteral("改过的名称"));
        const QString before = TestDb::rows(QStringLiteral("SELECT * FROM 合同信息"));
        {
            testing_support::HeldDatabase held(f.db.file());
            f.prompts.clear();
            f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
            QTest::mouseClick(form->Command2, Qt::LeftButton);
            QVERIFY2(f.prompts.texts().last().contains(testing_support::busyText()), qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
        }
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 合同信息")), before);
        QCOMPARE(form->Text1.text(0), QStringLiteral("改过的名称"));
        QVERIFY(form->Command2->isEnabled());
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("修改合同已保存！"));
        QCOMPARE(column(QStringLiteral("合同名称"), QStringLiteral("C-1")).toString(), QStringLiteral("改过的名称"));
    }

    // Another contract opened while another workstation holds the database: after the box, and
    // behind it, the form shows that contract's number and nothing of the one it showed (name,
    // type, amount, dates, status, party), and offers no action (合同中止, 续签, 补充, the plan, 确定,
    // 提交); back in the form with the database free, it shows the contract opened. A return to
    // it while held keeps showing it, offering no action until it is read again.
    void anotherContractNotRead_data()
    {
        QTest::addColumn<bool>("effectForm");
        QTest::newRow("record form") << false;
        QTest::newRow("effectiveness form") << true;
    }
    void anotherContractNotRead()
    {
        QFETCH(bool, effectForm);
        EffectFormFixture f;
        const int running = f.contract(QStringLiteral("HT-1"),
                                       approved({{QStringLiteral("合同状态"), QStringLiteral("履行中")},
                                                 {QStringLiteral("合同签订日期"), QStringLiteral("2025-03-06")},
                                                 {QStringLiteral("合同名称"), QStringLiteral("一号合同")},
                                                 {QStringLiteral("合同金额"), 36000},
                                                 {QStringLiteral("开口合同"), 0}}));
        ContractFixture::party(running, QStringLiteral("乙方"), QStringLiteral("甲公司"));
        const int other = f.contract(QStringLiteral("HT-2"), approved({{QStringLiteral("合同名称"), QStringLiteral("二号合同")}}));
        const auto open = [&](const QString &number, int id) {
            shell::ContractFormRequest r;
            r.variant = effectForm ? shell::ContractFormVariant::Effectiveness : shell::ContractFormVariant::Record;
            r.mode = QStringLiteral("修改");
            r.deptCode = QStringLiteral("D03");
            r.deptName = QStringLiteral("工程部");
            r.contractNumber = number;
            r.contractId = id;
            QVERIFY(shell::openContractForm(r));
        };
        open(QStringLiteral("HT-1"), running);
        contract::ContractRecordForm *form = effectForm ? static_cast<contract::ContractRecordForm *>(Frm合同信息生效处理::instance())
                                                        : Frm合同信息::instance();
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        QCOMPARE(form->Label2->text(), QStringLiteral("履行中"));
        QPushButton *const actions[] = {form->Command19, form->Command20, form->Command31, form->Command7,
                                        form->Command2,  form->Command9,  form->Command10, form->Command18};
        QVERIFY(form->Command7->isEnabled());
        QVERIFY(effectForm || (form->Command19->isEnabled() && form->Command20->isEnabled() && form->Command31->isEnabled()));
        const auto picture = [form] {
            QStringList shown;
            for (int field : {0, 3, 4, 5, 6, 10})
                shown << form->Text1.text(field);
            shown << form->Label2->text();
            for (int r = 1; r < form->MSFlexGrid5->Rows(); ++r)
                shown << form->MSFlexGrid5->TextMatrix(r, 2);
            return shown.join(QString()).trimmed();
        };
        const auto offered = [&] {
            QStringList names;
            for (QPushButton *b : actions)
                if (b->isEnabled())
                    names << b->text();
            return names;
        };
        QString behind = QStringLiteral("no box");
        f.prompts.onAsk = [&] { behind = picture(); };
        {
            testing_support::HeldDatabase held(f.db.file());
            f.prompts.clear();
            open(QStringLiteral("HT-2"), other);
            QCOMPARE(f.prompts.texts().size(), 1);
            QVERIFY2(f.prompts.texts()[0].contains(testing_support::busyText()), qPrintable(f.prompts.texts()[0]));
        }
        QCOMPARE(form->Text1.text(1), QStringLiteral("HT-2"));
        QCOMPARE(form->Command7->text(), QStringLiteral("收付款计划"));
        QCOMPARE(picture(), QString());
        QCOMPARE(behind, QString());
        QCOMPARE(offered(), QStringList());
        f.activate(f.otherChild());
        f.activate(form);
        QCOMPARE(form->Text1.text(0), QStringLiteral("二号合同"));
        QCOMPARE(form->Label2->text(), QStringLiteral("审批通过"));
        const QStringList offeredOnHT2 = offered();
        QVERIFY(!offeredOnHT2.isEmpty());

        f.activate(f.otherChild());
        {
            testing_support::HeldDatabase held(f.db.file());
            f.prompts.clear();
            f.activate(form);
            QCOMPARE(f.prompts.texts().size(), 1);
        }
        QCOMPARE(form->Text1.text(0), QStringLiteral("二号合同"));
        QCOMPARE(offered().join(QLatin1Char(',')), QString());
        f.prompts.onAsk = nullptr;
        f.activate(f.otherChild());
        f.activate(form);
        QCOMPARE(offered(), offeredOnHT2);
    }

    // The database fails right after a status action was written: the user is told that it was
    // stored and that the form could not read it again (the form still shows the state before, and
    // offers the action no more); back in the form, it shows the stored row.
    void writtenThenNotReadAgain_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("state");
        QTest::newRow("record form, 合同中止") << "合同中止" << "合同中止已完成！" << "已中止";
        QTest::newRow("record form, 作废") << "作废" << "合同作废已完成！" << "已作废";
        QTest::newRow("record form, 合同签订") << "合同签订" << "合同签订已完成！" << "签约完成";
        QTest::newRow("record form, 确定") << "确定" << "修改合同已保存！" << "未提交";
        QTest::newRow("record form, 提交 approved at once") << "提交" << "合同已审批通过！" << "审批通过";
        QTest::newRow("record form, 提交 by a custom route") << "自定义路径" << "合同提交成功！" << "审批中";
        QTest::newRow("effectiveness form, 合同签订") << "签订生效" << "当前合同已签订生效！" << "履行中";
    }
    void writtenThenNotReadAgain()
    {
        QFETCH(QString, action);
        QFETCH(QString, told);
        QFETCH(QString, state);
        EffectFormFixture f;
        const QString number = QStringLiteral("HT-1");
        QList<PromptAnswer> answers{PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes};
        if (action == QStringLiteral("合同中止")) {
            f.contract(number, approved({{QStringLiteral("合同状态"), QStringLiteral("履行中")},
                                         {QStringLiteral("合同签订日期"), QStringLiteral("2025-03-06")}, {QStringLiteral("开口合同"), 0}}));
        } else if (action == QStringLiteral("合同签订")) {
            f.contract(number, approved());
        } else if (action == QStringLiteral("签订生效")) {
            f.contract(number, approved({{QStringLiteral("合同状态"), QStringLiteral("签约完成")},
                                         {QStringLiteral("合同签订日期"), QStringLiteral("2025-03-06")}}));
            f.plannedInFull(number);
        } else if (action == QStringLiteral("提交") || action == QStringLiteral("自定义路径")) {
            heldRouteWithoutSteps();
            f.contract(number);
            f.plannedInFull(number);
            if (action == QStringLiteral("自定义路径")) { // the type proposes a step: the custom-route dialog
                answers = {PromptAnswer::Yes, PromptAnswer::No, PromptAnswer::Yes};
                TestDb::insert(QStringLiteral("岗位信息new"), {{QStringLiteral("岗位代号"), QStringLiteral("P11")}, {QStringLiteral("岗位名称"), QStringLiteral("合同主管")},
                                                             {QStringLiteral("职能部门代号"), QStringLiteral("D01")}});
                TestDb::insert(QStringLiteral("合同类型流转路径设置"), {{QStringLiteral("合同类型编号"), QStringLiteral("FK01")}, {QStringLiteral("部门编号"), QStringLiteral("D01")},
                                                                   {QStringLiteral("岗位编号"), QStringLiteral("P11")}, {QStringLiteral("决策权"), 1},
                                                                   {QStringLiteral("环节序号"), 1}});
            }
        } else {
            heldDraft(number);
        }
        contract::ContractRecordForm *form = action == QStringLiteral("签订生效")
                                                 ? static_cast<contract::ContractRecordForm *>(f.openEffect(QStringLiteral("修改"), number))
                                                 : f.open(QStringLiteral("修改"), number);
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        if (action == QStringLiteral("作废")) { // offered once the form saved the draft
            f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
            QTest::mouseClick(form->Command2, Qt::LeftButton);
            QCOMPARE(f.prompts.texts().last(), QStringLiteral("修改合同已保存！"));
        }
        QPushButton *button = action == QStringLiteral("合同中止") ? form->Command19
                              : action == QStringLiteral("作废")   ? form->Command10
                              : action == QStringLiteral("确定")   ? form->Command2
                              : action == QStringLiteral("提交") || action == QStringLiteral("自定义路径") ? form->Command9
                                                                    : form->Command18;
        if (action == QStringLiteral("合同中止"))
            testing_support::retype(form->Text1.edit(12), QStringLiteral("2025-05-01"));
        if (action == QStringLiteral("合同签订"))
            form->Text1.setText(10, QStringLiteral("2025-04-01"));
        if (action == QStringLiteral("确定"))
            testing_support::retype(form->Text1.edit(0), QStringLiteral("改过的名称"));
        const QString shownBefore = form->Label2->text();
        QVERIFY(button->isEnabled() && (button->isVisible() || action == QStringLiteral("合同签订"))); // the record form's signing button is pressed where its calendar is
        // The custom-route dialog submits the route it proposes.
        platform::ScopedDialogHandler route([](QDialog &d) {
            d.show();
            QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("Command3")), Qt::LeftButton);
            return d.result();
        });
        {
            testing_support::FailingAfterWrite failing;
            f.prompts.clear();
            for (PromptAnswer a : answers)
                f.prompts.script({a});
            QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY2(failing.failing(), qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
            const QStringList texts = f.prompts.texts();
            QVERIFY2(!texts.isEmpty() && texts.last().startsWith(common::storedNotShownText(told)), qPrintable(texts.join(QLatin1Char('|'))));
            QCOMPARE(texts.count(texts.last()), 1);
        }
        QCOMPARE(column(QStringLiteral("合同状态"), number).toString(), state);
        QCOMPARE(form->Label2->text(), shownBefore); // what the form showed before the write
        // Not pressed again on what it could not read again: that press would be judged against
        // the row before the write, its own write then taken for a change made elsewhere.
        QVERIFY(!button->isEnabled());
        // Back in the form: the stored row.
        f.activate(f.otherChild());
        f.activate(form);
        QCOMPARE(form->Label2->text(), state);
    }

    // A status action refused because the contract moved while its question was up (another
    // workstation signed it), the database failing once the refused write has rolled back: the
    // refusal says nothing of a reading it could not make, then the failed reading is told; back
    // in the form, it shows the stored row.
    void refusedThenNotReadAgain()
    {
        EffectFormFixture f;
        const QString number = QStringLiteral("HT-1");
        f.contract(number, approved());
        contract::ContractRecordForm *form = f.open(QStringLiteral("修改"), number);
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        QVERIFY(form->Command10->isEnabled());
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        f.prompts.onAsk = [&] {
            if (f.prompts.texts().size() == 1)
                QCOMPARE(TestDb::runElsewhere(f.db.file(), QStringLiteral("UPDATE 合同信息 SET 合同状态 = '签约完成',"
                                                                           " 合同签订日期 = '2025-03-06' WHERE 合同编号 = 'HT-1'")),
                         QString());
        };
        {
            testing_support::FailingAfterWrite failing(testing_support::WriteEnd::RolledBack);
            QTest::mouseClick(form->Command10, Qt::LeftButton);
            QVERIFY(failing.failing());
        }
        f.prompts.onAsk = nullptr;
        const QStringList texts = f.prompts.texts();
        QCOMPARE(texts.size(), 3);
        QCOMPARE(texts[0], QStringLiteral("确认要作废本合同？"));
        QCOMPARE(texts[1], QStringLiteral("合同作废没有完成：合同【HT-1】已被删除或已在别处被修改，没有写入任何内容。"));
        QVERIFY2(texts[2].startsWith(common::notShownAgainText()), qPrintable(texts[2]));
        QCOMPARE(column(QStringLiteral("合同状态"), number).toString(), QStringLiteral("签约完成"));
        f.activate(f.otherChild());
        f.activate(form);
        QCOMPARE(form->Label2->text(), QStringLiteral("签约完成"));
    }
};

REGISTER_TEST(RecordFormHeldTest);
#include "tst_databaseheld.moc"
