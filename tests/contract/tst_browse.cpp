// The single-contract browse window: header fields, the plan with what was paid or received (each
// instalment once, void records left out), the performance plan, the term aid and the pickers.
#include "contract/frm合同信息浏览.h"
#include "contract/contract_browse.h"
#include "contractfixture.h"
#include "db/query.h"
#include "platform/screenunits.h"
#include "support/helddatabase.h"
#include "support/promptkeys.h"
#include "support/storedcodes.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

using testing_support::TestDb;

namespace {

int planLine(const QString &table, const QString &number, const QString &date, double amount)
{
    const QString kind = table == QStringLiteral("合同付款计划表") ? QStringLiteral("付款") : QStringLiteral("收款");
    TestDb::insert(table, {{QStringLiteral("合同编号"), number},
                           {kind + QStringLiteral("日期"), date},
                           {kind + QStringLiteral("金额"), amount}});
    return TestDb::value(QStringLiteral("SELECT MAX(ID) FROM ") + table).toInt();
}

// Opens the window in the main window as an opener does: the number, the department code, shown.
frm合同信息浏览 *browse(const QString &number, const QString &dept = QStringLiteral("D03"))
{
    auto *w = new frm合同信息浏览;
    w->Text1->setText(number);
    w->Text10->setProperty("Tag", dept);
    shell::ChildWindows::show(w);
    return w;
}

QWidget *activeChild(const ContractFixture &f)
{
    QMdiSubWindow *s = f.area->activeSubWindow();
    return s ? s->widget() : nullptr;
}

// Shows each message in its message box, as the desktop does: the box closed with its button, the
// window behind it is active again. The boxes after the third are only counted, so that a window
// that shows its message again at every closing cannot go on without end.
class ShownBoxes : public platform::PromptBackend {
public:
    ShownBoxes() : m_previous(platform::Prompt::backend()) { platform::Prompt::setBackend(this); }
    ~ShownBoxes() override { platform::Prompt::setBackend(m_previous); }
    platform::PromptAnswer ask(const platform::PromptMessage &message) override
    {
        texts << message.text;
        if (texts.size() <= 3) {
            QWidget *behind = QApplication::activeWindow();
            {
                std::unique_ptr<QMessageBox> box(platform::Prompt::messageBox(message, behind));
                QTimer::singleShot(0, box.get(), [b = box.get()] {
                    if (QTest::qWaitForWindowActive(b))
                        testing_support::clickButton(b->buttons().constFirst());
                });
                box->exec();
            }
            QCoreApplication::processEvents(); // the box gone, no window is active
            if (behind) {
                behind->activateWindow();
                (void)QTest::qWaitForWindowActive(behind);
            }
        }
        return platform::PromptAnswer::Ok;
    }
    QStringList texts;

private:
    platform::PromptBackend *m_previous;
};

// Chooses an item of an editable combo as a user does: a click into it, then the arrow keys up or
// down to the item (an item already shown is left and chosen again, so that the choice is made).
void chooseByKeys(QComboBox *c, const QString &text)
{
    const int target = c->findText(text);
    QVERIFY(target >= 0);
    QTest::mouseClick(c->lineEdit(), Qt::LeftButton);
    if (c->currentIndex() == target)
        QTest::keyClick(c->lineEdit(), target > 0 ? Qt::Key_Up : Qt::Key_Down);
    for (int i = 0; i < c->count() && c->currentIndex() < target; ++i)
        QTest::keyClick(c->lineEdit(), Qt::Key_Down);
    for (int i = 0; i < c->count() && c->currentIndex() > target; ++i)
        QTest::keyClick(c->lineEdit(), Qt::Key_Up);
    QCOMPARE(c->currentIndex(), target);
}

void save(QWidget *w, const QString &name)
{
    QCoreApplication::processEvents();
    const QPixmap picture = w->grab();
    QVERIFY(!picture.isNull());
    const QString folder = qEnvironmentVariable("CONTRACTS_SCREENSHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        QVERIFY(picture.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
    }
}

} // namespace

class BrowseTest : public QObject {
    Q_OBJECT

private slots:
    // The department's suppliers as the supplier system may store their codes: with blanks around
    // a code the same supplier and department, as to every reader; with a tab or a full-width space
    // after it, or in another case or width, another.
    void suppliersAreReadAsEveryReaderReadsTheirCodes_data()
    {
        testing_support::addStoredCodeRows({{"供方对应部门", "职能部门编号", "D03"}, {"供方对应部门", "供应商编号", "S001"}});
    }
    void suppliersAreReadAsEveryReaderReadsTheirCodes()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(bool, itsCode);
        ContractFixture f;
        TestDb::insert(QStringLiteral("供方对应部门"), {{QStringLiteral("供应商编号"), QStringLiteral("S001")},
                                                    {QStringLiteral("职能部门编号"), QStringLiteral("D03")}});
        db::execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, column), {stored});
        QCOMPARE(contract::departmentSupplierEntries(QStringLiteral("D03")).contains(QStringLiteral("S001 青禾园林工程有限公司")), itsCode);
    }

    void headerFields()
    {
        ContractFixture f;
        TestDb::insert(QStringLiteral("供方对应部门"), {{QStringLiteral("供应商编号"), QStringLiteral("S001")},
                                                    {QStringLiteral("职能部门编号"), QStringLiteral("D03")}});
        f.contract(QStringLiteral("C-1"), {{QStringLiteral("合同金额"), 1234.5},
                                           {QStringLiteral("合同状态"), QStringLiteral("履行中")},
                                           {QStringLiteral("是否是合格供方"), 1},
                                           {QStringLiteral("合格供方代码"), QStringLiteral("S001")},
                                           {QStringLiteral("约定税率"), 13},
                                           {QStringLiteral("是否含税"), 1},
                                           {QStringLiteral("合同签订日期"), QStringLiteral("2025-01-05")},
                                           {QStringLiteral("合同期限"), 1},
                                           {QStringLiteral("字"), QStringLiteral("年")}});
        f.contract(QStringLiteral("C-2"), {{QStringLiteral("合同金额"), 0}, {QStringLiteral("合同状态"), QStringLiteral("未提交")}});
        f.contract(QStringLiteral("C-3"), {{QStringLiteral("合同金额"), QVariant()}});
        std::unique_ptr<frm合同信息浏览> w(browse(QStringLiteral("C-1")));
        QCOMPARE(w->Text10->text(), QStringLiteral("1234.50"));
        QCOMPARE(w->Text13->text(), QStringLiteral("13.00"));
        QCOMPARE(w->Text14->text(), QStringLiteral("含税合同"));
        QCOMPARE(w->Text15->text(), QStringLiteral("闭口合同"));
        QCOMPARE(w->Combo1->currentText(), QStringLiteral("FK01 工程维修合同"));
        QCOMPARE(w->Combo3->currentText(), QStringLiteral("履行中"));
        QVERIFY(w->Check1->isChecked());
        QVERIFY(w->Combo4->isEnabled());
        QCOMPARE(w->Combo4->currentText(), QStringLiteral("S001 青禾园林工程有限公司"));
        // A supplier whose 结束日期 the supplier system left '' is current, listed as well.
        db::execute(QStringLiteral("UPDATE 供方信息 SET 结束日期 = '' WHERE 供应商编号 = 'S001'"));
        std::unique_ptr<frm合同信息浏览> again(browse(QStringLiteral("C-1")));
        QCOMPARE(again->Combo4->currentText(), QStringLiteral("S001 青禾园林工程有限公司"));
        QCOMPARE(w->DTPicker1->date(), QDate(2025, 1, 5));
        QCOMPARE(w->DTPicker2->date(), QDate(1000, 1, 1));
        save(w.get(), QStringLiteral("20-browse"));

        w.reset(browse(QStringLiteral("C-2")));
        QCOMPARE(w->Text10->text(), QStringLiteral(".00"));
        QCOMPARE(w->Combo3->currentIndex(), -1);
        QVERIFY(!w->Check1->isChecked());
        QCOMPARE(w->Combo4->currentText(), QStringLiteral("无"));
        QVERIFY(!w->Combo4->isEnabled());
        QCOMPARE(w->Text13->text(), QString());
        w.reset(browse(QStringLiteral("C-3")));
        QCOMPARE(w->Text10->text(), QStringLiteral("0.00"));
    }

    // A type the list does not hold, or none, shows no type: not the list's first, which Qt
    // makes the box's entry as it fills it; nor does the term's unit show one before a contract
    // gives it (a number that finds none).
    void aTypeNotListedShowsNone()
    {
        ContractFixture f;
        f.contract(QStringLiteral("C-4"), {{QStringLiteral("合同类型"), QStringLiteral("ZZ9")}});
        std::unique_ptr<frm合同信息浏览> w(browse(QStringLiteral("C-4")));
        QCOMPARE(w->Combo1->count(), 2);
        QCOMPARE(w->Combo1->currentIndex(), -1);
        QVERIFY(w->Combo1->currentText().isEmpty());
        w.reset(browse(QStringLiteral("C-404")));
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("没有找到编号为【C-404】的合同！"));
        QVERIFY(w->Combo1->currentText().isEmpty());
        QVERIFY(w->Combo2->currentText().isEmpty());
    }

    // The window loads once an activation: when it is shown, and again when the user comes back to
    // it from another window; not when one of its own message boxes closes. A number that matches
    // no contract is told once.
    void loadsOncePerActivation()
    {
        ContractFixture f;
        f.contract(QStringLiteral("C-1"));
        f.area->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.area->window()));
        ShownBoxes boxes;
        const QString missing = QStringLiteral("没有找到编号为【C-9】的合同！");
        QPointer<frm合同信息浏览> w = browse(QStringLiteral("C-9"));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(boxes.texts, QStringList{missing});

        // Another window of the program beside this one, a box to click into.
        auto *other = new QLineEdit;
        other->setWindowTitle(QStringLiteral("其它窗口"));
        shell::ChildWindows::show(other);
        QCOMPARE(activeChild(f), static_cast<QWidget *>(other));
        const QRect browseFrame = w->parentWidget()->geometry();
        other->parentWidget()->setGeometry(browseFrame.right() + 10, browseFrame.top(), 300, 120);
        QVERIFY(f.area->rect().contains(other->parentWidget()->geometry()));
        QTest::mouseClick(w->Text2, Qt::LeftButton);
        QCOMPARE(activeChild(f), static_cast<QWidget *>(w.data()));
        QCOMPARE(boxes.texts, (QStringList{missing, missing}));

        // The number of a contract typed in: the window loads it when the user comes back to it.
        testing_support::retype(w->Text1, QStringLiteral("C-1"));
        QTest::keyClick(w->Text1, Qt::Key_Return);
        QCOMPARE(w->Text2->text(), QString());
        QTest::mouseClick(other, Qt::LeftButton);
        QCOMPARE(activeChild(f), static_cast<QWidget *>(other));
        QTest::mouseClick(w->Text2, Qt::LeftButton);
        QCOMPARE(activeChild(f), static_cast<QWidget *>(w.data()));
        QCOMPARE(w->Text1->text(), QStringLiteral("C-1"));
        QCOMPARE(w->Text2->text(), QStringLiteral("合同C-1"));
        QCOMPARE(boxes.texts.size(), 2);
        delete w;
        delete other;
    }

    // The window stores nothing: a return to it shows the contract as stored now, over what was
    // typed into its boxes, without a question about work no answer could keep.
    void aReturnShowsTheStoredContractOverWhatWasTyped()
    {
        ContractFixture f;
        f.contract(QStringLiteral("C-1"));
        QPointer<frm合同信息浏览> w = browse(QStringLiteral("C-1"));
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        QWidget *other = f.otherChild();
        f.activate(w);
        QCOMPARE(activeChild(f), static_cast<QWidget *>(w.data()));
        const auto awayAndBack = [&] {
            QVERIFY(testing_support::ctrlTab());
            QCOMPARE(activeChild(f), other);
            QVERIFY(testing_support::ctrlTab());
            QCOMPARE(activeChild(f), static_cast<QWidget *>(w.data()));
        };
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同名称 = '别处改的名称' WHERE 合同编号 = 'C-1'"));
        QVERIFY(testing_support::clickThroughWindow(w->Text2));
        awayAndBack();
        QCOMPARE(w->Text2->text(), QStringLiteral("别处改的名称"));

        testing_support::retype(w->Text2, QStringLiteral("改过的名称"));
        testing_support::retype(w->Text3, QStringLiteral("2"));
        QTest::mouseClick(w->Text11->viewport(), Qt::LeftButton);
        QTest::keyClick(w->Text11, Qt::Key_End, Qt::ControlModifier);
        testing_support::pressKeyTyping(w->Text11, QStringLiteral("补一句"));
        QVERIFY(w->Text11->toPlainText().contains(QStringLiteral("补一句")));
        db::execute(QStringLiteral("UPDATE 合同信息 SET 对方单位 = '新对方' WHERE 合同编号 = 'C-1'"));
        awayAndBack();
        QCOMPARE(w->Text2->text(), QStringLiteral("别处改的名称"));
        QCOMPARE(w->Text3->text(), QString());
        QCOMPARE(w->Text4->text(), QStringLiteral("新对方"));
        QVERIFY(!w->Text11->toPlainText().contains(QStringLiteral("补一句")));
        QVERIFY(f.prompts.texts().isEmpty());
        delete w;
    }

    void termAndPickers_data()
    {
        QTest::addColumn<QString>("effective");
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("end");
        QTest::newRow("a month from the 31st") << QStringLiteral("2020-01-31") << QStringLiteral("1") << QStringLiteral("月")
                                               << QStringLiteral("2020-02-29");
        QTest::newRow("twelve months") << QStringLiteral("2020-01-31") << QStringLiteral("12") << QStringLiteral("月")
                                       << QStringLiteral("2021-01-31");
        QTest::newRow("a year from the 29th") << QStringLiteral("2020-02-29") << QStringLiteral("1") << QStringLiteral("年")
                                              << QStringLiteral("2021-02-28");
        QTest::newRow("days") << QStringLiteral("2020-02-28") << QStringLiteral("2") << QStringLiteral("日")
                              << QStringLiteral("2020-03-01");
        QTest::newRow("no term") << QStringLiteral("2020-01-31") << QString() << QStringLiteral("月") << QStringLiteral("2030-01-01");
        QTest::newRow("not a number") << QStringLiteral("2020-01-31") << QStringLiteral("x") << QStringLiteral("年")
                                      << QStringLiteral("2020-01-31");
    }
    void termAndPickers()
    {
        QFETCH(QString, effective);
        QFETCH(QString, term);
        QFETCH(QString, unit);
        QFETCH(QString, end);
        ContractFixture f;
        f.contract(QStringLiteral("C-1"));
        std::unique_ptr<frm合同信息浏览> w(browse(QStringLiteral("C-1")));
        w->DTPicker2->setDate(QDate::fromString(effective, Qt::ISODate));
        w->DTPicker3->setDate(QDate(2030, 1, 1));
        w->Text3->setText(term);
        chooseByKeys(w->Combo2, unit);
        QCOMPARE(w->DTPicker3->date(), QDate::fromString(end, Qt::ISODate));
        auto *pickerText = w->DTPicker3->findChild<QLineEdit *>();
        testing_support::doubleClick(pickerText, pickerText->rect().center());
        QCOMPARE(w->DTPicker3->date(), QDate(1000, 1, 1));
    }

    void planCountsEachInstalmentOnce()
    {
        ContractFixture f;
        f.contract(QStringLiteral("C-1"));
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        const int first = planLine(QStringLiteral("合同付款计划表"), QStringLiteral("C-1"), QStringLiteral("2020-01-10"), 300);
        planLine(QStringLiteral("合同付款计划表"), QStringLiteral("C-1"), QDate::currentDate().addDays(1).toString(Qt::ISODate), 200);
        const int due = planLine(QStringLiteral("合同付款计划表"), QStringLiteral("C-1"), today, 100);
        for (const auto &[plan, amount, code, voided] :
             {std::tuple{first, 100.0, QStringLiteral("5501"), 0}, std::tuple{first, 200.0, QStringLiteral("5502"), 0},
              std::tuple{due, 100.0, QStringLiteral("5509"), 1}})
            TestDb::insert(QStringLiteral("合同付款记录"), {{QStringLiteral("合同付款计划ID"), plan},
                                                        {QStringLiteral("付款金额"), amount},
                                                        {QStringLiteral("科目代号"), code},
                                                        {QStringLiteral("作废"), voided}});
        TestDb::insert(QStringLiteral("合同履行计划表"), {{QStringLiteral("合同编号"), QStringLiteral("C-1")},
                                                      {QStringLiteral("阶段"), QStringLiteral("进场施工")},
                                                      {QStringLiteral("时间节点"), QStringLiteral("2025-03-01")}});
        std::unique_ptr<frm合同信息浏览> w(browse(QStringLiteral("C-1")));
        grid::FlexGrid *g = w->MSFlexGrid1;
        QCOMPARE(g->Rows(), 4);
        QCOMPARE(g->TextMatrix(0, 1), QStringLiteral("计划付款日期"));
        QCOMPARE(g->TextMatrix(1, 3), QStringLiteral("300.00"));
        QCOMPARE(g->TextMatrix(1, 4), QStringLiteral("0.00"));
        QCOMPARE(g->TextMatrix(1, 5), QStringLiteral("5501、5502"));
        QCOMPARE(g->TextMatrix(2, 1), today);
        QCOMPARE(g->TextMatrix(2, 3), QStringLiteral("0.00")); // the void payment does not count
        QCOMPARE(g->TextMatrix(2, 5), QString());
        QCOMPARE(w->Label20->text(), QStringLiteral("合同总金额：600.00   应付余额：300.00"));
        // Due today with something left: the date cell is marked; tomorrow's is not.
        QVERIFY(g->cellBackColor(2, 1) != g->cellBackColor(3, 1));
        QCOMPARE(w->MSFlexGrid2->Rows(), 2);
        QCOMPARE(w->MSFlexGrid2->TextMatrix(1, 1), QStringLiteral("进场施工"));
        QCOMPARE(w->MSFlexGrid2->TextMatrix(1, 3), QStringLiteral("2025-03-01"));
        w->SSTab1->setCurrentIndex(1);
        save(w.get(), QStringLiteral("21-browse-plan"));
    }

    // Another contract's number typed in: whether its reading fails (the database held), it
    // bears none, or it has no status or plan kind, nothing of the contract shown before stays
    // under it (header, type, status, plan, total, performance nodes).
    void anotherNumberShowsNothingOfTheContractBefore()
    {
        ContractFixture f;
        f.contract(QStringLiteral("C-1"), {{QStringLiteral("合同状态"), QStringLiteral("履行中")}});
        ContractFixture::type(QStringLiteral("QT01"), QStringLiteral("其它合同"), QStringLiteral("其它"), QStringLiteral("QT"), 0);
        f.contract(QStringLiteral("C-2"), {{QStringLiteral("合同类型"), QStringLiteral("QT01")}, {QStringLiteral("合同状态"), QVariant()}});
        planLine(QStringLiteral("合同付款计划表"), QStringLiteral("C-1"), QStringLiteral("2030-01-10"), 300);
        TestDb::insert(QStringLiteral("合同履行计划表"), {{QStringLiteral("合同编号"), QStringLiteral("C-1")},
                                                      {QStringLiteral("阶段"), QStringLiteral("进场施工")}});
        QPointer<frm合同信息浏览> w = browse(QStringLiteral("C-1"));
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        f.otherChild();
        const auto shows = [&] {
            return QStringList{w->Text2->text(), w->Combo1->currentText(), w->Combo3->currentText(), w->Label20->text(),
                               QString::number(w->MSFlexGrid1->Rows()), QString::number(w->MSFlexGrid2->Rows())}
                .join(QLatin1Char('|'));
        };
        const QString nothing = QStringLiteral("||||1|1");
        QCOMPARE(shows(), QStringLiteral("合同C-1|FK01 工程维修合同|履行中|合同总金额：300.00   应付余额：300.00|2|2"));
        const auto typedThenBack = [&](const QString &number) {
            f.activate(w);
            testing_support::retype(w->Text1, number);
            f.activate(f.otherChild());
            f.activate(w);
        };
        {
            testing_support::HeldDatabase held(f.db.file());
            typedThenBack(QStringLiteral("C-2"));
        }
        QCOMPARE(shows(), nothing);
        f.activate(f.otherChild());
        f.activate(w);
        QCOMPARE(shows(), QStringLiteral("合同C-2|QT01 其它合同|||1|1"));
        typedThenBack(QStringLiteral("C-1"));
        typedThenBack(QStringLiteral("C-9"));
        QCOMPARE(shows(), nothing);
        delete w;
    }

    // A plan of a thousand lines and more: the row numbers show whole in the 序 column.
    void rowNumbersFromAThousandShowWhole()
    {
        ContractFixture f;
        f.contract(QStringLiteral("C-1"));
        TestDb::value(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                                     "INSERT INTO 合同付款计划表 (合同编号, 付款日期, 付款金额, 余额) SELECT 'C-1', '2030-01-01', 1, 1 FROM n"));
        std::unique_ptr<frm合同信息浏览> w(browse(QStringLiteral("C-1")));
        const grid::FlexGrid &g = *w->MSFlexGrid1;
        QCOMPARE(g.TextMatrix(g.Rows() - 1, 0), QStringLiteral("1000"));
        const double needed = QFontMetricsF(g.font()).horizontalAdvance(QStringLiteral("1000")) * platform::twipsPerPixelX();
        QVERIFY2(g.ColWidth(0) > needed + 60, qPrintable(QString::number(g.ColWidth(0))));
    }

    void receivablePlan()
    {
        ContractFixture f;
        f.contract(QStringLiteral("GG-1"), {{QStringLiteral("合同类型"), QStringLiteral("SK01")}});
        const int line = planLine(QStringLiteral("合同收款计划表"), QStringLiteral("GG-1"), QStringLiteral("2030-01-01"), 1000);
        TestDb::insert(QStringLiteral("合同收款记录"), {{QStringLiteral("合同收款计划ID"), line}, {QStringLiteral("收款金额"), 400}});
        std::unique_ptr<frm合同信息浏览> w(browse(QStringLiteral("GG-1")));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(0, 3), QStringLiteral("已收金额     "));
        QCOMPARE(w->MSFlexGrid1->TextMatrix(1, 3), QStringLiteral("400.00"));
        QCOMPARE(w->Label20->text(), QStringLiteral("合同总金额：1000.00   应收余额：600.00"));
    }
};

REGISTER_TEST(BrowseTest);
#include "tst_browse.moc"
