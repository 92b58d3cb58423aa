// The row a grid shows chosen is the row its window acts on, after the keys as after a click: in
// every grid whose buttons, Enter or double click act on one row (the row's contract, step, line,
// node, file, supplier or attachment), a row reached by Up, Down, PageUp, PageDown, Ctrl+Home or
// Ctrl+End, with Shift or without, a Shift+click or a drag, is shown chosen alone and whole, and
// the boxes that show the chosen row show that one. Typed work asked about before the row moves
// keeps the row chosen when the user keeps the work.
#include "openwindows.h"
#include "grid/flexgrid.h"
#include "payments/frm合同付款处理.h"
#include "plans/frm合同收付款计划设置.h"
#include "routing/frm合同会签提交处理.h"
#include "shell/oafilesopener.h"
#include "shell/plansopener.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using platform::PromptAnswer;
using testing_support::TestDb;

namespace {

// What the window shows as the row it acts on, for the row expected: empty when it shows that
// row, else what it shows.
using Shown = std::function<QString(grid::FlexGrid *g, int row)>;

Shown boxShows(const QLineEdit *box, int col)
{
    return [box, col](grid::FlexGrid *g, int row) {
        return box->text() == g->TextMatrix(row, col) ? QString() : QStringLiteral("the box shows \"%1\"").arg(box->text());
    };
}

QString keyName(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    return QKeySequence(int(modifiers) | key).toString();
}

} // namespace

class RowsChosenTest : public QObject {
    Q_OBJECT

    app_test::DemoMainWindow m_demo;

    // Plays the keys and presses on the grid from a click on its first row, and after each says
    // what differs from the one row expected shown chosen, current and shown by the window. A grid
    // whose first key chooses as a click does is first reached by Tab and moved by Down.
    static QStringList walkRows(grid::FlexGrid *g, const Shown &shown, bool keyFirst)
    {
        QStringList problems;
        int first = g->FixedRows();
        while (first < g->Rows() && !g->rowChoosable(first))
            ++first;
        int last = g->Rows() - 1;
        while (last > first && !g->rowChoosable(last))
            --last;
        if (last <= first)
            return {QStringLiteral("the grid holds fewer than two rows to choose")};
        const int page = std::max(1, g->verticalScrollBar()->pageStep());
        int row = first;
        const auto check = [&](const QString &what) {
            QCoreApplication::processEvents();
            const QList<int> chosen = testing_support::rowsShownChosen(g);
            if (chosen != QList<int>{row} || g->Row() != row) {
                QStringList rows;
                for (int r : chosen)
                    rows << QString::number(r);
                problems << QStringLiteral("after %1: rows shown chosen [%2], current %3, not row %4")
                                .arg(what, rows.join(QLatin1Char(',')))
                                .arg(g->Row())
                                .arg(row);
            } else if (const QString other = shown ? shown(g, row) : QString(); !other.isEmpty()) {
                problems << QStringLiteral("after %1: %2, not row %3").arg(what, other).arg(row);
            }
        };
        if (keyFirst) {
            g->window()->activateWindow();
            if (!QTest::qWaitFor([g] { return g->window()->isActiveWindow(); }))
                return {QStringLiteral("the window is not active")};
            g->setFocus(Qt::TabFocusReason);
            row = std::clamp(g->Row() + 1, first, last);
            QTest::keyClick(g, Qt::Key_Down);
            check(QStringLiteral("Down before any click"));
        }
        row = first;
        testing_support::clickCell(g, first, g->FixedCols());
        check(QStringLiteral("a click"));
        const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
            {Qt::Key_Down, Qt::ShiftModifier},       {Qt::Key_Up, Qt::ShiftModifier},
            {Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier}, {Qt::Key_Home, Qt::ShiftModifier | Qt::ControlModifier},
            {Qt::Key_PageDown, Qt::ShiftModifier},   {Qt::Key_PageUp, Qt::ShiftModifier},
            {Qt::Key_Down, Qt::NoModifier},          {Qt::Key_End, Qt::ControlModifier},
            {Qt::Key_Up, Qt::NoModifier},            {Qt::Key_Home, Qt::ControlModifier},
            {Qt::Key_PageDown, Qt::NoModifier},      {Qt::Key_PageUp, Qt::NoModifier},
            {Qt::Key_Right, Qt::ShiftModifier}};
        for (const auto &[key, modifiers] : keys) {
            QTest::keyClick(g, key, modifiers);
            switch (key) {
            case Qt::Key_Up: row = std::max(first, row - 1); break;
            case Qt::Key_Down: row = std::min(last, row + 1); break;
            case Qt::Key_PageUp: row = std::max(first, row - page); break;
            case Qt::Key_PageDown: row = std::min(last, row + page); break;
            case Qt::Key_Home: row = first; break;
            case Qt::Key_End: row = last; break;
            default: break;
            }
            check(keyName(key, modifiers));
        }
        // The mouse: Shift+click on the next row chooses that row; a drag from the first row to
        // the last chooses the row pressed.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ShiftModifier, testing_support::cellCentre(g, row + 1, g->FixedCols()));
        row = row + 1;
        check(QStringLiteral("Shift+click"));
        testing_support::drag(g->viewport(), testing_support::cellCentre(g, first, g->FixedCols()),
                              testing_support::cellCentre(g, last, g->FixedCols()));
        row = first;
        check(QStringLiteral("a drag"));
        return problems;
    }

    // Opens the window the row names with a grid of several rows, and hands the grid and what the
    // window shows as its chosen row to `walk` (a modal dialog while it runs).
    void open(const QString &window, const std::function<void(grid::FlexGrid *, const Shown &)> &walk)
    {
        QString name;
        std::function<Shown(QWidget *)> shownIn = [](QWidget *) { return Shown(); };
        std::function<void(QWidget *)> prepare;
        app_test::WindowWalk walker([&](QWidget *w) {
            if (prepare)
                prepare(w);
            auto *g = w->findChild<grid::FlexGrid *>(name);
            QVERIFY2(g && g->isVisible(), qPrintable(window + QStringLiteral(": no grid ") + name));
            walk(g, shownIn(w));
        });
        QTemporaryDir files;
        if (window == QStringLiteral("frm合同管理") || window == QStringLiteral("frm合同生效处理")) {
            name = QStringLiteral("MSFlexGrid1");
            QVERIFY(shell::WindowRegistry::open(window));
            walker.child();
        } else if (window == QStringLiteral("Frm合同到期提醒")) {
            name = QStringLiteral("MSFlexGrid4"); // the types of payment contracts due, on their tab
            prepare = [](QWidget *w) {
                QTabBar *tabs = w->findChild<QTabWidget *>(QStringLiteral("SSTab1"))->tabBar();
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
            };
            QVERIFY(shell::WindowRegistry::open(window));
            walker.child();
        } else if (window == QStringLiteral("Frm合同信息 合格供方")) {
            name = QStringLiteral("MSFlexGrid3");
            prepare = [](QWidget *w) {
                testing_support::clickCell(w->findChild<grid::FlexGrid *>(QStringLiteral("MSFlexGrid5")), 1, 2);
                app_test::click(w, QStringLiteral("Command37"));
            };
            shownIn = [](QWidget *w) { return boxShows(w->findChild<QLineEdit *>(QStringLiteral("Text2")), 2); };
            QVERIFY(shell::openContractForm(app_test::contract(shell::ContractFormVariant::Record, QStringLiteral("新增"),
                                                               QStringLiteral("D01"), QStringLiteral("合同管理部"))));
            walker.child();
        } else if (window == QStringLiteral("frm合同会签提交处理")) {
            name = QStringLiteral("MSFlexGrid1");
            shownIn = [](QWidget *w) {
                auto *posts = w->findChild<QComboBox *>(QStringLiteral("Combo1"));
                return Shown([posts](grid::FlexGrid *g, int row) {
                    const QString code = g->TextMatrix(row, 2).section(QLatin1Char(' '), 0, 0);
                    return posts->currentText().section(QLatin1Char(' '), 0, 0) == code
                               ? QString()
                               : QStringLiteral("the post list shows \"%1\"").arg(posts->currentText());
                });
            };
            walker.dialog();
            routing::Frm合同会签提交处理 d(shell::MDIForm1::instance());
            d.Tag = QStringLiteral("合同信息");
            d.setContract(QStringLiteral("WX-00000001"), TestDb::contractId(QStringLiteral("WX-00000001")),
                          QStringLiteral("工程部办公楼屋面防水维修合同"), QStringLiteral("FK01 工程维修合同"));
            platform::DialogRunner::exec(d);
        } else if (window == QStringLiteral("frm合同收付款计划设置")) {
            name = QStringLiteral("MSFlexGrid1");
            shownIn = [](QWidget *w) { return boxShows(w->findChild<QLineEdit *>(QStringLiteral("Text1")), 3); };
            walker.dialog();
            QVERIFY(shell::openPlanDialog(app_test::demoPlanRequest()));
        } else if (window == QStringLiteral("frm合同履行计划")) {
            name = QStringLiteral("MSFlexGrid1"); // the node editor's nodes
            shownIn = [](QWidget *w) { return boxShows(w->findChild<QLineEdit *>(QStringLiteral("Text1")), 1); };
            walker.dialog();
            QVERIFY(shell::openPerformancePlan({QStringLiteral("FW-00000106"), TestDb::contractId(QStringLiteral("FW-00000106")),
                                                QStringLiteral("工程部设备巡检服务外包合同"), QStringLiteral("编辑"), QString()}));
        } else if (window == QStringLiteral("frm合同关联文件检索")) {
            name = QStringLiteral("MSFlexGrid1");
            shownIn = [](QWidget *w) { return boxShows(w->findChild<QLineEdit *>(QStringLiteral("Text1")), 2); };
            walker.dialog();
            shell::searchOaFile();
        } else if (window == QStringLiteral("frm行政文件浏览")) {
            name = QStringLiteral("MSFlexGrid11"); // the file's attachments
            prepare = [](QWidget *w) { QTest::mouseClick(w->findChild<QLabel *>(QStringLiteral("Label1_141")), Qt::LeftButton); };
            walker.dialog();
            const auto r = shell::oaFileViewRequestForNumber(QStringLiteral("HTSP202502-0003"), {QStringLiteral("P01")});
            QVERIFY(r);
            QVERIFY(shell::openOaFileViewer(*r));
        } else if (window == QStringLiteral("frm合同付款处理 附件资料")) {
            name = QStringLiteral("MSFlexGrid4");
            QStringList chosen;
            for (const char *file : {"报价单.txt", "验收单.txt", "发票.txt"}) {
                QFile f(files.filePath(QString::fromUtf8(file)));
                QVERIFY(f.open(QIODevice::WriteOnly) && f.write("1") == 1);
                chosen << f.fileName();
            }
            const auto previous = frm合同付款处理::fileChooser();
            frm合同付款处理::fileChooser() = [&chosen](const QString &) { return chosen.isEmpty() ? QString() : chosen.takeFirst(); };
            prepare = [](QWidget *w) {
                app_test::click(w, QStringLiteral("Command8")); // 添加资料
                for (int i = 0; i < 3; ++i)
                    app_test::click(w, QStringLiteral("Command10")); // 添加文件
            };
            walker.dialog();
            QVERIFY(shell::openPaymentWindow(app_test::demoPaymentRequest()));
            frm合同付款处理::fileChooser() = previous;
        } else {
            QFAIL(qPrintable(QStringLiteral("no opener for ") + window));
        }
        QVERIFY2(!walker.dialogPending(), qPrintable(window + QStringLiteral(" ran no dialog")));
    }

private slots:
    void initTestCase() { m_demo.start(); }
    void cleanupTestCase() { m_demo.stop(); }
    void cleanup() { app_test::DemoMainWindow::closeWalked(); }

    void theRowShownChosenIsTheRowActedOn_data()
    {
        QTest::addColumn<bool>("keyFirst"); // the first key chooses a row as a click does
        for (const char *window : {"frm合同管理", "frm合同生效处理", "Frm合同到期提醒", "frm合同会签提交处理", "frm合同收付款计划设置",
                                   "frm合同履行计划", "frm行政文件浏览", "frm合同付款处理 附件资料"})
            QTest::newRow(window) << false;
        // The pickers whose box names the row chosen.
        QTest::newRow("Frm合同信息 合格供方") << true;
        QTest::newRow("frm合同关联文件检索") << true;
    }
    void theRowShownChosenIsTheRowActedOn()
    {
        QFETCH(bool, keyFirst);
        const QString window = QString::fromUtf8(QTest::currentDataTag());
        QStringList problems;
        bool walked = false;
        open(window, [&](grid::FlexGrid *g, const Shown &shown) {
            walked = true;
            problems = walkRows(g, shown, keyFirst);
        });
        QVERIFY2(walked, qPrintable(window + QStringLiteral(" was not walked")));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // A line retyped in the plan dialog and Shift+Down: asked about, and 否 keeps the line chosen
    // whole with what was typed, nothing more chosen.
    void aRefusedMoveKeepsTheRowChosen()
    {
        bool walked = false;
        open(QStringLiteral("frm合同收付款计划设置"), [&](grid::FlexGrid *g, const Shown &) {
            walked = true;
            auto &d = dynamic_cast<frm合同收付款计划设置 &>(*g->window());
            testing_support::clickCell(g, 1, 1);
            testing_support::retype(d.Text1, QStringLiteral("8000"));
            testing_support::clickCell(g, 1, 1); // back on the grid, on the line typed for
            m_demo.prompts->clear();
            m_demo.prompts->script({PromptAnswer::No});
            QTest::keyClick(g, Qt::Key_Down, Qt::ShiftModifier);
            QCOMPARE(m_demo.prompts->texts(), QStringList{QStringLiteral("【付款信息】中输入的内容还没有确定，是否放弃？")});
            QCOMPARE(g->Row(), 1);
            QCOMPARE(testing_support::rowsShownChosen(g), QList<int>{1});
            QCOMPARE(d.Text1->text(), QStringLiteral("8000"));
        });
        QVERIFY(walked);
    }
};

REGISTER_TEST(RowsChosenTest);
#include "tst_rowschosen.moc"
