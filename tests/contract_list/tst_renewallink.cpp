// One renewal per contract, whichever road made it. The record form's 续签 links
// the old row to the new one, the termination dialog's 续签合同 the new row to the old one; one
// rule (ledger/renewallink.h) reads both, and both roads check it in their transaction. Each road
// keeps its form of the link, so the list's 对应续约合同编号 column shows what it always showed.
#include "ledger/signedinpost.h"
#include "listfixture.h"

#include "ledger/renewallink.h"
#include "contract/contract_actions.h"
#include "contract_list/contractgrid.h"
#include "contract_list/frm合同管理.h"
#include "contract_list/frm合同到期处理.h"
#include "contract_list/termination.h"
#include "ledger/contractlife.h"
#include "ledger/contractlinks.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "platform/dialogrunner.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// The post of these tests draws up every type in every department.
void mayDraft()
{
    ListFixture::signIn();
    ListFixture::specialRight(D01, P01);
}

// A contract made by a renewal reaches performance, as the real one would before its renewal.
void inForce(const QString &number)
{
    db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = '履行中', 提交日期 = '2024-07-01 09:00:00' WHERE 合同编号 = ?"),
                {number});
}

// The refusals of a second renewal, on each road, naming the renewal that counts and its state.
QString renewedBefore(const QString &words, const QString &renewal)
{
    return words + QStringLiteral("\r\n\r\n续签合同【%1】当前状态为【%2】")
                       .arg(renewal, db::scalar(QStringLiteral("SELECT 合同状态 FROM 合同信息 WHERE 合同编号 = ?"), {renewal}).toString());
}
QString formRenewedBefore(const QString &renewal) { return renewedBefore(QStringLiteral("已经有续签合同，不能生成多份续签合同"), renewal); }
QString dialogRenewedBefore(const QString &renewal) { return renewedBefore(QStringLiteral("该合同已经有续签合同，不能再次续签！"), renewal); }

// The record form's renewal of a contract, numbered as typed: empty when made, else the refusal.
QString formRenewal(const QString &oldNumber, const QString &newNumber)
{
    contract::FollowUpRequest r(oldNumber, testing_support::TestDb::contractId(oldNumber));
    r.number = newNumber;
    ledger::holdSignedInPost({D01, P01});
    r.name = newNumber;
    r.typeCode = QStringLiteral("T1");
    r.startDate = QStringLiteral("2025-01-01");
    r.endDate = QStringLiteral("2025-12-31");
    const ledger::Result<ledger::FollowUpResult> done = contract::addFollowUpContract(r);
    return done ? QString() : done.refusal().text;
}

// The termination dialog's renewal of a contract: the renewal or the refusal.
ledger::Result<QString> renewInDialog(const QString &oldNumber)
{
    return ledger::renewAtTermination(oldNumber, testing_support::TestDb::contractId(oldNumber), QDate(2024, 6, 30),
                                      QStringLiteral("1001"));
}
// The same, made: the renewal's number.
QString dialogRenewal(const QString &oldNumber)
{
    const ledger::Result<QString> done = renewInDialog(oldNumber);
    if (!done) {
        QTest::qFail(qPrintable(done.refusal().text), __FILE__, __LINE__);
        return {};
    }
    return *done;
}

QString link(const QString &number)
{
    return db::scalar(QStringLiteral("SELECT 对应续约合同编号 FROM 合同信息 WHERE 合同编号 = ?"), {number}).toString();
}

int contracts() { return db::scalar(QStringLiteral("SELECT COUNT(*) FROM 合同信息")).toInt(); }

} // namespace

class RenewalLinkTest : public QObject {
    Q_OBJECT
private slots:
    // The record form first: the termination dialog refuses a second renewal.
    void formRenewalThenDialogRefuses()
    {
        ListFixture f;
        mayDraft();
        ListFixture::contract("A", D01, "T1", "履行中");
        QVERIFY(!ledger::hasRenewal(QStringLiteral("A")));
        QCOMPARE(formRenewal(QStringLiteral("A"), QStringLiteral("A-续")), QString());
        QCOMPARE(link(QStringLiteral("A")), QStringLiteral("A-续")); // on the old row, as before
        QCOMPARE(link(QStringLiteral("A-续")), QString());
        QVERIFY(ledger::hasRenewal(QStringLiteral("A")));
        QVERIFY(contract_list::hasRenewal(QStringLiteral("A"))); // the dialog's 续签合同 stays disabled
        QVERIFY(!ledger::hasRenewal(QStringLiteral("A-续")));
        const int before = contracts();
        QCOMPARE(renewInDialog(QStringLiteral("A")).message(), dialogRenewedBefore(QStringLiteral("A-续")));
        QCOMPARE(contracts(), before);
    }

    // The termination dialog first: the record form refuses a second renewal, in its window and in
    // its transaction.
    void dialogRenewalThenFormRefuses()
    {
        ListFixture f;
        mayDraft();
        ListFixture::contract("B", D01, "T1", "履行中");
        const QString made = dialogRenewal(QStringLiteral("B"));
        QCOMPARE(link(made), QStringLiteral("B")); // on the new row, as before
        QCOMPARE(link(QStringLiteral("B")), QString());
        QVERIFY(ledger::hasRenewal(QStringLiteral("B")));
        QVERIFY(!ledger::hasRenewal(made)); // naming the contract it renews is no renewal of its own
        const int before = contracts();
        QCOMPARE(formRenewal(QStringLiteral("B"), QStringLiteral("B-续")), formRenewedBefore(made));
        QCOMPARE(contracts(), before);
        QCOMPARE(link(QStringLiteral("B")), QString());
    }

    // A renewal is renewed in turn, on either road, and each contract keeps one renewal.
    void chainsAcrossBothRoads()
    {
        ListFixture f;
        mayDraft();
        ListFixture::contract("C1", D01, "T1", "履行中");
        QCOMPARE(formRenewal(QStringLiteral("C1"), QStringLiteral("C2")), QString());
        // C2 (the record form's renewal), once in force, renewed in the termination dialog.
        inForce(QStringLiteral("C2"));
        const QString c3 = dialogRenewal(QStringLiteral("C2"));
        // C3 (the dialog's renewal, naming C2), once in force, renewed in the record form: its
        // column is taken by its own link, so the renewal names it instead.
        inForce(c3);
        QVERIFY(!ledger::hasRenewal(c3));
        QCOMPARE(formRenewal(c3, QStringLiteral("C4")), QString());
        QCOMPARE(link(c3), QStringLiteral("C2"));
        QCOMPARE(link(QStringLiteral("C4")), c3);
        for (const QString &n : {QStringLiteral("C1"), QStringLiteral("C2"), c3})
            QVERIFY2(ledger::hasRenewal(n), qPrintable(n));
        QVERIFY(!ledger::hasRenewal(QStringLiteral("C4")));
        const int before = contracts();
        for (const auto &[n, renewal] : {std::pair{QStringLiteral("C1"), QStringLiteral("C2")}, std::pair{QStringLiteral("C2"), c3},
                                         std::pair{c3, QStringLiteral("C4")}}) {
            QCOMPARE(formRenewal(n, n + QStringLiteral("-x")), formRenewedBefore(renewal));
            QCOMPARE(renewInDialog(n).message(), dialogRenewedBefore(renewal));
        }
        QCOMPARE(contracts(), before);
    }

    // A renewal deleted before it was submitted leaves no renewal: the old row's stale link is
    // replaced by the next one.
    void deletedRenewalLeavesNone()
    {
        ListFixture f;
        mayDraft();
        ListFixture::contract("D", D01, "T1", "履行中");
        QCOMPARE(formRenewal(QStringLiteral("D"), QStringLiteral("D-1")), QString());
        db::execute(QStringLiteral("DELETE FROM 合同信息 WHERE 合同编号 = 'D-1'"));
        QVERIFY(!ledger::hasRenewal(QStringLiteral("D")));
        QCOMPARE(formRenewal(QStringLiteral("D"), QStringLiteral("D-2")), QString());
        QCOMPARE(link(QStringLiteral("D")), QStringLiteral("D-2"));
    }

    // The link and the renewal lock are parts of the ledger's renewal commands: outside a write
    // under the contract's lock they write nothing and say so.
    void theLinkIsWrittenOnlyInsideARenewal()
    {
        ListFixture f;
        ListFixture::contract("H", D01, "T1", "履行中");
        ListFixture::contract("H-1", D01, "T1", "未提交");
        QVERIFY_THROWS_EXCEPTION(std::logic_error, ledger::linkRenewalOnOldRow(QStringLiteral("H"), QStringLiteral("H-1")));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, ledger::claimRenewal(QStringLiteral("H")));
        QVERIFY(!ledger::hasRenewal(QStringLiteral("H")));
    }

    // The list's column shows each road's link where it always stood.
    void listShowsTheLinksAsStored()
    {
        ListFixture f;
        ListFixture::signIn();
        ListFixture::specialRight(D01, P01);
        ListFixture::contract("E", D01, "T1", "履行中", {{"合同起始日期", "2024-01-01"}});
        ListFixture::contract("G", D01, "T1", "履行中", {{"合同起始日期", "2024-02-01"}});
        QCOMPARE(formRenewal(QStringLiteral("E"), QStringLiteral("E-续")), QString());
        const QString g = dialogRenewal(QStringLiteral("G"));
        frm合同管理 *w = f.open();
        w->Option6[8]->setChecked(true);
        testing_support::clickButton(w->Check1);
        QHash<QString, QString> shown;
        for (int r = 1; r < f.grid()->Rows(); ++r)
            shown.insert(f.grid()->TextMatrix(r, 1), f.grid()->TextMatrix(r, contract_list::col::对应续约合同编号));
        QCOMPARE(shown.value(QStringLiteral("E")), QStringLiteral("E-续"));
        QCOMPARE(shown.value(QStringLiteral("E-续")), QString());
        QCOMPARE(shown.value(QStringLiteral("G")), QString());
        QCOMPARE(shown.value(g), QStringLiteral("G"));
    }
    // A renewal that can never take effect (voided, or refused by its approval) frees the contract
    // it renews: 合同到期/中止处理 pressed on it in the list offers 续签合同 again, and the press
    // makes a renewal, whichever road made the first one; a renewal still in approval keeps it
    // disabled.
    void aVoidedOrRefusedRenewalFreesItsContract_data()
    {
        QTest::addColumn<bool>("byForm"); // the first renewal made by the record form, else by the dialog
        QTest::addColumn<QString>("fate"); // how the first renewal's row stands
        QTest::addColumn<bool>("free");
        const QString voided = QStringLiteral("合同状态 = '已作废', 作废日期 = '2024-07-10'");
        const QString refused = QStringLiteral("合同状态 = '审批未通过', 提交日期 = '2024-07-02 09:00:00',"
                                               " 流转结束日期 = '2024-07-05 09:00:00', 流转通过 = 0");
        const QString running = QStringLiteral("合同状态 = '审批中', 提交日期 = '2024-07-02 09:00:00'");
        QTest::newRow("record form's renewal voided") << true << voided << true;
        QTest::newRow("record form's renewal refused") << true << refused << true;
        QTest::newRow("record form's renewal in approval") << true << running << false;
        QTest::newRow("dialog's renewal voided") << false << voided << true;
        QTest::newRow("dialog's renewal refused") << false << refused << true;
        QTest::newRow("dialog's renewal in approval") << false << running << false;
        // Ended while its approval ran: the end stands against an approval arriving later, it never
        // takes effect. In force it counts, whatever an approval copied later writes.
        const QString endedInApproval = QStringLiteral("合同状态 = '中止', 提交日期 = '2024-07-02 09:00:00', 合同中止日期 = '2024-07-20'");
        const QString inForceSettledRefused = QStringLiteral("合同状态 = '履行中', 提交日期 = '2024-07-02 09:00:00',"
                                                             " 流转结束日期 = '2024-07-05 09:00:00', 流转通过 = 0,"
                                                             " 合同签订日期 = '2024-07-06', 合同生效日期 = '2024-07-06'");
        QTest::newRow("record form's renewal ended in approval") << true << endedInApproval << true;
        QTest::newRow("dialog's renewal ended in approval") << false << endedInApproval << true;
        QTest::newRow("record form's renewal in force, settled not passed") << true << inForceSettledRefused << false;
        QTest::newRow("dialog's renewal suspended, settled not passed")
            << false << QString(inForceSettledRefused).replace(QStringLiteral("'履行中'"), QStringLiteral("'已中止'")) << false;
    }
    void aVoidedOrRefusedRenewalFreesItsContract()
    {
        QFETCH(bool, byForm);
        QFETCH(QString, fate);
        QFETCH(bool, free);
        ListFixture f;
        mayDraft();
        ListFixture::contract("WX-00000070", D01, "T1", "履行中", {{"提交日期", "2024-01-02 09:00:00"}});
        QString first = QStringLiteral("WX-00000205");
        if (byForm)
            QCOMPARE(formRenewal(QStringLiteral("WX-00000070"), first), QString());
        else
            first = dialogRenewal(QStringLiteral("WX-00000070"));
        db::execute(QStringLiteral("UPDATE 合同信息 SET %1 WHERE 合同编号 = ?").arg(fate), {first});

        frm合同管理 *w = f.open();
        w->Option6[8]->setChecked(true); // 全部合同
        QTest::mouseClick(w->Command18, Qt::LeftButton);
        const int row = int(f.numbers().indexOf(QStringLiteral("WX-00000070"))) + 1;
        QVERIFY(row > 0);
        f.clickRow(row);
        QVERIFY(w->Command9->isEnabled());
        bool offered = false;
        QString beside;
        QStringList said;
        {
            platform::ScopedDialogHandler handler([&](QDialog &dialog) {
                auto &d = static_cast<frm合同到期处理 &>(dialog);
                d.show();
                d.activateWindow();
                if (!QTest::qWaitForWindowActive(&d))
                    return int(QDialog::Rejected);
                d.DTPicker1->setDate(QDate(2024, 6, 30));
                testing_support::clickButton(d.Check2);
                offered = d.Command3->isEnabled();
                beside = d.RenewedBefore->text();
                f.prompts.clear();
                f.prompts.script({platform::PromptAnswer::Yes});
                QTest::mouseClick(d.Command3, Qt::LeftButton);
                said = f.prompts.texts();
                QTest::mouseClick(d.Command2, Qt::LeftButton);
                return int(QDialog::Rejected);
            });
            QTest::mouseClick(w->Command9, Qt::LeftButton);
        }
        QCOMPARE(offered, free);
        const int renewals = db::scalar(QStringLiteral("SELECT COUNT(*) FROM 合同信息 WHERE 对应续约合同编号 = ? AND 合同编号 <> ?"),
                                        {QStringLiteral("WX-00000070"), first})
                                 .toInt();
        if (free) {
            QCOMPARE(said.last(), QStringLiteral("续签合同已经生成，处于签订中状态，你可以从签订中合同中搜索出来"));
            QCOMPARE(renewals, 1);
            // Renewed now: neither road renews it again.
            const QString second = db::scalar(QStringLiteral("SELECT 合同编号 FROM 合同信息 WHERE 对应续约合同编号 = ? AND 合同编号 <> ?"),
                                              {QStringLiteral("WX-00000070"), first})
                                       .toString();
            QCOMPARE(formRenewal(QStringLiteral("WX-00000070"), QStringLiteral("WX-00000206")), formRenewedBefore(second));
            QCOMPARE(renewInDialog(QStringLiteral("WX-00000070")).message(), dialogRenewedBefore(second));
        } else {
            QVERIFY(said.isEmpty());
            QCOMPARE(renewals, 0);
            // The disabled 续签合同 says which renewal keeps it so.
            QCOMPARE(beside, QStringLiteral("已经有续签合同【%1】（当前状态【%2】），不能再次续签")
                                 .arg(first, db::scalar(QStringLiteral("SELECT 合同状态 FROM 合同信息 WHERE 合同编号 = ?"), {first}).toString()));
        }
        if (free)
            QVERIFY(beside.isEmpty());
    }
};
REGISTER_TEST(RenewalLinkTest);

#include "tst_renewallink.moc"
