// The invoice item settings window: offices, editing with the editor keys and pickers, saving,
// applying to other offices, numbering, the account tree and the export.
#include "db/query.h"
#include "grid/flexgrid.h"
#include "invoicing/frm开票项目设置New.h"
#include "invoicing/taxitems.h"
#include "ledger/rowversions.h"
#include "platform/dialogrunner.h"
#include "platform/filedialogs.h"
#include "platform/prompt.h"
#include "shell/invoicingopener.h"
#include "common/errors.h"
#include "support/helddatabase.h"
#include "support/testdb.h"
#include "support/fulldisk.h"
#include "support/testmain.h"
#include "support/promptkeys.h"
#include "support/widgetinput.h"
#include "support/xlsxreader.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QtTest>

using namespace invoicing;
using platform::PromptAnswer;
using testing_support::TestDb;
using testing_support::clickCell;
using testing_support::tickItem;
using W = frm开票项目设置New;

namespace {
// The window of office 01, shown and active as the user has it, its grid loaded.
bool showActive(W &w)
{
    w.setOfficeTag(QStringLiteral("01"));
    w.show();
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w))
        return false;
    w.activate();
    return true;
}

// Office 01's setting of item 001: number 0101, name 停车, 6 %.
void storeParking()
{
    TestDb::insert(QStringLiteral("税控盘收费项目设置"), {{QStringLiteral("管理处"), QStringLiteral("01")}, {QStringLiteral("DH"), QStringLiteral("001")},
                                                          {QStringLiteral("SKDH"), QStringLiteral("0101")}, {QStringLiteral("SKXM"), QStringLiteral("停车")},
                                                          {QStringLiteral("税率"), 6}});
}

void fill()
{
    for (const auto &[code, name] : QList<QPair<QString, QString>>{{QStringLiteral("01"), QStringLiteral("东区")},
                                                                   {QStringLiteral("02"), QStringLiteral("西区")},
                                                                   {QStringLiteral("03"), QStringLiteral("东苑")}})
        TestDb::insert(QStringLiteral("设置管理处"), {{QStringLiteral("GYD_DH"), code}, {QStringLiteral("GYD_Name"), name}});
    const auto account = [](const QString &code, const QString &name, const QVariant &parent) {
        TestDb::insert(QStringLiteral("财务科目"), {{QStringLiteral("科目代号"), code}, {QStringLiteral("科目名称"), name},
                                                    {QStringLiteral("上级科目代号"), parent}});
    };
    account(QStringLiteral("1001"), QStringLiteral("现金"), {});
    account(QStringLiteral("100101"), QStringLiteral("人民币"), QStringLiteral("1001"));
    account(QStringLiteral("100102"), QStringLiteral("外币\r\n现金"), QStringLiteral("1001"));
    account(QStringLiteral("6002"), QStringLiteral("孤儿"), QStringLiteral("9999"));
    account(QStringLiteral("7001"), QStringLiteral("环甲"), QStringLiteral("7002"));
    account(QStringLiteral("7002"), QStringLiteral("环乙"), QStringLiteral("7001"));
    const auto item = [](const QString &dh, const QString &xm, const QVariant &acc, const QVariant &ended = {}) {
        TestDb::insert(QStringLiteral("SETUPSFXM"), {{QStringLiteral("DH"), dh}, {QStringLiteral("XM"), xm},
                                                     {QStringLiteral("对应科目"), acc}, {QStringLiteral("终止日期"), ended}});
    };
    item(QStringLiteral("001"), QStringLiteral("停车 服务费"), QStringLiteral("1001"));
    item(QStringLiteral("002"), QStringLiteral("物业费"), QStringLiteral("8888"));
    item(QStringLiteral("003"), QStringLiteral("旧项目"), {}, QStringLiteral("2020-01-01"));
    item(QStringLiteral("1000"), QStringLiteral("水费"), {});
}

void type(QLineEdit *e, const QString &text)
{
    for (QChar c : text)
        QTest::keyClick(e, c.toLatin1());
}

void enter(QLineEdit *e)
{
    QTest::keyClick(e, Qt::Key_Return);
}

QVariant stored(const QString &office, const QString &dh, const QString &column)
{
    return TestDb::value(QStringLiteral("SELECT %1 FROM 税控盘收费项目设置 WHERE 管理处 = ? AND DH = ?").arg(column), {office, dh});
}

// Fills row 1 (item 001) of the chosen office: number, name from the item, rate, special.
void editFirstRow(W &w)
{
    w.cellClick(1, W::ColSkdh);
    type(w.editor(), QStringLiteral("a0101"));
    enter(w.editor());
    QCOMPARE(w.grid()->TextMatrix(1, W::ColSkdh), QStringLiteral("0101"));
    QCOMPARE(w.editor()->text(), QStringLiteral("停车"));
    enter(w.editor());
    type(w.editor(), QStringLiteral("13.5."));
    QCOMPARE(w.editor()->text(), QStringLiteral("13.5"));
    enter(w.editor());
    QCOMPARE(w.grid()->Col(), int(W::ColSpecial));
    QVERIFY(!w.pickerButtonWidget()->isHidden());
    w.pickerButton();
    QVERIFY(!w.attributePanel()->isHidden());
    QCOMPARE(w.attributeList()->count(), 14);
    w.attributeChoice()->setText(QStringLiteral("免税"));
    w.confirmAttribute();
    QCOMPARE(w.grid()->TextMatrix(1, W::ColSpecial), QStringLiteral("免税"));
    QVERIFY(w.editor()->isHidden());
    QVERIFY(!w.applyLink()->isEnabled());
}
// A stored setting of an office; its other columns Null.
void storeSetting(const QString &office, const QString &dh, const QString &skdh, const QVariant &account = {})
{
    TestDb::insert(QStringLiteral("税控盘收费项目设置"),
                   {{QStringLiteral("管理处"), office}, {QStringLiteral("DH"), dh}, {QStringLiteral("应税科目"), account},
                    {QStringLiteral("SKDH"), skdh}, {QStringLiteral("SKXM"), QStringLiteral("项目") + dh}, {QStringLiteral("税率"), 13}});
}

// Two accounts whose code and name together pass what 应税科目 (30) holds.
const QString kLongAccount1 = QStringLiteral("660201 管理费用-职工薪酬-工资奖金津贴和补贴-行政管理部门人员");
const QString kLongAccount2 = QStringLiteral("660202 管理费用-职工薪酬-社会保险费-基本养老保险及失业保险费");

// An office's stored settings, one line per row by item: "DH 应税科目 SKDH SKXM 税率 特殊 约束 零税率" (Null: "-").
QStringList storedSettings(const QString &office)
{
    db::Query q = db::exec(QStringLiteral("SELECT DH, 应税科目, SKDH, SKXM, 税率, 增值税特殊管理, 特定约束类型代码, 零税率标识 "
                                          "FROM 税控盘收费项目设置 WHERE 管理处 = ? ORDER BY DH"),
                           {office});
    QStringList rows;
    while (q.next()) {
        QStringList row;
        for (int c = 0; c < 8; ++c)
            row << (q.value(c).isNull() ? QStringLiteral("-") : c == 4 ? QString::number(q.value(c).toDouble()) : q.value(c).toString());
        rows << row.join(QLatin1Char(' '));
    }
    return rows;
}
} // namespace

class TestItemSettings : public QObject {
    Q_OBJECT
private slots:
    void openLocateAndChoose()
    {
        TestDb db;
        fill();
        platform::PromptRecorder prompts;
        W w;
        w.setOfficeTag(QStringLiteral("01"));
        w.activate();
        QCOMPARE(w.officeList()->currentText(), QStringLiteral("01 东区"));
        QCOMPARE(w.grid()->Rows(), 4); // three active items
        QCOMPARE(w.grid()->TextMatrix(3, W::ColItem), QStringLiteral("1000 水费"));
        QCOMPARE(w.grid()->TextMatrix(1, W::ColAccount), QStringLiteral("1001 现金"));
        QCOMPARE(w.grid()->TextMatrix(2, W::ColAccount), QStringLiteral("8888 "));
        QVERIFY(w.saveButton()->isEnabled());
        QCOMPARE(w.locateButton()->text(), QStringLiteral("定位"));
        QCOMPARE(w.applyList()->count(), 2);
        {
            db::StatementCounter counter;
            w.chooseOffice(2);
            QCOMPARE(counter.count(), 1);
        }

        // Keyword 东: 01, then 03, then the end, then 01 again.
        w.locateBox()->setText(QStringLiteral("东"));
        const QStringList expected{QStringLiteral("01 东区"), QStringLiteral("03 东苑")};
        for (const QString &e : expected) {
            w.locate();
            QCOMPARE(w.officeList()->currentText(), e);
            QCOMPARE(w.locateButton()->text(), QStringLiteral("下一个"));
        }
        w.locate();
        QCOMPARE(prompts.texts().last(), QStringLiteral("定位结束！"));
        QCOMPARE(w.locateButton()->text(), QStringLiteral("定位"));
        w.locate();
        QCOMPARE(w.officeList()->currentText(), QStringLiteral("01 东区"));
        w.resetLocate();
        QVERIFY(w.locateBox()->text().isEmpty());

        W unknown;
        unknown.setOfficeTag(QStringLiteral("99"));
        unknown.activate();
        QCOMPARE(prompts.texts().last(), QStringLiteral("定位结束！"));
        QVERIFY(!unknown.saveButton()->isEnabled());
        unknown.cellClick(1, W::ColSkdh);
        QCOMPARE(prompts.texts().last(), QStringLiteral("请选择管理处！"));
        QVERIFY(unknown.editor()->isHidden());
    }

    // The in-cell editor takes what each column of 税控盘收费项目设置 holds, pasted or typed: SKDH 20
    // digits, SKXM 100 characters (whole ones: a character outside the Basic Multilingual Plane
    // that no longer fits is left out, never halved).
    // An item whose 终止日期 the settings program left '' is active, listed as the others.
    void anItemWhoseEndWasLeftEmptyIsActive()
    {
        TestDb db;
        fill();
        db::execute(QStringLiteral("UPDATE SETUPSFXM SET 终止日期 = '' WHERE DH = '003'"));
        platform::PromptRecorder prompts;
        W w;
        w.setOfficeTag(QStringLiteral("01"));
        w.activate();
        QCOMPARE(w.grid()->Rows(), 5);
        QCOMPARE(w.grid()->TextMatrix(3, W::ColItem), QStringLiteral("003 旧项目"));
    }

    void cellEditorTakesItsColumns()
    {
        TestDb db;
        fill();
        platform::PromptRecorder prompts;
        W w;
        QVERIFY(showActive(w));
        w.cellClick(1, W::ColSkdh);
        type(w.editor(), QString(25, QLatin1Char('1')));
        QCOMPARE(w.editor()->text(), QString(20, QLatin1Char('1')));
        enter(w.editor());
        QCOMPARE(w.grid()->Col(), int(W::ColSkxm));
        QApplication::clipboard()->setText(QString(99, QChar(0x7532)) + QStringLiteral("𠮷"));
        QTest::keyClick(w.editor(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w.editor(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w.editor()->text(), QString(99, QChar(0x7532)));
    }

    // 保存 stored, and the database failing as the settings are read again: told as stored, in the
    // words of a write the window could not read again, never in words saying nothing was written;
    // nothing is saved again against the settings not read.
    void savedThenNotReadAgain()
    {
        TestDb db;
        fill();
        platform::PromptRecorder prompts;
        W w;
        w.setOfficeTag(QStringLiteral("01"));
        w.activate();
        w.show();
        editFirstRow(w);
        {
            testing_support::FailingAfterWrite failing;
            prompts.clear();
            prompts.script({PromptAnswer::Yes});
            QTest::mouseClick(w.saveButton(), Qt::LeftButton);
            QVERIFY(failing.failing());
            const QStringList texts = prompts.texts();
            QVERIFY2(texts.size() == 2
                         && texts.last().startsWith(common::storedNotShownText(QStringLiteral("管理处【东区】的税控项目设置保存成功！"))),
                     qPrintable(texts.join(QLatin1Char('|'))));
            QVERIFY(!w.saveButton()->isEnabled());
        }
        QVERIFY(!stored(QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("SKXM")).toString().isEmpty());
    }

    // Another workstation changes the row typed here while 保存's question is up, and the office's
    // settings cannot be read again once the refused save has rolled back: the failed reading is
    // told, then the refusal, which says nothing of settings read again; nothing is written.
    void refusedWhileAskedThenNotReadAgain()
    {
        TestDb db;
        fill();
        platform::PromptRecorder prompts;
        W w;
        w.setOfficeTag(QStringLiteral("01"));
        w.activate();
        w.show();
        editFirstRow(w);
        prompts.clear();
        prompts.script({PromptAnswer::Yes});
        prompts.onAsk = [&] {
            if (prompts.texts().size() == 1)
                storeParking();
        };
        {
            testing_support::FailingAfterWrite failing(testing_support::WriteEnd::RolledBack);
            QTest::mouseClick(w.saveButton(), Qt::LeftButton);
            QVERIFY2(failing.failing(), qPrintable(prompts.texts().join(QLatin1Char('|'))));
        }
        prompts.onAsk = nullptr;
        const QStringList texts = prompts.texts();
        QVERIFY2(texts.size() == 3, qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY2(texts.last().contains(QStringLiteral("没有保存！")), qPrintable(texts.last()));
        QVERIFY2(!texts.last().contains(QStringLiteral("重新读取")) && !texts.last().contains(QStringLiteral("重新载入")),
                 qPrintable(texts.last()));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 管理处, DH, SKDH, SKXM, 税率 FROM 税控盘收费项目设置")),
                 QStringLiteral("01/001/0101/停车/6")); // the other workstation's row alone
    }

    void editSaveAndSwitch()
    {
        TestDb db;
        fill();
        platform::PromptRecorder prompts;
        W w;
        w.setOfficeTag(QStringLiteral("01"));
        w.activate();
        editFirstRow(w);
        // A name with a quote is a character like any other.
        w.grid()->setTextMatrix(1, W::ColSkxm, QStringLiteral("停车'费"));
        prompts.script({PromptAnswer::Yes});
        w.save();
        QCOMPARE(prompts.texts().last(), QStringLiteral("管理处【东区】的税控项目设置保存成功！"));
        QCOMPARE(stored(QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("SKXM")).toString(), QStringLiteral("停车'费"));
        QCOMPARE(stored(QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("应税科目")).toString(), QStringLiteral("1001"));
        QCOMPARE(stored(QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("税率")).toDouble(), 13.5);
        QVERIFY(stored(QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("特定约束类型代码")).isNull());
        QVERIFY(!w.grid()->TextMatrix(1, W::ColId).isEmpty());
        QVERIFY(w.applyLink()->isEnabled());

        // Another office shows the item's own account and no number.
        w.grid()->setTextMatrix(2, W::ColAccount, QStringLiteral("100101 人民币"));
        w.chooseOffice(1);
        QCOMPARE(w.grid()->TextMatrix(1, W::ColAccount), QStringLiteral("1001 现金"));
        QCOMPARE(w.grid()->TextMatrix(2, W::ColAccount), QStringLiteral("8888 "));
        QVERIFY(w.grid()->TextMatrix(1, W::ColSkdh).isEmpty());

        // An incomplete row stops the save with nothing written.
        w.grid()->setTextMatrix(3, W::ColSkdh, QStringLiteral("7"));
        w.grid()->setTextMatrix(1, W::ColSkdh, QStringLiteral("1"));
        w.grid()->setTextMatrix(1, W::ColSkxm, QStringLiteral("x"));
        w.grid()->setTextMatrix(1, W::ColRate, QStringLiteral("6"));
        prompts.script({PromptAnswer::Yes});
        w.save();
        QCOMPARE(prompts.texts().last(), QStringLiteral("第3行，数据不完整，请核对！"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 税控盘收费项目设置 WHERE 管理处 = '02'")).toInt(), 0);

        // A stored row deleted meanwhile: nothing written, told, reloaded.
        w.chooseOffice(0);
        w.grid()->setTextMatrix(1, W::ColSkxm, QStringLiteral("新名"));
        TestDb::value(QStringLiteral("DELETE FROM 税控盘收费项目设置"));
        prompts.script({PromptAnswer::Yes});
        w.save();
        QVERIFY(prompts.texts().last().contains(QStringLiteral("已在其他工作站被删除")));
        QVERIFY(w.grid()->TextMatrix(1, W::ColId).isEmpty());
    }

    // Two windows on one office: the second save writes only the rows typed in its window, each
    // compared with what the window showed; a row typed there that the first window (or another
    // workstation) changed, removed or added meanwhile is refused, naming its item, with nothing
    // written; the window shows the rows stored with the cells typed there put back, and a second
    // press stores them, leaving every row not typed in as the other stored it. While the cells put
    // back are not stored, the link 应用到其他项目 stays off (its panel would copy them to other
    // offices as if they were): on once they are.
    void twoWindowsOnOneOffice_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("row1");   // row 1 as shown after the refusal: number/name/rate
        QTest::addColumn<QString>("again");  // the second press's word
        QTest::addColumn<QString>("stored"); // after it ("" as before it)
        QTest::newRow("changed in the other window")
            << QStringLiteral("window") << QStringLiteral("收费项目【001】的税控项目设置已在其他工作站被修改，本次修改没有保存！\n已重新读取该行，您输入的内容已保留，请核对后再保存。")
            << QStringLiteral("0202/P/9") << QStringLiteral("管理处【东区】的税控项目设置保存成功！")
            << QStringLiteral("001/0202/P/9 1000/0909/W/1");
        QTest::newRow("removed on another workstation")
            << QStringLiteral("removed") << QStringLiteral("收费项目【001】的税控项目设置已在其他工作站被删除，本次修改没有保存！")
            << QStringLiteral("/P/") << QStringLiteral("第1行，数据不完整，请核对！") << QString();
        QTest::newRow("added on another workstation")
            << QStringLiteral("added") << QStringLiteral("收费项目【1000】的税控项目设置已在其他工作站被修改，本次修改没有保存！\n已重新读取该行，您输入的内容已保留，请核对后再保存。")
            << QStringLiteral("0101/P/6") << QStringLiteral("管理处【东区】的税控项目设置保存成功！")
            << QStringLiteral("001/0101/P/6 1000/0909/W/1");
    }
    void twoWindowsOnOneOffice()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, told);
        QFETCH(QString, row1);
        QFETCH(QString, again);
        QFETCH(QString, stored);
        TestDb db;
        fill();
        storeParking();
        platform::PromptRecorder prompts;
        W first, second;
        for (W *w : {&first, &second}) {
            w->setOfficeTag(QStringLiteral("01"));
            w->show();
            w->activate();
        }
        const auto pressSave = [&](W &w) {
            prompts.clear();
            prompts.script({PromptAnswer::Yes});
            QTest::mouseClick(w.saveButton(), Qt::LeftButton);
        };
        const auto typeInto = [](W &w, int row, int col, const QString &text) {
            w.cellClick(row, col);
            w.editor()->selectAll();
            QTest::keyClick(w.editor(), Qt::Key_Backspace);
            type(w.editor(), text);
            enter(w.editor());
        };
        if (elsewhere == QStringLiteral("window")) {
            // The first window stores number 0202 at 9 %.
            typeInto(first, 1, W::ColSkdh, QStringLiteral("0202"));
            typeInto(first, 1, W::ColRate, QStringLiteral("9"));
            pressSave(first);
            QCOMPARE(prompts.texts().last(), QStringLiteral("管理处【东区】的税控项目设置保存成功！"));
        } else if (elsewhere == QStringLiteral("removed")) {
            db::execute(QStringLiteral("DELETE FROM 税控盘收费项目设置"));
        } else {
            TestDb::insert(QStringLiteral("税控盘收费项目设置"), {{QStringLiteral("管理处"), QStringLiteral("01")}, {QStringLiteral("DH"), QStringLiteral("1000")},
                                                                  {QStringLiteral("SKDH"), QStringLiteral("0303")}, {QStringLiteral("SKXM"), QStringLiteral("水")},
                                                                  {QStringLiteral("税率"), 3}});
        }
        const QString before = TestDb::rows(QStringLiteral("SELECT DH, SKDH, SKXM, 税率 FROM 税控盘收费项目设置 ORDER BY DH"));
        // The second window, still showing 0101 at 6 % (and no setting of 1000), changes the name
        // of row 1 and sets row 3.
        typeInto(second, 1, W::ColSkxm, QStringLiteral("P"));
        second.grid()->setTextMatrix(3, W::ColSkdh, QStringLiteral("0909"));
        second.grid()->setTextMatrix(3, W::ColSkxm, QStringLiteral("W"));
        second.grid()->setTextMatrix(3, W::ColRate, QStringLiteral("1"));
        // The refusal, which says the rows were read again, stands over them as shown after it.
        QString row1AtTheRefusal;
        bool linkAtTheRefusal = true;
        prompts.onAsk = [&] {
            row1AtTheRefusal = QStringList{second.grid()->TextMatrix(1, W::ColSkdh), second.grid()->TextMatrix(1, W::ColSkxm),
                                           second.grid()->TextMatrix(1, W::ColRate)}
                                   .join(QLatin1Char('/'));
            linkAtTheRefusal = second.applyLink()->isEnabled();
        };
        pressSave(second);
        prompts.onAsk = nullptr;
        // Told before the question: the stored rows give it.
        QCOMPARE(prompts.texts(), QStringList{told});
        QCOMPARE(row1AtTheRefusal, row1);
        QVERIFY(!linkAtTheRefusal);
        QVERIFY(!second.applyLink()->isEnabled());
        testing_support::clickButton(second.applyLink());
        QVERIFY(second.applyPanel()->isHidden());
        const QString storedRows = QStringLiteral("SELECT DH, SKDH, SKXM, 税率 FROM 税控盘收费项目设置 ORDER BY DH");
        QCOMPARE(TestDb::rows(storedRows), before);
        // The window shows what is stored now with the cells typed here put back.
        const auto shownRow = [&](int r) {
            return QStringList{second.grid()->TextMatrix(r, W::ColSkdh), second.grid()->TextMatrix(r, W::ColSkxm),
                               second.grid()->TextMatrix(r, W::ColRate)}
                .join(QLatin1Char('/'));
        };
        QCOMPARE(shownRow(1), row1);
        QCOMPARE(shownRow(3), QStringLiteral("0909/W/1"));
        pressSave(second);
        // A refusal of the rows as typed (an incomplete one) is told alone, before the question.
        if (stored.isEmpty())
            QCOMPARE(prompts.texts(), QStringList{again});
        else
            QCOMPARE(prompts.texts().last(), again);
        QCOMPARE(TestDb::rows(storedRows), stored.isEmpty() ? before : stored);
        QCOMPARE(second.applyLink()->isEnabled(), !stored.isEmpty());
    }

    // A row another workstation changed while this window showed it, and nobody typed in here (its
    // account shown as stored), is not written: the save of the other rows goes through and the
    // other change stands.
    void untypedRowIsNotWritten()
    {
        TestDb db;
        fill();
        storeParking();
        db::execute(QStringLiteral("UPDATE 税控盘收费项目设置 SET 应税科目 = '1001' WHERE DH = '001'"));
        platform::PromptRecorder prompts;
        W w;
        w.setOfficeTag(QStringLiteral("01"));
        w.show();
        w.activate();
        db::execute(QStringLiteral("UPDATE 税控盘收费项目设置 SET 税率 = 9 WHERE DH = '001'"));
        w.cellClick(3, W::ColSkdh);
        type(w.editor(), QStringLiteral("0909"));
        enter(w.editor());
        w.grid()->setTextMatrix(3, W::ColSkxm, QStringLiteral("W"));
        w.grid()->setTextMatrix(3, W::ColRate, QStringLiteral("1"));
        prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w.saveButton(), Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("管理处【东区】的税控项目设置保存成功！"));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT DH, SKDH, SKXM, 税率 FROM 税控盘收费项目设置 ORDER BY DH")),
                 QStringLiteral("001/0101/停车/9 1000/0909/W/1"));
    }

    // A stored setting whose account is Null, or one the chart lacks, shows the item's own account
    // (none when the item has none): 保存 stores the account the row shows, nobody having typed in
    // it, and the row shows it as stored after. An account the row shows as stored (one the chart
    // knows, or the item's own read without the blanks around it) is left as it is. The item's own
    // account is found in the chart by its code read as every reader reads it, blanks around it
    // dropped and nothing else.
    void theShownAccountIsStored_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QVariant>("own");     // the item's own 对应科目 as another program stored it (none: fill's)
        QTest::addColumn<QVariant>("account"); // 应税科目 stored
        QTest::addColumn<QString>("shown");    // column 3 once the office is read, and after 保存
        QTest::addColumn<QVariant>("stored");  // 应税科目 after 保存
        const QVariant null{QMetaType(QMetaType::QString)};
        const QVariant fills;
        QTest::newRow("Null") << "001" << fills << null << "1001 现金" << QVariant("1001");
        QTest::newRow("one the chart lacks") << "001" << fills << QVariant("22210101") << "1001 现金" << QVariant("1001");
        QTest::newRow("the item's own unknown too") << "002" << fills << QVariant("22210101") << "8888 " << QVariant("8888");
        QTest::newRow("the item has none") << "1000" << fills << QVariant("22210101") << "" << null;
        QTest::newRow("the item's own, unknown") << "002" << fills << QVariant("8888") << "8888 " << QVariant("8888");
        QTest::newRow("the item's own, blanks around") << "001" << fills << QVariant(" 1001 ") << "1001 现金" << QVariant(" 1001 ");
        QTest::newRow("Null, the item has none") << "1000" << fills << null << "" << null;
        QTest::newRow("one the chart knows") << "001" << fills << QVariant("100101") << "100101 人民币" << QVariant("100101");
        // The chart's code as every reader reads it, as the account tree does.
        QTest::newRow("one the chart knows, blanks around") << "001" << fills << QVariant(" 100101 ") << "100101 人民币" << QVariant(" 100101 ");
        QTest::newRow("one the chart knows, a tab after: another") << "001" << fills << QVariant("100101\t") << "1001 现金" << QVariant("1001");
        QTest::newRow("one the chart knows, a full-width space after: another")
            << "001" << fills << QVariant("100101\u3000") << "1001 现金" << QVariant("1001");
        // The item's own account, stored by the settings program, read as every reader reads it.
        QTest::newRow("the item's own with a blank after") << "001" << QVariant("1001 ") << null << "1001 现金" << QVariant("1001");
        QTest::newRow("the item's own with a blank before") << "001" << QVariant(" 1001") << null << "1001 现金" << QVariant("1001");
        QTest::newRow("the item's own unknown, blanks around") << "002" << QVariant(" 8888 ") << null << "8888 " << QVariant("8888");
        QTest::newRow("the item's own of blanks only: none") << "1000" << QVariant("  ") << null << "" << null;
        QTest::newRow("the item's own with a tab after: another") << "001" << QVariant("1001\t") << null << "1001\t " << QVariant("1001\t");
        // The chart's code stored with a blank before it: shown as the chart holds it, stored by its code.
        QTest::newRow("the chart's code with a blank before") << "001" << QVariant("6001") << null << " 6001 收入" << QVariant("6001");
    }
    void theShownAccountIsStored()
    {
        QFETCH(QString, item);
        QFETCH(QVariant, own);
        QFETCH(QVariant, account);
        QFETCH(QString, shown);
        QFETCH(QVariant, stored);
        TestDb db;
        fill();
        TestDb::insert(QStringLiteral("财务科目"), {{QStringLiteral("科目代号"), QStringLiteral(" 6001")}, {QStringLiteral("科目名称"), QStringLiteral("收入")}});
        if (own.isValid())
            db::execute(QStringLiteral("UPDATE SETUPSFXM SET 对应科目 = ? WHERE DH = ?"), {own, item});
        storeSetting(QStringLiteral("01"), item, QStringLiteral("0") + item, account);
        platform::PromptRecorder prompts;
        W w;
        QVERIFY(showActive(w));
        const int r = item == QStringLiteral("001") ? 1 : item == QStringLiteral("002") ? 2 : 3;
        QCOMPARE(w.grid()->TextMatrix(r, W::ColItem).section(QLatin1Char(' '), 0, 0), item);
        QCOMPARE(w.grid()->TextMatrix(r, W::ColAccount), shown);
        prompts.script({PromptAnswer::Yes});
        QVERIFY(testing_support::clickThroughWindow(w.saveButton()));
        QCOMPARE(prompts.texts(), (QStringList{QStringLiteral("您确定要保存当前设置吗？"),
                                               QStringLiteral("管理处【东区】的税控项目设置保存成功！")}));
        const QVariant now = TestDb::value(QStringLiteral("SELECT 应税科目 FROM 税控盘收费项目设置 WHERE DH = ?"), {item});
        QCOMPARE(now.isNull(), stored.isNull());
        QCOMPARE(now.toString(), stored.toString());
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT SKDH, SKXM, 税率 FROM 税控盘收费项目设置")),
                 QStringLiteral("0%1/项目%1/13").arg(item));
        QCOMPARE(w.grid()->TextMatrix(r, W::ColAccount), shown);
    }

    // The items' own accounts are found through the chart's index, read as every reader reads them.
    void itemsOwnAccountsFoundThroughTheChartsIndex()
    {
        TestDb db;
        fill();
        db::StatementCounter counter;
        QCOMPARE(loadChargeItems().size(), 3);
        QCOMPARE(counter.count(), 1);
        db::Query plan = db::exec(QStringLiteral("EXPLAIN QUERY PLAN ") + counter.statements().constFirst(), counter.values().constFirst());
        QStringList steps;
        while (plan.next())
            steps << plan.value(3).toString();
        QVERIFY2(!steps.filter(QStringLiteral(" k ")).isEmpty() && steps.filter(QRegularExpression(QStringLiteral("^SCAN k\\b"))).isEmpty(),
                 qPrintable(steps.join(QLatin1Char('|'))));
    }

    // Such a row is written against the row the window read: changed on another workstation since,
    // the save is refused naming the item and writes nothing; the row read again, the next 保存
    // stores the account shown over the other's change, which stays.
    void aShownAccountIsStoredOnlyOverTheRowRead()
    {
        TestDb db;
        fill();
        storeSetting(QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("0101"), QStringLiteral("22210101"));
        platform::PromptRecorder prompts;
        W w;
        QVERIFY(showActive(w));
        QCOMPARE(w.grid()->TextMatrix(1, W::ColAccount), QStringLiteral("1001 现金"));
        db::execute(QStringLiteral("UPDATE 税控盘收费项目设置 SET 税率 = 9 WHERE DH = '001'"));
        const QString storedRow = QStringLiteral("SELECT 应税科目, SKDH, 税率 FROM 税控盘收费项目设置");
        prompts.script({PromptAnswer::Yes});
        QVERIFY(testing_support::clickThroughWindow(w.saveButton()));
        QCOMPARE(prompts.texts().size(), 1); // told before the question
        QVERIFY2(prompts.texts().first().startsWith(QStringLiteral("收费项目【001】的税控项目设置已在其他工作站被修改，本次修改没有保存！")),
                 qPrintable(prompts.texts().first()));
        QCOMPARE(TestDb::rows(storedRow), QStringLiteral("22210101/0101/9"));
        QCOMPARE(w.grid()->TextMatrix(1, W::ColRate), QStringLiteral("9"));
        QCOMPARE(w.grid()->TextMatrix(1, W::ColAccount), QStringLiteral("1001 现金"));
        prompts.clear();
        prompts.script({PromptAnswer::Yes});
        QVERIFY(testing_support::clickThroughWindow(w.saveButton()));
        QCOMPARE(prompts.texts().last(), QStringLiteral("管理处【东区】的税控项目设置保存成功！"));
        QCOMPARE(TestDb::rows(storedRow), QStringLiteral("1001/0101/9"));
    }

    // A rate that is not a number is refused with its row, nothing stored, never read as 0; a
    // paste into the rate editor passes the keys' check.
    void rateThatIsNoNumber_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::newRow("percent") << QStringLiteral("13%");
        QTest::newRow("letters") << QStringLiteral("abc");
        QTest::newRow("two points") << QStringLiteral("1.2.3");
        QTest::newRow("full-width") << QStringLiteral("１３");
        QTest::newRow("negative") << QStringLiteral("-3");
    }
    void rateThatIsNoNumber()
    {
        QFETCH(QString, rate);
        TestDb db;
        fill();
        platform::PromptRecorder prompts;
        W w;
        w.setOfficeTag(QStringLiteral("01"));
        w.activate();
        w.grid()->setTextMatrix(1, W::ColSkdh, QStringLiteral("0101"));
        w.grid()->setTextMatrix(1, W::ColSkxm, QStringLiteral("停车"));
        w.grid()->setTextMatrix(1, W::ColRate, QStringLiteral("6"));
        w.grid()->setTextMatrix(3, W::ColSkdh, QStringLiteral("0103"));
        w.grid()->setTextMatrix(3, W::ColSkxm, QStringLiteral("水费"));
        w.grid()->setTextMatrix(3, W::ColRate, rate);
        prompts.script({PromptAnswer::Yes});
        w.save();
        QCOMPARE(prompts.texts().last(), QStringLiteral("第3行，税率必须输入数字，请核对！"));
        QCOMPARE(TestDb::count(QStringLiteral("税控盘收费项目设置")), 0);
        // The data work refuses it too, whoever calls it.
        QList<SettingRow> rows{{QStringLiteral("001"), {}, QStringLiteral("1"), QStringLiteral("x"), rate}};
        const ledger::Done saved = saveOfficeSettings(QStringLiteral("01"), rows, {});
        QVERIFY(!saved);
        QCOMPARE(saved.message(), QStringLiteral("第1行，税率必须输入数字，请核对！"));
        QCOMPARE(TestDb::count(QStringLiteral("税控盘收费项目设置")), 0);

        // Pasted into the rate editor, the text is taken back.
        w.cellClick(1, W::ColRate);
        QCOMPARE(w.editor()->text(), QStringLiteral("6"));
        w.editor()->end(false);
        QGuiApplication::clipboard()->setText(rate);
        w.editor()->paste();
        QCOMPARE(w.editor()->text(), QStringLiteral("6"));
        QGuiApplication::clipboard()->setText(QStringLiteral(".5"));
        w.editor()->paste();
        QCOMPARE(w.editor()->text(), QStringLiteral("6.5"));
    }

    void pickers()
    {
        TestDb db;
        fill();
        platform::PromptRecorder prompts;
        W w;
        w.setOfficeTag(QStringLiteral("01"));
        w.activate();
        // The constraint code needs the special treatment first.
        w.cellClick(1, W::ColConstraint);
        w.pickerButton();
        QCOMPARE(w.attributeList()->count(), 9);
        w.attributeChoice()->setText(QStringLiteral("06 不动产经营租赁服务"));
        w.confirmAttribute();
        QCOMPARE(prompts.texts().last(), QStringLiteral("请先输入“增值税特殊管理”！"));
        QCOMPARE(w.grid()->Col(), int(W::ColSpecial));
        QVERIFY(w.grid()->TextMatrix(1, W::ColConstraint).isEmpty());
        w.grid()->setTextMatrix(1, W::ColSpecial, QStringLiteral("免税"));
        w.cellClick(1, W::ColConstraint);
        w.pickerButton();
        w.attributeChoice()->setText(QStringLiteral("06 不动产经营租赁服务"));
        w.confirmAttribute();
        QCOMPARE(w.grid()->TextMatrix(1, W::ColConstraint), QStringLiteral("06"));
        // Reopening finds the entry by its code; the zero-rate keeps its blank.
        w.cellClick(1, W::ColConstraint);
        w.pickerButton();
        QCOMPARE(w.attributeChoice()->text(), QStringLiteral("06 不动产经营租赁服务"));
        w.pickerButton();
        QVERIFY(w.attributePanel()->isHidden());
        w.cellClick(1, W::ColZeroRate);
        w.pickerButton();
        w.attributeChoice()->setText(QStringLiteral("2 不征税"));
        w.confirmAttribute();
        QCOMPARE(w.grid()->TextMatrix(1, W::ColZeroRate), QStringLiteral("2 "));
        // The account picker hands over code and name and moves on to the number.
        w.cellClick(2, W::ColAccount);
        QVERIFY(w.editor()->isReadOnly());
        w.pickerButton();
        QVERIFY(!w.accountPanel()->isHidden());
        w.accountChoice()->setText(QStringLiteral("100101 人民币"));
        w.confirmAccount();
        QCOMPARE(w.grid()->TextMatrix(2, W::ColAccount), QStringLiteral("100101 人民币"));
        QCOMPARE(w.grid()->Col(), int(W::ColSkdh));
        QVERIFY(w.accountPanel()->isHidden());
    }

    // What a picker's 确定 hands to its cell reaches it whole, and 保存 stores it, or it is told and
    // nothing is written: 已选择 of 增值税特殊管理 takes no more than its column (a paste of more
    // keeps the first 50); an account whose code and name pass 应税科目's 30 reaches the cell whole,
    // as its cell read from the database shows in the editor, and its code is stored; a typed code
    // longer than 应税科目 is refused naming it, the picker left open.
    void pickedTextReachesItsCellWhole_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("chosen"); // what 已选择 holds before 确定
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("storedText");
        const QString han62(62, QChar(0x7532));
        QTest::newRow("special pasted past its column") << int(W::ColSpecial) << "paste" << han62 << han62.left(50)
                                                        << han62.left(50) << QString() << han62.left(50);
        QTest::newRow("account of a long name") << int(W::ColAccount) << "node" << kLongAccount2 << kLongAccount2
                                                << kLongAccount2 << QString() << QStringLiteral("660202");
        const QString code31(31, QLatin1Char('6'));
        QTest::newRow("account code typed past its column")
            << int(W::ColAccount) << "type" << code31 << code31 << kLongAccount1
            << QStringLiteral("【应税科目的科目代号】最多30个字符（汉字算一个字符，个别生僻字和表情符号算两个），输入的内容有31个字符，没有写入任何内容，请修改！")
            << QStringLiteral("660201");
    }
    void pickedTextReachesItsCellWhole()
    {
        QFETCH(int, col);
        QFETCH(QString, road);
        QFETCH(QString, text);
        QFETCH(QString, chosen);
        QFETCH(QString, cell);
        QFETCH(QString, refusal);
        QFETCH(QString, storedText);
        TestDb db;
        fill();
        for (const QString &account : {kLongAccount1, kLongAccount2})
            TestDb::insert(QStringLiteral("财务科目"), {{QStringLiteral("科目代号"), account.section(QLatin1Char(' '), 0, 0)},
                                                        {QStringLiteral("科目名称"), account.section(QLatin1Char(' '), 1)}});
        storeParking();
        db::execute(QStringLiteral("UPDATE 税控盘收费项目设置 SET 应税科目 = '660201', 增值税特殊管理 = '免税'"));
        platform::PromptRecorder prompts;
        W w;
        QVERIFY(showActive(w));
        grid::FlexGrid *g = w.grid();
        QCOMPARE(g->TextMatrix(1, W::ColAccount), kLongAccount1);
        clickCell(g, 1, col);
        QCOMPARE(w.editor()->text(), g->TextMatrix(1, col)); // the cell shown whole
        QTest::mouseClick(w.pickerButtonWidget(), Qt::LeftButton);
        const bool account = col == W::ColAccount;
        QLineEdit *box = account ? w.accountChoice() : w.attributeChoice();
        if (road == QStringLiteral("node")) {
            const QList<QTreeWidgetItem *> found = w.accountTree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
            QVERIFY(!found.isEmpty() && testing_support::clickItem(w.accountTree(), found.first()));
        } else {
            QTest::mouseClick(box, Qt::LeftButton);
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            if (road == QStringLiteral("paste")) {
                QApplication::clipboard()->setText(text);
                QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            } else {
                testing_support::pressKeyTyping(box, text);
            }
        }
        QCOMPARE(box->text(), chosen);
        QFrame *panel = account ? w.accountPanel() : w.attributePanel();
        QTest::mouseClick(panel->findChild<QPushButton *>(account ? QStringLiteral("Command11") : QStringLiteral("Command6")),
                          Qt::LeftButton);
        QCOMPARE(g->TextMatrix(1, col), cell);
        QCOMPARE(prompts.texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
        QCOMPARE(panel->isVisible(), !refusal.isEmpty());
        if (!refusal.isEmpty())
            QCOMPARE(QApplication::focusWidget(), box); // to be mended
        if (refusal.isEmpty()) {
            prompts.script({PromptAnswer::Yes});
            QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
        }
        const QString column = account ? QStringLiteral("应税科目") : QStringLiteral("增值税特殊管理");
        QCOMPARE(stored(QStringLiteral("01"), QStringLiteral("001"), column).toString(), storedText);
    }

    // The editor belongs to its cell, with the mouse and the keys: a click on another cell commits
    // what was typed to the cell it was typed for; the picker button keeps the editor's cell; a row
    // made current elsewhere closes the editor, its picker button and the picker, and a choice
    // pressed then goes nowhere; Escape drops the typing and leaves the window open.
    void editorBelongsToItsCell()
    {
        TestDb db;
        fill();
        platform::PromptRecorder prompts;
        W w;
        QVERIFY(showActive(w));
        grid::FlexGrid *g = w.grid();
        auto click = [g](int row, int col) { clickCell(g, row, col); };
        click(1, W::ColSkdh);
        QCOMPARE(QApplication::focusWidget(), w.editor());
        type(w.editor(), QStringLiteral("0101"));
        click(2, W::ColSkxm);
        QCOMPARE(g->TextMatrix(1, W::ColSkdh), QStringLiteral("0101"));
        QVERIFY(g->TextMatrix(2, W::ColSkdh).isEmpty());
        QCOMPARE(QApplication::focusWidget(), w.editor());
        QTest::keyClick(w.editor(), Qt::Key_Escape);
        QVERIFY(w.editor()->isHidden());
        QVERIFY(w.isVisible());
        QVERIFY(g->TextMatrix(2, W::ColSkxm).isEmpty());

        g->setTextMatrix(1, W::ColSkxm, QStringLiteral("停车")); // what the special treatment needs first
        click(1, W::ColSpecial);
        QTest::mouseClick(w.pickerButtonWidget(), Qt::LeftButton);
        QVERIFY(!w.attributePanel()->isHidden());
        QVERIFY(!w.editor()->isHidden()); // the picker works for the editor's cell
        w.attributeChoice()->setText(QStringLiteral("免税"));
        QTest::mouseClick(w.attributePanel()->findChild<QPushButton *>(QStringLiteral("Command6")), Qt::LeftButton);
        QCOMPARE(g->TextMatrix(1, W::ColSpecial), QStringLiteral("免税"));

        click(2, W::ColSpecial);
        QTest::mouseClick(w.pickerButtonWidget(), Qt::LeftButton);
        g->setRow(3);
        QVERIFY(w.editor()->isHidden());
        QVERIFY(w.pickerButtonWidget()->isHidden());
        QVERIFY(w.attributePanel()->isHidden()); // the picker goes with the row it was opened on
        w.attributeChoice()->setText(QStringLiteral("免税"));
        QTest::mouseClick(w.attributePanel()->findChild<QPushButton *>(QStringLiteral("Command6")), Qt::LeftButton);
        for (int r = 2; r <= 3; ++r)
            QVERIFY(g->TextMatrix(r, W::ColSpecial).isEmpty());
        QVERIFY(prompts.texts().isEmpty());
    }

    // The attribute picker by the keys: opened, its list has the focus; Down and Enter take the
    // entry into the cell; Escape closes the picker, not the window.
    void pickerByTheKeys()
    {
        TestDb db;
        fill();
        platform::PromptRecorder prompts;
        W w;
        QVERIFY(showActive(w));
        grid::FlexGrid *g = w.grid();
        g->setTextMatrix(1, W::ColSkdh, QStringLiteral("0101")); // what the special treatment needs first
        g->setTextMatrix(1, W::ColSkxm, QStringLiteral("停车"));
        clickCell(g, 1, W::ColSpecial);
        QTest::mouseClick(w.pickerButtonWidget(), Qt::LeftButton);
        QVERIFY(!w.attributePanel()->isHidden());
        QCOMPARE(QApplication::focusWidget(), w.attributeList());
        QTest::keyClick(w.attributeList(), Qt::Key_Home);
        QTest::keyClick(w.attributeList(), Qt::Key_Down);
        const QString entry = w.attributeList()->currentItem()->text();
        QTest::keyClick(w.attributeList(), Qt::Key_Return);
        QVERIFY(w.attributePanel()->isHidden());
        QCOMPARE(g->TextMatrix(1, W::ColSpecial), entry);

        clickCell(g, 2, W::ColSpecial);
        QTest::mouseClick(w.pickerButtonWidget(), Qt::LeftButton);
        QVERIFY(!w.attributePanel()->isHidden());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(w.attributePanel()->isHidden());
        QVERIFY(w.isVisible());
        QVERIFY(g->TextMatrix(2, W::ColSpecial).isEmpty());
        QVERIFY(prompts.texts().isEmpty());
    }

    // A picker takes only the entry it shows chosen. Opened on a value its list does not hold,
    // 已选择 shows the value (an attribute's code none names: nothing) with no entry chosen, the
    // list's first entry merely framed as the list takes the focus, the account tree showing none
    // chosen, also after it showed another cell's; Enter then writes what 已选择 holds, as 确定
    // does, and 保存 stores it: 自定义特殊 stays, a 零税率标识 of 9 is emptied, an account the chart
    // lacks stays.
    void enterTakesOnlyTheEntryShownChosen_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("column"); // of 税控盘收费项目设置
        QTest::addColumn<QString>("value");  // as another program stored it
        QTest::addColumn<bool>("before");    // the picker opened on item 001's cell first, and closed
        QTest::addColumn<QString>("chosen"); // 已选择 when the picker opens
        QTest::addColumn<QString>("cell");   // after Enter
        QTest::addColumn<QVariant>("saved"); // after 保存
        const QVariant null{QMetaType(QMetaType::QString)};
        QTest::newRow("增值税特殊管理 not in the list") << int(W::ColSpecial) << "增值税特殊管理" << "自定义特殊" << false << "自定义特殊"
                                                       << "自定义特殊" << QVariant("自定义特殊");
        QTest::newRow("零税率标识 no entry names") << int(W::ColZeroRate) << "零税率标识" << "9" << false << "" << "" << null;
        QTest::newRow("an account the chart lacks") << int(W::ColAccount) << "应税科目" << "8888" << false << "8888 " << "8888 "
                                                    << QVariant("8888");
        QTest::newRow("an account the chart lacks, after another cell's") << int(W::ColAccount) << "应税科目" << "8888" << true
                                                                           << "8888 " << "8888 " << QVariant("8888");
    }
    void enterTakesOnlyTheEntryShownChosen()
    {
        QFETCH(int, col);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(bool, before);
        QFETCH(QString, chosen);
        QFETCH(QString, cell);
        QFETCH(QVariant, saved);
        TestDb db;
        fill();
        storeSetting(QStringLiteral("01"), QStringLiteral("002"), QStringLiteral("0102"));
        db::execute(QStringLiteral("UPDATE 税控盘收费项目设置 SET %1 = ?").arg(column), {value});
        platform::PromptRecorder prompts;
        W w;
        QVERIFY(showActive(w));
        grid::FlexGrid *g = w.grid();
        const bool account = col == W::ColAccount;
        QFrame *panel = account ? w.accountPanel() : w.attributePanel();
        QAbstractItemView *list = account ? static_cast<QAbstractItemView *>(w.accountTree()) : w.attributeList();
        if (before) { // item 001's account 1001 chosen in the tree
            clickCell(g, 1, col);
            QTest::mouseClick(w.pickerButtonWidget(), Qt::LeftButton);
            QVERIFY(panel->isVisible());
            QTest::mouseClick(panel->findChild<QPushButton *>(account ? QStringLiteral("Command12") : QStringLiteral("Command5")),
                              Qt::LeftButton);
            QVERIFY(!panel->isVisible());
        }

        clickCell(g, 2, col);
        QCOMPARE(g->TextMatrix(2, col), account ? value + QLatin1Char(' ') : value);
        QTest::mouseClick(w.pickerButtonWidget(), Qt::LeftButton);
        QVERIFY(panel->isVisible());
        QCOMPARE((account ? w.accountChoice() : w.attributeChoice())->text(), chosen);
        for (int i = 0; i < 8 && QApplication::focusWidget() != list; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), list);
        QVERIFY(list->selectionModel()->selectedIndexes().isEmpty());
        if (!account)
            QCOMPARE(list->currentIndex().row(), 0); // framed
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(!panel->isVisible());
        QCOMPARE(g->TextMatrix(2, col), cell);
        QVERIFY(prompts.texts().isEmpty());

        prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w.saveButton(), Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("管理处【东区】的税控项目设置保存成功！"));
        const QVariant now = stored(QStringLiteral("01"), QStringLiteral("002"), column);
        QCOMPARE(now.isNull(), saved.isNull());
        QCOMPARE(now.toString(), saved.toString());
    }

    // The pickers' keys choose as a click does: an entry clicked, then Down twice, shows the entry
    // the highlight stands on as 已选择, and 确定 writes that one (stored by 保存); Down from the
    // cell's empty choice likewise; the account tree the same way.
    void theKeysChooseAsAClickDoes()
    {
        TestDb db;
        fill();
        storeParking();
        platform::PromptRecorder prompts;
        W w;
        QVERIFY(showActive(w));
        grid::FlexGrid *g = w.grid();
        QListWidget *list = w.attributeList();
        auto *confirm = w.attributePanel()->findChild<QPushButton *>(QStringLiteral("Command6"));
        const auto clickEntry = [list](const QString &text) {
            QListWidgetItem *item = list->findItems(text, Qt::MatchExactly).value(0);
            QVERIFY(item);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        };

        // The account tree: a node clicked, then Down.
        QTreeWidget *tree = w.accountTree();
        clickCell(g, 1, W::ColAccount);
        QTest::mouseClick(w.pickerButtonWidget(), Qt::LeftButton);
        QVERIFY(!w.accountPanel()->isHidden());
        QVERIFY(testing_support::clickItem(tree, tree->topLevelItem(0)));
        QCOMPARE(w.accountChoice()->text(), tree->topLevelItem(0)->text(0));
        QTest::keyClick(tree, Qt::Key_Down);
        QVERIFY(tree->currentItem() != tree->topLevelItem(0));
        const QString account = tree->currentItem()->text(0);
        QCOMPARE(w.accountChoice()->text(), account);
        QTest::mouseClick(w.accountPanel()->findChild<QPushButton *>(QStringLiteral("Command11")), Qt::LeftButton);
        QCOMPARE(g->TextMatrix(1, W::ColAccount), account);


        // The attribute list.
        clickCell(g, 1, W::ColSpecial);
        QTest::mouseClick(w.pickerButtonWidget(), Qt::LeftButton);
        clickEntry(QStringLiteral("免税"));
        QCOMPARE(w.attributeChoice()->text(), QStringLiteral("免税"));
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentItem()->text(), QStringLiteral("先征后退"));
        QCOMPARE(w.attributeChoice()->text(), QStringLiteral("先征后退"));
        QTest::mouseClick(confirm, Qt::LeftButton);
        QCOMPARE(g->TextMatrix(1, W::ColSpecial), QStringLiteral("先征后退"));

        // From an empty cell: the entry the keys reach is the one written.
        clickCell(g, 2, W::ColZeroRate);
        QTest::mouseClick(w.pickerButtonWidget(), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), list);
        QVERIFY(w.attributeChoice()->text().isEmpty());
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QVERIFY(list->currentItem() && list->currentItem()->isSelected());
        const QString reached = list->currentItem()->text();
        QCOMPARE(w.attributeChoice()->text(), reached);
        QTest::mouseClick(confirm, Qt::LeftButton);
        QCOMPARE(g->TextMatrix(2, W::ColZeroRate), reached.left(2));
        QVERIFY(!g->TextMatrix(2, W::ColZeroRate).trimmed().isEmpty());

        prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
        QCOMPARE(stored(QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("增值税特殊管理")).toString(), QStringLiteral("先征后退"));
        QCOMPARE(stored(QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("应税科目")).toString(), account.section(QLatin1Char(' '), 0, 0));
    }

    // A choice typed into 已选择 of a picker belongs to the picker's cell: a press on another row
    // or on another cell of its row, a key moving the row, the link 应用到其他项目, another office
    // chosen or 保存 asks first; 否 keeps the picker, its choice, the row and the office; 是 gives
    // it up, the cell keeping what it had. A scroll asks nothing and keeps the picker, whose 确定
    // writes the choice into its cell.
    void aChoiceInAPickerIsAskedAbout_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("asked"); // how often the action asks, 否 answered
        QTest::newRow("a press on another row") << int(W::ColSpecial) << "press 2" << 1;
        QTest::newRow("a press on its row") << int(W::ColSpecial) << "press 1" << 1;
        QTest::newRow("Down") << int(W::ColSpecial) << "Down" << 2;
        QTest::newRow("the link") << int(W::ColSpecial) << "link" << 1;
        QTest::newRow("another office") << int(W::ColSpecial) << "office" << 1;
        QTest::newRow("the account, 保存") << int(W::ColAccount) << "save" << 1;
        QTest::newRow("the account, a press on another row") << int(W::ColAccount) << "press 2" << 1;
        QTest::newRow("a scroll") << int(W::ColSpecial) << "scroll" << 0;
    }
    void aChoiceInAPickerIsAskedAbout()
    {
        QFETCH(int, col);
        QFETCH(QString, action);
        QFETCH(int, asked);
        TestDb db;
        fill();
        storeParking();
        platform::PromptRecorder prompts;
        W w;
        QVERIFY(showActive(w));
        grid::FlexGrid *g = w.grid();
        const bool account = col == W::ColAccount;
        QFrame *picker = account ? w.accountPanel() : w.attributePanel();
        QLineEdit *box = account ? w.accountChoice() : w.attributeChoice();
        const QString typed = account ? QStringLiteral("100101 人民币") : QStringLiteral("免税");
        const QString before = g->TextMatrix(1, col);
        clickCell(g, 1, col);
        QTest::mouseClick(w.pickerButtonWidget(), Qt::LeftButton);
        QVERIFY(picker->isVisible());
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        testing_support::pressKeyTyping(box, typed);
        QCOMPARE(box->text(), typed);
        const auto act = [&] {
            if (action == QStringLiteral("press 2")) {
                clickCell(g, 2, W::ColSkdh);
            } else if (action == QStringLiteral("press 1")) {
                clickCell(g, 1, W::ColRate);
            } else if (action == QStringLiteral("Down")) { // the grid reached by a press, then the key
                clickCell(g, 1, W::ColRate);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            } else if (action == QStringLiteral("link")) {
                QTest::mouseClick(w.applyLink(), Qt::LeftButton);
            } else if (action == QStringLiteral("office")) {
                testing_support::chooseItem(w.officeList(), 1); // chosen, or put back by 否
            } else if (action == QStringLiteral("save")) {
                QTest::mouseClick(w.saveButton(), Qt::LeftButton);
            } else {
                QScrollBar *bar = g->horizontalScrollBar();
                QVERIFY(bar->maximum() > bar->value());
                bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            }
        };
        const QStringList question(asked, QStringLiteral("【%1】中输入的内容还没有确定，是否放弃？")
                                              .arg(account ? QStringLiteral("选择应税科目") : QStringLiteral("选择增值税特殊管理")));
        prompts.clear();
        for (int i = 0; i < asked; ++i)
            prompts.script({PromptAnswer::No});
        act();
        QCOMPARE(prompts.texts(), question);
        QVERIFY(picker->isVisible());
        QCOMPARE(box->text(), typed);
        QCOMPARE(g->Row(), 1);
        QVERIFY(w.applyPanel()->isHidden());
        QCOMPARE(w.officeList()->currentIndex(), 0);
        if (asked) {
            // 是: the choice given up, the cell as it was (保存 then asks its own question, 否 here).
            prompts.clear();
            prompts.script({PromptAnswer::Yes, PromptAnswer::No});
            act();
            QCOMPARE(prompts.texts().mid(0, 1), question.mid(0, 1));
            QVERIFY(picker->isHidden());
            QCOMPARE(g->TextMatrix(1, col), before);
            return;
        }
        QTest::mouseClick(picker->findChild<QPushButton *>(account ? QStringLiteral("Command11") : QStringLiteral("Command6")),
                          Qt::LeftButton);
        QCOMPARE(g->TextMatrix(1, col), typed);
    }

    // Escape closes the window at once while the grid shows the office's settings as read; a cell
    // typed and not saved, or a choice in a picker's 已选择, is asked about first: 否 (Enter, the
    // default) keeps the window and the work, 是 closes it.
    void escapeAsksBeforeTypedSettingsAreLost_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("asks");
        QTest::newRow("nothing") << "nothing" << false;
        QTest::newRow("a cell typed") << "typed" << true;
        QTest::newRow("a cell typed and saved") << "saved" << false;
        QTest::newRow("a choice in a picker") << "picker" << true;
    }
    void escapeAsksBeforeTypedSettingsAreLost()
    {
        QFETCH(QString, entry);
        QFETCH(bool, asks);
        TestDb db;
        fill();
        storeParking();
        platform::PromptRecorder prompts;
        W w;
        QVERIFY(showActive(w));
        grid::FlexGrid *g = w.grid();
        if (entry == QStringLiteral("typed") || entry == QStringLiteral("saved")) {
            clickCell(g, 1, W::ColRate);
            QTest::keyClick(w.editor(), Qt::Key_A, Qt::ControlModifier);
            type(w.editor(), QStringLiteral("9"));
            enter(w.editor());
            QCOMPARE(g->TextMatrix(1, W::ColRate), QStringLiteral("9"));
        }
        if (entry == QStringLiteral("saved")) {
            prompts.script({PromptAnswer::Yes});
            QTest::mouseClick(w.saveButton(), Qt::LeftButton);
            QCOMPARE(stored(QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("税率")).toDouble(), 9.0);
        }
        if (entry == QStringLiteral("picker")) {
            clickCell(g, 1, W::ColSpecial);
            QTest::mouseClick(w.pickerButtonWidget(), Qt::LeftButton);
            QTest::mouseClick(w.attributeChoice(), Qt::LeftButton);
            QTest::keyClick(w.attributeChoice(), Qt::Key_A, Qt::ControlModifier);
            testing_support::pressKeyTyping(w.attributeChoice(), QStringLiteral("免税"));
        }
        g->setFocus(); // outside the pickers, whose own Escape closes the picker alone
        const QString question = QStringLiteral("已输入的内容尚未保存，是否放弃并关闭？");
        const auto escape = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); };
        prompts.clear();
        if (asks) {
            QCOMPARE(testing_support::escapeAnsweredBy(Qt::Key_Return), QStringList{question});
            QVERIFY(w.isVisible());
            QCOMPARE(entry == QStringLiteral("picker") ? w.attributeChoice()->text() : g->TextMatrix(1, W::ColRate),
                     entry == QStringLiteral("picker") ? QStringLiteral("免税") : QStringLiteral("9"));
            escape();
            QCOMPARE(prompts.texts(), QStringList{question});
        } else {
            escape();
            QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join('|')));
        }
        QVERIFY(w.isHidden());
    }

    // A resize of the window keeps what the cell editor holds: over its cell as the grid shows it
    // now, to be entered; when the grid no longer shows the cell, the text goes into its cell as
    // the focus leaving the editor gives it.
    void aResizeKeepsWhatWasTyped_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("open"); // the editor still over its cell
        QTest::newRow("the cell still shown") << QSize(900, 500) << true;
        QTest::newRow("the cell no longer shown") << QSize(640, 320) << false;
    }
    void aResizeKeepsWhatWasTyped()
    {
        QFETCH(QSize, size);
        QFETCH(bool, open);
        TestDb db;
        fill();
        platform::PromptRecorder prompts;
        W w;
        QVERIFY(showActive(w));
        grid::FlexGrid *g = w.grid();
        clickCell(g, 1, W::ColSkdh);
        type(w.editor(), QStringLiteral("0101"));
        w.setWindowState(Qt::WindowNoState);
        w.resize(size);
        QTRY_COMPARE(w.size(), size);
        QCOMPARE(w.editor()->isVisible(), open);
        if (open) {
            QCOMPARE(w.editor()->text(), QStringLiteral("0101"));
            const QRect cell = g->cellRect(1, W::ColSkdh);
            QCOMPARE(w.editor()->geometry(), QRect(w.editor()->parentWidget()->mapFrom(&w, g->mapTo(&w, cell.topLeft())), cell.size()));
            QCOMPARE(QApplication::focusWidget(), w.editor());
            enter(w.editor());
        }
        QCOMPARE(g->TextMatrix(1, W::ColSkdh), QStringLiteral("0101"));
        QVERIFY(prompts.texts().isEmpty());
    }

    // Delete takes out the character after the caret in the number cells' editor and in the
    // numbering boxes, as in every box: the key comes with the text U+007F, which is no character
    // typed. What is typed after it is judged as before, on the text Delete left.
    void deleteInNumberBoxes_data()
    {
        QTest::addColumn<int>("box"); // a grid column, or -1 - i for numbering box i
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("caret"); // Home, then this many Right
        QTest::addColumn<QString>("typed"); // after the Delete
        QTest::addColumn<QString>("shown");
        QTest::newRow("税控盘对应项目编号, first") << int(W::ColSkdh) << QStringLiteral("0101") << 0 << QString() << QStringLiteral("101");
        QTest::newRow("税控盘对应项目编号, a letter and a digit after") << int(W::ColSkdh) << QStringLiteral("0101") << 2 << QStringLiteral("x7")
                                                              << QStringLiteral("0171");
        QTest::newRow("税率, first") << int(W::ColRate) << QStringLiteral("13.5") << 0 << QString() << QStringLiteral("3.5");
        QTest::newRow("税率, the point, then a point and a digit") << int(W::ColRate) << QStringLiteral("13.5") << 2 << QStringLiteral(".2")
                                                  << QStringLiteral("13.25");
        QTest::newRow("税率, a second point still refused") << int(W::ColRate) << QStringLiteral("13.5") << 3 << QStringLiteral(".")
                                                   << QStringLiteral("13.");
        QTest::newRow("编号字, first") << -1 << QStringLiteral("120") << 0 << QString() << QStringLiteral("20");
        QTest::newRow("编号字, no zero first after it") << -1 << QStringLiteral("102") << 0 << QStringLiteral("0a") << QStringLiteral("02");
        QTest::newRow("起始编号, last") << -2 << QStringLiteral("26") << 1 << QStringLiteral("5") << QStringLiteral("25");
    }
    void deleteInNumberBoxes()
    {
        QFETCH(int, box);
        QFETCH(QString, start);
        QFETCH(int, caret);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        TestDb db;
        fill();
        platform::PromptRecorder prompts;
        W w;
        QVERIFY(showActive(w));
        grid::FlexGrid *g = w.grid();
        QLineEdit *edit = nullptr;
        if (box >= 0) {
            g->setTextMatrix(1, box, start);
            clickCell(g, 1, box);
            edit = w.editor();
        } else {
            w.numberingPanel()->show();
            edit = w.numberingBox(-1 - box);
            edit->setText(start);
            QTest::mouseClick(edit, Qt::LeftButton);
        }
        QCOMPARE(QApplication::focusWidget(), edit);
        QTest::keyClick(edit, Qt::Key_Home);
        for (int i = 0; i < caret; ++i)
            QTest::keyClick(edit, Qt::Key_Right);
        testing_support::pressDelete(edit);
        type(edit, typed);
        QCOMPARE(edit->text(), shown);
        if (box >= 0) {
            enter(edit);
            QCOMPARE(g->TextMatrix(1, box), shown);
        }
        QVERIFY(prompts.texts().isEmpty());
    }

    // A shortcut is no typed character: Ctrl+A selects the whole text of a number cell and of a
    // numbering box, so that a digit typed then replaces it; a paste into a cell is checked as
    // text, and the numbering boxes, which take digits typed only, take no paste.
    void shortcutsPassTheNumberBoxes()
    {
        TestDb db;
        fill();
        platform::PromptRecorder prompts;
        W w;
        QVERIFY(showActive(w));
        clickCell(w.grid(), 1, W::ColSkdh);
        type(w.editor(), QStringLiteral("12"));
        QTest::keyClick(w.editor(), Qt::Key_A, Qt::ControlModifier);
        type(w.editor(), QStringLiteral("3"));
        QCOMPARE(w.editor()->text(), QStringLiteral("3"));
        QApplication::clipboard()->setText(QStringLiteral("77"));
        QTest::keyClick(w.editor(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w.editor(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w.editor()->text(), QStringLiteral("77"));
        QApplication::clipboard()->setText(QStringLiteral("7x"));
        QTest::keyClick(w.editor(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w.editor()->text(), QStringLiteral("77"));
        enter(w.editor());

        w.numberingPanel()->show();
        QLineEdit *box = w.numberingBox(1);
        box->setText(QStringLiteral("26"));
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        type(box, QStringLiteral("5"));
        QCOMPARE(box->text(), QStringLiteral("5"));
        QApplication::clipboard()->setText(QStringLiteral("9"));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->text(), QStringLiteral("5"));
        QVERIFY(prompts.texts().isEmpty());
    }

    // The other keys that type no character pass these boxes as they pass the window's other
    // boxes: Tab takes a number cell's text and leaves, as from the name cell beside it; Escape in
    // a numbering box closes its panel, as its close picture does, not the window.
    void keysThatTypeNothingInNumberBoxes()
    {
        TestDb db;
        fill();
        platform::PromptRecorder prompts;
        W w;
        QVERIFY(showActive(w));
        grid::FlexGrid *g = w.grid();
        for (const int col : {int(W::ColSkxm), int(W::ColSkdh), int(W::ColRate)}) {
            clickCell(g, 1, col);
            type(w.editor(), QStringLiteral("9"));
            QTest::keyClick(w.editor(), Qt::Key_Tab);
            QVERIFY(w.editor()->isHidden());
            QCOMPARE(g->TextMatrix(1, col), QStringLiteral("9"));
        }
        w.numberingPanel()->show();
        QTest::mouseClick(w.numberingBox(1), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), w.numberingBox(1));
        QTest::keyClick(w.numberingBox(1), Qt::Key_Escape);
        QVERIFY(w.numberingPanel()->isHidden());
        QVERIFY(w.isVisible());
        QVERIFY(prompts.texts().isEmpty());
    }

    void accountTree()
    {
        TestDb db;
        fill();
        QTreeWidget tree;
        fillAccountTree(&tree, loadAccounts());
        QStringList top;
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            top << tree.topLevelItem(i)->text(0).section(QLatin1Char(' '), 0, 0);
        QCOMPARE(top, (QStringList{QStringLiteral("1001"), QStringLiteral("6002"), QStringLiteral("7001"), QStringLiteral("7002")}));
        QCOMPARE(tree.topLevelItem(0)->childCount(), 2);
        QCOMPARE(tree.topLevelItem(0)->data(0, Qt::UserRole).toString(), QStringLiteral("$1001"));
        QVERIFY(!tree.topLevelItem(0)->isExpanded());
        QCOMPARE(GetAccountName(QStringLiteral("100101")), QStringLiteral("人民币"));
        QCOMPARE(GetAccountName(QStringLiteral("none")), QString());
    }

    void applyToOthers()
    {
        TestDb db;
        fill();
        platform::PromptRecorder prompts;
        TestDb::insert(QStringLiteral("税控盘收费项目设置"), {{QStringLiteral("管理处"), QStringLiteral("03")},
                                                              {QStringLiteral("DH"), QStringLiteral("002")},
                                                              {QStringLiteral("SKDH"), QStringLiteral("9")}});
        W w;
        w.setOfficeTag(QStringLiteral("02"));
        w.activate();
        w.applyList()->item(1)->setCheckState(Qt::Checked); // 03
        prompts.script({PromptAnswer::Yes});
        w.apply();
        QCOMPARE(prompts.texts().size(), 1); // no question before it
        QVERIFY(prompts.texts().last().contains(QStringLiteral("没有已保存的税控项目设置")));
        QCOMPARE(stored(QStringLiteral("03"), QStringLiteral("002"), QStringLiteral("SKDH")).toString(), QStringLiteral("9"));

        w.chooseOffice(0);
        editFirstRow(w);
        prompts.script({PromptAnswer::Yes});
        w.save();
        w.openApplyPanel();
        QVERIFY(!w.grid()->isEnabled());
        QVERIFY(!w.applyPanel()->isHidden());
        prompts.clear();
        w.apply();
        QCOMPARE(prompts.texts().last(), QStringLiteral("您没有选择要应用的项目，请选择项目后再应用"));
        for (int i = 0; i < 2; ++i)
            w.applyList()->item(i)->setCheckState(Qt::Checked);
        prompts.script({PromptAnswer::Yes});
        w.apply();
        QCOMPARE(prompts.texts().last(), QStringLiteral("税控项目设置已应用到所选的管理处！"));
        QVERIFY(w.grid()->isEnabled());
        for (const QString &office : {QStringLiteral("02"), QStringLiteral("03")}) {
            QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 税控盘收费项目设置 WHERE 管理处 = ?"), {office}).toInt(), 1);
            QCOMPARE(stored(office, QStringLiteral("001"), QStringLiteral("增值税特殊管理")).toString(), QStringLiteral("免税"));
        }
    }

    // 保存 and 应用 run their writes as every statement of the program runs (db::exec: forward-only,
    // the text as the dialect sends it, checked as SQL Server takes it): each is seen there.
    void writesRunAsEveryStatementRuns()
    {
        TestDb db;
        fill();
        platform::PromptRecorder prompts;
        W w;
        QVERIFY(showActive(w));
        editFirstRow(w);
        const auto writes = [](const db::StatementCounter &counter) {
            QStringList seen;
            for (const QString &sql : counter.statements())
                if (sql.contains(QStringLiteral("税控盘收费项目设置")) && !sql.startsWith(QStringLiteral("SELECT")))
                    seen << sql.section(QLatin1Char(' '), 0, 0);
            return seen;
        };
        {
            db::StatementCounter counter;
            prompts.script({PromptAnswer::Yes});
            QTest::mouseClick(w.saveButton(), Qt::LeftButton);
            QCOMPARE(prompts.texts().last(), QStringLiteral("管理处【东区】的税控项目设置保存成功！"));
            QCOMPARE(writes(counter), QStringList{QStringLiteral("INSERT")});
        }
        w.grid()->setTextMatrix(1, W::ColSkxm, QStringLiteral("停车场"));
        {
            db::StatementCounter counter;
            prompts.script({PromptAnswer::Yes});
            QTest::mouseClick(w.saveButton(), Qt::LeftButton);
            QCOMPARE(writes(counter), QStringList{QStringLiteral("UPDATE")});
        }
        QCOMPARE(stored(QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("SKXM")).toString(), QStringLiteral("停车场"));
        QTest::mouseClick(w.applyLink(), Qt::LeftButton);
        tickItem(w.applyList(), 0);
        tickItem(w.applyList(), 1);
        {
            db::StatementCounter counter;
            prompts.script({PromptAnswer::Yes});
            auto *apply = w.applyPanel()->findChild<QPushButton *>(QStringLiteral("Command4"));
            QVERIFY(apply);
            QTest::mouseClick(apply, Qt::LeftButton);
            QCOMPARE(prompts.texts().last(), QStringLiteral("税控项目设置已应用到所选的管理处！"));
            QCOMPARE(writes(counter), (QStringList{QStringLiteral("DELETE"), QStringLiteral("INSERT"), QStringLiteral("DELETE"),
                                                   QStringLiteral("INSERT")}));
        }
        for (const QString &office : {QStringLiteral("02"), QStringLiteral("03")})
            QCOMPARE(stored(office, QStringLiteral("001"), QStringLiteral("SKXM")).toString(), QStringLiteral("停车场"));
    }

    // The offices of 应用 are ticked by a click on their text as on their box, once a click: 03
    // clicked once is copied to, 02 clicked twice is not.
    void applyToOfficesTickedByTheirText()
    {
        TestDb db;
        fill();
        platform::PromptRecorder prompts;
        storeSetting(QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("0101"));
        W w;
        QVERIFY(showActive(w));
        testing_support::clickButton(w.applyLink());
        QListWidget *offices = w.applyList();
        QCOMPARE(offices->item(1)->text(), QStringLiteral("03 东苑"));
        testing_support::clickItemText(offices, 1);
        testing_support::clickItemText(offices, 0);
        testing_support::clickItemText(offices, 0);
        QCOMPARE(offices->item(0)->checkState(), Qt::Unchecked);
        QCOMPARE(offices->item(1)->checkState(), Qt::Checked);
        prompts.script({PromptAnswer::Yes});
        testing_support::clickButton(w.applyPanel()->findChild<QPushButton *>(QStringLiteral("Command4")));
        QCOMPARE(prompts.texts().last(), QStringLiteral("税控项目设置已应用到所选的管理处！"));
        QCOMPARE(storedSettings(QStringLiteral("03")).size(), 1);
        QVERIFY(storedSettings(QStringLiteral("02")).isEmpty());
    }

    // 应用 copies the office's settings as the grid shows them, by the mouse: only the rows it shows
    // stored (not an ended item's), an account stored Null as the item's own account the grid shows.
    // Each ticked office ends with exactly those items. Settings changed on another workstation since
    // the office was chosen are refused, nothing written, and shown; a second 应用 copies them.
    void applyCopiesWhatTheGridShows()
    {
        TestDb db;
        fill();
        platform::PromptRecorder prompts;
        storeSetting(QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("0101"));         // 应税科目 Null
        storeSetting(QStringLiteral("01"), QStringLiteral("003"), QStringLiteral("0303"));         // an ended item
        storeSetting(QStringLiteral("01"), QStringLiteral("1000"), QStringLiteral("1010"), QStringLiteral("100101"));
        storeSetting(QStringLiteral("02"), QStringLiteral("002"), QStringLiteral("0202"));
        storeSetting(QStringLiteral("03"), QStringLiteral("001"), QStringLiteral("9999"));
        W w;
        QVERIFY(showActive(w));
        QCOMPARE(w.grid()->TextMatrix(1, W::ColAccount), QStringLiteral("1001 现金"));
        QCOMPARE(w.grid()->TextMatrix(3, W::ColAccount), QStringLiteral("100101 人民币"));
        auto *apply = w.applyPanel()->findChild<QPushButton *>(QStringLiteral("Command4"));
        QVERIFY(apply);
        const QStringList source = storedSettings(QStringLiteral("01"));
        const QStringList shown{QStringLiteral("001 1001 0101 项目001 13 - - -"), QStringLiteral("1000 100101 1010 项目1000 13 - - -")};

        const auto applyTicked = [&](qsizetype told) {
            testing_support::clickButton(w.applyLink());
            QVERIFY(!w.applyPanel()->isHidden());
            for (int row : {0, 1}) // 02 and 03 (ticks stay after an apply, until the list is filled again)
                if (w.applyList()->item(row)->checkState() != Qt::Checked)
                    tickItem(w.applyList(), row);
            QCOMPARE(w.applyList()->item(1)->checkState(), Qt::Checked);
            prompts.clear();
            prompts.script({PromptAnswer::Yes});
            testing_support::clickButton(apply);
            QCOMPARE(prompts.texts().size(), told);
            QVERIFY(w.applyPanel()->isHidden());
        };
        applyTicked(2);
        QCOMPARE(prompts.texts().last(), QStringLiteral("税控项目设置已应用到所选的管理处！"));
        for (const QString &office : {QStringLiteral("02"), QStringLiteral("03")})
            QCOMPARE(storedSettings(office), shown);
        QCOMPARE(storedSettings(QStringLiteral("01")), source); // the source office as it was

        // Another workstation changes the office's settings after the window read them.
        TestDb::value(QStringLiteral("UPDATE 税控盘收费项目设置 SET SKDH = '0111' WHERE 管理处 = '01' AND DH = '001'"));
        TestDb::value(QStringLiteral("DELETE FROM 税控盘收费项目设置 WHERE 管理处 = '03'"));
        QString numberAtTheRefusal; // the refusal stands over the settings loaded again
        prompts.onAsk = [&] { numberAtTheRefusal = w.grid()->TextMatrix(1, W::ColSkdh); };
        applyTicked(1); // told before the question
        prompts.onAsk = nullptr;
        QCOMPARE(prompts.texts().last(), QStringLiteral("管理处【东区】的税控项目设置已被其他用户修改，没有应用！\n"
                                                        "请核对重新载入的设置后再应用。"));
        QCOMPARE(numberAtTheRefusal, QStringLiteral("0111"));
        QCOMPARE(storedSettings(QStringLiteral("02")), shown);
        QCOMPARE(storedSettings(QStringLiteral("03")), QStringList());
        QCOMPARE(w.grid()->TextMatrix(1, W::ColSkdh), QStringLiteral("0111")); // shown again
        // The offices chosen stay ticked over the reading, for 应用 once the settings are checked.
        QCOMPARE(w.applyList()->count(), 2);
        for (int row : {0, 1})
            QCOMPARE(w.applyList()->item(row)->checkState(), Qt::Checked);

        // 应用 again: what the grid now shows.
        applyTicked(2);
        QCOMPARE(prompts.texts().last(), QStringLiteral("税控项目设置已应用到所选的管理处！"));
        QStringList copied = shown;
        copied[0].replace(QStringLiteral("0101"), QStringLiteral("0111"));
        for (const QString &office : {QStringLiteral("02"), QStringLiteral("03")})
            QCOMPARE(storedSettings(office), copied);
    }

    // The numbering panel as the user fills it in: under the prefix stored the next number never
    // goes back; a changed prefix, or a prefix stored Null, takes any next number.
    void numberingPanelByTheKeys()
    {
        TestDb db;
        fill();
        TestDb::value(QStringLiteral("UPDATE 设置管理处 SET 编号字 = 888, 起始编号 = 25 WHERE GYD_DH = '01'"));
        TestDb::value(QStringLiteral("UPDATE 设置管理处 SET 起始编号 = 25 WHERE GYD_DH = '03'"));
        platform::PromptRecorder prompts;
        W w;
        QVERIFY(showActive(w));
        auto *confirm = w.numberingPanel()->findChild<QPushButton *>(QStringLiteral("Command10"));
        QVERIFY(confirm);
        const auto numbering = [](const QString &office) {
            return TestDb::rows(QStringLiteral("SELECT 编号字, 起始编号 FROM 设置管理处 WHERE GYD_DH = ?"), {office});
        };
        // Shown for the chosen office (the window itself has no way to it).
        const auto showPanel = [&] {
            w.numberingPanel()->show();
            w.获取编号();
        };
        const auto confirmTyped = [&](const QString &prefix, const QString &next) {
            for (int i : {0, 1}) {
                QLineEdit *box = w.numberingBox(i);
                QTest::mouseClick(box, Qt::LeftButton);
                QTest::keyClick(box, Qt::Key_End);
                while (!box->text().isEmpty())
                    QTest::keyClick(box, Qt::Key_Backspace);
                testing_support::typeInto(box, i == 0 ? prefix : next);
                QCOMPARE(box->text(), i == 0 ? prefix : next);
            }
            prompts.clear();
            testing_support::clickButton(confirm);
        };
        showPanel();
        QCOMPARE(w.numberingBox(1)->text(), QStringLiteral("25"));
        confirmTyped(QStringLiteral("888"), QStringLiteral("24"));
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("起始编号必须大于等于25")});
        QVERIFY(!w.numberingPanel()->isHidden());
        QCOMPARE(numbering(QStringLiteral("01")), QStringLiteral("888/25"));
        confirmTyped(QStringLiteral("888"), QStringLiteral("25"));
        QVERIFY(prompts.texts().isEmpty());
        QVERIFY(w.numberingPanel()->isHidden());
        showPanel();
        confirmTyped(QStringLiteral("777"), QStringLiteral("1"));
        QVERIFY(prompts.texts().isEmpty());
        QCOMPARE(numbering(QStringLiteral("01")), QStringLiteral("777/1"));
        // An office whose prefix is stored Null (shown as 888) takes any next number.
        QVERIFY(testing_support::chooseItem(w.officeList(), 2));
        QCOMPARE(w.officeCode(), QStringLiteral("03"));
        showPanel();
        QCOMPARE(w.numberingBox(0)->text(), QStringLiteral("888"));
        confirmTyped(QStringLiteral("888"), QStringLiteral("1"));
        QVERIFY(prompts.texts().isEmpty());
        QCOMPARE(numbering(QStringLiteral("03")), QStringLiteral("888/1"));
    }

    // What the panel shows for a Null 编号字 or 起始编号 (888, 1) is what 确定 stores, by the mouse or
    // by Enter, typed or not; the stored numbering shown again stores nothing.
    void numberingShownForNullIsStored_data()
    {
        QTest::addColumn<QVariant>("prefix");
        QTest::addColumn<QVariant>("next");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("byEnter");
        const QVariant null{QMetaType(QMetaType::Int)};
        QTest::newRow("both Null") << null << null << "888/1" << false;
        QTest::newRow("编号字 Null") << null << QVariant(25) << "888/25" << true;
        QTest::newRow("起始编号 Null") << QVariant(7) << null << "7/1" << false;
    }
    void numberingShownForNullIsStored()
    {
        QFETCH(QVariant, prefix);
        QFETCH(QVariant, next);
        QFETCH(QString, shown);
        QFETCH(bool, byEnter);
        TestDb db;
        fill();
        TestDb::value(QStringLiteral("UPDATE 设置管理处 SET 编号字 = ?, 起始编号 = ? WHERE GYD_DH = '01'"), {prefix, next});
        platform::PromptRecorder prompts;
        W w;
        QVERIFY(showActive(w));
        auto *confirm = w.numberingPanel()->findChild<QPushButton *>(QStringLiteral("Command10"));
        const auto numbering = [] {
            return TestDb::rows(QStringLiteral("SELECT COALESCE(编号字, 'Null'), COALESCE(起始编号, 'Null') FROM 设置管理处 WHERE GYD_DH = '01'"));
        };
        w.numberingPanel()->show(); // the window itself has no way to it
        w.获取编号();
        QCOMPARE(w.numberingBox(0)->text() + "/" + w.numberingBox(1)->text(), shown);
        if (byEnter) {
            confirm->setFocus();
            QTest::keyClick(confirm, Qt::Key_Return);
        } else {
            QTest::mouseClick(confirm, Qt::LeftButton);
        }
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(" | ")));
        QVERIFY(w.numberingPanel()->isHidden());
        QCOMPARE(numbering(), shown);
        // Stored as shown: the panel shown again writes nothing (another workstation's change since
        // is kept without a word).
        w.numberingPanel()->show();
        w.获取编号();
        TestDb::value(QStringLiteral("UPDATE 设置管理处 SET 起始编号 = 40 WHERE GYD_DH = '01'"));
        QTest::mouseClick(confirm, Qt::LeftButton);
        QVERIFY(prompts.texts().isEmpty());
        QCOMPARE(numbering(), shown.section('/', 0, 0) + "/40");
    }

    // Another workstation stores the office's numbering while the panel shows it: 确定 with nothing
    // typed stores nothing; a number typed here is refused, the stored numbering shown with what
    // was typed put back, and the next 确定 stores it under the stored prefix. Where that reading
    // fails, it is told first, and the refusal says nothing of it.
    void numberingChangedElsewhere_data()
    {
        QTest::addColumn<QString>("next"); // typed into 起始编号 ("" types nothing)
        QTest::addColumn<QString>("told");
        QTest::addColumn<bool>("readingFails");
        QTest::newRow("nothing typed") << "" << "" << false;
        QTest::newRow("next typed") << "40" << "管理处【01】的导出文件编号已在其他工作站被修改，本次修改没有保存！\n已重新读取该行，您输入的内容已保留，请核对后再保存。" << false;
        QTest::newRow("next typed, not read again") << "40" << "管理处【01】的导出文件编号已在其他工作站被修改，本次修改没有保存！" << true;
    }
    void numberingChangedElsewhere()
    {
        QFETCH(QString, next);
        QFETCH(QString, told);
        QFETCH(bool, readingFails);
        TestDb db;
        fill();
        TestDb::value(QStringLiteral("UPDATE 设置管理处 SET 编号字 = 888, 起始编号 = 25 WHERE GYD_DH = '01'"));
        platform::PromptRecorder prompts;
        W w;
        QVERIFY(showActive(w));
        w.numberingPanel()->show();
        w.获取编号();
        QLineEdit *box = w.numberingBox(1);
        if (!next.isEmpty()) {
            QTest::mouseClick(box, Qt::LeftButton);
            QTest::keyClick(box, Qt::Key_End);
            while (!box->text().isEmpty())
                QTest::keyClick(box, Qt::Key_Backspace);
            testing_support::typeInto(box, next);
        }
        TestDb::value(QStringLiteral("UPDATE 设置管理处 SET 编号字 = 555, 起始编号 = 30 WHERE GYD_DH = '01'"));
        auto *confirm = w.numberingPanel()->findChild<QPushButton *>(QStringLiteral("Command10"));
        QString prefixAtTheRefusal; // the refusal stands over the numbering read again
        prompts.onAsk = [&] { prefixAtTheRefusal = w.numberingBox(0)->text(); };
        if (readingFails) {
            // The database gives way once the refused write has rolled back.
            testing_support::FailingAfterWrite failing(testing_support::WriteEnd::RolledBack);
            testing_support::clickButton(confirm);
            QVERIFY(failing.failing());
            failing.stop();
            prompts.onAsk = nullptr;
            QCOMPARE(prompts.texts().size(), 2); // the failed reading, then the refusal
            QCOMPARE(prompts.texts().last(), told);
            QCOMPARE(w.numberingBox(1)->text(), next);
            return;
        }
        testing_support::clickButton(confirm);
        prompts.onAsk = nullptr;
        const auto numbering = [] { return TestDb::rows(QStringLiteral("SELECT 编号字, 起始编号 FROM 设置管理处 WHERE GYD_DH = '01'")); };
        QCOMPARE(prompts.texts(), told.isEmpty() ? QStringList() : QStringList{told});
        if (!told.isEmpty())
            QCOMPARE(prefixAtTheRefusal, QStringLiteral("555"));
        QCOMPARE(numbering(), QStringLiteral("555/30"));
        QCOMPARE(w.numberingPanel()->isHidden(), told.isEmpty());
        if (told.isEmpty())
            return;
        QCOMPARE(w.numberingBox(0)->text() + "/" + box->text(), QStringLiteral("555/") + next);
        prompts.clear();
        testing_support::clickButton(confirm);
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(" | ")));
        QCOMPARE(numbering(), QStringLiteral("555/") + next);
    }

    // A number's key filter drops a key that types several characters at once, as it drops every
    // key that is no digit: the numbering boxes and the grid's number and rate cells.
    void aKeyOfSeveralCharactersIsDropped_data()
    {
        QTest::addColumn<int>("box"); // 0, 1: the numbering boxes; else the grid column
        QTest::addColumn<QString>("key");
        QTest::newRow("编号字, 1a") << 0 << QStringLiteral("1a");
        QTest::newRow("编号字, 12") << 0 << QStringLiteral("12");
        QTest::newRow("起始编号, 2x") << 1 << QStringLiteral("2x");
        QTest::newRow("起始编号, 12") << 1 << QStringLiteral("12");
        QTest::newRow("税控盘对应项目编号, 12") << int(W::ColSkdh) << QStringLiteral("12");
        QTest::newRow("税率, 1.5") << int(W::ColRate) << QStringLiteral("1.5");
    }
    void aKeyOfSeveralCharactersIsDropped()
    {
        QFETCH(int, box);
        QFETCH(QString, key);
        TestDb db;
        fill();
        platform::PromptRecorder prompts;
        W w;
        QVERIFY(showActive(w));
        QLineEdit *edit = nullptr;
        if (box < 2) {
            w.numberingPanel()->show();
            w.获取编号();
            edit = w.numberingBox(box);
            QTest::mouseClick(edit, Qt::LeftButton);
        } else {
            clickCell(w.grid(), 1, box);
            edit = w.editor();
        }
        QVERIFY(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_End);
        while (!edit->text().isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        testing_support::pressKeyTyping(edit, key);
        QCOMPARE(edit->text(), QString());
        testing_support::pressKeyTyping(edit, QStringLiteral("3")); // one digit passes
        QCOMPARE(edit->text(), QStringLiteral("3"));
        QVERIFY(prompts.texts().isEmpty());
    }

    // A "0" never starts a numbering box's value: it is dropped wherever the selection starts at the
    // box's start (the text selected as Tab, a double click or Shift+Home leave it), as with the caret
    // alone there; a selection further on takes it.
    void aZeroNeverStartsTheNumbering_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("after");
        for (int box : {0, 1}) {
            const QString name = box == 0 ? QStringLiteral("编号字") : QStringLiteral("起始编号");
            const QString shown = box == 0 ? QStringLiteral("888") : QStringLiteral("25");
            const QString lastTaken = shown.left(shown.size() - 1) + QLatin1Char('0');
            QTest::newRow(qPrintable(name + QStringLiteral(", entered by Tab"))) << box << "tab" << shown;
            QTest::newRow(qPrintable(name + QStringLiteral(", double click"))) << box << "double click" << shown;
            QTest::newRow(qPrintable(name + QStringLiteral(", Shift+Home from the end"))) << box << "shift home" << shown;
            QTest::newRow(qPrintable(name + QStringLiteral(", caret at the start"))) << box << "home" << shown;
            QTest::newRow(qPrintable(name + QStringLiteral(", the last digit selected"))) << box << "shift left" << lastTaken;
        }
    }
    void aZeroNeverStartsTheNumbering()
    {
        QFETCH(int, box);
        QFETCH(QString, how);
        QFETCH(QString, after);
        TestDb db;
        fill();
        TestDb::value(QStringLiteral("UPDATE 设置管理处 SET 编号字 = 888, 起始编号 = 25 WHERE GYD_DH = '01'"));
        platform::PromptRecorder prompts;
        W w;
        QVERIFY(showActive(w));
        w.numberingPanel()->show();
        w.获取编号();
        QLineEdit *edit = w.numberingBox(box);
        if (how == QLatin1String("tab")) {
            QLineEdit *before = w.numberingBox(1 - box);
            QTest::mouseClick(before, Qt::LeftButton);
            QTest::keyClick(before, box == 1 ? Qt::Key_Tab : Qt::Key_Backtab, box == 1 ? Qt::NoModifier : Qt::ShiftModifier);
        } else if (how == QLatin1String("double click")) {
            QTest::mouseDClick(edit, Qt::LeftButton);
        } else {
            QTest::mouseClick(edit, Qt::LeftButton);
            QTest::keyClick(edit, Qt::Key_End);
            if (how == QLatin1String("shift home"))
                QTest::keyClick(edit, Qt::Key_Home, Qt::ShiftModifier);
            else if (how == QLatin1String("home"))
                QTest::keyClick(edit, Qt::Key_Home);
            else
                QTest::keyClick(edit, Qt::Key_Left, Qt::ShiftModifier);
        }
        QCOMPARE(QApplication::focusWidget(), edit);
        QVERIFY(how == QLatin1String("home") || edit->hasSelectedText());
        QTest::keyClick(edit, Qt::Key_0);
        QCOMPARE(edit->text(), after);
        QVERIFY(prompts.texts().isEmpty());
    }

    void numbering()
    {
        TestDb db;
        fill();
        TestDb::value(QStringLiteral("UPDATE 设置管理处 SET 编号字 = 777, 起始编号 = 5 WHERE GYD_DH = '02'"));
        platform::PromptRecorder prompts;
        W w;
        w.setOfficeTag(QStringLiteral("01"));
        w.activate();
        w.获取编号();
        QCOMPARE(w.numberingBox(0)->text(), QStringLiteral("888"));
        QCOMPARE(w.numberingBox(1)->text(), QStringLiteral("1"));
        QCOMPARE(w.numberingExplanationLabel()->text(), QStringLiteral("【说明】导出文件的编号将从88800000001开始"));
        // Keys: no leading zero, no letter, at most three characters in the prefix.
        w.numberingBox(0)->clear();
        w.numberingBox(0)->setFocus();
        QTest::keyClicks(w.numberingBox(0), QStringLiteral("0a1203"));
        QCOMPARE(w.numberingBox(0)->text(), QStringLiteral("120"));

        const QList<QPair<QStringList, QString>> cases{
            {{QStringLiteral("12"), QString()}, QStringLiteral("编号字和起始编号不能为空")},
            {{QStringLiteral("777"), QStringLiteral("1")}, QStringLiteral("[777]已经被其他项目使用，请设置另外的编号字")},
            {{QStringLiteral("12a"), QStringLiteral("1")}, QStringLiteral("编号字必须是1到3位数字，第一位不能为0")},
            {{QStringLiteral("888"), QStringLiteral("25")}, QString()},
            {{QStringLiteral("888"), QStringLiteral("24")}, QStringLiteral("起始编号必须大于等于25")},
            {{QStringLiteral("888"), QStringLiteral("25")}, QString()},
            // A changed prefix takes any next number; under it the number goes on from there.
            {{QStringLiteral("666"), QStringLiteral("1")}, QString()},
            {{QStringLiteral("666"), QStringLiteral("0")}, QStringLiteral("起始编号必须是不以0开头的整数")},
            {{QStringLiteral("666"), QStringLiteral("9")}, QString()},
            {{QStringLiteral("666"), QStringLiteral("8")}, QStringLiteral("起始编号必须大于等于9")}};
        for (const auto &[boxes, message] : cases) {
            const ledger::Done stored = ledger::storeNumbering(
                QStringLiteral("01"), ledger::storedRowVersion(QStringLiteral("设置管理处"), QStringLiteral("GYD_DH"), QStringLiteral("01")), boxes[0], boxes[1]);
            QCOMPARE(stored.ok(), message.isEmpty());
            QCOMPARE(stored.message(), message);
        }
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 编号字 FROM 设置管理处 WHERE GYD_DH = '01'")).toInt(), 666);
        // The panel itself, shown for the chosen office (the window has no visible way to it).
        w.numberingPanel()->show();
        w.获取编号();
        w.numberingBox(1)->setText(QStringLiteral("0"));
        w.confirmNumbering();
        QCOMPARE(prompts.texts().last(), QStringLiteral("起始编号必须是不以0开头的整数"));
        QVERIFY(!w.numberingPanel()->isHidden());
        w.numberingBox(1)->setText(QStringLiteral("26"));
        w.confirmNumbering();
        QVERIFY(w.numberingPanel()->isHidden());
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 起始编号 FROM 设置管理处 WHERE GYD_DH = '01'")).toInt(), 26);
        QCOMPARE(numberingExplanation(QStringLiteral("1"), QStringLiteral("123456789")),
                 QStringLiteral("【说明】导出文件的编号将从1123456789开始"));
    }

    // Another office chosen while another workstation holds the database: told, and the list goes
    // back to the office the grid shows, so that 导出Excel and 应用 act on the office they name. A
    // window whose first office was not read shows no office and offers nothing to save, export or
    // apply. Once the database is free the same choice reads.
    void officeNotReadWhileHeld()
    {
        TestDb db;
        fill();
        platform::PromptRecorder prompts;
        storeSetting(QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("0101"));
        storeSetting(QStringLiteral("02"), QStringLiteral("002"), QStringLiteral("0202"));
        QTemporaryDir dir;
        W w;
        QVERIFY(showActive(w));
        QCOMPARE(w.grid()->TextMatrix(1, W::ColSkdh), QStringLiteral("0101"));
        {
            testing_support::HeldDatabase held(db.file());
            prompts.clear();
            // Put back before the failure is told: the message stands over the office shown.
            QString namedAtTheMessage;
            prompts.onAsk = [&] { namedAtTheMessage = w.officeList()->currentText(); };
            testing_support::chooseItem(w.officeList(), 1); // chosen, and put back
            prompts.onAsk = nullptr;
            QCOMPARE(namedAtTheMessage, QStringLiteral("01 东区"));
            QCOMPARE(prompts.texts().size(), 1);
            QVERIFY(prompts.texts().constFirst().contains(testing_support::busyText()));
            // By the arrow keys, the same.
            prompts.clear();
            w.officeList()->setFocus();
            QTest::keyClick(w.officeList(), Qt::Key_Down);
            QCOMPARE(prompts.texts().size(), 1);
            QCOMPARE(w.officeList()->currentText(), QStringLiteral("01 东区"));
        }
        QCOMPARE(w.officeList()->currentText(), QStringLiteral("01 东区"));
        QCOMPARE(w.grid()->TextMatrix(1, W::ColSkdh), QStringLiteral("0101"));
        QVERIFY(w.grid()->TextMatrix(2, W::ColSkdh).isEmpty());
        QVERIFY(w.saveButton()->isEnabled() && w.exportButton()->isEnabled() && w.applyLink()->isEnabled());
        {
            const QString chosen = dir.filePath(QStringLiteral("held.xlsx"));
            platform::ScopedDialogHandler choose([&](QDialog &d) {
                static_cast<QFileDialog &>(d).selectFile(chosen);
                return int(QDialog::Accepted);
            });
            testing_support::clickButton(w.exportButton());
            QCOMPARE(prompts.texts().last(), QStringLiteral("税控项目设置表导出成功！"));
            testing_support::XlsxReader book(chosen);
            QVERIFY2(book.ok(), qPrintable(book.error()));
            const auto &sheet = book.sheet(QStringLiteral("税控项目设置报表"));
            QCOMPARE(sheet.text(QStringLiteral("A3")), QStringLiteral(" 管理处：东区"));
            QCOMPARE(sheet.text(QStringLiteral("E5")), QStringLiteral("0101"));
        }
        // 应用 copies the office shown, which has its setting.
        testing_support::clickButton(w.applyLink());
        tickItem(w.applyList(), 1); // 03
        prompts.script({PromptAnswer::Yes});
        testing_support::clickButton(w.applyPanel()->findChild<QPushButton *>(QStringLiteral("Command4")));
        QCOMPARE(prompts.texts().last(), QStringLiteral("税控项目设置已应用到所选的管理处！"));
        QCOMPARE(stored(QStringLiteral("03"), QStringLiteral("001"), QStringLiteral("SKDH")).toString(), QStringLiteral("0101"));

        QVERIFY(testing_support::chooseItem(w.officeList(), 1));
        QCOMPARE(w.officeList()->currentText(), QStringLiteral("02 西区"));
        QVERIFY(w.grid()->TextMatrix(1, W::ColSkdh).isEmpty());
        QCOMPARE(w.grid()->TextMatrix(2, W::ColSkdh), QStringLiteral("0202"));

        // Opened on an office it does not know, none shown: an office not read leaves none chosen
        // and nothing offered.
        W first;
        first.setOfficeTag(QStringLiteral("99"));
        first.show();
        first.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&first));
        QCOMPARE(first.officeList()->currentIndex(), -1);
        {
            testing_support::HeldDatabase held(db.file());
            prompts.clear();
            testing_support::chooseItem(first.officeList(), 0);
            QCOMPARE(prompts.texts().size(), 1);
            QCOMPARE(first.officeList()->currentIndex(), -1);
            for (int r = 1; r < first.grid()->Rows(); ++r)
                QVERIFY(first.grid()->TextMatrix(r, W::ColSkdh).isEmpty());
            QVERIFY(!first.saveButton()->isEnabled() && !first.exportButton()->isEnabled() && !first.applyLink()->isEnabled());
        }
        QVERIFY(testing_support::chooseItem(first.officeList(), 0));
        QCOMPARE(first.grid()->TextMatrix(1, W::ColSkdh), QStringLiteral("0101"));
        QVERIFY(first.saveButton()->isEnabled() && first.exportButton()->isEnabled());
    }

    void exportWorkbook()
    {
        TestDb db;
        fill();
        platform::PromptRecorder prompts;
        QTemporaryDir dir;
        W w;
        QVERIFY(showActive(w));
        w.grid()->setTextMatrix(1, W::ColSkdh, QStringLiteral("0101"));
        w.grid()->setTextMatrix(1, W::ColRate, QStringLiteral("13"));
        w.grid()->setTextMatrix(1, W::ColSpecial, QStringLiteral("免税"));
        {
            QString startFolder;
            platform::ScopedDialogHandler cancel([&](QDialog &d) {
                startFolder = static_cast<QFileDialog &>(d).directory().absolutePath();
                return int(QDialog::Rejected);
            });
            testing_support::clickButton(w.exportButton());
            QCOMPARE(prompts.texts().last(), QStringLiteral("您取消了导出操作！"));
            // The save dialog starts in the program's output folder.
            QCOMPARE(startFolder, platform::fileDialogFolder(platform::FileDialogStart::Output));
            QVERIFY(!w.exportButton()->isHidden());
        }
        const QString chosen = dir.filePath(QStringLiteral("set.v2.xls"));
        platform::ScopedDialogHandler choose([&](QDialog &d) {
            static_cast<QFileDialog &>(d).selectFile(chosen);
            return int(QDialog::Accepted);
        });
        testing_support::clickButton(w.exportButton());
        QCOMPARE(prompts.texts().last(), QStringLiteral("税控项目设置表导出成功！"));
        testing_support::XlsxReader book(dir.filePath(QStringLiteral("set.v2.xlsx")));
        QVERIFY2(book.ok(), qPrintable(book.error()));
        QCOMPARE(book.sheetNames(), QStringList{QStringLiteral("税控项目设置报表")}); // worksheet 1, no "Sheet1"
        QCOMPARE(book.activeTab(), 0);
        const auto &sheet = book.sheet(QStringLiteral("税控项目设置报表"));
        QCOMPARE(sheet.text(QStringLiteral("A1")), QStringLiteral("税控项目设置表"));
        QCOMPARE(sheet.text(QStringLiteral("A3")), QStringLiteral(" 管理处：东区"));
        // The title in 微软雅黑 bold at the default size, the rest in 微软雅黑 9 pt.
        const testing_support::XlsxStyle titleStyle = book.cellStyle(QStringLiteral("税控项目设置报表"), QStringLiteral("A1"));
        QCOMPARE(titleStyle.fontName, QStringLiteral("微软雅黑"));
        QVERIFY(titleStyle.bold);
        for (const QString &cell : {QStringLiteral("A3"), QStringLiteral("A4"), QStringLiteral("E5"), QStringLiteral("H5")}) {
            const testing_support::XlsxStyle style = book.cellStyle(QStringLiteral("税控项目设置报表"), cell);
            QCOMPARE(style.fontName, QStringLiteral("微软雅黑"));
            QCOMPARE(style.fontSize, 9.0);
            QVERIFY(!style.bold);
        }
        QCOMPARE(sheet.text(QStringLiteral("E4")), QStringLiteral("税控盘对应项目编号"));
        QCOMPARE(sheet.text(QStringLiteral("E5")), QStringLiteral("0101"));
        QVERIFY(!sheet.cell(QStringLiteral("E5")).isNumber());
        QCOMPARE(sheet.text(QStringLiteral("H5")), QStringLiteral("免税"));
        QCOMPARE(book.cellStyle(QStringLiteral("税控项目设置报表"), QStringLiteral("H5")).horizontal, QStringLiteral("right"));
        // The header row is filled light blue (red 192, green 192, blue 255), the rows below are not.
        for (const QString &cell : {QStringLiteral("A4"), QStringLiteral("E4"), QStringLiteral("J4")})
            QCOMPARE(book.cellStyle(QStringLiteral("税控项目设置报表"), cell).fill, QStringLiteral("C0C0FF"));
        QCOMPARE(book.cellStyle(QStringLiteral("税控项目设置报表"), QStringLiteral("A5")).fill, QString());
        QVERIFY(!sheet.has(QStringLiteral("K4")));
        QCOMPARE(sheet.maxRow(), 7);
        QCOMPARE(exportPathFor(QStringLiteral("/a.b/name")), QStringLiteral("/a.b/name.xlsx"));

        // Exported again on a disk that cuts the workbook short (4 KB left): told with the
        // system's error number and the cause in the program's words, naming the file; the
        // workbook exported before stays as it was.
        const QString written = dir.filePath(QStringLiteral("set.v2.xlsx"));
        QFile before(written);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray earlier = before.readAll();
        before.close();
        {
            const testing_support::FullDisk full{4096};
            testing_support::clickButton(w.exportButton());
        }
        QCOMPARE(prompts.texts().last(), QStringLiteral("错误码: %1 错误描述: 无法保存文件“%2”：磁盘已满或文件超过了磁盘允许的大小，请腾出磁盘空间后再试")
                                             .arg(EFBIG)
                                             .arg(QDir::toNativeSeparators(written)));
        QVERIFY(before.open(QIODevice::ReadOnly));
        QCOMPARE(before.readAll(), earlier);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("set.v2.xlsx")});
    }

    void openedAsTheReceiptWindowDoes()
    {
        TestDb db;
        fill();
        platform::PromptRecorder prompts;
        shell::setInvoiceItemSettingsOpener(&W::openModal);
        bool played = false;
        platform::ScopedDialogHandler handler([&](QDialog &d) {
            auto &w = static_cast<W &>(d);
            w.activate();
            editFirstRow(w);
            prompts.script({PromptAnswer::Yes});
            w.save();
            played = true;
            return int(QDialog::Rejected);
        });
        QVERIFY(shell::openInvoiceItemSettings(QStringLiteral("03")));
        QVERIFY(played);
        QCOMPARE(stored(QStringLiteral("03"), QStringLiteral("001"), QStringLiteral("SKDH")).toString(), QStringLiteral("0101"));
        shell::setInvoiceItemSettingsOpener({});
        QVERIFY(!shell::openInvoiceItemSettings(QStringLiteral("03")));
    }
};

REGISTER_TEST(TestItemSettings);
#include "tst_itemsettings.moc"
