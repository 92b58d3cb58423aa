// The rows that hang on a contract, as the record forms read them: another workstation's change of
// a party or a subject line between the form's load and its save is never written over. A row
// nobody changed here is not written; one changed here and elsewhere (or deleted elsewhere) is
// refused, naming it, and the form keeps what was typed.
#include "contractfixture.h"
#include "ledger/rowversions.h"
#include "platform/prompt.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QLineEdit>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

using testing_support::TestDb;

namespace {

// A party of the contract with its bank data.
void bankedParty(int contractId, const QString &role, const QString &name, const QString &bank, const QString &account)
{
    TestDb::insert(QStringLiteral("合同相关方设置"), {{QStringLiteral("合同id"), contractId},
                                                 {QStringLiteral("单位属性"), role},
                                                 {QStringLiteral("单位名称"), name},
                                                 {QStringLiteral("开户行"), bank},
                                                 {QStringLiteral("银行账号"), account}});
}

// The open draft C-1 (a 1000 open contract, tax included at 6%) with its parties 乙方 甲公司 and
// 丙方 乙公司 and its counterparty 甲公司, both at 工商银行东湖支行, in the record form or the
// effectiveness form.
contract::ContractRecordForm *draftWithBankedParties(EffectFormFixture &f, bool effectForm)
{
    const int id = f.contract(QStringLiteral("C-1"), {{QStringLiteral("开口合同"), 1},
                                                     {QStringLiteral("印花税率"), 0.03},
                                                     {QStringLiteral("是否含税"), 1},
                                                     {QStringLiteral("约定税率"), 6},
                                                     {QStringLiteral("对方单位"), QStringLiteral("甲公司")},
                                                     {QStringLiteral("对方开户行"), QStringLiteral("工商银行东湖支行")},
                                                     {QStringLiteral("对方帐号"), QStringLiteral("6222000000001111")}});
    bankedParty(id, QStringLiteral("乙方"), QStringLiteral("甲公司"), QStringLiteral("工商银行东湖支行"),
                QStringLiteral("6222000000001111"));
    bankedParty(id, QStringLiteral("丙方"), QStringLiteral("乙公司"), QStringLiteral("工商银行东湖支行"),
                QStringLiteral("6222000000002222"));
    if (effectForm)
        return f.openEffect(QStringLiteral("修改"), QStringLiteral("C-1"));
    return f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
}

// 资料补充 of a party row: its name clicked, the panel opened, one of its boxes retyped (1 开户行,
// 2 银行账号, 3 税号) and its 确定 pressed.
void completePartyData(contract::ContractRecordForm *form, int row, int box, const QString &text)
{
    testing_support::clickCell(form->MSFlexGrid5, row, 2);
    QVERIFY(!form->Command4->isHidden());
    QTest::mouseClick(form->Command4, Qt::LeftButton);
    QVERIFY(form->Picture8->isVisible());
    testing_support::retype(form->Text4[size_t(box)], text);
    QTest::mouseClick(form->Command21, Qt::LeftButton);
    QVERIFY(form->Picture8->isHidden());
}

void renameTo(contract::ContractRecordForm *form, const QString &name)
{
    QLineEdit *box = form->Text1.edit(0);
    box->setFocus();
    box->selectAll();
    testing_support::typeInto(box, name);
}

QString partiesStored()
{
    return TestDb::rows(QStringLiteral("SELECT 单位属性, 单位名称, COALESCE(开户行, ''), COALESCE(银行账号, ''), COALESCE(税号, '')"
                                       " FROM 合同相关方设置 ORDER BY ID"));
}

QString elsewhere(EffectFormFixture &f, const QString &sql)
{
    return TestDb::runElsewhere(f.db.file(), sql);
}

// The draft C-1 with the subject lines 甲 (100) and 乙 (200), and the party 乙方 甲公司 when asked,
// its subject panel open.
Frm合同信息 *draftWithTwoLines(ContractFixture &f, bool withParty = false)
{
    const int id = f.contract(QStringLiteral("C-1"));
    if (withParty)
        bankedParty(id, QStringLiteral("乙方"), QStringLiteral("甲公司"), QStringLiteral("工商银行东湖支行"),
                    QStringLiteral("6222000000001111"));
    for (const auto &[name, amount] : {std::pair{QStringLiteral("甲"), 100}, std::pair{QStringLiteral("乙"), 200}})
        TestDb::insert(QStringLiteral("合同标的表"), {{QStringLiteral("合同编号"), QStringLiteral("C-1")},
                                                   {QStringLiteral("标的名称"), name},
                                                   {QStringLiteral("金额"), amount}});
    Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
    QTest::mouseClick(form->Command32, Qt::LeftButton);
    return form;
}

// Types into a subject cell through its editor, then Enter.
void typeLineCell(Frm合同信息 *form, int row, int col, const QString &text)
{
    testing_support::clickCell(form->MSFlexGrid4, row, col);
    QVERIFY(form->Text6->isVisible());
    form->Text6->selectAll();
    testing_support::typeInto(form->Text6, text);
    QTest::keyClick(form->Text6, Qt::Key_Return);
}

QString linesStored()
{
    return TestDb::rows(QStringLiteral("SELECT 标的名称, 金额, COALESCE(备注, '') FROM 合同标的表 ORDER BY 标的ID"));
}

} // namespace

class RowsAsReadTest : public QObject {
    Q_OBJECT
private slots:
    // The bank of 乙方 (row 1: the contract's counterparty) changed on another workstation; here the
    // contract is renamed and 丙方's tax number completed: 确定 stores both, and 乙方's bank stands,
    // in its party row and in the contract's counterparty columns.
    void aPartyNobodyChangedHereStandsAsStored_data()
    {
        QTest::addColumn<bool>("effectForm");
        QTest::newRow("record form") << false;
        QTest::newRow("effectiveness form") << true;
    }
    void aPartyNobodyChangedHereStandsAsStored()
    {
        QFETCH(bool, effectForm);
        EffectFormFixture f;
        contract::ContractRecordForm *form = draftWithBankedParties(f, effectForm);
        QVERIFY(form && form->Command2->isEnabled());
        completePartyData(form, 2, 3, QStringLiteral("91420100MA4K"));
        renameTo(form, QStringLiteral("东湖园区保洁"));
        const QString failed = elsewhere(f, QStringLiteral("UPDATE 合同相关方设置 SET 开户行 = '建设银行东湖支行', 银行账号 = '6217000011112222'"
                                                           " WHERE 单位名称 = '甲公司'"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        f.prompts.clear();
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("修改合同已保存！"));
        QCOMPARE(partiesStored(), QStringLiteral("乙方/甲公司/建设银行东湖支行/6217000011112222/ 丙方/乙公司/工商银行东湖支行/6222000000002222/91420100MA4K"));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同名称, 对方单位, 对方开户行, 对方帐号 FROM 合同信息")),
                 QStringLiteral("东湖园区保洁/甲公司/建设银行东湖支行/6217000011112222"));
        QCOMPARE(form->MSFlexGrid5->TextMatrix(1, 4), QStringLiteral("建设银行东湖支行")); // shown as stored
    }

    // 乙方's account changed here, and its row changed or deleted on another workstation: 确定 writes
    // nothing and says which party, the form shows the stored rows with what was typed over them
    // (the name, 乙方's account); a second 确定, now over the rows as shown, stores the typing and
    // keeps what the other workstation stored in the cells not typed here.
    void aPartyChangedHereAndElsewhereIsRefused_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("gone");
        QTest::newRow("changed elsewhere") << QStringLiteral("UPDATE 合同相关方设置 SET 开户行 = '建设银行东湖支行' WHERE 单位名称 = '甲公司'")
                                           << false;
        QTest::newRow("deleted elsewhere") << QStringLiteral("DELETE FROM 合同相关方设置 WHERE 单位名称 = '甲公司'") << true;
    }
    void aPartyChangedHereAndElsewhereIsRefused()
    {
        QFETCH(QString, change);
        QFETCH(bool, gone);
        EffectFormFixture f;
        contract::ContractRecordForm *form = draftWithBankedParties(f, false);
        completePartyData(form, 1, 2, QStringLiteral("6222000000009999"));
        renameTo(form, QStringLiteral("东湖园区保洁"));
        const QString failed = elsewhere(f, change);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString storedThen = partiesStored();
        f.prompts.clear();
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        const QString party = QStringLiteral("乙方【甲公司】");
        QCOMPARE(f.prompts.texts(), QStringList{gone ? ledger::rowGoneElsewhereText(party) : ledger::rowChangedElsewhereText(party)});
        QCOMPARE(partiesStored(), storedThen);
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 合同名称 FROM 合同信息")).toString(), QStringLiteral("合同C-1"));
        QCOMPARE(form->Text1.text(0), QStringLiteral("东湖园区保洁"));
        grid::FlexGrid *g = form->MSFlexGrid5;
        const int row = gone ? 2 : 1; // a party deleted elsewhere comes after the stored ones, not stored
        QCOMPARE(g->TextMatrix(row, 2), QStringLiteral("甲公司"));
        QCOMPARE(g->TextMatrix(row, 5), QStringLiteral("6222000000009999"));
        QCOMPARE(g->TextMatrix(row, 4), gone ? QStringLiteral("工商银行东湖支行") : QStringLiteral("建设银行东湖支行"));
        QCOMPARE(g->TextMatrix(row, g->Cols() - 1).isEmpty(), gone);

        f.prompts.clear();
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("修改合同已保存！"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 合同名称 FROM 合同信息")).toString(), QStringLiteral("东湖园区保洁"));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 开户行, 银行账号 FROM 合同相关方设置 WHERE 单位名称 = '甲公司'")),
                 gone ? QStringLiteral("工商银行东湖支行/6222000000009999") : QStringLiteral("建设银行东湖支行/6222000000009999"));
    }

    // The subject panel's 保存: a line changed elsewhere and not here stands; one changed here and
    // changed or deleted elsewhere is refused by name, nothing written, and the panel keeps what
    // was typed.
    void subjectLinesAsRead_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("told"); // empty: saved
        QTest::addColumn<QString>("stored");
        QTest::newRow("the other line changed elsewhere")
            << QStringLiteral("UPDATE 合同标的表 SET 金额 = 250, 备注 = '别处' WHERE 标的名称 = '乙'") << QString()
            << QStringLiteral("甲/150/ 乙/250/别处");
        QTest::newRow("the same line changed elsewhere")
            << QStringLiteral("UPDATE 合同标的表 SET 备注 = '别处' WHERE 标的名称 = '甲'")
            << ledger::rowChangedElsewhereText(QStringLiteral("合同标的【甲】")) << QStringLiteral("甲/100/别处 乙/200/");
        QTest::newRow("the same line deleted elsewhere") << QStringLiteral("DELETE FROM 合同标的表 WHERE 标的名称 = '甲'")
                                                         << ledger::rowGoneElsewhereText(QStringLiteral("合同标的【甲】"))
                                                         << QStringLiteral("乙/200/");
    }
    void subjectLinesAsRead()
    {
        QFETCH(QString, change);
        QFETCH(QString, told);
        QFETCH(QString, stored);
        EffectFormFixture f;
        Frm合同信息 *form = draftWithTwoLines(f);
        typeLineCell(form, 1, 5, QStringLiteral("150"));
        const QString failed = elsewhere(f, change);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        f.prompts.clear();
        QTest::mouseClick(form->Command35, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{told.isEmpty() ? QStringLiteral("合同标的保存成功！") : told});
        QCOMPARE(linesStored(), stored);
        grid::FlexGrid *g = form->MSFlexGrid4;
        QString shown;
        for (int r = 1; r < g->Rows(); ++r)
            shown += g->TextMatrix(r, 1) + QLatin1Char('/') + g->TextMatrix(r, 5) + QLatin1Char(' ');
        QVERIFY2(shown.contains(QStringLiteral("甲/150.00")), qPrintable(shown)); // what was typed stays
    }

    // A refused 确定 shows the contract as stored with what was typed put back: the boxes ticked or
    // cleared as well as the fields. 含税金额 ticked with an agreed rate of 13, another workstation
    // stores 对方电话: the reread shows the phone with the name, the tick and the rate as typed,
    // and the second 确定 asks of a tax-inclusive amount and stores it so.
    void aRefusedSaveKeepsTheTicks_data()
    {
        QTest::addColumn<bool>("effectForm");
        QTest::newRow("record form") << false;
        QTest::newRow("effectiveness form") << true;
    }
    void aRefusedSaveKeepsTheTicks()
    {
        QFETCH(bool, effectForm);
        EffectFormFixture f;
        f.contract(QStringLiteral("WX-00000204"), {{QStringLiteral("开口合同"), 0},
                                                  {QStringLiteral("是否含税"), 0},
                                                  {QStringLiteral("约定税率"), QVariant()},
                                                  {QStringLiteral("印花税率"), 0.03},
                                                  {QStringLiteral("合同价"), 1000},
                                                  {QStringLiteral("印花税额"), 0.3}});
        contract::ContractRecordForm *form = effectForm ? static_cast<contract::ContractRecordForm *>(
                                                              f.openEffect(QStringLiteral("修改"), QStringLiteral("WX-00000204")))
                                                        : f.open(QStringLiteral("修改"), QStringLiteral("WX-00000204"));
        QVERIFY(form && form->Command2->isEnabled() && !form->Check8->isChecked());
        renameTo(form, QStringLiteral("东湖园区保洁"));
        testing_support::clickButton(form->Check8);
        QVERIFY(form->Check8->isChecked());
        testing_support::retype(form->Text1.edit(15), QStringLiteral("13"));
        const QString failed = elsewhere(f, QStringLiteral("UPDATE 合同信息 SET 对方电话 = '027-88886666'"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString taxIncluded = QStringLiteral("合同金额被设置为含税金额，请确定是否为含税金额？");
        f.prompts.clear();
        f.prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        // Told before the save's question.
        QCOMPARE(f.prompts.texts(), QStringList{ledger::rowChangedElsewhereText(QStringLiteral("合同【WX-00000204】的对方电话"))});
        QCOMPARE(form->Text1.text(16), QStringLiteral("027-88886666"));
        QCOMPARE(form->Text1.text(0), QStringLiteral("东湖园区保洁"));
        QVERIFY(form->Check8->isChecked());
        QCOMPARE(form->Text1.text(15), QStringLiteral("13"));
        QVERIFY(!form->Text1.locked(15));

        f.prompts.clear();
        f.prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), (QStringList{taxIncluded, QStringLiteral("修改合同已保存！")}));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同名称, 是否含税, 约定税率, 对方电话 FROM 合同信息")),
                 QStringLiteral("东湖园区保洁/1/13/027-88886666"));
    }

    // The contract's row changed on another workstation since the form read it (its amount, a
    // phone, or it was submitted): 确定 writes nothing and names what moved. While the contract may
    // still be edited, the form reads it again with the name typed here kept, and a second 确定
    // stores the name over what the other workstation stored; submitted, the form shows it as
    // stored, in its state.
    void aRefusedSaveNamesWhatMoved_data()
    {
        QTest::addColumn<bool>("effectForm");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("told");
        const struct {
            const char *name, *change, *moved;
        } rows[] = {
            {"amount", "UPDATE 合同信息 SET 合同金额 = 2000", "合同金额"},
            {"phone", "UPDATE 合同信息 SET 对方电话 = '027-88886666'", "对方电话"},
            {"amount and phone", "UPDATE 合同信息 SET 本方电话 = '027-1', 合同金额 = 2000", "合同金额、本方电话"},
        };
        for (const bool effectForm : {false, true})
            for (const auto &r : rows)
                QTest::addRow("%s, %s", effectForm ? "effectiveness form" : "record form", r.name)
                    << effectForm << QString::fromUtf8(r.change)
                    << ledger::rowChangedElsewhereText(QStringLiteral("合同【C-1】的") + QString::fromUtf8(r.moved));
        QTest::addRow("record form, submitted")
            << false << QStringLiteral("UPDATE 合同信息 SET 合同状态 = '审批中', 提交日期 = '2025-06-01'")
            << QStringLiteral("合同【C-1】的合同状态、提交日期已在其他工作站被修改（当前状态【审批中】），本次修改没有保存！\n"
                              "已重新显示该合同的当前内容。");
    }
    void aRefusedSaveNamesWhatMoved()
    {
        QFETCH(bool, effectForm);
        QFETCH(QString, change);
        QFETCH(QString, told);
        EffectFormFixture f;
        contract::ContractRecordForm *form = draftWithBankedParties(f, effectForm);
        QVERIFY(form && form->Command2->isEnabled());
        renameTo(form, QStringLiteral("东湖园区保洁"));
        const QString failed = elsewhere(f, change);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString storedThen = TestDb::rows(QStringLiteral("SELECT * FROM 合同信息"));
        f.prompts.clear();
        // The row is read again before the refusal that says so: behind it the form already shows
        // what it shows once the refusal is closed.
        const auto shown = [form] {
            QStringList fields;
            for (int i = 0; i < contract::FieldArray::Count; ++i)
                fields << form->Text1.text(i);
            return fields;
        };
        QStringList shownAtTheMessage;
        f.prompts.onAsk = [&] { shownAtTheMessage = shown(); };
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        f.prompts.onAsk = nullptr;
        // Told before the save's questions (the effectiveness form's whether the amount includes tax).
        QCOMPARE(f.prompts.texts(), QStringList{told});
        QCOMPARE(shownAtTheMessage, shown());
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 合同信息")), storedThen);
        const bool submitted = change.contains(QStringLiteral("审批中"));
        QCOMPARE(form->Text1.text(0), submitted ? QStringLiteral("合同C-1") : QStringLiteral("东湖园区保洁"));
        if (submitted) {
            QVERIFY(!form->Command2->isEnabled());
            return;
        }
        f.prompts.clear();
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("修改合同已保存！"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 合同名称 FROM 合同信息")).toString(), QStringLiteral("东湖园区保洁"));
        if (change.contains(QStringLiteral("对方电话")))
            QCOMPARE(TestDb::value(QStringLiteral("SELECT 对方电话 FROM 合同信息")).toString(), QStringLiteral("027-88886666"));
    }

    // A party or a subject line changed or deleted elsewhere since the form read it, or a contract
    // whose row moved since, is not deleted here: told before the question, in the words of a
    // delete, and the form shows the rows as stored, from where a second press deletes the row.
    void aRowChangedElsewhereIsNotDeleted_data()
    {
        QTest::addColumn<bool>("party");
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("told");
        const QString removal = QStringLiteral("删除");
        // The contract's row named by what moved in it, as the save names it.
        const QString contractMoved = ledger::rowChangedBeforeRemovalText(QStringLiteral("合同【C-1】的合同名称"), removal);
        const QString rename = QStringLiteral("UPDATE 合同信息 SET 合同名称 = '改名后的合同'");
        QTest::newRow("party changed") << true << "UPDATE 合同相关方设置 SET 开户行 = '建设银行东湖支行'"
                                       << ledger::rowChangedBeforeRemovalText(QStringLiteral("乙方【甲公司】"), removal);
        QTest::newRow("party, contract renamed") << true << rename << contractMoved;
        QTest::newRow("party deleted") << true << "DELETE FROM 合同相关方设置" << "该合同相关方已在别处被删除，没有删除任何内容！";
        QTest::newRow("subject line changed") << false << "UPDATE 合同标的表 SET 金额 = 120 WHERE 标的名称 = '甲'"
                                              << ledger::rowChangedBeforeRemovalText(QStringLiteral("合同标的【甲】"), removal);
        QTest::newRow("subject line, contract renamed") << false << rename << contractMoved;
        QTest::newRow("subject line deleted") << false << "DELETE FROM 合同标的表 WHERE 标的名称 = '甲'"
                                              << "该标的已在别处被删除，没有删除任何内容！";
    }
    void aRowChangedElsewhereIsNotDeleted()
    {
        QFETCH(bool, party);
        QFETCH(QString, elsewhere);
        QFETCH(QString, told);
        EffectFormFixture f;
        Frm合同信息 *form = draftWithTwoLines(f, true);
        QVERIFY(form->Frame2->isVisible());
        const QString failed = TestDb::runElsewhere(f.db.file(), elsewhere);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString stored = TestDb::rows(QStringLiteral("SELECT * FROM 合同相关方设置")) + QLatin1Char('|') + linesStored();
        const auto pressDelete = [&] {
            if (party) {
                testing_support::clickCell(form->MSFlexGrid5, 1, 0);
                QVERIFY(testing_support::clickThroughWindow(form->Picture7));
            } else {
                testing_support::clickCell(form->MSFlexGrid4, 1, 1);
                QTest::mouseClick(form->Command33, Qt::LeftButton);
            }
        };
        f.prompts.clear();
        pressDelete();
        QCOMPARE(f.prompts.texts(), QStringList{told});
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 合同相关方设置")) + QLatin1Char('|') + linesStored(), stored);
        // Shown as stored now.
        grid::FlexGrid *g = party ? form->MSFlexGrid5 : form->MSFlexGrid4;
        const QString first = party ? TestDb::value(QStringLiteral("SELECT 单位名称 FROM 合同相关方设置 ORDER BY ID")).toString()
                                    : TestDb::value(QStringLiteral("SELECT 标的名称 FROM 合同标的表 ORDER BY 标的ID")).toString();
        QCOMPARE(g->TextMatrix(1, party ? 2 : 1), first);
        if (first.isEmpty())
            return; // the only party went: nothing left to delete
        f.prompts.clear();
        f.prompts.script({platform::PromptAnswer::Yes});
        pressDelete();
        QCOMPARE(f.prompts.texts().size(), 1); // the question only
        QCOMPARE(TestDb::count(party ? QStringLiteral("合同相关方设置") : QStringLiteral("合同标的表")),
                 party ? 0 : elsewhere.startsWith(QStringLiteral("DELETE")) ? 0 : 1);
    }
};

REGISTER_TEST(RowsAsReadTest);
#include "tst_rowsasread.moc"
