// The main clauses as the shared database keeps them: a save that did not change them writes
// them back byte for byte, whatever line breaks another program stored; what the user types or
// takes from a template is stored with CR LF line breaks, and the template file holds them so.
#include "contract/contract_actions.h"
#include "contractfixture.h"
#include "platform/codepage.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using platform::PromptAnswer;
using testing_support::TestDb;

namespace {

using Fields = QList<QPair<QString, QVariant>>;

// A draft the record form's 确定 saves as it stands, with its clauses as another program stored them.
Fields withClauses(const QString &clauses)
{
    return {{QStringLiteral("是否含税"), 1}, {QStringLiteral("约定税率"), 6}, {QStringLiteral("合同价"), 1000},
            {QStringLiteral("主要条款"), clauses}};
}

QString storedClauses() { return column(QStringLiteral("主要条款"), QStringLiteral("HT-1")).toString(); }

// 确定 with its question answered: the save is told.
void save(ContractFixture &f, Frm合同信息 *form)
{
    f.prompts.clear();
    f.prompts.script({PromptAnswer::Yes});
    testing_support::clickButton(form->Command2);
    QVERIFY2(f.prompts.contains(QStringLiteral("修改合同已保存！")), qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
}

} // namespace

class ClauseLineBreaksTest : public QObject {
    Q_OBJECT

private slots:
    void clausesAsStored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("lines");      // the box shows
        QTest::addColumn<QString>("changed"); // stored after Enter and 三、保修两年 typed at the end
        QTest::newRow("CR LF") << QStringLiteral("一、工期三十天\r\n二、质保一年") << 2
                               << QStringLiteral("一、工期三十天\r\n二、质保一年\r\n三、保修两年");
        QTest::newRow("line feeds alone") << QStringLiteral("一、工期三十天\n二、质保一年") << 2
                                          << QStringLiteral("一、工期三十天\r\n二、质保一年\r\n三、保修两年");
        QTest::newRow("mixed, ending in a line break") << QStringLiteral("一、工期三十天\n二、质保一年\r\n") << 3
                                                       << QStringLiteral("一、工期三十天\r\n二、质保一年\r\n\r\n三、保修两年");
    }
    void clausesAsStored()
    {
        QFETCH(QString, stored);
        QFETCH(int, lines);
        QFETCH(QString, changed);
        ContractFixture f;
        f.contract(QStringLiteral("HT-1"), withClauses(stored));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("HT-1"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        QCOMPARE(form->Text1.clauses()->document()->blockCount(), lines);

        // Shown and not touched, the clauses are no typed work: a return to the form asks nothing.
        f.otherChild();
        f.activate(form);
        f.prompts.clear();
        QVERIFY(testing_support::ctrlTab());
        QVERIFY(testing_support::ctrlTab());
        QCOMPARE(f.area->activeSubWindow()->widget(), form);
        QVERIFY2(f.prompts.texts().isEmpty(), qPrintable(f.prompts.texts().join(QLatin1Char('|'))));

        // Only the name changed: the clauses stay as stored, byte for byte.
        testing_support::retype(form->Text1.edit(0), QStringLiteral("泵房维修"));
        save(f, form);
        QCOMPARE(column(QStringLiteral("合同名称"), QStringLiteral("HT-1")).toString(), QStringLiteral("泵房维修"));
        QCOMPARE(storedClauses(), stored);

        // A line typed after them, Enter making its line break: stored with CR LF line breaks.
        testing_support::typeLineAtEnd(form->Text1.clauses(), QStringLiteral("三、保修两年"));
        save(f, form);
        QCOMPARE(storedClauses(), changed);
    }

    // 使用模板 appends the template's lines joined by CR LF, and 条款保存为模板 writes the clauses'
    // line breaks as CR LF, a line feed another program stored alone too.
    void templatesJoinTheirLinesByCrLf()
    {
        ContractFixture f;
        f.contract(QStringLiteral("HT-1"), withClauses(QStringLiteral("一、工期三十天。")));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("HT-1"));
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        const QString path = contract::clauseTemplatePath(form->Text3->text(), form->Text1.text(3));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("Line-A\r\nLine-B\r\n");
        }
        testing_support::clickButton(form->Command29);
        QCOMPARE(form->Text1.clauses()->document()->blockCount(), 3);
        save(f, form);
        QCOMPARE(storedClauses(), QStringLiteral("一、工期三十天。\r\nLine-A\r\nLine-B"));

        db::execute(QStringLiteral("UPDATE 合同信息 SET 主要条款 = ? WHERE 合同编号 = 'HT-1'"), {QStringLiteral("一、工期\n二、质保\r\n三、保修")});
        Frm合同信息 *again = f.open(QStringLiteral("修改"), QStringLiteral("HT-1"));
        QCOMPARE(again, form);
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        testing_support::clickButton(form->Command17);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), platform::toGbk(QStringLiteral("一、工期\r\n二、质保\r\n三、保修\r\n")));
    }
};

REGISTER_TEST(ClauseLineBreaksTest);
#include "tst_clauselinebreaks.moc"
