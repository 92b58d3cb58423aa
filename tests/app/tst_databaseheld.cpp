// Another workstation holds the database while the user works: every window's grids, lists, trees,
// drop-down lists and buttons pressed, every child window left and come back to. Each press waits
// for the busy time-out and tells it in the program's words; none ends the program (the tests'
// application fails the test running when an exception leaves a handler). The contract lists and
// the statistics' department tree are followed further: once the database is free, the same
// choice works.
#include "app/windows.h"
#include "openwindows.h"
#include "common/programapplication.h"
#include "contract/contractrecordform.h"
#include "db/connection.h"
#include "grid/flexgrid.h"
#include "platform/dialogrunner.h"
#include "platform/prompt.h"
#include "receipt_books/frm自定义票据打印.h"
#include "shell/childwindows.h"
#include "shell/contractform.h"
#include "shell/invoicingopener.h"
#include "shell/mdiform1.h"
#include "shell/oafilesopener.h"
#include "shell/paymentsopener.h"
#include "shell/plansopener.h"
#include "shell/receiptsopener.h"
#include "shell/signin.h"
#include "support/helddatabase.h"
#include "support/promptkeys.h"
#include "support/testdb.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QLineEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <utility>
#include <functional>
#include <memory>

using app_test::activeChild;
using app_test::settle;
using testing_support::HeldDatabase;
using testing_support::TestDb;

namespace {

QString heldNameOf(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

bool closesWindow(const QAbstractButton *b)
{
    static const QStringList closing{QStringLiteral("退出"), QStringLiteral("关闭"), QStringLiteral("返回"),
                                     QStringLiteral("取消"), QStringLiteral("退 出"), QStringLiteral("关 闭")};
    const QString text = b->text().remove(QLatin1Char('&')).trimmed();
    return closing.contains(text);
}

} // namespace

class DatabaseHeldTest : public QObject {
    Q_OBJECT

    app_test::DemoMainWindow m_demo;
    QStringList m_escaped; // "window: control" of every press an exception left
    QStringList m_otherForms; // "window: control: text" of the busy words told in a form no Part names there

    template <class Tried>
    void pressRowsAndLists(QWidget *window, const Tried &tried)
    {
        QList<QPointer<grid::FlexGrid>> grids;
        for (grid::FlexGrid *g : window->findChildren<grid::FlexGrid *>())
            grids << g;
        for (const QPointer<grid::FlexGrid> &g : grids)
            for (int c = 0; g && c < g->Cols(); ++c)
                if (g->Rows() > 1 && g->ColWidth(c) > 0) {
                    tried(g, QStringLiteral("cell 1,%1").arg(c), [g, c] { testing_support::clickCell(g, 1, c); });
                    if (g && g->Rows() > 1 && c == 1)
                        tried(g, QStringLiteral("double click 1,1"), [g] { testing_support::doubleClickCell(g, 1, 1); });
                }
        QList<QPointer<QListWidget>> lists;
        for (QListWidget *l : window->findChildren<QListWidget *>())
            lists << l;
        for (const QPointer<QListWidget> &l : lists)
            if (l && l->count() > 0)
                tried(l, QStringLiteral("first entry"), [l] {
                    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(0)).center());
                });
        QList<QPointer<QTreeWidget>> trees;
        for (QTreeWidget *t : window->findChildren<QTreeWidget *>())
            trees << t;
        for (const QPointer<QTreeWidget> &t : trees)
            for (int i = 0; t && i < std::min(3, t->topLevelItemCount()); ++i) {
                tried(t, QStringLiteral("node %1").arg(i), [t, i] { testing_support::clickItem(t, t->topLevelItem(i)); });
                if (t && i < t->topLevelItemCount())
                    tried(t, QStringLiteral("double click node %1").arg(i), [t, i] {
                        testing_support::doubleClick(t->viewport(), t->visualItemRect(t->topLevelItem(i)).center());
                    });
            }
        QList<QPointer<QComboBox>> combos;
        for (QComboBox *c : window->findChildren<QComboBox *>())
            combos << c;
        for (const QPointer<QComboBox> &c : combos)
            if (c && c->count() > 1)
                tried(c, QStringLiteral("another entry"), [c] { testing_support::chooseItem(c, (c->currentIndex() + 1) % c->count()); });
    }

    // Clicks the first row of every grid (each column, and a double click), every list's first
    // entry, every tree's nodes, chooses another entry of every drop-down list; then presses every
    // button the window offers, one after the other, as a user trying each. Modal dialogs
    // a press opens get their buttons pressed too (one level), then are closed.
    void pressEverything(QWidget *window, const QString &where, int depth = 0)
    {
        platform::ScopedDialogHandler dialogs([this, where, depth](QDialog &d) {
            if (depth == 0) {
                d.show();
                settle();
                pressEverything(&d, where + QStringLiteral(" > ") + heldNameOf(&d), depth + 1);
                d.hide();
            }
            return int(QDialog::Rejected);
        });
        const auto tried = [&](QWidget *control, const QString &what, const std::function<void()> &action) {
            if (!control || !control->isVisible() || !control->isEnabled())
                return;
            const int before = common::ProgramApplication::escapedCount();
            const qsizetype told = m_demo.prompts->messages().size();
            const QString name = heldNameOf(control);
            action();
            settle();
            if (common::ProgramApplication::escapedCount() != before)
                m_escaped << where + QStringLiteral(": ") + name + QLatin1Char(' ') + what;
            const bool listDelete = where == QStringLiteral("frm合同管理") && name == QStringLiteral("Command5");
            for (qsizetype i = told; i < m_demo.prompts->messages().size(); ++i) {
                const QString text = m_demo.prompts->messages().at(i).text;
                const qsizetype at = text.indexOf(testing_support::busyText());
                if (at < 0)
                    continue;
                const QString form = text.left(at);
                static const QRegularExpression numberAndBlank(QStringLiteral("^-?\\d+ $"));
                if (form.startsWith(QStringLiteral("错误码")) || (numberAndBlank.match(form).hasMatch() && !listDelete))
                    m_otherForms << where + QStringLiteral(": ") + name + QLatin1Char(' ') + what + QStringLiteral(": ") + text;
            }
        };
        if (depth == 0)
            pressRowsAndLists(window, tried);
        QList<QPointer<QAbstractButton>> buttons;
        for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
            if (b->isVisible() && b->isEnabled() && !closesWindow(b) && !b->inherits("QToolBarExtension"))
                buttons << b;
        for (const QPointer<QAbstractButton> &b : buttons)
            if (b)
                tried(b, b->text(), [b] { testing_support::clickButton(b); });
    }

private slots:
    void initTestCase() { m_demo.start(); }
    void cleanupTestCase() { m_demo.stop(); }
    void cleanup() { app_test::DemoMainWindow::closeWalked(); }

    // A contract list chosen from the menu while another workstation holds the database: one box
    // with the busy words, an empty list; chosen again once the database is free, it is filled.
    void listOpenedWhileHeld_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        QTest::newRow("合同信息") << "合同信息" << "frm合同管理";
        QTest::newRow("合同生效处理") << "合同生效处理" << "frm合同生效处理";
        QTest::newRow("合同查询报表") << "合同查询报表" << "frm合同查询";
    }
    void listOpenedWhileHeld()
    {
        QFETCH(QString, item);
        QFETCH(QString, window);
        shell::MDIForm1 *main = shell::MDIForm1::instance();
        QWidget *w = nullptr;
        {
            HeldDatabase held(m_demo.db->file());
            m_demo.prompts->clear();
            QVERIFY(testing_support::chooseMenuItem(main->menuBar(), main->menuItem(item)));
            settle();
            w = activeChild();
            QVERIFY(w && w->objectName() == window);
            QCOMPARE(testing_support::toldTexts(*m_demo.prompts).size(), 1);
            QVERIFY2(testing_support::toldTexts(*m_demo.prompts).constFirst().contains(testing_support::busyText()),
                     qPrintable(m_demo.prompts->texts().join(QLatin1Char('|'))));
        }
        auto *tree = w->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        auto *grid = w->findChild<grid::FlexGrid *>(QStringLiteral("MSFlexGrid1"));
        QVERIFY(tree && grid);
        QCOMPARE(tree->topLevelItemCount(), 0);
        m_demo.prompts->clear();
        QVERIFY(testing_support::chooseMenuItem(main->menuBar(), main->menuItem(item)));
        settle();
        QCOMPARE(activeChild(), w);
        QVERIFY2(testing_support::toldTexts(*m_demo.prompts).isEmpty(), qPrintable(m_demo.prompts->texts().join(QLatin1Char('|'))));
        QVERIFY(tree->topLevelItemCount() > 0);
        if (window == QStringLiteral("frm合同管理"))
            QVERIFY(grid->Rows() > 1);
        // The rights are decided: the department choice (the query's 模糊查询) is offered.
        QVERIFY(w->findChild<QAbstractButton *>(window == QStringLiteral("frm合同查询") ? QStringLiteral("Command6") : QStringLiteral("Command12"))
                    ->isVisible());
    }

    // 合同收付款统计's department tree clicked while the database is held: the right cannot be
    // read; the choice goes back to the own department before that is told. Once free, a click
    // chooses.
    void statisticsTreeClickedWhileHeld()
    {
        QVERIFY(shell::WindowRegistry::open(QStringLiteral("frm合同收付款统计")));
        settle();
        QWidget *w = activeChild();
        auto *tree = w->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        auto *chosen = w->findChild<QLineEdit *>(QStringLiteral("Text1"));
        QVERIFY(tree && chosen);
        const QString own = chosen->text();
        QVERIFY(own.startsWith(QStringLiteral("D01")));
        QTreeWidgetItem *other = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it && !other; ++it)
            if (!(*it)->text(0).startsWith(QStringLiteral("D01")) && (*it)->flags().testFlag(Qt::ItemIsSelectable))
                other = *it;
        QVERIFY(other);
        tree->expandAll();
        {
            HeldDatabase held(m_demo.db->file());
            m_demo.prompts->clear();
            // Put back before the failure is told: the message stands over the own department.
            QString currentAtTheMessage, selectedAtTheMessage;
            m_demo.prompts->onAsk = [&] {
                currentAtTheMessage = tree->currentItem() ? tree->currentItem()->text(0) : QString();
                selectedAtTheMessage = tree->selectedItems().size() == 1 ? tree->selectedItems().constFirst()->text(0) : QString();
            };
            QVERIFY(testing_support::clickItem(tree, other));
            settle();
            m_demo.prompts->onAsk = nullptr;
            QCOMPARE(currentAtTheMessage, own);
            QCOMPARE(selectedAtTheMessage, own);
            QVERIFY2(m_demo.prompts->texts().size() == 1 && m_demo.prompts->texts().constFirst().contains(testing_support::busyText().left(10)),
                     qPrintable(m_demo.prompts->texts().join(QLatin1Char('|'))));
            QCOMPARE(chosen->text(), own);
            QVERIFY(tree->selectedItems().size() == 1 && tree->selectedItems().constFirst()->text(0) == own);
        }
        m_demo.prompts->clear();
        QVERIFY(testing_support::clickItem(tree, other));
        settle();
        QVERIFY(!m_demo.prompts->texts().join(QLatin1Char('|')).contains(testing_support::busyText().left(10)));
        QVERIFY(m_demo.prompts->texts().isEmpty() ? chosen->text() == other->text(0)
                                                 : m_demo.prompts->texts().constFirst().startsWith(QStringLiteral("您没有合同管理权限")));
    }

    // 合同收付款统计 run again while the database is held: told, and the grid shows nothing of the run
    // before under the department and dates now chosen.
    void statisticsRunWhileHeld()
    {
        QVERIFY(shell::WindowRegistry::open(QStringLiteral("frm合同收付款统计")));
        settle();
        QWidget *w = activeChild();
        auto *run = w->findChild<QAbstractButton *>(QStringLiteral("Command1"));
        auto *grid = w->findChild<grid::FlexGrid *>(QStringLiteral("MSFlexGrid1"));
        QVERIFY(run && grid);
        // Every plan line of the department in range.
        w->findChild<QDateEdit *>(QStringLiteral("DTPicker1"))->setDate(QDate(2000, 1, 1));
        w->findChild<QDateEdit *>(QStringLiteral("DTPicker2"))->setDate(QDate(2099, 12, 31));
        m_demo.prompts->clear();
        testing_support::clickButton(run);
        settle();
        QVERIFY2(grid->Rows() > 1, qPrintable(m_demo.prompts->texts().join(QLatin1Char('|'))));
        {
            HeldDatabase held(m_demo.db->file());
            m_demo.prompts->clear();
            testing_support::clickButton(run);
            settle();
            QCOMPARE(m_demo.prompts->texts().size(), 1);
            QCOMPARE(grid->Rows(), 1);
        }
    }

    void sweep_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *w : {"frm合同管理", "frm合同生效处理", "frm合同查询", "frm合同收付款统计", "Frm合同到期提醒",
                              "frm合同汇总统计", "frm合同印花税明细表", "frm会计科目浏览", "frm会计科目转换",
                              "record new", "record FW-00000202", "record FW-00000101", "effect FW-00000202",
                              "view FW-00000101", "plan", "payment", "receipt", "invoice items", "oa search", "oa viewer",
                              "paper VAT", "custom receipt print"})
            QTest::newRow(w) << QString::fromUtf8(w);
    }
    void sweep()
    {
        QFETCH(QString, window);
        using V = shell::ContractFormVariant;
        m_demo.prompts->clear();
        std::unique_ptr<HeldDatabase> held;
        const auto walk = [&](QWidget *w) {
            if (!w)
                w = QApplication::activeWindow();
            QVERIFY2(w, "no window to press in");
            held = std::make_unique<HeldDatabase>(m_demo.db->file());
            const QPointer<QWidget> open(w); // a press that picks (会计科目浏览's 确定) closes it
            pressEverything(w, window);
            // A child window left for another and come back to: its activation while held.
            if (auto *sub = open ? qobject_cast<QMdiSubWindow *>(w->parentWidget()) : nullptr) {
                const int before = common::ProgramApplication::escapedCount();
                auto *other = new QWidget;
                other->setAttribute(Qt::WA_DeleteOnClose);
                shell::ChildWindows::show(other);
                settle();
                shell::ChildWindows::area()->setActiveSubWindow(sub);
                settle();
                other->close();
                settle();
                if (common::ProgramApplication::escapedCount() != before)
                    m_escaped << window + QStringLiteral(": activation");
            }
            held.reset();
        };
        if (window.startsWith(QStringLiteral("record")) || window.startsWith(QStringLiteral("effect"))
            || window.startsWith(QStringLiteral("view"))) {
            const QString number = window.section(QLatin1Char(' '), 1);
            const V variant = window.startsWith(QStringLiteral("effect")) ? V::Effectiveness
                              : window.startsWith(QStringLiteral("view")) ? V::View
                                                                          : V::Record;
            const QString mode = number == QStringLiteral("new") ? QStringLiteral("新增")
                                 : variant == V::View             ? QStringLiteral("查看")
                                                                  : QStringLiteral("修改");
            QVERIFY(shell::openContractForm(app_test::contract(variant, mode, QStringLiteral("D01"), QStringLiteral("合同管理部"),
                                                               number == QStringLiteral("new") ? QString() : number)));
            settle();
            walk(activeChild());
        } else if (window == QStringLiteral("paper VAT")) {
            QVERIFY(shell::openPaperVatInvoice(app_test::demoPaperVatRequest()));
            settle();
            walk(activeChild());
        } else if (window == QStringLiteral("custom receipt print")) {
            auto *w = new receipt_books::frm自定义票据打印;
            w->setReceiptType(QStringLiteral("01 收款收据"));
            shell::ChildWindows::show(w);
            settle();
            walk(activeChild());
        } else if (window == QStringLiteral("plan") || window == QStringLiteral("payment") || window == QStringLiteral("receipt")
                   || window == QStringLiteral("invoice items") || window == QStringLiteral("oa search")
                   || window == QStringLiteral("oa viewer")) {
            platform::ScopedDialogHandler outer([&](QDialog &d) {
                d.show();
                settle();
                walk(&d);
                d.hide();
                return int(QDialog::Rejected);
            });
            if (window == QStringLiteral("plan"))
                shell::openPlanDialog(app_test::demoPlanRequest());
            else if (window == QStringLiteral("payment"))
                shell::openPaymentWindow(app_test::demoPaymentRequest());
            else if (window == QStringLiteral("receipt"))
                shell::openReceiptWindow({QStringLiteral("GG-00000102"), QStringLiteral("合同管理部大堂电子屏广告位经营合同"),
                                          QStringLiteral("D01 合同管理部"), QDate(2025, 1, 1), QDate(2027, 12, 31)});
            else if (window == QStringLiteral("invoice items"))
                shell::openInvoiceItemSettings(QStringLiteral("01"));
            else if (window == QStringLiteral("oa viewer")) {
                const auto r = shell::oaFileViewRequestForNumber(QStringLiteral("HTSP202502-0003"), {QStringLiteral("P01")});
                QVERIFY(r);
                shell::openOaFileViewer(*r);
            }
            else
                shell::searchOaFile();
        } else {
            QVERIFY(shell::WindowRegistry::open(window));
            settle();
            walk(activeChild());
        }
        const QStringList escaped = std::exchange(m_escaped, {});
        QVERIFY2(escaped.isEmpty(), qPrintable(escaped.join(QLatin1Char('\n'))));
        // The busy words have one title in every window, whatever its error form.
        QStringList otherTitles;
        for (const platform::PromptMessage &m : m_demo.prompts->messages())
            if (m.text.contains(testing_support::busyText()) && m.title != QStringLiteral("系统提示"))
                otherTitles << m.title + QStringLiteral(": ") + m.text;
        QVERIFY2(otherTitles.isEmpty(), qPrintable(otherTitles.join(QLatin1Char('\n'))));
        // Told in one form wherever the windows' own forms leave it open: the error number form
        // ("错误号：" n, a line break, "错误描述：" and the words) where a window told it in the
        // number and the words alone, or the item settings in "错误码:"; the number, a blank and
        // the words remain only where the contract list's 删除 tells its failure so.
        const QStringList otherForms = std::exchange(m_otherForms, {});
        QVERIFY2(otherForms.isEmpty(), qPrintable(otherForms.join(QLatin1Char('\n'))));
    }
};

REGISTER_TEST(DatabaseHeldTest);
#include "tst_databaseheld.moc"
