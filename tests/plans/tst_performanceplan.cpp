#include "db/query.h"
#include "grid/flexgrid.h"
#include "ledger/contractlife.h"
#include "ledger/rowversions.h"
#include "platform/desktop.h"
#include "platform/dialogrunner.h"
#include "platform/filedialogs.h"
#include "platform/programfolder.h"
#include "platform/prompt.h"
#include "platform/screenunits.h"
#include "plans/frm合同履行计划.h"
#include "common/errors.h"
#include "support/helddatabase.h"
#include "support/promptkeys.h"
#include "support/queuedinput.h"
#include "support/testdb.h"
#include "support/fulldisk.h"
#include "support/testmain.h"
#include "support/waits.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QCalendarWidget>
#include <QTest>
#include <QToolButton>

using testing_support::TestDb;

namespace {

const QString kPlannedContract = QStringLiteral("FW-2009-07");

qint64 node(const QString &stage, const QString &due, const QString &contract = kPlannedContract)
{
    TestDb::insert(QStringLiteral("合同履行计划表"), {{QStringLiteral("合同编号"), contract}, {QStringLiteral("阶段"), stage},
                                                       {QStringLiteral("时间节点"), due}});
    return TestDb::value(QStringLiteral("SELECT MAX(ID) FROM 合同履行计划表")).toLongLong();
}

// The contract whose performance plan the window keeps, in a state of its life: a draft, whose nodes
// the editor changes, unless told.
void contract(const QString &state = QStringLiteral("未提交"), const QString &number = kPlannedContract)
{
    TestDb::insert(QStringLiteral("合同信息"), {{QStringLiteral("合同编号"), number}, {QStringLiteral("合同状态"), state}});
}

void attachment(qint64 nodeId, const QString &name, const QByteArray &bytes)
{
    TestDb::insert(QStringLiteral("合同履行情况附件"), {{QStringLiteral("计划ID"), nodeId}, {QStringLiteral("文件名"), name},
                                                         {QStringLiteral("文件"), bytes}});
}

// A file of the test's own that the attachment chooser gives while this lives, as the user
// would choose it (the chooser put back after).
struct ChosenFile {
    QTemporaryDir dir;
    QString path;
    std::function<QString()> before = frm合同履行计划::fileChooser();
    ChosenFile(const QString &name, const QByteArray &bytes) : path(dir.filePath(name))
    {
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(bytes);
        frm合同履行计划::fileChooser() = [p = path] { return p; };
    }
    ~ChosenFile() { frm合同履行计划::fileChooser() = before; }
    bool written() const { return QFileInfo(path).size() > 0; }
};

struct Window {
    frm合同履行计划 w;
    explicit Window(const QString &mode)
    {
        w.apply({kPlannedContract, TestDb::contractId(kPlannedContract), QStringLiteral("设备巡检"), mode,
                 mode == QStringLiteral("编辑") ? QString() : QStringLiteral("合同履行情况及检查记录")});
        w.Form_Activate();
        w.show();
    }
    // Brought to the front, as the user's click on it does.
    bool active()
    {
        w.activateWindow();
        return QTest::qWaitForWindowActive(&w);
    }
    QStringList column(grid::FlexGrid *g, int col)
    {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r)
            out << g->TextMatrix(r, col);
        return out;
    }
    void click(grid::FlexGrid *g, int row) { testing_support::clickCell(g, row, 1); }
    // A cell of the attachment strip under the grid.
    QToolButton *cell(int i) { return static_cast<QToolButton *>(w.MSFlexGrid3->layout()->itemAt(i)->widget()); }
    void clickCell(int i) { QTest::mouseClick(cell(i), Qt::LeftButton); }
    // The file of the cell the delete mark stands over, in its top right corner (empty: none), once
    // the window has drawn what the last click left.
    QString fileUnderMark()
    {
        QCoreApplication::processEvents();
        const QRect mark = w.Picture2->geometry();
        for (int i = 0; i + 1 < w.MSFlexGrid3->layout()->count(); ++i) {
            const QRect c(cell(i)->mapTo(w.Frame5, QPoint(0, 0)), cell(i)->size());
            if (cell(i)->isVisible() && c.contains(mark.center()) && mark.right() == c.right()
                && mark.top() == c.top())
                return w.Cells[i].name;
        }
        return {};
    }
    QStringList strip()
    {
        QStringList out;
        for (const StripCell &c : w.Cells)
            out << (c.kind == StripCell::Add ? QStringLiteral("+") : c.name);
        return out;
    }
};

} // namespace

class PerformancePlanTest : public QObject {
    Q_OBJECT
private slots:
    // The attachment chooser is a file dialog run like every modal dialog, started in the user's
    // documents rather than the process's working folder.
    void theAttachmentChooserStartsInTheDocuments()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("验收单.pdf"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QString startFolder;
        platform::ScopedDialogHandler choose([&](QDialog &d) {
            auto &dialog = static_cast<QFileDialog &>(d);
            startFolder = dialog.directory().absolutePath();
            dialog.selectFile(file);
            return int(QDialog::Accepted);
        });
        QCOMPARE(frm合同履行计划::fileChooser()(), file);
        QCOMPARE(startFolder, platform::fileDialogFolder(platform::FileDialogStart::Documents));
    }

    // The attachment chooser lists every file of the folder, one without an extension too: the
    // dialog's own list, as the user sees it, after a click on the strip's add cell.
    void theAttachmentChooserOffersEveryFile()
    {
        TestDb db;
        contract();
        node(QStringLiteral("进场"), QStringLiteral("2009-03-01"));
        QTemporaryDir folder;
        for (const QString &name : {QStringLiteral("检查记录"), QStringLiteral("a.txt")}) {
            QFile f(folder.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QStringList offered;
        bool listShown = false;
        platform::ScopedDialogHandler choose([&](QDialog &d) {
            auto &dialog = static_cast<QFileDialog &>(d);
            dialog.setOption(QFileDialog::DontUseNativeDialog); // its list, as the offscreen screen shows it
            dialog.setDirectory(folder.path());
            const auto *view = dialog.findChild<QListView *>(QStringLiteral("listView"));
            listShown = view && view->model();
            if (!listShown)
                return int(QDialog::Rejected);
            const auto listed = [view] {
                QStringList names;
                const QAbstractItemModel *m = view->model();
                for (int r = 0; r < m->rowCount(view->rootIndex()); ++r) {
                    const QModelIndex i = m->index(r, 0, view->rootIndex());
                    if (m->flags(i) & Qt::ItemIsEnabled)
                        names << i.data().toString();
                }
                names.sort();
                return names;
            };
            // The dialog's model lists the folder from a thread of its own.
            (void)QTest::qWaitFor([&] { return listed().size() >= 2; }, testing_support::kAwaitedMs);
            offered = listed();
            dialog.selectFile(folder.filePath(QStringLiteral("检查记录")));
            return int(QDialog::Accepted);
        });
        Window w(QStringLiteral("浏览"));
        w.click(w.w.MSFlexGrid2, 1);
        w.clickCell(int(w.w.Cells.size()) - 1);
        QVERIFY(listShown);
        QCOMPARE(offered, (QStringList{QStringLiteral("a.txt"), QStringLiteral("检查记录")}));
        QCOMPARE(w.strip(), (QStringList{QStringLiteral("检查记录"), QStringLiteral("+")}));
    }

    void nodeEditor()
    {
        TestDb db;
        contract();
        platform::PromptRecorder prompts;
        {
            Window empty(QStringLiteral("编辑"));
            QCOMPARE(empty.w.Command3->text(), QStringLiteral("取消新增"));
            QVERIFY(!empty.w.Command4->isEnabled());
            empty.w.Text1->setText(QStringLiteral("   "));
            empty.w.Text3->setText(QStringLiteral("2009-03-01"));
            QTest::mouseClick(empty.w.Command1, Qt::LeftButton);
            empty.w.Text1->setText(QStringLiteral("进场"));
            for (const QString &bad : {QStringLiteral("2009-02-30"), QStringLiteral(""), QStringLiteral("20091318")}) {
                empty.w.Text3->setText(bad);
                QTest::mouseClick(empty.w.Command1, Qt::LeftButton);
            }
            QCOMPARE(prompts.texts(), (QStringList{"请输入阶段！", "请输入时间节点", "请输入时间节点", "请输入时间节点"}));
            const QList<QStringList> nodes{{"进场", "", "2009-03-01"}, {"中期检查", "每月报告", "2009/6/1"}, {"验收", "", "2009-12-31"}};
            for (const QStringList &n : nodes) {
                empty.w.Text1->setText(n[0]);
                empty.w.Text2->setPlainText(n[1]);
                empty.w.Text3->setText(n[2]);
                QTest::mouseClick(empty.w.Command1, Qt::LeftButton);
            }
            QCOMPARE(empty.column(empty.w.MSFlexGrid1, 3), (QStringList{"2009-03-01", "2009-06-01", "2009-12-31"}));
            QCOMPARE(empty.w.Command3->text(), QStringLiteral("取消新增"));
            QVERIFY(TestDb::value("SELECT COUNT(*) FROM 合同履行计划表 WHERE 要求 IS NULL").toInt() == 2);
        }
        // The middle node has a file, stored before the editor reads the nodes.
        attachment(TestDb::value("SELECT ID FROM 合同履行计划表 WHERE 阶段 = '中期检查'").toLongLong(), QStringLiteral("月报.pdf"),
                   QByteArray("0123456789"));
        // Reopened: the editor shows the node that 确定 changes.
        Window w(QStringLiteral("编辑"));
        QCOMPARE(w.w.Text1->text(), QStringLiteral("验收"));
        QCOMPARE(w.w.Text3->text(), QStringLiteral("2009-12-31"));
        w.w.Text3->setText(QStringLiteral("2010-01-15"));
        QTest::mouseClick(w.w.Command1, Qt::LeftButton);
        QCOMPARE(TestDb::value("SELECT 时间节点 FROM 合同履行计划表 WHERE 阶段 = '验收'").toString().left(10), QStringLiteral("2010-01-15"));

        // 删除 names the current row's node and takes its attachments with it.
        w.w.Text1->setText(QStringLiteral("something typed"));
        w.w.MSFlexGrid1->setRow(2);
        prompts.clear();
        QTest::mouseClick(w.w.Command4, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{"是否确认删除中期检查信息？"});
        QCOMPARE(w.column(w.w.MSFlexGrid1, 0), (QStringList{"1", "2"}));
        QCOMPARE(w.column(w.w.MSFlexGrid1, 1), (QStringList{"进场", "验收"}));
        QCOMPARE(TestDb::count(QStringLiteral("合同履行情况附件")), 0);
    }

    // The window and both grids are in 微软雅黑 9 pt, and a node's columns are fitted to its texts
    // in that face.
    void windowAndGridsIn9PointYaHei()
    {
        TestDb db;
        contract();
        platform::PromptRecorder prompts;
        const QString stage = QStringLiteral("第一阶段进场准备与设备巡检安排");
        {
            Window edit(QStringLiteral("编辑"));
            edit.w.Text1->setText(stage);
            edit.w.Text3->setText(QStringLiteral("2009-03-01"));
            QTest::mouseClick(edit.w.Command1, Qt::LeftButton);
        }
        for (const QString &mode : {QStringLiteral("编辑"), QStringLiteral("浏览")}) {
            Window w(mode);
            for (const QWidget *x : {static_cast<const QWidget *>(&w.w), static_cast<const QWidget *>(w.w.MSFlexGrid1),
                                     static_cast<const QWidget *>(w.w.MSFlexGrid2)}) {
                QCOMPARE(x->font().family(), QStringLiteral("微软雅黑"));
                QCOMPARE(x->font().pointSize(), 9);
            }
            grid::FlexGrid *g = mode == QStringLiteral("编辑") ? w.w.MSFlexGrid1 : w.w.MSFlexGrid2;
            QCOMPARE(g->TextMatrix(1, 1), stage);
            const QFontMetrics yaHei(QFont(QStringLiteral("微软雅黑"), 9));
            QVERIFY(g->ColWidth(1) >= int(platform::pixelsToTwipsX(yaHei.horizontalAdvance(stage))) + 90);
        }
    }

    // Each command of the performance plan asks the contract's life as stored: its nodes are added,
    // changed and deleted where the record forms draft the contract, and refused elsewhere in the
    // table's words with nothing written; a node's check and files are kept up in every state.
    void eachCommandAsksTheContractsLife_data()
    {
        QTest::addColumn<QString>("state");
        // s 提交日期, a approved (流转结束日期, 流转通过 1), e 合同生效日期, f this program's record that
        // it was in force (合同生效记录)
        QTest::addColumn<QString>("facts");
        QTest::addColumn<QString>("refusal"); // of the node commands; empty: done
        const auto refused = [](const char *words) { return QStringLiteral("合同【FW-2009-07】") + QString::fromUtf8(words); };
        QTest::newRow("draft") << "未提交" << "" << "";
        QTest::newRow("draft ended before its submission") << "中止" << "" << "";
        QTest::newRow("in approval") << "审批中" << "s" << refused("已被提交（当前状态【审批中】），不能修改履行计划！");
        QTest::newRow("approved") << "审批通过" << "sa" << refused("已被提交（当前状态【审批通过】），不能修改履行计划！");
        QTest::newRow("in force") << "履行中" << "sae" << refused("当前状态为【履行中】，不能修改履行计划！");
        QTest::newRow("in force without a submission, ended") << "中止" << "ef" << refused("当前状态为【中止】，不能修改履行计划！");
        // Its effective date alone tells nothing: ended before it ever took effect, a draft.
        QTest::newRow("ended with an effective date, never in force") << "中止" << "e" << "";
        QTest::newRow("voided") << "已作废" << "s" << refused("当前状态为【已作废】，不能修改履行计划！");
        QTest::newRow("Null state") << "" << "" << refused("当前状态为【无】，不能修改履行计划！");
    }
    void eachCommandAsksTheContractsLife()
    {
        QFETCH(QString, state);
        QFETCH(QString, facts);
        QFETCH(QString, refusal);
        TestDb db;
        contract(state);
        db::execute(QStringLiteral("UPDATE 合同信息 SET 合同状态 = NULLIF(合同状态, ''), 提交日期 = ?, 流转结束日期 = ?, 流转通过 = ?,"
                                   " 合同生效日期 = ?"),
                    {facts.contains('s') ? QVariant(QStringLiteral("2009-01-05")) : QVariant(),
                     facts.contains('a') ? QVariant(QStringLiteral("2009-01-08")) : QVariant(), facts.contains('a') ? 1 : 0,
                     facts.contains('e') ? QVariant(QStringLiteral("2009-02-01")) : QVariant()});
        if (facts.contains('f'))
            TestDb::insert(QStringLiteral("合同生效记录"), {{QStringLiteral("合同ID"), TestDb::contractId(kPlannedContract)},
                                                         {QStringLiteral("记录方式"), QStringLiteral("合同终止")}});
        const qint64 kept = node(QStringLiteral("进场"), QStringLiteral("2009-03-01"));
        const qint64 gone = node(QStringLiteral("验收"), QStringLiteral("2009-12-31"));
        attachment(kept, QStringLiteral("交接单.pdf"), QByteArray("0123456789"));
        const qint64 file = TestDb::value(QStringLiteral("SELECT MAX(ID) FROM 合同履行情况附件")).toLongLong();
        const int shown = TestDb::contractId(kPlannedContract);
        const auto asRead = [](qint64 id) { return plans::loadControlNode(id)->asRead(); };
        const auto nodes = [] { return TestDb::rows(QStringLiteral("SELECT 阶段, 要求 FROM 合同履行计划表 ORDER BY ID")); };

        QStringList told;
        const auto tell = [&told](const auto &result) { told << (result ? QString() : result.refusal().text); };
        tell(ledger::addControlNode(kPlannedContract, shown, QStringLiteral("中期检查"), QStringLiteral("每月报告"), QDate(2009, 6, 1)));
        tell(ledger::changeControlNode(kPlannedContract, shown, asRead(kept), QStringLiteral("进场"), QStringLiteral("带齐设备"),
                                       QDate(2009, 3, 1)));
        tell(ledger::deleteControlNode(kPlannedContract, shown, asRead(gone)));
        QCOMPARE(told, QStringList(3, refusal));
        QCOMPARE(nodes(), refusal.isEmpty() ? QStringLiteral("进场/带齐设备 中期检查/每月报告") : QStringLiteral("进场/ 验收/"));

        told.clear();
        tell(ledger::recordNodeCheck(kPlannedContract, shown, asRead(kept),
                                     ledger::NodeCheck{QStringLiteral("按期进场"), QStringLiteral("王工"), QDate(2009, 3, 2)},
                                     {{QStringLiteral("验收单.pdf"), QByteArray("%PDF")}}));
        tell(ledger::deleteNodeFile(kPlannedContract, shown, file));
        QCOMPARE(told, QStringList(2, QString()));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 完成情况, 检查人, substr(检查日期, 1, 10) FROM 合同履行计划表 WHERE ID = ?"), {kept}),
                 QStringLiteral("按期进场/王工/2009-03-02"));
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 文件名 FROM 合同履行情况附件")), QStringLiteral("验收单.pdf"));
    }

    // A draft submitted on another workstation after the editor was opened on it: A's 确定, on the
    // node A retyped, is refused in the table's words, the node stays as stored and A's typing stays
    // in the editor, which no longer offers 新增, 确定 or 删除.
    void anEditorOpenedOnADraftIsRefusedOnceItIsSubmittedElsewhere()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        contract();
        node(QStringLiteral("进场"), QStringLiteral("2009-03-01"));
        Window edit(QStringLiteral("编辑"));
        QVERIFY(edit.active());
        QVERIFY(edit.w.Command1->isEnabled() && edit.w.Command3->isEnabled() && edit.w.Command4->isEnabled());
        const QString failed = TestDb::runElsewhere(
            db.file(), QStringLiteral("UPDATE 合同信息 SET 合同状态 = '审批中', 提交日期 = '2009-01-05'"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString stored = TestDb::rows(QStringLiteral("SELECT * FROM 合同履行计划表"));

        edit.click(edit.w.MSFlexGrid1, 1);
        QTest::mouseClick(edit.w.Text2->viewport(), Qt::LeftButton);
        testing_support::typeInto(edit.w.Text2, QStringLiteral("带齐设备"));
        QTest::mouseClick(edit.w.Command1, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("合同【FW-2009-07】已被提交（当前状态【审批中】），不能修改履行计划！")});
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 合同履行计划表")), stored);
        QCOMPARE(edit.w.Text2->toPlainText(), QStringLiteral("带齐设备"));
        QVERIFY(!edit.w.Command1->isEnabled() && !edit.w.Command3->isEnabled() && !edit.w.Command4->isEnabled());
        QVERIFY(edit.w.Command2->isEnabled());

        // Opened again on it: nothing offered from the start, a click on the node included.
        Window again(QStringLiteral("编辑"));
        again.click(again.w.MSFlexGrid1, 1);
        QCOMPARE(again.w.Text1->text(), QStringLiteral("进场"));
        QVERIFY(!again.w.Command1->isEnabled() && !again.w.Command3->isEnabled() && !again.w.Command4->isEnabled());
    }

    // A node deleted on another workstation after the windows showed it: neither 确定 nor the check
    // writes anything, and each window then shows the nodes as stored, the other node alone, with
    // nothing typed for the node that is no more standing over it: a second press writes nothing
    // onto the other node. The node deleted being the only one, the editor is left empty for a new
    // node: a second 确定 does not add the deleted node again. With the database failing after the
    // refused write, no node shows.
    void nodeDeletedElsewhere_data()
    {
        QTest::addColumn<bool>("alone");
        QTest::addColumn<bool>("failing");
        QTest::newRow("read again") << false << false;
        QTest::newRow("read again, the node alone") << true << false;
        QTest::newRow("not read again") << false << true;
    }
    void nodeDeletedElsewhere()
    {
        QFETCH(bool, alone);
        QFETCH(bool, failing);
        TestDb db;
        platform::PromptRecorder prompts;
        contract();
        const qint64 gone = node(QStringLiteral("进场"), QStringLiteral("2009-03-01"));
        const qint64 kept = alone ? 0 : node(QStringLiteral("验收"), QStringLiteral("2009-05-01"));
        Window edit(QStringLiteral("编辑"));
        edit.w.show();
        edit.click(edit.w.MSFlexGrid1, 1);
        QCOMPARE(edit.w.Text1->text(), QStringLiteral("进场"));
        Window check(QStringLiteral("浏览"));
        check.w.show();
        check.click(check.w.MSFlexGrid2, 1);
        const QString failed = TestDb::runElsewhere(db.file(), QStringLiteral("DELETE FROM 合同履行计划表 WHERE ID = %1").arg(gone));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));

        edit.w.Text3->setText(QStringLiteral("2009-04-01"));
        check.w.Text5->setPlainText(QStringLiteral("按期进场"));
        check.w.Text6->setText(QStringLiteral("王工"));
        const QString editRefusal = QStringLiteral("该节点已在其他工作站被删除，没有保存！");
        const QString checkRefusal = QStringLiteral("该节点已在其他工作站被删除，未保存检查情况！");
        const QString reread = QStringLiteral("\n已重新读取履行计划。");
        if (failing) {
            {
                testing_support::FailingAfterWrite failingAfter(testing_support::WriteEnd::RolledBack);
                QTest::mouseClick(edit.w.Command1, Qt::LeftButton);
                QVERIFY(failingAfter.failing());
            }
            QVERIFY2(prompts.texts().value(0).startsWith(common::storedNotReadText(editRefusal, QStringLiteral("履行计划"))),
                     qPrintable(prompts.texts().join('|')));
            QCOMPARE(edit.w.MSFlexGrid1->Rows(), 1);
            QVERIFY(!edit.w.Command1->isEnabled());
            return;
        }
        QTest::mouseClick(edit.w.Command1, Qt::LeftButton);
        QTest::mouseClick(check.w.Command5, Qt::LeftButton);
        QCOMPARE(prompts.texts(), (QStringList{editRefusal + reread, checkRefusal + reread}));
        if (alone) {
            QCOMPARE(edit.w.MSFlexGrid1->Rows(), 1);
            QCOMPARE(check.w.MSFlexGrid2->Rows(), 1);
            QCOMPARE(QStringList({edit.w.Text1->text(), edit.w.Text2->toPlainText(), edit.w.Text3->text()}),
                     QStringList({QString(), QString(), QString()}));
            prompts.clear();
            QTest::mouseClick(edit.w.Command1, Qt::LeftButton);
            QCOMPARE(prompts.texts(), QStringList{QStringLiteral("请输入阶段！")});
            QCOMPARE(TestDb::count(QStringLiteral("合同履行计划表")), 0);
            return;
        }
        for (grid::FlexGrid *g : {edit.w.MSFlexGrid1, check.w.MSFlexGrid2}) {
            QCOMPARE(g->Rows(), 2);
            QCOMPARE(g->TextMatrix(1, 1), QStringLiteral("验收"));
        }
        QCOMPARE(edit.w.Text1->text(), QStringLiteral("验收"));
        QCOMPARE(edit.w.Text3->text(), QStringLiteral("2009-05-01"));
        QVERIFY(check.w.Text5->toPlainText().isEmpty());
        // A second press of each: nothing typed for 验收, nothing written on it.
        prompts.clear();
        QTest::mouseClick(edit.w.Command1, Qt::LeftButton);
        QTest::mouseClick(check.w.Command5, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("请输入检查检查情况")});
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT ID, 阶段, 时间节点, COALESCE(完成情况, '-') FROM 合同履行计划表")),
                 TestDb::rows(QStringLiteral("SELECT %1, '验收', '2009-05-01', '-'").arg(kept)));
    }

    // A node another workstation changed after the window read it (阶段 and 时间节点 moved): 确定
    // of A's 要求 alone and 删除 are refused naming the node, nothing is written, and the node is
    // read again: the grid and the editor show the other change, the editor keeps what A typed, and
    // a second press writes A's 要求 over the stored node (or deletes it). A node nobody changed
    // here is not written when 确定 is pressed.
    void aNodeChangedElsewhereIsNeverWrittenOver_data()
    {
        QTest::addColumn<QString>("press"); // 要求 retyped, then 确定; 删除; 确定 with nothing typed
        QTest::newRow("要求 retyped") << "确定";
        QTest::newRow("删除") << "删除";
        QTest::newRow("nothing typed") << "unchanged";
    }
    void aNodeChangedElsewhereIsNeverWrittenOver()
    {
        QFETCH(QString, press);
        TestDb db;
        platform::PromptRecorder prompts;
        contract();
        node(QStringLiteral("进场"), QStringLiteral("2009-03-01"));
        Window edit(QStringLiteral("编辑"));
        QVERIFY(edit.active());
        edit.click(edit.w.MSFlexGrid1, 1);
        const QString failed =
            TestDb::runElsewhere(db.file(), QStringLiteral("UPDATE 合同履行计划表 SET 阶段 = '进场验收', 时间节点 = '2009-03-15'"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString elsewhere = TestDb::rows(QStringLiteral("SELECT * FROM 合同履行计划表"));
        prompts.clear();
        if (press == QStringLiteral("确定")) {
            QTest::mouseClick(edit.w.Text2->viewport(), Qt::LeftButton);
            testing_support::typeInto(edit.w.Text2, QStringLiteral("带齐设备"));
            QTest::mouseClick(edit.w.Command1, Qt::LeftButton);
            QCOMPARE(prompts.texts(), QStringList{ledger::rowChangedElsewhereText(QStringLiteral("控制节点【进场】"))});
            QCOMPARE(edit.w.Text2->toPlainText(), QStringLiteral("带齐设备"));
        } else if (press == QStringLiteral("删除")) {
            prompts.script({platform::PromptAnswer::Yes});
            QTest::mouseClick(edit.w.Command4, Qt::LeftButton);
            QCOMPARE(prompts.texts(), QStringList{ledger::rowChangedBeforeRemovalText(QStringLiteral("控制节点【进场】"),
                                                                                      QStringLiteral("删除"))});
        } else {
            QTest::mouseClick(edit.w.Command1, Qt::LeftButton);
            QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join('|')));
        }
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 合同履行计划表")), elsewhere);
        if (press == QStringLiteral("unchanged")) {
            QCOMPARE(edit.column(edit.w.MSFlexGrid1, 1), QStringList{QStringLiteral("进场")});
            return;
        }
        QCOMPARE(edit.column(edit.w.MSFlexGrid1, 1), QStringList{QStringLiteral("进场验收")});
        QCOMPARE(edit.w.Text1->text(), QStringLiteral("进场验收"));
        QCOMPARE(edit.w.Text3->text(), QStringLiteral("2009-03-15"));
        prompts.clear();
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(press == QStringLiteral("确定") ? edit.w.Command1 : edit.w.Command4, Qt::LeftButton);
        if (press == QStringLiteral("确定")) {
            QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join('|')));
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT 阶段, 要求, substr(时间节点, 1, 10) FROM 合同履行计划表")),
                     QStringLiteral("进场验收/带齐设备/2009-03-15"));
        } else {
            QCOMPARE(TestDb::count(QStringLiteral("合同履行计划表")), 0);
        }
    }

    // The requirement and the check's notes as another program stored them stay byte for byte
    // through a 确定 that changed another field (the stage, the checker); a line typed after them,
    // Enter making its line break, is stored with CR LF.
    void requirementAndNotesKeepTheirLineBreaksUntilChanged_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("changed"); // after Enter and 另行通知 typed at its end
        QTest::newRow("CR LF") << QStringLiteral("带齐设备\r\n提前一天进场") << QStringLiteral("带齐设备\r\n提前一天进场\r\n另行通知");
        QTest::newRow("line feeds alone, one ending them") << QStringLiteral("带齐设备\n提前一天进场\n")
                                                           << QStringLiteral("带齐设备\r\n提前一天进场\r\n\r\n另行通知");
    }
    void requirementAndNotesKeepTheirLineBreaksUntilChanged()
    {
        QFETCH(QString, stored);
        QFETCH(QString, changed);
        TestDb db;
        platform::PromptRecorder prompts;
        contract();
        const qint64 id = node(QStringLiteral("进场"), QStringLiteral("2009-03-01"));
        db::execute(QStringLiteral("UPDATE 合同履行计划表 SET 要求 = ?, 完成情况 = ?, 检查人 = '张三'"), {stored, stored});
        const auto column = [id](const char *name) {
            return TestDb::value(QStringLiteral("SELECT %1 FROM 合同履行计划表 WHERE ID = ?").arg(QString::fromUtf8(name)), {id}).toString();
        };
        {
            Window edit(QStringLiteral("编辑"));
            QVERIFY(edit.active());
            edit.click(edit.w.MSFlexGrid1, 1);
            testing_support::retype(edit.w.Text1, QStringLiteral("进场验收"));
            QTest::mouseClick(edit.w.Command1, Qt::LeftButton);
            QCOMPARE(column("阶段"), QStringLiteral("进场验收"));
            QCOMPARE(column("要求"), stored);
            testing_support::typeLineAtEnd(edit.w.Text2, QStringLiteral("另行通知"));
            QTest::mouseClick(edit.w.Command1, Qt::LeftButton);
            QCOMPARE(column("要求"), changed);
        }
        Window browse(QStringLiteral("浏览"));
        QVERIFY(browse.active());
        browse.click(browse.w.MSFlexGrid2, 1);
        testing_support::retype(browse.w.Text6, QStringLiteral("王工"));
        QTest::mouseClick(browse.w.Command5, Qt::LeftButton);
        QCOMPARE(column("检查人"), QStringLiteral("王工"));
        QCOMPARE(column("完成情况"), stored);
        testing_support::typeLineAtEnd(browse.w.Text5, QStringLiteral("另行通知"));
        QTest::mouseClick(browse.w.Command5, Qt::LeftButton);
        QCOMPARE(column("完成情况"), changed);
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join('|')));
    }

    // 删除 of a node that gained or lost a check file, or got a check, on another workstation after
    // the editor read it: refused before the question, naming it in the words of a delete, nothing deleted (the file
    // another workstation added stays), and the node read again, so that a second 删除, now of
    // what the window has read, deletes it with its files. A node deleted elsewhere first leaves
    // the grid, said so.
    void aNodeDeleteTakesNothingAddedElsewhere_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("what"); // named in the refusal; empty: deleted first
        QTest::newRow("a file added") << "INSERT INTO 合同履行情况附件 (计划ID, 文件名, 文件) SELECT MIN(ID), '验收单.pdf', X'25504446' FROM 合同履行计划表"
                                      << "控制节点【进场】的附件资料";
        QTest::newRow("a file removed") << "DELETE FROM 合同履行情况附件" << "控制节点【进场】的附件资料";
        QTest::newRow("a check recorded") << "UPDATE 合同履行计划表 SET 完成情况 = '按期进场', 检查人 = '李四'" << "控制节点【进场】";
        QTest::newRow("the node deleted") << "DELETE FROM 合同履行计划表 WHERE 阶段 = '进场'" << "";
    }
    void aNodeDeleteTakesNothingAddedElsewhere()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, what);
        TestDb db;
        platform::PromptRecorder prompts;
        contract();
        const qint64 id = node(QStringLiteral("进场"), QStringLiteral("2009-03-01"));
        node(QStringLiteral("验收"), QStringLiteral("2009-12-31"));
        attachment(id, QStringLiteral("交接单.pdf"), QByteArray("0123456789"));
        Window edit(QStringLiteral("编辑"));
        QVERIFY(edit.active());
        edit.click(edit.w.MSFlexGrid1, 1);
        const QString failed = TestDb::runElsewhere(db.file(), elsewhere);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString nodes = TestDb::rows(QStringLiteral("SELECT * FROM 合同履行计划表"));
        const QString files = TestDb::rows(QStringLiteral("SELECT * FROM 合同履行情况附件"));

        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(edit.w.Command4, Qt::LeftButton);
        if (what.isEmpty()) {
            QCOMPARE(prompts.texts(), (QStringList{QStringLiteral("是否确认删除进场信息？"),
                                                   ledger::rowDeletedElsewhereText(QStringLiteral("控制节点【进场】"))}));
            QCOMPARE(edit.column(edit.w.MSFlexGrid1, 1), QStringList{QStringLiteral("验收")});
            QCOMPARE(edit.column(edit.w.MSFlexGrid1, 0), QStringList{QStringLiteral("1")});
            return;
        }
        // Told before the question, which could not be done as asked.
        QCOMPARE(prompts.texts(), QStringList{ledger::rowChangedBeforeRemovalText(what, QStringLiteral("删除"))});
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 合同履行计划表")), nodes);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT * FROM 合同履行情况附件")), files);
        QCOMPARE(edit.column(edit.w.MSFlexGrid1, 1), (QStringList{QStringLiteral("进场"), QStringLiteral("验收")}));

        prompts.clear();
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(edit.w.Command4, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("是否确认删除进场信息？")});
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 阶段 FROM 合同履行计划表")), QStringLiteral("验收"));
        QCOMPARE(TestDb::count(QStringLiteral("合同履行情况附件")), 0);
    }

    // A check recorded on another workstation (李四, 2025-01-06) after A's window read the node: A's
    // check is refused naming the node and kept as typed, the stored check stays; the node is read
    // again (the date A did not touch shows 李四's), and a second 确定 stores what A typed with the
    // file. A who changes nothing of the check but adds a file stores the file alone, and is then
    // shown 李四's check.
    void aCheckRecordedElsewhereIsNeverWrittenOver_data()
    {
        QTest::addColumn<bool>("typed"); // A types a check of its own
        QTest::newRow("a check typed") << true;
        QTest::newRow("a file added only") << false;
    }
    void aCheckRecordedElsewhereIsNeverWrittenOver()
    {
        QFETCH(bool, typed);
        TestDb db;
        platform::PromptRecorder prompts;
        contract();
        const qint64 id = node(QStringLiteral("进场"), QStringLiteral("2025-01-05"));
        db::execute(QStringLiteral("UPDATE 合同履行计划表 SET 完成情况 = '未检查', 检查人 = '张三', 检查日期 = '2025-01-02'"));
        QTemporaryDir files;
        const QString photo = files.filePath(QStringLiteral("现场.jpg"));
        {
            QFile out(photo);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("jpeg");
        }
        const std::function<QString()> fileDialog = frm合同履行计划::fileChooser();
        frm合同履行计划::fileChooser() = [photo] { return photo; };
        Window a(QStringLiteral("浏览"));
        a.click(a.w.MSFlexGrid2, 1);
        {
            Window b(QStringLiteral("浏览"));
            b.w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&b.w));
            b.click(b.w.MSFlexGrid2, 1);
            QTest::mouseClick(b.w.Text5->viewport(), Qt::LeftButton);
            QTest::keyClick(b.w.Text5, Qt::Key_A, Qt::ControlModifier);
            testing_support::typeInto(b.w.Text5, QStringLiteral("按期进场"));
            testing_support::retype(b.w.Text6, QStringLiteral("李四"));
            b.w.DTPicker1->setDate(QDate(2025, 1, 6));
            QTest::mouseClick(b.w.Command5, Qt::LeftButton);
        }
        const QString bCheck = QStringLiteral("按期进场/李四/2025-01-06");
        const auto check = [id] {
            return TestDb::rows(QStringLiteral("SELECT 完成情况, 检查人, substr(检查日期, 1, 10) FROM 合同履行计划表 WHERE ID = ?"), {id});
        };
        QCOMPARE(check(), bCheck);

        a.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&a.w));
        if (typed) {
            QTest::mouseClick(a.w.Text5->viewport(), Qt::LeftButton);
            QTest::keyClick(a.w.Text5, Qt::Key_A, Qt::ControlModifier);
            testing_support::typeInto(a.w.Text5, QStringLiteral("延期进场"));
            testing_support::retype(a.w.Text6, QStringLiteral("王工"));
        }
        a.clickCell(int(a.w.Cells.size()) - 1);
        prompts.clear();
        QTest::mouseClick(a.w.Command5, Qt::LeftButton);
        if (typed) {
            QCOMPARE(prompts.texts(), QStringList{ledger::rowChangedElsewhereText(QStringLiteral("控制节点【进场】"))});
            QCOMPARE(check(), bCheck);
            QCOMPARE(a.w.Text5->toPlainText(), QStringLiteral("延期进场"));
            QCOMPARE(a.w.Text6->text(), QStringLiteral("王工"));
            QCOMPARE(a.w.DTPicker1->date(), QDate(2025, 1, 6));
            QCOMPARE(a.w.MSFlexGrid2->TextMatrix(1, 5), QStringLiteral("李四"));
            QCOMPARE(TestDb::count(QStringLiteral("合同履行情况附件")), 0);
            prompts.clear();
            QTest::mouseClick(a.w.Command5, Qt::LeftButton);
            QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join('|')));
            QCOMPARE(check(), QStringLiteral("延期进场/王工/2025-01-06"));
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT 文件名 FROM 合同履行情况附件 WHERE 计划ID = ?"), {id}), QStringLiteral("现场.jpg"));
        } else {
            QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join('|')));
            QCOMPARE(check(), bCheck);
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT 文件名 FROM 合同履行情况附件 WHERE 计划ID = ?"), {id}), QStringLiteral("现场.jpg"));
            QCOMPARE(a.w.MSFlexGrid2->TextMatrix(1, 5), QStringLiteral("李四"));
            QCOMPARE(a.w.Text6->text(), QStringLiteral("李四"));
        }
        frm合同履行计划::fileChooser() = fileDialog;
    }

    // A file another workstation deleted after the strip showed it: its cross says so, in the words
    // every window uses for a row deleted elsewhere, rather than passing for a delete done here, and
    // the file leaves the strip all the same (a cross pressed again has nothing left to refuse).
    // Its node deleted there instead: the cross is refused before its question, deletes nothing,
    // and the window shows the nodes as stored, none.
    void aFileDeletedElsewhereIsTold_data()
    {
        QTest::addColumn<bool>("nodeDeleted");
        QTest::newRow("the file") << false;
        QTest::newRow("its node") << true;
    }
    void aFileDeletedElsewhereIsTold()
    {
        QFETCH(bool, nodeDeleted);
        TestDb db;
        platform::PromptRecorder prompts;
        contract();
        const qint64 id = node(QStringLiteral("进场"), QStringLiteral("2009-03-01"));
        attachment(id, QStringLiteral("交接单.pdf"), QByteArray("0123456789"));
        Window check(QStringLiteral("浏览"));
        check.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&check.w));
        check.click(check.w.MSFlexGrid2, 1);
        check.clickCell(0);
        const QString failed = TestDb::runElsewhere(
            db.file(), nodeDeleted ? QStringLiteral("DELETE FROM 合同履行计划表") : QStringLiteral("DELETE FROM 合同履行情况附件"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QCOMPARE(check.strip(), (QStringList{QStringLiteral("交接单.pdf"), QStringLiteral("+")}));
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(check.w.Picture2, Qt::LeftButton);
        if (nodeDeleted) {
            QCOMPARE(prompts.texts(), QStringList{QStringLiteral("该节点已在其他工作站被删除，没有保存！\n已重新读取履行计划。")});
            QCOMPARE(check.w.MSFlexGrid2->Rows(), 1);
            QVERIFY(check.w.Picture2->isHidden());
            QCOMPARE(TestDb::count(QStringLiteral("合同履行情况附件")), 1);
            return;
        }
        QCOMPARE(prompts.texts(), (QStringList{QStringLiteral("确认要删除交接单.pdf这个附件资料？"),
                                               ledger::rowDeletedElsewhereText(QStringLiteral("附件资料【交接单.pdf】"))}));
        QCOMPARE(check.strip(), QStringList{QStringLiteral("+")});
        QVERIFY(check.w.Picture2->isHidden());
    }

    // A file of the strip that cannot be opened is told: one another workstation deleted after the
    // strip listed it (its double-click says so and the strip lists the node's files again, the
    // file chosen here and not stored yet kept), one chosen here and gone from its folder since, and
    // one the desktop cannot open.
    void aFileThatCannotBeOpenedIsTold()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        contract();
        const qint64 id = node(QStringLiteral("进场"), QStringLiteral("2009-03-01"));
        attachment(id, QStringLiteral("交接单.pdf"), QByteArray("0123456789"));
        attachment(id, QStringLiteral("照片.jpg"), QByteArray("0123456789"));
        QTemporaryDir files;
        const QString chosen = files.filePath(QStringLiteral("现场.jpg"));
        {
            QFile out(chosen);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("jpeg");
        }
        const std::function<QString()> fileDialog = frm合同履行计划::fileChooser();
        frm合同履行计划::fileChooser() = [chosen] { return chosen; };
        bool opens = true;
        QStringList opened;
        const auto previous = platform::Desktop::setHooks({{}, {}, {}, [&](const QString &f) {
                                                               opened << f;
                                                               return opens;
                                                           }});
        Window check(QStringLiteral("浏览"));
        QVERIFY(check.active());
        check.click(check.w.MSFlexGrid2, 1);
        check.clickCell(2); // the add cell: 现场.jpg chosen
        QCOMPARE(check.strip(), (QStringList{QStringLiteral("交接单.pdf"), QStringLiteral("照片.jpg"), QStringLiteral("现场.jpg"),
                                             QStringLiteral("+")}));
        const QString failed = TestDb::runElsewhere(db.file(), QStringLiteral("DELETE FROM 合同履行情况附件 WHERE 文件名 = '交接单.pdf'"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));

        testing_support::doubleClick(check.cell(0), check.cell(0)->rect().center());
        QCOMPARE(prompts.texts(), QStringList{ledger::rowDeletedElsewhereText(QStringLiteral("附件资料【交接单.pdf】"))});
        QVERIFY(opened.isEmpty());
        QCOMPARE(check.strip(), (QStringList{QStringLiteral("照片.jpg"), QStringLiteral("现场.jpg"), QStringLiteral("+")}));
        QCOMPARE(check.w.Label1_4->text(), QStringLiteral("附件资料数量1"));

        prompts.clear();
        opens = false;
        testing_support::doubleClick(check.cell(0), check.cell(0)->rect().center());
        QCOMPARE(opened.size(), 1);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("没有能够打开所选附件文件，可能您的电脑上没有安装相应的软件")});

        prompts.clear();
        QVERIFY(QFile::remove(chosen));
        testing_support::doubleClick(check.cell(1), check.cell(1)->rect().center());
        QCOMPARE(opened.size(), 1);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("文件【%1】已不存在，不能打开！").arg(QDir::toNativeSeparators(chosen))});

        platform::Desktop::setHooks(previous);
        frm合同履行计划::fileChooser() = fileDialog;
    }

    // A file of 12,000 bytes whose copy the disk cuts short (4 KB left) is told by its cause under
    // "下载文件出错!", left neither under its name nor beside it, and not opened.
    void aCopyTheDiskCutsShortIsNotOpened()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        contract();
        const qint64 id = node(QStringLiteral("进场"), QStringLiteral("2009-03-01"));
        attachment(id, QStringLiteral("交接单.pdf"), QByteArray(12000, 'x'));
        QStringList opened;
        const auto previous = platform::Desktop::setHooks({{}, {}, {}, [&](const QString &f) {
                                                               opened << f;
                                                               return true;
                                                           }});
        const auto back = qScopeGuard([&previous] { platform::Desktop::setHooks(previous); });
        Window check(QStringLiteral("浏览"));
        check.click(check.w.MSFlexGrid2, 1);
        {
            const testing_support::FullDisk full{4096};
            testing_support::doubleClick(check.cell(0), check.cell(0)->rect().center());
        }
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("磁盘已满或文件超过了磁盘允许的大小，请腾出磁盘空间后再试")});
        QCOMPARE(prompts.messages().constFirst().title, QStringLiteral("下载文件出错!"));
        QVERIFY(opened.isEmpty());
        QDirIterator files(platform::ProgramFolder::subFolder(QStringLiteral("Temp")), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QFileInfo copy(files.next());
            QVERIFY2(copy.fileName() != QStringLiteral("交接单.pdf") && !copy.fileName().startsWith(QStringLiteral(".~")),
                     qPrintable(copy.filePath()));
        }
    }

    // A file stored under a name longer than a file name takes (100 Chinese characters, 300 bytes)
    // opens as a whole copy under a name the file system takes, its extension kept.
    void aLongFileNameOpensUnderANameTheFileSystemTakes()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        contract();
        const qint64 id = node(QStringLiteral("进场"), QStringLiteral("2009-03-01"));
        QString name;
        for (int i = 0; i < 100; ++i)
            name += QChar(0x4E00 + i);
        attachment(id, name + QStringLiteral(".pdf"), QByteArray("whole file"));
        QStringList opened;
        const auto previous = platform::Desktop::setHooks({{}, {}, {}, [&](const QString &f) {
                                                               opened << f;
                                                               return true;
                                                           }});
        Window check(QStringLiteral("浏览"));
        check.click(check.w.MSFlexGrid2, 1);
        testing_support::doubleClick(check.cell(0), check.cell(0)->rect().center());
        platform::Desktop::setHooks(previous);
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(opened.size(), 1);
        const QString copyName = QFileInfo(opened[0]).fileName();
        QVERIFY2(QFile::encodeName(copyName).size() <= 255, qPrintable(copyName));
        QVERIFY(copyName.endsWith(QStringLiteral(".pdf")) && name.startsWith(copyName.chopped(4)));
        QFile copy(opened[0]);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("whole file"));
    }

    // The contract the windows show deleted on another workstation, its nodes left behind as an
    // older program leaves them, and another contract saved under its number: every writing button
    // of both layouts (确定 of a node changed or added, 删除, 确定 of a check, the file's cross) is
    // refused in the words every window uses for a contract gone, and nothing is written on the
    // nodes the number now names.
    void theContractSwappedUnderTheWindowTakesNoWrite()
    {
        TestDb db;
        platform::PromptRecorder prompts;
        contract();
        const qint64 id = node(QStringLiteral("进场"), QStringLiteral("2009-03-01"));
        attachment(id, QStringLiteral("交接单.pdf"), QByteArray("0123456789"));
        Window edit(QStringLiteral("编辑"));
        Window check(QStringLiteral("浏览"));
        check.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&check.w));
        check.click(check.w.MSFlexGrid2, 1);
        QCOMPARE(check.strip(), (QStringList{QStringLiteral("交接单.pdf"), QStringLiteral("+")}));
        const QString failed = TestDb::runElsewhere(
            db.file(), QStringLiteral("DELETE FROM 合同信息 WHERE 合同编号 = '%1';"
                                      "INSERT INTO 合同信息 (合同编号, 合同名称, 合同状态) VALUES ('%1', '别人的合同', '履行中')")
                           .arg(kPlannedContract));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const auto everything = [] {
            return TestDb::rows(QStringLiteral("SELECT * FROM 合同履行计划表")) + QLatin1Char('|')
                   + TestDb::rows(QStringLiteral("SELECT ID, 计划ID, 文件名 FROM 合同履行情况附件"));
        };
        const QString before = everything();
        const QString gone = ledger::shownContractGoneText(kPlannedContract);

        QTest::mouseClick(check.w.Text5->viewport(), Qt::LeftButton);
        testing_support::typeInto(check.w.Text5, QStringLiteral("按期进场"));
        testing_support::retype(check.w.Text6, QStringLiteral("王工"));
        prompts.clear();
        QTest::mouseClick(check.w.Command5, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{gone});
        QCOMPARE(prompts.messages().constFirst().title, QStringLiteral("系统提示")); // as every window titles it
        check.clickCell(0);
        prompts.clear();
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(check.w.Picture2, Qt::LeftButton);
        // A delete carries nothing typed: only that the contract is gone, before its question.
        QCOMPARE(prompts.texts(), QStringList{ledger::shownContractGoneNotice(kPlannedContract)});

        edit.w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&edit.w));
        testing_support::retype(edit.w.Text3, QStringLiteral("2009-04-01"));
        prompts.clear();
        QTest::mouseClick(edit.w.Command1, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{gone});
        prompts.clear();
        prompts.script({platform::PromptAnswer::Yes});
        QTest::mouseClick(edit.w.Command4, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{ledger::shownContractGoneNotice(kPlannedContract)});
        QCOMPARE(prompts.messages().last().title, QStringLiteral("系统提示"));
        QTest::mouseClick(edit.w.Command3, Qt::LeftButton); // 新增
        QTest::mouseClick(edit.w.Text1, Qt::LeftButton);
        testing_support::typeInto(edit.w.Text1, QStringLiteral("进场验收"));
        testing_support::retype(edit.w.Text3, QStringLiteral("2009-05-01"));
        prompts.clear();
        QTest::mouseClick(edit.w.Command1, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{gone});
        QCOMPARE(everything(), before);
        QCOMPARE(edit.column(edit.w.MSFlexGrid1, 1), QStringList{QStringLiteral("进场")});
    }

    // A check with two files stored in one go (a file that cannot be read is named and left
    // out), reopened with its marker, one file opened through its copy, one removed.
    // The delete mark stands over the file just chosen through the plus, and after a removal over
    // the file that moved into its place: the question names the file under the mark.
    void theDeleteMarkStandsOverTheChosenFile()
    {
        TestDb db;
        contract();
        const qint64 id = node(QStringLiteral("进场"), QStringLiteral("2009-03-01"));
        for (const QString &name : {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")})
            attachment(id, name, "0123456789");
        platform::PromptRecorder prompts;
        QTemporaryDir files;
        const QString chosen = files.filePath(QStringLiteral("检查记录.txt"));
        const std::function<QString()> fileDialog = frm合同履行计划::fileChooser();
        frm合同履行计划::fileChooser() = [&chosen] { return chosen; };
        Window w(QStringLiteral("浏览"));
        w.click(w.w.MSFlexGrid2, 1);
        QCOMPARE(w.strip(), (QStringList{"a.txt", "b.txt", "c.txt", "+"}));
        const auto questionUnderMark = [&] {
            prompts.script({platform::PromptAnswer::No});
            QVERIFY(testing_support::clickThroughWindow(w.w.Picture2));
            QCOMPARE(prompts.texts().last(), QStringLiteral("确认要删除%1这个附件资料？").arg(w.fileUnderMark()));
        };

        w.clickCell(3);
        QCOMPARE(w.strip(), (QStringList{"a.txt", "b.txt", "c.txt", "检查记录.txt", "+"}));
        QCOMPARE(w.fileUnderMark(), QStringLiteral("检查记录.txt"));
        questionUnderMark();

        w.clickCell(1);
        QCOMPARE(w.fileUnderMark(), QStringLiteral("b.txt"));
        prompts.script({platform::PromptAnswer::Yes});
        QVERIFY(testing_support::clickThroughWindow(w.w.Picture2));
        QCOMPARE(prompts.texts().last(), QStringLiteral("确认要删除b.txt这个附件资料？"));
        QCOMPARE(w.strip(), (QStringList{"a.txt", "c.txt", "检查记录.txt", "+"}));
        QCOMPARE(w.fileUnderMark(), QStringLiteral("c.txt"));
        questionUnderMark();
        frm合同履行计划::fileChooser() = fileDialog;
    }

    // The editors show the node the grid shows current: a node clicked, then a key that moves the
    // current row, fills them from the node now current, so 确定 writes that node's own entries and
    // a file chosen while the other node was shown (given up at the question) is stored under neither.
    void theEditorsFollowTheCurrentNode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        for (const char *mode : {"浏览", "编辑"}) {
            QTest::newRow(QByteArray(mode).append(" Down")) << QString::fromUtf8(mode) << int(Qt::Key_Down) << int(Qt::NoModifier);
            QTest::newRow(QByteArray(mode).append(" Ctrl+End")) << QString::fromUtf8(mode) << int(Qt::Key_End) << int(Qt::ControlModifier);
        }
    }
    void theEditorsFollowTheCurrentNode()
    {
        QFETCH(QString, mode);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        TestDb db;
        contract();
        platform::PromptRecorder prompts;
        const qint64 first = node(QStringLiteral("节点甲"), QStringLiteral("2025-06-02"));
        const qint64 second = node(QStringLiteral("节点乙"), QStringLiteral("2025-09-02"));
        for (const auto &[id, notes, checker] : {std::tuple{first, "甲已完成", "张三"}, std::tuple{second, "乙已完成", "李四"}})
            db::execute(QStringLiteral("UPDATE 合同履行计划表 SET 完成情况 = ?, 检查人 = ?, 检查日期 = 时间节点 WHERE ID = ?"),
                            {QString::fromUtf8(notes), QString::fromUtf8(checker), id});
        const ChosenFile chosen(QStringLiteral("甲的照片.jpg"), "photo");
        QVERIFY(chosen.written());
        Window w(mode);
        const bool checks = mode != QStringLiteral("编辑");
        grid::FlexGrid *g = checks ? w.w.MSFlexGrid2 : w.w.MSFlexGrid1;
        w.click(g, 1);
        if (checks) {
            QCOMPARE(w.w.Text6->text(), QStringLiteral("张三"));
            w.clickCell(int(w.w.Cells.size()) - 1); // a file chosen for 节点甲
            QCOMPARE(w.strip(), (QStringList{"甲的照片.jpg", "+"}));
        } else {
            QCOMPARE(w.w.Text1->text(), QStringLiteral("节点甲"));
        }
        prompts.script({platform::PromptAnswer::Yes});
        QTest::keyClick(g, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(g->Row(), 2);
        if (checks) {
            QCOMPARE(w.w.Text5->toPlainText(), QStringLiteral("乙已完成"));
            QCOMPARE(w.w.Text6->text(), QStringLiteral("李四"));
            QCOMPARE(w.w.DTPicker1->date(), QDate(2025, 9, 2));
            QCOMPARE(w.strip(), QStringList{"+"});
            testing_support::retype(w.w.Text6, QStringLiteral("王五"));
            QTest::mouseClick(w.w.Command5, Qt::LeftButton);
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT 阶段, 完成情况, 检查人 FROM 合同履行计划表 ORDER BY ID")),
                     QStringLiteral("节点甲/甲已完成/张三 节点乙/乙已完成/王五"));
            QCOMPARE(TestDb::count(QStringLiteral("合同履行情况附件")), 0);
        } else {
            QCOMPARE(w.w.Text1->text(), QStringLiteral("节点乙"));
            QCOMPARE(w.w.Text3->text(), QStringLiteral("2025-09-02"));
            testing_support::retype(w.w.Text3, QStringLiteral("2025-10-01"));
            QTest::mouseClick(w.w.Command1, Qt::LeftButton);
            QCOMPARE(TestDb::rows(QStringLiteral("SELECT 阶段, 时间节点 FROM 合同履行计划表 ORDER BY ID")).remove(QStringLiteral(" 00:00:00")),
                     QStringLiteral("节点甲/2025-06-02 节点乙/2025-10-01"));
        }
        QCOMPARE(prompts.texts(), checks ? QStringList{QStringLiteral("【完成情况】中输入的内容还没有确定，是否放弃？")} : QStringList{});
    }

    // A click below the nodes chooses none: what is typed stays in the editor, in 编辑 a node typed
    // after 新增 (still to be added by 确定), in 浏览 a check typed for the node shown.
    void aClickBelowTheNodesKeepsWhatIsTyped_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("a node typed after 新增") << QStringLiteral("编辑");
        QTest::newRow("a check typed") << QStringLiteral("浏览");
    }
    void aClickBelowTheNodesKeepsWhatIsTyped()
    {
        QFETCH(QString, mode);
        TestDb db;
        contract();
        platform::PromptRecorder prompts;
        node(QStringLiteral("进场"), QStringLiteral("2009-03-01"));
        Window w(mode);
        QVERIFY(w.active());
        const bool editing = mode == QStringLiteral("编辑");
        grid::FlexGrid *g = editing ? w.w.MSFlexGrid1 : w.w.MSFlexGrid2;
        QWidget *typedInto = editing ? static_cast<QWidget *>(w.w.Text1) : w.w.Text5->viewport();
        if (editing)
            QTest::mouseClick(w.w.Command3, Qt::LeftButton); // 新增
        else
            w.click(g, 1);
        QTest::mouseClick(typedInto, Qt::LeftButton);
        testing_support::typeInto(QApplication::focusWidget(), QStringLiteral("验收"));
        const QPoint below = testing_support::belowRows(g);
        QVERIFY(!below.isNull());
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, below);
        if (editing) {
            QCOMPARE(w.w.Text1->text(), QStringLiteral("验收"));
            QCOMPARE(w.w.Command3->text(), QStringLiteral("取消新增"));
            testing_support::retype(w.w.Text3, QStringLiteral("2009-12-31"));
        } else {
            QCOMPARE(w.w.Text5->toPlainText(), QStringLiteral("验收"));
            testing_support::retype(w.w.Text6, QStringLiteral("王工"));
        }
        QTest::mouseClick(editing ? w.w.Command1 : w.w.Command5, Qt::LeftButton);
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 阶段, 完成情况 FROM 合同履行计划表 ORDER BY ID")),
                 editing ? QStringLiteral("进场/ 验收/") : QStringLiteral("进场/验收"));
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(QLatin1Char('|'))));
    }

    // What is typed into an editor for the node it shows is never refilled without a word: a key
    // or a press that would show the other node asks first, and Enter (否, the default) keeps the
    // node current, the grid in use and what was typed, which 确定 then stores for that node.
    void typedNodeIsAskedAboutBeforeAnother_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("node"); // the node clicked and typed for
        QTest::addColumn<QString>("input");
        for (const char *mode : {"编辑", "浏览"}) {
            const QString m = QString::fromUtf8(mode);
            QTest::addRow("%s Down", mode) << m << 1 << "Down";
            QTest::addRow("%s Up", mode) << m << 2 << "Up";
            QTest::addRow("%s Ctrl+End", mode) << m << 1 << "Ctrl+End";
            QTest::addRow("%s Ctrl+Home", mode) << m << 2 << "Ctrl+Home";
            QTest::addRow("%s PageDown", mode) << m << 1 << "PgDown";
            QTest::addRow("%s a click on the other node", mode) << m << 2 << "click";
        }
    }
    void typedNodeIsAskedAboutBeforeAnother()
    {
        QFETCH(QString, mode);
        QFETCH(int, node);
        QFETCH(QString, input);
        TestDb db;
        contract();
        testing_support::PromptsAnsweredByKey prompts(Qt::Key_Return);
        ::node(QStringLiteral("节点甲"), QStringLiteral("2025-06-02"));
        ::node(QStringLiteral("节点乙"), QStringLiteral("2025-09-02"));
        db::execute(QStringLiteral("UPDATE 合同履行计划表 SET 完成情况 = '已完成'"));
        Window w(mode);
        QVERIFY(w.active());
        const bool editing = mode == QStringLiteral("编辑");
        grid::FlexGrid *g = editing ? w.w.MSFlexGrid1 : w.w.MSFlexGrid2;
        w.click(g, node);
        testing_support::retype(editing ? w.w.Text3 : w.w.Text6, editing ? QStringLiteral("2025-07-01") : QStringLiteral("王工"));
        if (input == QStringLiteral("click")) {
            w.click(g, 3 - node);
        } else {
            w.click(g, node); // the grid in use again: a press on the node shown keeps what was typed
            QTest::keySequence(g, QKeySequence(input));
        }
        const QString frame = editing ? QStringLiteral("节点控制计划编辑") : QStringLiteral("完成情况");
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("【%1】中输入的内容还没有确定，是否放弃？").arg(frame)});
        QCOMPARE(g->Row(), node);
        QCOMPARE(QApplication::focusWidget(), g);
        QTest::mouseClick(editing ? w.w.Command1 : w.w.Command5, Qt::LeftButton);
        QStringList stored{QStringLiteral("节点甲/2025-06-02/"), QStringLiteral("节点乙/2025-09-02/")};
        if (editing)
            stored[node - 1] = (node == 1 ? QStringLiteral("节点甲") : QStringLiteral("节点乙")) + QStringLiteral("/2025-07-01/");
        else
            stored[node - 1] += QStringLiteral("王工");
        QCOMPARE(TestDb::rows(QStringLiteral("SELECT 阶段, 时间节点, 检查人 FROM 合同履行计划表 ORDER BY ID")).remove(QStringLiteral(" 00:00:00")),
                 stored.join(QLatin1Char(' ')));
        QCOMPARE(prompts.texts().size(), 1);
    }

    // The check's date box: its calendar opened and closed again, the date as it was, is nothing
    // typed, and the other node is shown without a question.
    void aCalendarOpenedAndClosedTypesNothing()
    {
        TestDb db;
        contract();
        platform::PromptRecorder prompts;
        ::node(QStringLiteral("节点甲"), QStringLiteral("2025-06-02"));
        ::node(QStringLiteral("节点乙"), QStringLiteral("2025-09-02"));
        db::execute(QStringLiteral("UPDATE 合同履行计划表 SET 完成情况 = '已完成', 检查人 = '张三', 检查日期 = 时间节点"));
        Window w(QStringLiteral("浏览"));
        QVERIFY(w.active());
        w.click(w.w.MSFlexGrid2, 1);
        QCalendarWidget *calendar = testing_support::openCalendar(w.w.DTPicker1);
        QVERIFY(calendar);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!calendar->isVisible());
        QCOMPARE(w.w.DTPicker1->date(), QDate(2025, 6, 2));
        w.click(w.w.MSFlexGrid2, 2);
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(QLatin1Char('|'))));
        QCOMPARE(w.w.DTPicker1->date(), QDate(2025, 9, 2));
    }

    // 新增 over a node whose 时间节点 was retyped, and 取消新增 over a node typed to add, ask about
    // what the editor holds first: 否 (Enter, the default) keeps the editor and its state, 是 gives
    // it up and the button acts.
    void typedNodeIsAskedAboutBeforeAButtonReplacesIt_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("givenUp");
        for (const char *button : {"新增", "取消新增"})
            for (const bool givenUp : {false, true})
                QTest::addRow("%s, %s", button, givenUp ? "是" : "否") << QString::fromUtf8(button) << givenUp;
    }
    void typedNodeIsAskedAboutBeforeAButtonReplacesIt()
    {
        QFETCH(QString, button);
        QFETCH(bool, givenUp);
        TestDb db;
        contract();
        ::node(QStringLiteral("节点甲"), QStringLiteral("2025-06-02"));
        Window w(QStringLiteral("编辑"));
        QVERIFY(w.active());
        const bool adding = button == QStringLiteral("取消新增");
        w.click(w.w.MSFlexGrid1, 1);
        if (adding)
            QTest::mouseClick(w.w.Command3, Qt::LeftButton); // 新增
        testing_support::retype(w.w.Text3, QStringLiteral("2025-07-01"));
        const QStringList question{QStringLiteral("【节点控制计划编辑】中输入的内容还没有确定，是否放弃？")};
        if (!givenUp) {
            testing_support::PromptsAnsweredByKey enter(Qt::Key_Return);
            QTest::mouseClick(w.w.Command3, Qt::LeftButton);
            QCOMPARE(enter.texts(), question);
            QCOMPARE(w.w.Text3->text(), QStringLiteral("2025-07-01"));
            QCOMPARE(w.w.Command3->text(), button);
            return;
        }
        platform::PromptRecorder prompts;
        QTest::mouseClick(w.w.Command3, Qt::LeftButton);
        QCOMPARE(prompts.texts(), question);
        QCOMPARE(w.w.Command3->text(), adding ? QStringLiteral("新增") : QStringLiteral("取消新增"));
        QCOMPARE(w.w.Text3->text(), adding ? QStringLiteral("2025-06-02") : QString());
    }

    // Escape closes the window at once while neither editor holds what its 确定 did not store; a
    // node retyped, a check typed or a file added to the strip is asked about first: 否 (Enter, the
    // default) keeps the window and the work, 是 closes it.
    void escapeAsksBeforeTypedWorkIsLost_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("asks");
        QTest::newRow("编辑, nothing") << "编辑" << "nothing" << false;
        QTest::newRow("编辑, 时间节点 retyped") << "编辑" << "typed" << true;
        QTest::newRow("编辑, 时间节点 retyped and stored") << "编辑" << "stored" << false;
        QTest::newRow("浏览, nothing") << "浏览" << "nothing" << false;
        QTest::newRow("浏览, 检查人 typed") << "浏览" << "typed" << true;
        QTest::newRow("浏览, a file added") << "浏览" << "file" << true;
    }
    void escapeAsksBeforeTypedWorkIsLost()
    {
        QFETCH(QString, mode);
        QFETCH(QString, entry);
        QFETCH(bool, asks);
        TestDb db;
        contract();
        platform::PromptRecorder prompts;
        ::node(QStringLiteral("节点甲"), QStringLiteral("2025-06-02"));
        const ChosenFile chosen(QStringLiteral("验收单.pdf"), "pdf");
        QVERIFY(chosen.written());
        Window w(mode);
        QVERIFY(w.active());
        const bool editing = mode == QStringLiteral("编辑");
        w.click(editing ? w.w.MSFlexGrid1 : w.w.MSFlexGrid2, 1);
        if (entry == QStringLiteral("typed") || entry == QStringLiteral("stored"))
            testing_support::retype(editing ? w.w.Text3 : w.w.Text6, editing ? QStringLiteral("2025-07-01") : QStringLiteral("王工"));
        if (entry == QStringLiteral("stored"))
            QTest::mouseClick(w.w.Command1, Qt::LeftButton);
        if (entry == QStringLiteral("file"))
            w.clickCell(int(w.w.Cells.size()) - 1);
        const QString question = QStringLiteral("已输入的内容尚未保存，是否放弃并关闭？");
        const auto escape = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); };
        prompts.clear();
        if (asks) {
            QCOMPARE(testing_support::escapeAnsweredBy(Qt::Key_Return), QStringList{question});
            QVERIFY(w.w.isVisible());
            escape();
            QCOMPARE(prompts.texts(), QStringList{question});
        } else {
            escape();
            QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(QLatin1Char('|'))));
        }
        QVERIFY(w.w.isHidden());
    }

    // 是 to the question a press on a node raises gives the node being added up, also where the
    // desktop hands the press's release to the window the box blocked: the editor shows the node
    // pressed, in the edit state, a later click asks nothing and 确定 adds no node.
    void yesToAPressGivesTheNodeBeingAddedUp()
    {
        TestDb db;
        contract();
        ::node(QStringLiteral("节点甲"), QStringLiteral("2025-06-02"));
        ::node(QStringLiteral("节点乙"), QStringLiteral("2025-09-02"));
        Window w(QStringLiteral("编辑"));
        QVERIFY(w.active());
        QTest::mouseClick(w.w.Command3, Qt::LeftButton); // 新增
        testing_support::retype(w.w.Text1, QStringLiteral("尾款"));
        testing_support::retype(w.w.Text3, QStringLiteral("2025-12-31"));
        grid::FlexGrid *g = w.w.MSFlexGrid1;
        {
            testing_support::PromptsAnsweredYes yes;
            testing_support::queueClick(g->viewport(), testing_support::cellCentre(g, 1, 1));
            QTRY_COMPARE(yes.texts(), QStringList{QStringLiteral("【节点控制计划编辑】中输入的内容还没有确定，是否放弃？")});
        }
        QTRY_COMPARE(w.w.Text1->text(), QStringLiteral("节点甲"));
        QCOMPARE(w.w.Command3->text(), QStringLiteral("新增"));
        platform::PromptRecorder prompts;
        w.click(g, 2);
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(QLatin1Char('|'))));
        QTest::mouseClick(w.w.Command1, Qt::LeftButton);
        QCOMPARE(TestDb::count(QStringLiteral("合同履行计划表")), 2);
    }

    void checkWithAttachments()
    {
        TestDb db;
        contract();
        contract(QStringLiteral("履行中"), QStringLiteral("OTHER"));
        platform::PromptRecorder prompts;
        QTemporaryDir files;
        const QString report = files.filePath(QStringLiteral("检查记录.pdf"));
        const QString photo = files.filePath(QStringLiteral("现场.jpg"));
        for (const QString &f : {report, photo}) {
            QFile out(f);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(QByteArray(3000, 'x') + f.toUtf8());
        }
        const QString missing = files.filePath(QStringLiteral("不存在.doc"));
        const QString gone = files.filePath(QStringLiteral("gone.txt"));
        const qint64 first = node(QStringLiteral("进场"), QStringLiteral("2009-03-01"));
        node(QStringLiteral("验收"), QStringLiteral("2009-12-31"));
        const qint64 other = node(QStringLiteral("别的合同"), QStringLiteral("2009-12-31"), QStringLiteral("OTHER"));
        attachment(other, QStringLiteral("x.pdf"), "0123456789");

        QStringList opened;
        const auto previous = platform::Desktop::setHooks({{}, {}, {}, [&opened](const QString &f) {
                                                               opened << f;
                                                               return true;
                                                           }});
        QStringList chosen{report, missing, photo, gone};
        const std::function<QString()> fileDialog = frm合同履行计划::fileChooser();
        frm合同履行计划::fileChooser() = [&chosen] { return chosen.isEmpty() ? QString() : chosen.takeFirst(); };
        {
            Window w(QStringLiteral("浏览"));
            QVERIFY(!w.w.Picture1->isHidden() && w.w.editPage->isHidden());
            QCOMPARE(w.column(w.w.MSFlexGrid2, 7), (QStringList{"", ""}));
            QVERIFY(!w.w.Command5->isEnabled());
            w.click(w.w.MSFlexGrid2, 1);
            QCOMPARE(w.strip(), QStringList{"+"});
            for (int i = 0; i < 4; ++i)
                w.clickCell(int(w.w.Cells.size()) - 1);
            QCOMPARE(w.strip(), (QStringList{"检查记录.pdf", "不存在.doc", "现场.jpg", "gone.txt", "+"}));
            QTest::mouseClick(w.w.Command5, Qt::LeftButton);
            QCOMPARE(prompts.texts().last(), QStringLiteral("请输入检查检查情况"));
            w.w.Text5->setPlainText(QStringLiteral("按期进场"));
            w.w.Text6->setText(QStringLiteral("王工"));
            w.w.DTPicker1->setDate(QDate(2009, 3, 2));
            prompts.clear();
            QTest::mouseClick(w.w.Command5, Qt::LeftButton);
            // One box under the reader's title names each file left out, each with why.
            QCOMPARE(prompts.messages().size(), 1);
            QCOMPARE(prompts.messages().constFirst().title, QStringLiteral("写图像数据出错!"));
            const QStringList lines = prompts.texts().constFirst().split(QLatin1Char('\n'));
            QCOMPARE(lines.size(), 3);
            QCOMPARE(lines[0], QStringLiteral("以下附件资料无法读取，没有保存："));
            QVERIFY2(lines[1].startsWith(QStringLiteral("不存在.doc：")) && lines[1].size() > 12, qPrintable(lines[1]));
            QVERIFY2(lines[2].startsWith(QStringLiteral("gone.txt：")) && lines[2].size() > 10, qPrintable(lines[2]));
            QCOMPARE(TestDb::value("SELECT COUNT(*) FROM 合同履行情况附件 WHERE 计划ID = ?", {first}).toInt(), 2);
            QCOMPARE(TestDb::value("SELECT COUNT(*) FROM 合同履行情况附件 WHERE 文件 IS NULL").toInt(), 0);
            QCOMPARE(w.w.MSFlexGrid2->TextMatrix(1, 6), QStringLiteral("2009-03-02"));
        }
        Window w(QStringLiteral("浏览"));
        QCOMPARE(w.column(w.w.MSFlexGrid2, 7), (QStringList{" 有", ""}));
        QCOMPARE(w.column(w.w.MSFlexGrid2, 4), (QStringList{"按期进场", ""}));
        w.click(w.w.MSFlexGrid2, 1);
        QCOMPARE(w.strip(), (QStringList{"检查记录.pdf", "现场.jpg", "+"}));
        QCOMPARE(w.w.Label1_4->text(), QStringLiteral("附件资料数量2"));
        testing_support::doubleClick(w.cell(0), w.cell(0)->rect().center()); // a click, then the double-click
        QCOMPARE(opened.size(), 1);
        QVERIFY(opened[0].contains(QStringLiteral("Temp")) && opened[0].endsWith(QStringLiteral("检查记录.pdf")));
        QFile copy(opened[0]);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray(3000, 'x') + report.toUtf8());

        w.clickCell(0);
        QVERIFY(w.w.Picture2->isVisibleTo(&w.w));
        QTest::mouseClick(w.w.Picture2, Qt::LeftButton);
        QCOMPARE(prompts.texts().last(), QStringLiteral("确认要删除检查记录.pdf这个附件资料？"));
        QCOMPARE(w.strip(), (QStringList{"现场.jpg", "+"}));
        QCOMPARE(TestDb::value("SELECT COUNT(*) FROM 合同履行情况附件 WHERE 计划ID = ?", {first}).toInt(), 1);

        platform::Desktop::setHooks(previous);
        frm合同履行计划::fileChooser() = fileDialog;
    }

    // Opened while another workstation holds the database: told, and nothing offered against the
    // nodes it could not read (新增, 确定, 删除), also once the database is free again.
    void openedWhileHeldOffersNoWrite()
    {
        TestDb db;
        contract();
        platform::PromptRecorder prompts;
        frm合同履行计划 w;
        w.apply({kPlannedContract, TestDb::contractId(kPlannedContract), QStringLiteral("设备巡检"), QStringLiteral("编辑"), QString()});
        {
            testing_support::HeldDatabase held(db.file());
            w.Form_Activate();
            QCOMPARE(prompts.texts(), QStringList{testing_support::busyText()});
        }
        w.show();
        QCOMPARE(w.MSFlexGrid1->Rows(), 1);
        for (QPushButton *b : {w.Command1, w.Command3, w.Command4})
            QVERIFY2(!b->isEnabled(), qPrintable(b->text()));
        QVERIFY(w.Text1->isReadOnly());
    }

    // 确定 while another workstation holds the database: the busy words, nothing stored, what was
    // typed kept. A node stored and then not read again: told that it was stored, the grid shows
    // it as typed and the editor is empty again, so that no second press stores it twice.
    void nodeWhileTheDatabaseDoesNotAnswer()
    {
        TestDb db;
        contract();
        platform::PromptRecorder prompts;
        Window w(QStringLiteral("编辑"));
        w.w.Text1->setText(QStringLiteral("进场"));
        w.w.Text3->setText(QStringLiteral("2009-03-01"));
        {
            testing_support::HeldDatabase held(db.file());
            QTest::mouseClick(w.w.Command1, Qt::LeftButton);
            QCOMPARE(prompts.texts(), QStringList{testing_support::busyText()});
            QCOMPARE(w.w.Text1->text(), QStringLiteral("进场"));
        }
        QCOMPARE(TestDb::count(QStringLiteral("合同履行计划表")), 0);
        prompts.clear();
        {
            testing_support::FailingAfterWrite failing;
            QTest::mouseClick(w.w.Command1, Qt::LeftButton);
            QVERIFY(failing.failing());
            QCOMPARE(prompts.texts().size(), 1);
            QVERIFY2(prompts.texts().constFirst().startsWith(common::storedNotShownText(QStringLiteral("时间节点已添加！"))),
                     qPrintable(prompts.texts().constFirst()));
        }
        QCOMPARE(w.column(w.w.MSFlexGrid1, 1), QStringList{QStringLiteral("进场")});
        QVERIFY(w.w.Text1->text().isEmpty());
        QCOMPARE(TestDb::count(QStringLiteral("合同履行计划表")), 1);
    }
};

REGISTER_TEST(PerformancePlanTest);
#include "tst_performanceplan.moc"
