// The subject-line panel of the record form: default lines of the type, the in-place editor with
// its decimal arithmetic, add and cancel, delete, and the save in one transaction.
#include "contract/contract_actions.h"
#include "contractfixture.h"
#include "contract/contract_record.h"
#include "ledger/contractrecord.h"
#include "db/query.h"
#include "support/testmain.h"

#include <QAbstractButton>
#include <QToolButton>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using platform::PromptAnswer;
using testing_support::TestDb;

namespace {

void templateLine(const QString &name, QVariant quantity, QVariant price, QVariant amount)
{
    TestDb::insert(QStringLiteral("合同类型对应标的模板"), {{QStringLiteral("合同类型编号"), QStringLiteral("FK01")},
                                                        {QStringLiteral("标的名称"), name},
                                                        {QStringLiteral("计量单位"), QStringLiteral("项")},
                                                        {QStringLiteral("标的数量"), quantity},
                                                        {QStringLiteral("标的单价"), price},
                                                        {QStringLiteral("标的金额"), amount}});
}

void storedLine(const QString &number, const QString &name, double amount)
{
    TestDb::insert(QStringLiteral("合同标的表"), {{QStringLiteral("合同编号"), number},
                                               {QStringLiteral("标的名称"), name},
                                               {QStringLiteral("金额"), amount}});
}

// Types a value into a cell through the editor and presses Enter.
void enter(Frm合同信息 *form, int row, int col, const QString &text)
{
    testing_support::clickCell(form->MSFlexGrid4, row, col);
    QVERIFY(form->Text6->isVisible());
    form->Text6->setText(text);
    QTest::keyClick(form->Text6, Qt::Key_Return);
}

} // namespace

class SubjectLinesTest : public QObject {
    Q_OBJECT

private slots:
    void typeDefaultsAreShownAndSaved()
    {
        ContractFixture f;
        f.contract(QStringLiteral("C-1"));
        templateLine(QStringLiteral("防水"), 2, 150, 300);
        templateLine(QStringLiteral("清理"), 1, 80.5, 80.5);
        templateLine(QStringLiteral("   "), 1, 5, 5); // no name: passes the checks, not written
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QTest::mouseClick(form->Command32, Qt::LeftButton);
        QVERIFY(form->Frame2->isVisible());
        grid::FlexGrid *g = form->MSFlexGrid4;
        QCOMPARE(g->Rows(), 4);
        QCOMPARE(g->TextMatrix(2, 4), QStringLiteral("80.50"));
        QCOMPARE(g->TextMatrix(1, 7), QString());
        QCOMPARE(form->Text7->text(), QStringLiteral("385.50"));
        QTest::mouseClick(form->Command35, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("合同标的保存成功！"));
        QCOMPARE(TestDb::count(QStringLiteral("合同标的表")), 2);
        QCOMPARE(g->Rows(), 3);
        QVERIFY(!g->TextMatrix(1, 7).isEmpty());

        // No type: the panel does not open.
        QTest::mouseClick(form->Command32, Qt::LeftButton);
        QVERIFY(!form->Frame2->isVisible());
        form->Text1.setText(3, QString());
        QTest::mouseClick(form->Command32, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("请先选择合同类型！"));
        QVERIFY(!form->Frame2->isVisible());
    }

    void theEditorComputesFromTheTypedValues()
    {
        ContractFixture f;
        f.contract(QStringLiteral("C-1"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QTest::mouseClick(form->Command32, Qt::LeftButton);
        QTest::mouseClick(form->Command34, Qt::LeftButton);
        QCOMPARE(form->Command34->text(), QStringLiteral("取消添加"));
        grid::FlexGrid *g = form->MSFlexGrid4;
        QCOMPARE(g->Rows(), 2);
        enter(form, 1, 1, QStringLiteral("钢材"));
        enter(form, 1, 3, QStringLiteral("3"));
        enter(form, 1, 4, QStringLiteral("0.335"));
        // 3 × 0.335 = 1.005 exactly, shown rounded half away from zero.
        QCOMPARE(g->TextMatrix(1, 4), QStringLiteral("0.34"));
        QCOMPARE(g->TextMatrix(1, 5), QStringLiteral("1.01"));
        QCOMPARE(form->Text7->text(), QStringLiteral("1.01"));
        enter(form, 1, 5, QStringLiteral("10"));
        QCOMPARE(form->subjectNumber(1, 4), QStringLiteral("3.333333"));
        QTest::mouseClick(form->Command35, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("合同标的保存成功！"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 金额 FROM 合同标的表")).toDouble(), 10.0);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 单价 FROM 合同标的表")).toDouble(), 3.333333);
        QCOMPARE(form->Command34->text(), QStringLiteral("添加标的"));

        // An added line dropped again leaves the total.
        QTest::mouseClick(form->Command34, Qt::LeftButton);
        enter(form, 2, 5, QStringLiteral("500"));
        QCOMPARE(form->Text7->text(), QStringLiteral("510.00"));
        QTest::mouseClick(form->Command33, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("正在添加标的状态，不能删除标的！"));
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command34, Qt::LeftButton);
        QCOMPARE(g->Rows(), 2);
        QCOMPARE(form->Text7->text(), QStringLiteral("10.00"));
    }

    // The editor belongs to the cell it was opened on: another row made current closes it and
    // what is typed afterwards reaches no line; leaving it for another cell keeps what was typed
    // in its own cell.
    void theEditorBelongsToItsCell()
    {
        ContractFixture f;
        f.contract(QStringLiteral("C-1"));
        storedLine(QStringLiteral("C-1"), QStringLiteral("甲"), 100);
        storedLine(QStringLiteral("C-1"), QStringLiteral("乙"), 200);
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QTest::mouseClick(form->Command32, Qt::LeftButton);
        grid::FlexGrid *g = form->MSFlexGrid4;
        QCOMPARE(g->Rows(), 3);
        testing_support::clickCell(g, 1, 1);
        QVERIFY(form->Text6->isVisible());
        g->setRow(2);
        QVERIFY(form->Text6->isHidden());
        testing_support::typeInto(form->Text6, QStringLiteral("丙"));
        QTest::keyClick(form->Text6, Qt::Key_Return);
        QCOMPARE(g->TextMatrix(1, 1), QStringLiteral("甲"));
        QCOMPARE(g->TextMatrix(2, 1), QStringLiteral("乙"));

        testing_support::clickCell(g, 1, 3);
        QVERIFY(form->Text6->isVisible());
        form->Text6->selectAll();
        testing_support::typeInto(form->Text6, QStringLiteral("4"));
        testing_support::clickCell(g, 2, 6);
        QCOMPARE(form->subjectNumber(1, 3), QStringLiteral("4"));
        QCOMPARE(g->TextMatrix(1, 3), QStringLiteral("4.00"));
        QCOMPARE(form->subjectNumber(2, 3), QString());
        QVERIFY(form->Text6->isVisible()); // now over line 2's 备注
        QCOMPARE(form->Text6->geometry().center().y(), g->cellRect(2, 6).translated(g->pos()).center().y());
    }

    void saveChecksNamesAndAmounts()
    {
        ContractFixture f;
        f.contract(QStringLiteral("C-1"));
        storedLine(QStringLiteral("C-1"), QStringLiteral("甲"), 100);
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QTest::mouseClick(form->Command32, Qt::LeftButton);
        QTest::mouseClick(form->Command34, Qt::LeftButton);
        form->Text6->hide();
        QTest::mouseClick(form->Command35, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("请输入标的名称！"));
        QCOMPARE(form->MSFlexGrid4->Col(), 1);
        enter(form, 2, 1, QStringLiteral("乙"));
        QTest::mouseClick(form->Command35, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("合同标的不能为零！"));
        QCOMPARE(form->MSFlexGrid4->Row(), 2);
        QCOMPARE(form->MSFlexGrid4->Col(), 5);
        QCOMPARE(TestDb::count(QStringLiteral("合同标的表")), 1);
    }

    void deletingLines()
    {
        ContractFixture f;
        f.contract(QStringLiteral("C-1"));
        for (const auto &[name, amount] : {std::pair{QStringLiteral("甲"), 100.0}, std::pair{QStringLiteral("乙"), 20.5},
                                           std::pair{QStringLiteral("丙"), 3.0}})
            storedLine(QStringLiteral("C-1"), name, amount);
        storedLine(QStringLiteral("C-2"), QStringLiteral("别的合同"), 9);
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QTest::mouseClick(form->Command32, Qt::LeftButton);
        grid::FlexGrid *g = form->MSFlexGrid4;
        g->setRow(1);
        f.prompts.script({PromptAnswer::No});
        QTest::mouseClick(form->Command33, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("确认要删除【甲】合同标的吗？"));
        QCOMPARE(TestDb::count(QStringLiteral("合同标的表")), 4);
        QTest::mouseClick(form->Command33, Qt::LeftButton);
        QCOMPARE(TestDb::count(QStringLiteral("合同标的表")), 3);
        QCOMPARE(g->Rows(), 3);
        QCOMPARE(g->TextMatrix(1, 0), QStringLiteral("1"));
        QCOMPARE(g->TextMatrix(1, 1), QStringLiteral("乙"));
        QCOMPARE(form->Text7->text(), QStringLiteral("23.50"));
        g->setRow(1);
        QTest::mouseClick(form->Command33, Qt::LeftButton);
        g->setRow(1);
        QTest::mouseClick(form->Command33, Qt::LeftButton);
        QCOMPARE(g->Rows(), 1);
        QCOMPARE(form->Text7->text(), QStringLiteral("0.00"));
        QCOMPARE(TestDb::count(QStringLiteral("合同标的表")), 1);
    }

    void aSaveThatFindsTheContractOrALineGoneWritesNothing_data()
    {
        QTest::addColumn<bool>("deleteContract");
        QTest::newRow("contract deleted meanwhile") << true;
        QTest::newRow("stored line deleted meanwhile") << false;
    }
    void aSaveThatFindsTheContractOrALineGoneWritesNothing()
    {
        QFETCH(bool, deleteContract);
        ContractFixture f;
        f.contract(QStringLiteral("C-1"));
        storedLine(QStringLiteral("C-1"), QStringLiteral("旧"), 5);
        templateLine(QStringLiteral("防水"), 2, 150, 300);
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QTest::mouseClick(form->Command32, Qt::LeftButton);
        grid::FlexGrid *g = form->MSFlexGrid4;
        QCOMPARE(g->Rows(), 2);
        QTest::mouseClick(form->Command34, Qt::LeftButton); // a new line besides the stored one
        enter(form, 2, 1, QStringLiteral("新行"));
        enter(form, 2, 5, QStringLiteral("10"));
        if (deleteContract)
            db::execute(QStringLiteral("DELETE FROM 合同信息 WHERE 合同编号 = 'C-1'"));
        db::execute(QStringLiteral("DELETE FROM 合同标的表"));
        f.prompts.clear();
        QTest::mouseClick(form->Command35, Qt::LeftButton);
        QVERIFY2(!f.prompts.contains(QStringLiteral("合同标的保存成功！")), qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
        bool told = false;
        for (const auto &m : f.prompts.messages())
            told = told || m.text.contains(QStringLiteral("没有保存任何标的")) || m.text.contains(QStringLiteral("没有写入任何内容"));
        QVERIFY2(told, qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
        QCOMPARE(TestDb::count(QStringLiteral("合同标的表")), 0);
    }

    // A draft submitted or voided on another workstation after the form loaded it: saving or
    // deleting its subject lines and deleting its parties write nothing, the user is told, the form
    // shows the contract as stored, and a second press writes nothing either.
    void linesAndPartiesOfADraftChangedElsewhere_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("action");
        for (const char *action : {"save line", "delete line", "delete party"}) {
            QTest::addRow("submitted, %s", action)
                << QStringLiteral("UPDATE 合同信息 SET 合同状态 = '审批中', 提交日期 = '2025-02-01 09:00:00'") << QString::fromUtf8(action);
            QTest::addRow("voided, %s", action) << QStringLiteral("UPDATE 合同信息 SET 合同状态 = '已作废'") << QString::fromUtf8(action);
        }
    }
    void linesAndPartiesOfADraftChangedElsewhere()
    {
        QFETCH(QString, change);
        QFETCH(QString, action);
        ContractFixture f;
        const int id = f.contract(QStringLiteral("C-1"));
        ContractFixture::party(id, QStringLiteral("乙方"), QStringLiteral("甲公司"));
        storedLine(QStringLiteral("C-1"), QStringLiteral("防水"), 5);
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QTest::mouseClick(form->Command32, Qt::LeftButton);
        QVERIFY(form->Frame2->isVisible());
        QPushButton *press = nullptr;
        QAbstractButton *partyMark = form->Picture7;
        if (action == QLatin1String("save line")) {
            enter(form, 1, 5, QStringLiteral("99"));
            press = form->Command35;
        } else if (action == QLatin1String("delete line")) {
            form->MSFlexGrid4->setRow(1);
            press = form->Command33;
        } else {
            testing_support::clickCell(form->MSFlexGrid5, 1, 0);
            QVERIFY(!form->Picture7->isHidden());
        }
        db::execute(change); // another workstation
        f.prompts.clear();
        for (int attempt = 0; attempt < 2; ++attempt) {
            f.prompts.script({PromptAnswer::Yes});
            if (press)
                QTest::mouseClick(press, Qt::LeftButton);
            else if (!partyMark->isHidden())
                QTest::mouseClick(partyMark, Qt::LeftButton);
        }
        QVERIFY2(!f.prompts.contains(QStringLiteral("合同标的保存成功！")), qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
        bool told = false;
        for (const QString &t : f.prompts.texts())
            told = told || t.contains(QStringLiteral("已在别处被修改"));
        QVERIFY2(told, qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) || '|' || MAX(金额) FROM 合同标的表")).toString(), QStringLiteral("1|5"));
        QCOMPARE(TestDb::count(QStringLiteral("合同相关方设置")), 1);
        QVERIFY(!form->Command33->isEnabled() && !form->Command35->isEnabled()); // the stored state allows no edit
        QCOMPARE(form->MSFlexGrid5->TextMatrix(1, 2), QStringLiteral("甲公司"));
    }

    void aStoredLineOfAnotherContractIsNotUpdated()
    {
        ContractFixture f;
        f.contract(QStringLiteral("C-1"));
        storedLine(QStringLiteral("C-2"), QStringLiteral("别的合同"), 9);
        const QString foreignId = TestDb::value(QStringLiteral("SELECT 标的ID FROM 合同标的表")).toString();
        const ledger::Result<int> saved = ledger::saveSubjectLines(QStringLiteral("C-1"), contract::loadContract(QStringLiteral("C-1"))->version,
                                                                   {{foreignId, QStringLiteral("改"), {}, {}, {}, QStringLiteral("1"), {}}});
        QVERIFY(!saved && saved.refusal().kind == ledger::Refusal::Kind::Changed);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 标的名称 FROM 合同标的表")).toString(), QStringLiteral("别的合同"));
    }

    // Whether a line is being added is the form's own state; Command34's caption only shows it.
    void theAddStateIsNotTheCaption()
    {
        ContractFixture f;
        f.contract(QStringLiteral("C-1"));
        storedLine(QStringLiteral("C-1"), QStringLiteral("甲"), 100);
        storedLine(QStringLiteral("C-1"), QStringLiteral("乙"), 20);
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QTest::mouseClick(form->Command32, Qt::LeftButton);
        QVERIFY(form->Frame2->isVisible());
        grid::FlexGrid *g = form->MSFlexGrid4;

        // No line is being added, whatever the caption reads: a line can be deleted, and the
        // button starts an addition.
        form->Command34->setText(QStringLiteral("取消添加"));
        g->setRow(2);
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command33, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("确认要删除【乙】合同标的吗？"));
        QCOMPARE(TestDb::count(QStringLiteral("合同标的表")), 1);
        QTest::mouseClick(form->Command34, Qt::LeftButton);
        QCOMPARE(g->Rows(), 3);
        QCOMPARE(form->Command34->text(), QStringLiteral("取消添加"));

        // A line is being added, whatever the caption reads: no delete, and the button cancels.
        form->Command34->setText(QStringLiteral("添加标的"));
        const int told = int(f.prompts.texts().size());
        QTest::mouseClick(form->Command33, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("正在添加标的状态，不能删除标的！"));
        QCOMPARE(int(f.prompts.texts().size()), told + 1);
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command34, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("您添加的标的没有保存，要放弃保存吗？"));
        QCOMPARE(g->Rows(), 2);
        QCOMPARE(form->Command34->text(), QStringLiteral("添加标的"));
        QCOMPARE(TestDb::count(QStringLiteral("合同标的表")), 1);
    }
};

REGISTER_TEST(SubjectLinesTest);
#include "tst_subjectlines.moc"
