// The record form's actions on a stored contract: status actions, attachments, main-clause
// templates and the delete of a contract with everything that hangs on it.
#include "ledger/signedinpost.h"
#include "common/datetext.h"
#include "contract/contract_actions.h"
#include "contractfixture.h"
#include "db/query.h"
#include "ledger/contractlife.h"
#include "platform/codepage.h"
#include "platform/desktop.h"
#include "platform/dialogrunner.h"
#include "platform/filedialogs.h"
#include "platform/programfolder.h"
#include "support/promptkeys.h"
#include "support/helddatabase.h"
#include "support/fulldisk.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

using platform::PromptAnswer;
using testing_support::TestDb;

namespace {

// Records what the desktop was asked to open.
struct OpenRecorder {
    QStringList opened;
    bool answer = true; // whether the desktop opens what it is given
    platform::Desktop::Hooks previous;
    OpenRecorder()
    {
        platform::Desktop::Hooks h;
        h.openWithApplication = [this](const QString &p) {
            opened << p;
            return answer;
        };
        previous = platform::Desktop::setHooks(h);
    }
    ~OpenRecorder() { platform::Desktop::setHooks(previous); }
};

int count(const QString &sql, const QVariantList &params = {}) { return TestDb::value(sql, params).toInt(); }

// A file of the user's to add as an attachment, written into the folder.
QString userFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        qWarning("the user's file could not be written");
    return path;
}

// A contract whose route ended with approval, not signed yet.
QList<QPair<QString, QVariant>> approvedRow()
{
    return {{QStringLiteral("合同状态"), QStringLiteral("审批通过")},
            {QStringLiteral("提交日期"), QStringLiteral("2025-01-02 10:00:00")},
            {QStringLiteral("流转结束日期"), QStringLiteral("2025-01-05 10:00:00")},
            {QStringLiteral("流转通过"), 1}};
}

} // namespace

class ContractActionsTest : public QObject {
    Q_OBJECT

private slots:
    void voidAsksAndDisablesExactlyItsButtons()
    {
        ContractFixture f;
        f.contract(QStringLiteral("C-1"), approvedRow());
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QVERIFY(form->Command10->isEnabled());
        f.prompts.script({PromptAnswer::No});
        QTest::mouseClick(form->Command10, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("确认要作废本合同？"));
        QCOMPARE(column(QStringLiteral("合同状态"), QStringLiteral("C-1")).toString(), QStringLiteral("审批通过"));
        QVERIFY(column(QStringLiteral("作废日期"), QStringLiteral("C-1")).isNull());

        const bool before9 = form->Command16->isEnabled();
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command10, Qt::LeftButton);
        QCOMPARE(column(QStringLiteral("合同状态"), QStringLiteral("C-1")).toString(), QStringLiteral("已作废"));
        QCOMPARE(column(QStringLiteral("作废日期"), QStringLiteral("C-1")).toString(),
                 QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(form->Label2->text(), QStringLiteral("已作废"));
        QCOMPARE(form->Label1[18]->text(), QStringLiteral("已作废"));
        // The form shows the stored row again: nothing of a voided contract can be saved, deleted,
        // voided or submitted; its flow can still be looked at.
        for (QPushButton *b : {form->Command2, form->Command3, form->Command10})
            QVERIFY(!b->isEnabled());
        QCOMPARE(form->flowButton(), Frm合同信息::FlowButton::Flow);
        QCOMPARE(form->Command16->isEnabled(), before9);
    }

    void signChecksTheDateFirstAndWritesTheSigners()
    {
        ContractFixture f;
        f.contract(QStringLiteral("C-1"), approvedRow());
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QCOMPARE(form->signingStep(), contract::ContractRecordForm::SigningStep::Sign);
        for (const QString &bad : {QString(), QStringLiteral("下周")}) {
            f.prompts.clear();
            form->Text1.setText(10, bad);
            QTest::mouseClick(form->Command18, Qt::LeftButton);
            QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("请输入正确的签订日期")});
        }
        form->Text1.setText(10, QStringLiteral("2025-03-01"));
        form->Text1.setText(8, QString());
        form->Text1.setText(9, QString());
        f.prompts.clear();
        QTest::mouseClick(form->Command18, Qt::LeftButton);
        QVERIFY(f.prompts.texts().first().startsWith(QStringLiteral("请核对：")));
        QCOMPARE(column(QStringLiteral("合同状态"), QStringLiteral("C-1")).toString(), QStringLiteral("签约完成"));
        QCOMPARE(column(QStringLiteral("合同签订日期"), QStringLiteral("C-1")).toString(), QStringLiteral("2025-03-01"));
        QCOMPARE(column(QStringLiteral("对方签约人"), QStringLiteral("C-1")), QVariant(QString()));
        QVERIFY(!column(QStringLiteral("签约人"), QStringLiteral("C-1")).isNull());
        QCOMPARE(form->Label2->text(), QStringLiteral("签约完成"));
    }

    void suspend_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QVariant>("storedReason");
        QTest::addColumn<QString>("status");
        QTest::newRow("no date") << QString() << QStringLiteral("x") << QVariant() << QStringLiteral("履行中");
        QTest::newRow("no reason") << QStringLiteral("2025-05-01") << QString() << QVariant() << QStringLiteral("已中止");
        QTest::newRow("a reason with a quote") << QStringLiteral("2025-05-01") << QStringLiteral("对方'违约")
                                               << QVariant(QStringLiteral("对方'违约")) << QStringLiteral("已中止");
    }
    void suspend()
    {
        QFETCH(QString, date);
        QFETCH(QString, reason);
        QFETCH(QVariant, storedReason);
        QFETCH(QString, status);
        ContractFixture f;
        f.contract(QStringLiteral("C-1"), {{QStringLiteral("合同状态"), QStringLiteral("履行中")},
                                           {QStringLiteral("提交日期"), QStringLiteral("2025-01-02 10:00:00")}});
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        form->Text1.setText(12, date);
        form->Text1.setText(13, reason);
        QTest::mouseClick(form->Command19, Qt::LeftButton);
        QCOMPARE(column(QStringLiteral("合同状态"), QStringLiteral("C-1")).toString(), status);
        if (date.isEmpty()) {
            // Told before the question, which is not asked.
            QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("请输入中止日期！")});
            return;
        }
        QCOMPARE(f.prompts.texts().first(), QStringLiteral("确定要中止本合同履行吗？"));
        QCOMPARE(column(QStringLiteral("中止原因"), QStringLiteral("C-1")).isNull(), storedReason.isNull());
        if (!storedReason.isNull())
            QCOMPARE(column(QStringLiteral("中止原因"), QStringLiteral("C-1")), storedReason);
        QVERIFY(!form->Command2->isEnabled());
        QVERIFY(!form->Command11->isEnabled());
        QCOMPARE(form->Label2->text(), QStringLiteral("已中止"));
    }

    void statusActionsOnAContractChangedElsewhereWriteNothing_data()
    {
        QTest::addColumn<int>("action"); // 0 void, 1 sign, 2 suspend
        QTest::addColumn<bool>("deleted");
        for (int action = 0; action < 3; ++action) {
            const char *name[] = {"void", "sign", "suspend"};
            QTest::addRow("%s, contract deleted", name[action]) << action << true;
            QTest::addRow("%s, status changed", name[action]) << action << false;
        }
    }
    // Each button pressed as the form offered it, on a contract another workstation deleted or
    // ended since the form read it (the signing by the effectiveness form, which signs an approved
    // contract: the record form shows no signing button there).
    void statusActionsOnAContractChangedElsewhereWriteNothing()
    {
        QFETCH(int, action);
        QFETCH(bool, deleted);
        EffectFormFixture f;
        if (action < 2)
            f.contract(QStringLiteral("C-1"), approvedRow());
        else
            f.contract(QStringLiteral("C-1"), {{QStringLiteral("合同状态"), QStringLiteral("履行中")},
                                               {QStringLiteral("提交日期"), QStringLiteral("2025-01-02 10:00:00")}});
        contract::ContractRecordForm *form = action == 1 ? static_cast<contract::ContractRecordForm *>(f.openEffect(QStringLiteral("修改"), QStringLiteral("C-1")))
                                                         : f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QPushButton *button = action == 0 ? form->Command10 : action == 1 ? form->Command18 : form->Command19;
        QVERIFY(button->isEnabled());
        if (action == 1)
            QCOMPARE(form->signingStep(), contract::ContractRecordForm::SigningStep::Sign);
        if (deleted)
            db::execute(QStringLiteral("DELETE FROM 合同信息 WHERE 合同编号 = 'C-1'"));
        else
            db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = '已终止' WHERE 合同编号 = 'C-1'"));
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        f.prompts.clear();
        if (action == 1)
            form->Text1.setText(10, QStringLiteral("2025-03-01"));
        if (action == 2)
            form->Text1.setText(12, QStringLiteral("2025-05-01"));
        QTest::mouseClick(button, Qt::LeftButton);
        // Told once that nothing was written: a contract deleted, in the words that say it is gone
        // (and that the date typed for the press was written nowhere, where one was typed).
        const QStringList told = testing_support::toldTexts(f.prompts);
        QCOMPARE(told.size(), 1);
        if (deleted)
            QCOMPARE(told.first(), action == 0 ? ledger::shownContractGoneNotice(QStringLiteral("C-1"))
                                               : ledger::shownContractGoneText(QStringLiteral("C-1")));
        else
            QVERIFY2(told.first().contains(QStringLiteral("没有写入任何内容")), qPrintable(told.first()));
        for (const QString &state : {QStringLiteral("已作废"), QStringLiteral("签约完成"), QStringLiteral("已中止")}) {
            QVERIFY(form->Label2->text() != state);
            QVERIFY(form->Label1[18]->text() != state);
        }
        if (!deleted) {
            QCOMPARE(column(QStringLiteral("合同状态"), QStringLiteral("C-1")).toString(), QStringLiteral("已终止"));
            QCOMPARE(form->Label2->text(), QStringLiteral("已终止")); // reloaded
            // Approved and never signed, on the approved road whatever its state text says: 作废
            // stays offered there, for the state now shown; signing and suspension are not.
            QCOMPARE(button->isEnabled(), action == 0);
        }
    }

    // A post that no longer handles the contract's department and type (its rights changed while
    // the form was open): 作废, 合同签订, 中止 and 删除 tell so alone, before their questions, and
    // write nothing.
    void aPostWithoutTheRightIsToldBeforeTheQuestion_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("作废") << "Command10";
        QTest::newRow("合同签订") << "Command18";
        QTest::newRow("中止") << "Command19";
        QTest::newRow("删除") << "Command3";
    }
    void aPostWithoutTheRightIsToldBeforeTheQuestion()
    {
        QFETCH(QString, button);
        ContractFixture f;
        if (button == QStringLiteral("Command3"))
            f.contract(QStringLiteral("C-1"));
        else if (button == QStringLiteral("Command19"))
            f.contract(QStringLiteral("C-1"), {{QStringLiteral("合同状态"), QStringLiteral("履行中")},
                                               {QStringLiteral("提交日期"), QStringLiteral("2025-01-02 10:00:00")}});
        else
            f.contract(QStringLiteral("C-1"), approvedRow());
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        auto *pressed = form->findChild<QPushButton *>(button);
        QVERIFY(pressed && pressed->isEnabled());
        form->Text1.setText(10, QStringLiteral("2025-03-01"));
        form->Text1.setText(12, QStringLiteral("2025-05-01"));
        const QString before = TestDb::rows(QStringLiteral("SELECT 合同编号, 合同状态 FROM 合同信息"));
        testing_support::HeldPost other(QStringLiteral("D09"), QStringLiteral("P99"));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(pressed, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("您所在的岗位【P99】没有处理合同【C-1】的权限，没有写入任何内容！")});
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 合同编号, 合同状态 FROM 合同信息")), before);
    }

    // 删除 pressed on a contract that moved since the form showed it: submitted elsewhere, the
    // window says why, before any question, and shows the contract as stored (no 删除 any more);
    // deleted elsewhere, it says so once.
    void deleteOfAContractChangedElsewhere_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("left");
        QTest::newRow("submitted") << "UPDATE 合同信息 SET 提交日期 = '2025-01-02 10:00:00' WHERE 合同编号 = 'C-1'"
                                   << "合同【C-1】已被提交，审批尚未通过（当前状态【未提交】），不能删除！" << 1;
        QTest::newRow("deleted") << "DELETE FROM 合同信息 WHERE 合同编号 = 'C-1'" << "合同编号为 C-1 的合同已不存在！" << 0;
    }
    void deleteOfAContractChangedElsewhere()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, message);
        QFETCH(int, left);
        ContractFixture f;
        f.contract(QStringLiteral("C-1"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QVERIFY(form->Command3->isEnabled());
        db::execute(elsewhere);
        f.prompts.clear();
        QTest::mouseClick(form->Command3, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{message});
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 合同信息")), left);
        QCOMPARE(form->Text1.text(1), QStringLiteral("C-1"));
        if (left)
            QVERIFY(!form->Command3->isEnabled()); // shown as stored: submitted
    }

    // A draft whose plan carries a payment is not deleted: the window shows why, without asking
    // first a question whose Yes could not be done, and keeps it.
    void deleteOfAContractWhosePlanCarriesMoneyIsRefused()
    {
        ContractFixture f;
        f.contract(QStringLiteral("C-1"));
        const QVariant line = db::insertRow(QStringLiteral("合同付款计划表"),
                                            {QStringLiteral("合同编号"), QStringLiteral("付款日期"), QStringLiteral("付款金额"),
                                             QStringLiteral("余额"), QStringLiteral("作废")},
                                            {QStringLiteral("C-1"), QStringLiteral("2025-03-01"), 500, 400, 0});
        TestDb::insert(QStringLiteral("合同付款记录"), {{QStringLiteral("合同付款计划ID"), line}, {QStringLiteral("付款日期"), QStringLiteral("2025-03-02")},
                                                     {QStringLiteral("付款金额"), 100}, {QStringLiteral("作废"), 0}});
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QVERIFY(form->Command3->isEnabled());
        f.prompts.clear();
        QTest::mouseClick(form->Command3, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("合同【C-1】的收付款计划已有付款或收款记录，不能删除！")});
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 合同信息")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 合同付款计划表")), 1);
        QCOMPARE(form->Text1.tag(1), column(QStringLiteral("ID"), QStringLiteral("C-1")).toString());
        QVERIFY(form->Command2->isEnabled());
    }

    // Pressed after another workstation signed the contract the window loaded as approved: the
    // void writes nothing (the table would allow it from either state), and the window says so and
    // shows the contract as signed.
    void voidAfterASigningElsewhereWritesNothing()
    {
        ContractFixture f;
        f.contract(QStringLiteral("C-1"), approvedRow());
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QVERIFY(form->Command10->isEnabled());
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = '签约完成', 合同签订日期 = '2025-03-01' WHERE 合同编号 = 'C-1'"));
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(form->Command10, Qt::LeftButton);
        QVERIFY(f.prompts.texts().last().contains(QStringLiteral("没有写入任何内容")));
        QCOMPARE(column(QStringLiteral("合同状态"), QStringLiteral("C-1")).toString(), QStringLiteral("签约完成"));
        QVERIFY(column(QStringLiteral("作废日期"), QStringLiteral("C-1")).isNull());
        QCOMPARE(form->Label2->text(), QStringLiteral("签约完成"));
    }

    void typedDatesOfStatusActionsAreWrittenAsDates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("short month") << QStringLiteral("2024-3-15");
        QTest::newRow("slashes") << QStringLiteral("2024/03/15");
        QTest::newRow("Chinese") << QStringLiteral("2024年3月15日");
        QTest::newRow("blanks") << QStringLiteral(" 2024-03-15 ");
    }
    void typedDatesOfStatusActionsAreWrittenAsDates()
    {
        QFETCH(QString, typed);
        ContractFixture f;
        f.contract(QStringLiteral("C-1"), approvedRow());
        f.contract(QStringLiteral("C-2"), {{QStringLiteral("合同状态"), QStringLiteral("履行中")}});
        // The record form reads the typed date as the date the commands write.
        QVERIFY(ledger::signContract(QStringLiteral("C-1"), TestDb::contractId(QStringLiteral("C-1")), QStringLiteral("审批通过"), *common::readDate(typed), {}, {}));
        QVERIFY(ledger::suspendContract(QStringLiteral("C-2"), TestDb::contractId(QStringLiteral("C-2")), QStringLiteral("履行中"), *common::readDate(typed), {}));
        QCOMPARE(column(QStringLiteral("合同签订日期"), QStringLiteral("C-1")).toString(), QStringLiteral("2024-03-15"));
        QCOMPARE(column(QStringLiteral("合同中止日期"), QStringLiteral("C-2")).toString(), QStringLiteral("2024-03-15"));
        contract::FollowUpRequest r(QStringLiteral("C-4"),
                                    f.contract(QStringLiteral("C-4"), {{QStringLiteral("合同状态"), QStringLiteral("履行中")}}));
        r.supplement = true;
        r.number = QStringLiteral("C-3");
        ledger::holdSignedInPost({QStringLiteral("D01"), QStringLiteral("P01")});
        r.typeCode = QStringLiteral("FK01");
        r.startDate = typed;
        r.endDate = typed;
        QVERIFY(contract::addFollowUpContract(r));
        QCOMPARE(column(QStringLiteral("合同起始日期"), QStringLiteral("C-3")).toString(), QStringLiteral("2024-03-15"));
        QCOMPARE(column(QStringLiteral("合同终止日期"), QStringLiteral("C-3")).toString(), QStringLiteral("2024-03-15"));
        // The shared conversion: a date value, never the typed text.
        QCOMPARE(common::dateValue(typed).typeId(), int(QMetaType::QDate));
        QVERIFY(common::dateValue(QStringLiteral("下周")).isNull());
    }

    void attachmentsAreAddedOpenedAndDeleted()
    {
        ContractFixture f;
        const int id = f.contract(QStringLiteral("C-1"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QTemporaryDir dir;
        const QString file = userFile(dir, QStringLiteral("报价单.pdf"), QByteArray(5000, 'p'));
        {
            QString startFolder;
            platform::ScopedDialogHandler cancel([&](QDialog &d) {
                startFolder = static_cast<QFileDialog &>(d).directory().absolutePath();
                return int(QDialog::Rejected);
            });
            QTest::mouseClick(form->Command11, Qt::LeftButton);
            QCOMPARE(f.prompts.texts().last(), QStringLiteral("您取消了添加资料操作！"));
            // The attachment is looked for in the user's documents, not the working folder.
            QCOMPARE(startFolder, platform::fileDialogFolder(platform::FileDialogStart::Documents));
        }
        {
            // A file that cannot be read stores nothing and claims no success.
            platform::ScopedDialogHandler missing(chooseFile(dir.filePath(QStringLiteral("不存在.pdf"))));
            f.prompts.clear();
            QTest::mouseClick(form->Command11, Qt::LeftButton);
            QVERIFY(!f.prompts.contains(QStringLiteral("资料添加成功！")));
            QCOMPARE(f.prompts.messages().last().title, QStringLiteral("写图像数据出错!"));
            QCOMPARE(f.prompts.texts().last(), QStringLiteral("文件不存在（已被删除或移走）")); // not the system's English
        }
        QCOMPARE(TestDb::count(QStringLiteral("合同信息附件")), 0);
        platform::ScopedDialogHandler choose(chooseFile(file));
        QTest::mouseClick(form->Command11, Qt::LeftButton);
        QTest::mouseClick(form->Command11, Qt::LeftButton); // the same name twice: two rows
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("资料添加成功！"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 合同信息附件 WHERE 合同ID = ? AND 名称 = '报价单.pdf'"), {id}), 2);
        grid::FlexGrid *g = form->MSFlexGrid2;
        QCOMPARE(g->Rows(), 3);
        QCOMPARE(g->TextMatrix(2, 1), QStringLiteral("报价单.pdf"));
        QCOMPARE(g->TextMatrix(2, 2), QStringLiteral("浏览"));
        QCOMPARE(g->cellForeColor(2, 2), QColor(Qt::blue));
        QVERIFY(form->Command8->isEnabled());

        // Opening writes the copy under the attachment's own folder and opens it.
        OpenRecorder opener;
        testing_support::clickCell(g, 2, 2);
        QCOMPARE(opener.opened.size(), 1);
        const QString expected = platform::ProgramFolder::subFolder(QStringLiteral("Temp")) + QLatin1Char('/') +
                                 QString::number(g->RowData(2)) + QStringLiteral("/报价单.pdf");
        QCOMPARE(opener.opened.first(), expected);
        QFile copy(expected);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray(5000, 'p'));

        f.prompts.script({PromptAnswer::No});
        QTest::mouseClick(form->Command8, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("确认要删除 报价单.pdf 这个文件？"));
        QCOMPARE(TestDb::count(QStringLiteral("合同信息附件")), 2);
        QVERIFY(form->Command8->isEnabled());
        testing_support::clickCell(g, 1, 1); // the row, not its 浏览 cell
        QVERIFY(form->Command8->isEnabled());
        // Down and back by the keys: the row shown chosen whole is the one 删除资料 deletes.
        QTest::keyClick(g, Qt::Key_Down);
        QCOMPARE(testing_support::rowsShownChosen(g), QList<int>{2});
        QTest::keyClick(g, Qt::Key_Up);
        QCOMPARE(testing_support::rowsShownChosen(g), QList<int>{1});
        QTest::mouseClick(form->Command8, Qt::LeftButton);
        QCOMPARE(TestDb::count(QStringLiteral("合同信息附件")), 1);
        QCOMPARE(g->Rows(), 2);
        QCOMPARE(g->TextMatrix(1, 0), QStringLiteral("1"));
        QVERIFY(!form->Command8->isEnabled());
    }

    // 添加资料 while another workstation holds the database: told in the busy words, not as a file
    // that does not fit; nothing is stored, and once the database is free the same file is added.
    void anAttachmentAddedWhileHeldIsToldAsSuch()
    {
        ContractFixture f;
        const int id = f.contract(QStringLiteral("C-1"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QTemporaryDir dir;
        const QString file = userFile(dir, QStringLiteral("报价单.pdf"), "pdf");
        platform::ScopedDialogHandler choose(chooseFile(file));
        f.prompts.clear();
        {
            testing_support::HeldDatabase held(f.db.file());
            QTest::mouseClick(form->Command11, Qt::LeftButton);
        }
        QCOMPARE(f.prompts.texts().size(), 1);
        QVERIFY2(f.prompts.texts().constFirst().startsWith(QStringLiteral("资料添加失败！"))
                     && f.prompts.texts().constFirst().contains(testing_support::busyText()),
                 qPrintable(f.prompts.texts().constFirst()));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 合同信息附件 WHERE 合同ID = ?"), {id}), 0);
        QTest::mouseClick(form->Command11, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("资料添加成功！"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 合同信息附件 WHERE 合同ID = ?"), {id}), 1);
    }

    // A click below the files, or on a heading, chooses none: nothing is handed to the desktop,
    // and 删除资料 stays as the file chosen before left it: off after the list loads (its row
    // current, on 浏览), on once the file is chosen.
    void aClickWhereNoFileIsOpensNone_data()
    {
        QTest::addColumn<int>("row"); // -1: below the rows
        QTest::addColumn<int>("col");
        QTest::newRow("below the files") << -1 << 0;
        QTest::newRow("the heading 操作") << 0 << 2;
        QTest::newRow("the heading 附件文件名称") << 0 << 1;
    }
    void aClickWhereNoFileIsOpensNone()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        ContractFixture f;
        const int id = f.contract(QStringLiteral("C-1"));
        TestDb::insert(QStringLiteral("合同信息附件"), {{QStringLiteral("合同ID"), id}, {QStringLiteral("名称"), QStringLiteral("报价单.pdf")},
                                                    {QStringLiteral("附件"), QByteArray("0123456789")}});
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        grid::FlexGrid *g = form->MSFlexGrid2;
        QCOMPARE(g->Col(), 2);
        OpenRecorder opener;
        const QPoint at = row < 0 ? testing_support::belowRows(g) : testing_support::cellCentre(g, row, col);
        QVERIFY(!at.isNull());
        for (const bool chosen : {false, true}) {
            if (chosen)
                testing_support::clickCell(g, 1, 1);
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
            QVERIFY2(opener.opened.isEmpty(), qPrintable(opener.opened.join(QLatin1Char('|'))));
            QCOMPARE(form->Command8->isEnabled(), chosen);
        }
        QCOMPARE(f.prompts.texts(), QStringList());
    }

    void anAttachmentCopyStaysInItsFolderAndIsNeverRun_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("copyName"); // empty: nothing is opened
        QTest::newRow("folders in the name") << QStringLiteral("..\\..\\系统\\合同.docx") << QStringLiteral("合同.docx");
        QTest::newRow("unix folders") << QStringLiteral("../../etc/合同.docx") << QStringLiteral("合同.docx");
        QTest::newRow("a program") << QStringLiteral("setup.EXE") << QString();
        QTest::newRow("a script") << QStringLiteral("run.bat ") << QString();
        QTest::newRow("only dots") << QStringLiteral("..") << QString();
        // 90 Chinese characters (270 bytes): cut at whole characters to what a file name takes.
        QTest::newRow("a name over a file name's bytes") << QString(90, QChar(0x5408)) + QStringLiteral(".docx")
                                                        << QString(81, QChar(0x5408)) + QStringLiteral(".docx");
        QTest::newRow("a long program name") << QString(300, QLatin1Char('x')) + QStringLiteral(".exe") << QString();
    }
    void anAttachmentCopyStaysInItsFolderAndIsNeverRun()
    {
        QFETCH(QString, stored);
        QFETCH(QString, copyName);
        ContractFixture f;
        const int id = f.contract(QStringLiteral("C-1"));
        TestDb::insert(QStringLiteral("合同信息附件"), {{QStringLiteral("合同ID"), id},
                                                    {QStringLiteral("名称"), stored},
                                                    {QStringLiteral("附件"), QByteArray("0123456789")}});
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        OpenRecorder opener;
        testing_support::clickCell(form->MSFlexGrid2, 1, 2);
        if (copyName.isEmpty()) {
            QVERIFY(opener.opened.isEmpty());
            return;
        }
        QCOMPARE(opener.opened.size(), 1);
        const QString folder = platform::ProgramFolder::subFolder(QStringLiteral("Temp")) + QLatin1Char('/') +
                               QString::number(form->MSFlexGrid2->RowData(1));
        QCOMPARE(opener.opened.first(), folder + QLatin1Char('/') + copyName);
        QVERIFY(QFile::exists(opener.opened.first()));
    }

    // 浏览 writes the copy in a folder of the attachment's own in Temp, both the program's: a link at the
    // copy's name or at its folder's is never followed. What it leads to stays byte for byte and
    // nothing is made there; the link alone is taken away, and the copy opened is the attachment's.
    void aLinkAtACopysNameOrFolderIsNeverFollowed_data()
    {
        QTest::addColumn<bool>("folderLinked"); // the copy's folder a link, else the copy's name
        QTest::addColumn<QString>("leadsTo");   // below the folder outside
        QTest::newRow("the copy's name a link to another program's file") << false << "报价单.pdf";
        QTest::newRow("the copy's name a link to no file") << false << "新文件.pdf";
        QTest::newRow("the copy's folder a link to a folder holding a file of the copy's name") << true << ".";
    }
    void aLinkAtACopysNameOrFolderIsNeverFollowed()
    {
        QFETCH(bool, folderLinked);
        QFETCH(QString, leadsTo);
        ContractFixture f;
        const int id = f.contract(QStringLiteral("C-1"));
        TestDb::insert(QStringLiteral("合同信息附件"), {{QStringLiteral("合同ID"), id}, {QStringLiteral("名称"), QStringLiteral("报价单.pdf")},
                                                    {QStringLiteral("附件"), QByteArray("0123456789")}});
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        const QString folder = platform::ProgramFolder::subFolder(QStringLiteral("Temp")) + QLatin1Char('/') +
                               QString::number(form->MSFlexGrid2->RowData(1));
        QTemporaryDir outside;
        {
            QFile other(outside.filePath(QStringLiteral("报价单.pdf")));
            QVERIFY(other.open(QIODevice::WriteOnly) && other.write("someone's quote") == 15);
        }
        if (QFileInfo(folder).isSymLink()) // an earlier copy's
            QVERIFY(QFile::remove(folder));
        QVERIFY(QDir(folder).removeRecursively());
        if (!folderLinked)
            QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::link(QDir::cleanPath(outside.filePath(leadsTo)), folderLinked ? folder : folder + QStringLiteral("/报价单.pdf")));
        OpenRecorder opener;
        testing_support::clickCell(form->MSFlexGrid2, 1, 2);
        QCOMPARE(opener.opened, QStringList{folder + QStringLiteral("/报价单.pdf")});
        QVERIFY(!QFileInfo(folder).isSymLink() && !QFileInfo(opener.opened.first()).isSymLink());
        QFile copy(opener.opened.first());
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("0123456789"));
        QFile other(outside.filePath(QStringLiteral("报价单.pdf")));
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), QByteArray("someone's quote"));
        QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("报价单.pdf")});
    }

    // 浏览 of an attachment the disk cuts short as its copy is written (4 KB left): the cause is
    // told in the program's words under "下载文件出错!", no part of the copy is left under its
    // name or beside it, and nothing is handed to the viewer; with room again, the whole copy opens.
    // A copy larger than the writer's buffer (40 KB) is told alike, never as "未知错误".
    void aCopyTheDiskCutsShortIsNeitherLeftNorOpened_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("12,000 bytes") << 12000;
        QTest::newRow("40 KB") << 40 * 1024;
    }
    void aCopyTheDiskCutsShortIsNeitherLeftNorOpened()
    {
        QFETCH(int, size);
        ContractFixture f;
        const int id = f.contract(QStringLiteral("C-1"));
        QByteArray bytes(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            bytes[i] = char('a' + i % 26);
        TestDb::insert(QStringLiteral("合同信息附件"), {{QStringLiteral("合同ID"), id}, {QStringLiteral("名称"), QStringLiteral("报价单.pdf")},
                                                    {QStringLiteral("附件"), bytes}});
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        OpenRecorder opener;
        f.prompts.clear();
        {
            const testing_support::FullDisk full{4096};
            testing_support::clickCell(form->MSFlexGrid2, 1, 2);
        }
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("磁盘已满或文件超过了磁盘允许的大小，请腾出磁盘空间后再试")});
        QCOMPARE(f.prompts.messages().constFirst().title, QStringLiteral("下载文件出错!"));
        QVERIFY(opener.opened.isEmpty());
        const QDir folder(platform::ProgramFolder::subFolder(QStringLiteral("Temp")) + QLatin1Char('/')
                          + QString::number(form->MSFlexGrid2->RowData(1)));
        for (const QString &left : folder.entryList(QDir::Files | QDir::Hidden))
            QVERIFY2(left != QStringLiteral("报价单.pdf") && !left.startsWith(QStringLiteral(".~")), qPrintable(left));

        f.prompts.clear();
        testing_support::clickCell(form->MSFlexGrid2, 1, 2);
        QCOMPARE(f.prompts.texts(), QStringList());
        QCOMPARE(opener.opened, QStringList{folder.filePath(QStringLiteral("报价单.pdf"))});
        QFile copy(opener.opened.first());
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), bytes);
    }

    // 浏览 of a file that cannot be read is told and the list read again: one deleted on another
    // workstation (in the words of a row deleted elsewhere), a read the database refuses (its
    // words), and a copy the desktop cannot open.
    void anAttachmentThatCannotBeReadIsTold_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QStringList>("listed"); // after the press
        QTest::newRow("deleted elsewhere") << "DELETE FROM 合同信息附件 WHERE 名称 = '报价单.pdf'"
                                           << "附件资料【报价单.pdf】已在其他工作站被删除！" << QStringList{QStringLiteral("图纸.pdf")};
        QTest::newRow("the read fails") << "ALTER TABLE 合同信息附件 RENAME COLUMN 附件 TO 附件内容"
                                        << "附件资料【报价单.pdf】读取失败！" << QStringList{QStringLiteral("报价单.pdf"), QStringLiteral("图纸.pdf")};
        QTest::newRow("not opened") << "" << "没有能够打开所选附件文件，可能您的电脑上没有安装相应的软件"
                                    << QStringList{QStringLiteral("报价单.pdf"), QStringLiteral("图纸.pdf")};
    }
    void anAttachmentThatCannotBeReadIsTold()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, told);
        QFETCH(QStringList, listed);
        ContractFixture f;
        const int id = f.contract(QStringLiteral("C-1"));
        for (const QString &name : {QStringLiteral("报价单.pdf"), QStringLiteral("图纸.pdf")})
            TestDb::insert(QStringLiteral("合同信息附件"), {{QStringLiteral("合同ID"), id}, {QStringLiteral("名称"), name},
                                                        {QStringLiteral("附件"), QByteArray("0123456789")}});
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        if (!elsewhere.isEmpty()) {
            const QString failed = TestDb::runElsewhere(f.db.file(), elsewhere);
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
        }
        OpenRecorder opener;
        opener.answer = !elsewhere.isEmpty();
        f.prompts.clear();
        testing_support::clickCell(form->MSFlexGrid2, 1, 2);
        QCOMPARE(f.prompts.texts().size(), 1);
        QVERIFY2(f.prompts.texts().constFirst().startsWith(told), qPrintable(f.prompts.texts().constFirst()));
        QCOMPARE(opener.opened.size(), elsewhere.isEmpty() ? 1 : 0);
        QStringList shown;
        for (int r = 1; r < form->MSFlexGrid2->Rows(); ++r)
            shown << form->MSFlexGrid2->TextMatrix(r, 1);
        QCOMPARE(shown, listed);
    }

    void clauseTemplatesRoundTripInGbk()
    {
        ContractFixture f;
        f.contract(QStringLiteral("C-1"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        const QString dept = form->Text3->text();
        const QString typeText = form->Text1.text(3);
        QVERIFY(!typeText.isEmpty());
        form->Text1.clauses()->setPlainText(QStringLiteral("一、工期三十天\n二、质保一年"));
        QTest::mouseClick(form->Command17, Qt::LeftButton);
        const QString path = platform::ProgramFolder::file(dept + typeText + QStringLiteral("主要条款.TXT"));
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        QCOMPARE(file.readAll(), platform::toGbk(QStringLiteral("一、工期三十天\r\n二、质保一年\r\n")));

        form->Text1.clauses()->setPlainText(QStringLiteral("X"));
        QTest::mouseClick(form->Command29, Qt::LeftButton);
        QCOMPARE(form->Text1.clauses()->toPlainText(), QStringLiteral("X\n一、工期三十天\n二、质保一年"));
        form->Text1.clauses()->clear();
        QTest::mouseClick(form->Command29, Qt::LeftButton);
        QCOMPARE(form->Text1.clauses()->toPlainText(), QStringLiteral("一、工期三十天\n二、质保一年"));

        // Another department's form finds no template of this one.
        form->Text3->setText(QStringLiteral("D10 东湖管理处"));
        form->Text1.clauses()->setPlainText(QStringLiteral("Y"));
        QTest::mouseClick(form->Command29, Qt::LeftButton);
        QCOMPARE(form->Text1.clauses()->toPlainText(), QStringLiteral("Y"));
    }

    // 条款保存为模板 (after its question) and 使用模板 on a contract stored without a type: the record
    // form's save says so under 系统提示 and puts the focus into the type field; the effectiveness
    // form's says what 使用模板 says, with no icon under the program's title, the focus left on the
    // button. No file is written.
    void clauseTemplateWithoutAType_data()
    {
        QTest::addColumn<bool>("effectForm");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("focus");
        QTest::newRow("合同信息") << false << QStringLiteral("请选择合同类型！") << QStringLiteral("系统提示")
                              << int(platform::PromptIcon::Information) << QStringLiteral("Text1_3");
        QTest::newRow("合同信息生效处理") << true << QStringLiteral("请选择合同类型") << platform::Prompt::applicationTitle()
                                  << int(platform::PromptIcon::None) << QStringLiteral("Command17");
    }
    void clauseTemplateWithoutAType()
    {
        QFETCH(bool, effectForm);
        QFETCH(QString, told);
        QFETCH(QString, title);
        QFETCH(int, icon);
        QFETCH(QString, focus);
        EffectFormFixture f;
        f.contract(QStringLiteral("C-1"), {{QStringLiteral("合同类型"), QVariant()}});
        contract::ContractRecordForm *form =
            effectForm ? static_cast<contract::ContractRecordForm *>(f.openEffect(QStringLiteral("修改"), QStringLiteral("C-1")))
                       : f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        QCOMPARE(form->Text1.text(3), QString());
        QVERIFY(form->Command17->isVisible() && form->Command17->isEnabled());
        f.prompts.clear();
        testing_support::clickButton(form->Command17);
        QCOMPARE(f.prompts.texts(), QStringList{told}); // refused before the question
        const platform::PromptMessage &m = f.prompts.messages()[0];
        QCOMPARE(m.title, title);
        QCOMPARE(int(m.icon), icon);
        QCOMPARE(m.buttons, platform::PromptButtons::Ok);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QVERIFY(!QFile::exists(contract::clauseTemplatePath(form->Text3->text(), QString())));

        f.prompts.clear();
        testing_support::clickButton(form->Command29);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("请选择合同类型")});
        QCOMPARE(f.prompts.messages()[0].title, platform::Prompt::applicationTitle());
        QCOMPARE(f.prompts.messages()[0].icon, platform::PromptIcon::None);
    }

    // A department and a type whose names together pass what a file name takes: the template is
    // saved under a name cut to fit, and 使用模板 finds it there.
    void clauseTemplateOfLongNames()
    {
        ContractFixture f;
        f.contract(QStringLiteral("C-1"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        form->Text3->setText(QStringLiteral("D01 ") + QString(80, QChar(0x90E8)));
        form->Text1.clauses()->setPlainText(QStringLiteral("一、工期三十天"));
        f.prompts.clear();
        QTest::mouseClick(form->Command17, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().size(), 1); // the question alone
        const QString path = contract::clauseTemplatePath(form->Text3->text(), form->Text1.text(3));
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QVERIFY(QFile::encodeName(QFileInfo(path).fileName()).size() <= 255);
        QVERIFY(path.endsWith(QStringLiteral(".TXT")));
        form->Text1.clauses()->clear();
        QTest::mouseClick(form->Command29, Qt::LeftButton);
        QCOMPARE(form->Text1.clauses()->toPlainText(), QStringLiteral("一、工期三十天"));
    }

    // Clauses holding a character GBK lacks are told with the character, and the template file is
    // not written: an older template stays as it was, and 使用模板 gives it back unchanged.
    void clauseTemplateGbkLacks_data()
    {
        QTest::addColumn<QString>("clauses");
        QTest::addColumn<QString>("told");
        const QString tail = QStringLiteral("是GBK编码中没有的字符，条款模板文件存不下它，模板文件没有保存！");
        QTest::newRow("outside the BMP") << QStringLiteral("一、𠮷祥物业负责保洁\n二、质保一年")
                                         << QStringLiteral("【内容提要】中的字符“𠮷”（U+20BB7）") + tail;
        QTest::newRow("emoji") << QStringLiteral("一、按时付款👍") << QStringLiteral("【内容提要】中的字符“👍”（U+1F44D）") + tail;
    }
    void clauseTemplateGbkLacks()
    {
        QFETCH(QString, clauses);
        QFETCH(QString, told);
        ContractFixture f;
        f.contract(QStringLiteral("C-1"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        const QString path = contract::clauseTemplatePath(form->Text3->text(), form->Text1.text(3));
        QVERIFY(contract::saveClauseTemplate(form->Text3->text(), form->Text1.text(3), QStringLiteral("旧条款")));
        QPlainTextEdit *box = form->Text1.clauses();
        QTest::mouseClick(box->viewport(), Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        const QStringList lines = clauses.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(box, Qt::Key_Return);
            testing_support::pressKeyTyping(box, lines.at(i));
        }
        QCOMPARE(box->toPlainText(), clauses);
        f.prompts.clear();
        QTest::mouseClick(form->Command17, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{told}); // refused before the question
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("\xBE\xC9\xCC\xF5\xBF\xEE\r\n")); // 旧条款 in GBK
        box->clear();
        QTest::mouseClick(form->Command29, Qt::LeftButton);
        QCOMPARE(box->toPlainText(), QStringLiteral("旧条款"));
    }

    // 使用模板 adds the file's lines as they are read one by one, each ended by a line end (CR LF, or
    // a carriage return alone) or the file's end, joined by CR LF: a template saved from empty
    // clauses is one empty line, and adds one line end to clauses that hold text; an empty file
    // adds nothing. A line feed alone stays in its line, which the box shows as a line break and
    // stores as CR LF.
    void clauseTemplateLines_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("clauses");
        QTest::addColumn<QString>("after"); // the clauses as the form stores them
        QTest::newRow("saved from empty clauses") << QByteArray() << QStringLiteral("X") << QStringLiteral("X\r\n");
        QTest::newRow("one line end, empty clauses") << QByteArray("\r\n") << QString() << QString();
        QTest::newRow("two line ends") << QByteArray("\r\n\r\n") << QStringLiteral("X") << QStringLiteral("X\r\n\r\n");
        QTest::newRow("an empty line after a line") << QByteArray("a\r\n\r\n") << QStringLiteral("X") << QStringLiteral("X\r\na\r\n");
        QTest::newRow("a last line without its line end") << QByteArray("a\r\nb") << QStringLiteral("X") << QStringLiteral("X\r\na\r\nb");
        QTest::newRow("a carriage return alone ends a line") << QByteArray("a\rb\r\n") << QStringLiteral("X") << QStringLiteral("X\r\na\r\nb");
        QTest::newRow("a line feed alone") << QByteArray("a\nb\r\n") << QStringLiteral("X") << QStringLiteral("X\r\na\r\nb");
        QTest::newRow("an empty file") << QByteArray("") << QStringLiteral("X") << QStringLiteral("X");
    }
    void clauseTemplateLines()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, clauses);
        QFETCH(QString, after);
        ContractFixture f;
        f.contract(QStringLiteral("C-1"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        const QString path = platform::ProgramFolder::file(form->Text3->text() + form->Text1.text(3) + QStringLiteral("主要条款.TXT"));
        if (file.isNull()) { // 条款保存为模板 from empty clauses
            form->Text1.clauses()->clear();
            testing_support::clickButton(form->Command17);
            QFile in(path);
            QVERIFY(in.open(QIODevice::ReadOnly));
            QCOMPARE(in.readAll(), QByteArray("\r\n"));
        } else {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(out.write(file), file.size());
        }
        form->Text1.clauses()->setPlainText(clauses);
        testing_support::clickButton(form->Command29);
        QCOMPARE(form->Text1.text(7), after);
        QVERIFY(QFile::remove(path));
    }

    void templateNamesHoldNoForbiddenCharacters()
    {
        const QString path = contract::clauseTemplatePath(QStringLiteral("D01 工程/维修部"), QStringLiteral("FK01 a:b*?"));
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("D01 工程_维修部FK01 a_b__主要条款.TXT"));
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(platform::ProgramFolder::path()).absoluteFilePath());
        QVERIFY(contract::saveClauseTemplate(QStringLiteral("D01 工程/维修部"), QStringLiteral("FK01 a:b*?"), QString()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("\r\n"));
    }

    void linkedOaFile_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("message");
        const QString missing = QStringLiteral("未找到关联文件\r\n\r\n关联文件仅限于OA文件");
        QTest::newRow("empty") << QStringLiteral("  ") << QStringLiteral("关联文件编号不能为空");
        QTest::newRow("unknown") << QStringLiteral("C-1") << missing;
        QTest::newRow("leading blank stays") << QStringLiteral(" XZ-2025-001") << missing;
        QTest::newRow("line break removed") << QStringLiteral("XZ-2025-\r\n001") << QString();
    }
    void linkedOaFile()
    {
        QFETCH(QString, number);
        QFETCH(QString, message);
        ContractFixture f;
        f.contract(QStringLiteral("C-1"));
        TestDb::insert(QStringLiteral("XZ文件记录"), {{QStringLiteral("编号"), QStringLiteral("XZ-2025-001")}});
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        f.prompts.clear();
        form->Text1.setText(2, number);
        QTest::mouseClick(form->Command39, Qt::LeftButton);
        // A file found goes to the viewer, which is not available yet.
        QCOMPARE(f.prompts.texts().last(),
                 message.isEmpty() ? QStringLiteral("“行政文件浏览”窗口在本版本中尚未提供。") : message);
    }

    void deleteRemovesEverythingOfAnUnsubmittedContractOnly()
    {
        ContractFixture f;
        const int id = f.contract(QStringLiteral("C-1"));
        const int other = f.contract(QStringLiteral("C-2"));
        const int submitted = f.contract(QStringLiteral("C-3"));
        for (const auto &[cid, number] : {std::pair{id, QStringLiteral("C-1")}, std::pair{other, QStringLiteral("C-2")},
                                          std::pair{submitted, QStringLiteral("C-3")}})
            ContractFixture::hangEverything(cid, number);
        const QStringList tables = ContractFixture::hangingTables();

        // C-3 submitted on another workstation after the form showed it as a draft.
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-3"));
        QVERIFY(form->Command3->isEnabled());
        db::execute(QStringLiteral("UPDATE 合同信息 SET 提交日期 = '2025-01-02 10:00:00' WHERE 合同编号 = 'C-3'"));
        QTest::mouseClick(form->Command3, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("合同【C-3】已被提交，审批尚未通过（当前状态【未提交】），不能删除！"));
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 3);
        for (const QString &t : tables)
            QCOMPARE(TestDb::count(t), 3);
        QVERIFY(!form->Command3->isEnabled()); // shown as stored now
        form = f.open(QStringLiteral("修改"), QStringLiteral("C-3"));
        QVERIFY(!form->Command3->isEnabled());

        form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::No});
        QTest::mouseClick(form->Command3, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("确定要删除合同编号为 C-1 的合同信息吗？")});
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 3);

        QTest::mouseClick(form->Command3, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("删除操作完成！"));
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), 2);
        for (const QString &t : tables)
            QVERIFY2(TestDb::count(t) == 2, qPrintable(t));
        QCOMPARE(form->Text1.text(1), QStringLiteral("C-1")); // still shown
        QVERIFY(!form->Command2->isEnabled());

        QCOMPARE(ledger::deleteContract(QStringLiteral("C-1"), id, QStringLiteral("未提交"), ledger::readContractAsShown(id)).message(), QStringLiteral("合同编号为 C-1 的合同已不存在！"));
        // The number is free again and a new contract under it inherits nothing.
        const int reused = f.contract(QStringLiteral("C-1"));
        QVERIFY(contract::contractParties(reused).empty());
        QVERIFY(contract::contractAttachments(reused).empty());
        QVERIFY(contract::subjectLines(QStringLiteral("C-1")).empty());
    }
};

REGISTER_TEST(ContractActionsTest);
#include "tst_contractactions.moc"
