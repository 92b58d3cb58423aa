// Every pop-up panel a control opens and every drop-down list of ours, walked by the keys as a
// keyboard user walks them. A panel: Enter on the control that opens it puts the focus inside, Tab
// and Shift+Tab go round its own controls and never reach the window behind it, Escape closes it
// alone and the focus is back on its opener (a list's filter: on the grid it fills); opened again
// by a click, its own close button closes it the same way. A drop-down list: Alt+Down in its box
// opens it with the focus in it, Up and Down move without choosing, Escape closes it with the
// focus back in the box, and Enter chooses the current entry. A panel inside a panel (a tree a
// panel's button drops, a picker in a filter panel) keeps the keys as a single one does. A panel
// that only a click opens (a link, a grid cell) is opened by that click. A press that chooses
// nothing in any list or tree (a right or middle click, a right double click on another entry)
// moves nothing the window shows as chosen, and Enter in a drop-down then takes the entry it took
// before. The windows open as the program opens them, on the demo data.
#include "app/windows.h"
#include "openwindows.h"
#include "contract/contractrecordform.h"
#include "db/connection.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "invoicing/frm开票项目设置New.h"
#include "payments/frm会计科目浏览.h"
#include "payments/frm合同付款处理.h"
#include "platform/codepage.h"
#include "platform/dialogrunner.h"
#include "platform/listchoice.h"
#include "platform/programfolder.h"
#include "platform/prompt.h"
#include "receipt_books/frm打印文件导出.h"
#include "receipt_books/frm自定义票据打印.h"
#include "receipts/frm合同收款.h"
#include "receipts/frm票据查询.h"
#include "shell/childwindows.h"
#include "shell/contractform.h"
#include "shell/invoicingopener.h"
#include "shell/mdiform1.h"
#include "shell/oafilesopener.h"
#include "shell/paymentsopener.h"
#include "shell/plansopener.h"
#include "shell/receiptsopener.h"
#include "shell/signin.h"
#include "support/testdb.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <memory>

using app_test::activeChild;
using app_test::click;
using app_test::settle;
using testing_support::TestDb;

namespace popup_keys {

// How a panel is opened where no key opens it (a link, a grid cell): the click that does, and
// what puts a floating opener in place before each opening (a cell's button).
struct PanelOpening {
    std::function<void(QWidget *window)> click;
    std::function<void(QWidget *window)> showOpener;
};

} // namespace popup_keys

using popup_keys::PanelOpening;

namespace {

QString nameOf(const QWidget *w)
{
    return w ? (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName())
             : QStringLiteral("nothing");
}

QString focusName() { return nameOf(QApplication::focusWidget()); }

bool focusInside(const QWidget *w)
{
    const QWidget *f = QApplication::focusWidget();
    return f && (f == w || w->isAncestorOf(f));
}

void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), k, m);
    settle();
}

// The controls of the panel that Tab stops at (a list: the list itself).
int tabStops(const QWidget *panel)
{
    int n = (panel->focusPolicy() & Qt::TabFocus) == Qt::TabFocus ? 1 : 0;
    for (const QWidget *w : panel->findChildren<QWidget *>())
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() && w->isVisibleTo(panel) && !w->focusProxy())
            ++n;
    return n;
}

// Tab (or Shift+Tab) once more than the panel has controls: the focus stays inside all the way.
QStringList walkTabs(const QWidget *panel, Qt::Key k)
{
    const int presses = tabStops(panel) + 1;
    for (int i = 0; i < presses; ++i) {
        const QString from = focusName();
        key(k, k == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        if (!panel->isVisible())
            return {(k == Qt::Key_Tab ? QStringLiteral("Tab from ") : QStringLiteral("Shift+Tab from ")) + from
                    + QStringLiteral(" closes the panel")};
        if (!focusInside(panel))
            return {(k == Qt::Key_Tab ? QStringLiteral("Tab from ") : QStringLiteral("Shift+Tab from ")) + from
                    + QStringLiteral(" goes to ") + focusName() + QStringLiteral(" behind the panel")};
    }
    return {};
}

// A click on a button, or on a link (a label that acts on a click).
void clickControl(QWidget *control)
{
    if (auto *b = qobject_cast<QAbstractButton *>(control))
        testing_support::clickButton(b);
    else
        QTest::mouseClick(control, Qt::LeftButton);
    settle();
}

// One panel by the keys and by the mouse; what it does wrong, nothing when it behaves. A panel
// only a click opens is opened by that click, with the focus on `backName` before it.
QStringList walkPanel(QWidget *window, const QString &panelName, const QString &openerName, const QString &closerName,
                      const QString &backName, const PanelOpening &opening = {})
{
    auto *panel = window->findChild<QWidget *>(panelName);
    auto *opener = window->findChild<QWidget *>(openerName);
    auto *back = window->findChild<QWidget *>(backName);
    if (!panel || !opener || !back)
        return {QStringLiteral("the panel, its opener or the control the focus goes back to is not in the window")};
    auto *button = qobject_cast<QAbstractButton *>(opener);
    if (!button && !opening.click)
        return {openerName + QStringLiteral(" is no button and the row says no click that opens the panel")};
    const auto open = [&](bool byKey) {
        if (opening.showOpener) {
            opening.showOpener(window);
            settle();
        }
        if (!opener->isVisible() || !opener->isEnabled())
            return false;
        if (!button) {
            back->setFocus(Qt::OtherFocusReason);
            opening.click(window);
            settle();
        } else if (byKey) {
            opener->setFocus(Qt::TabFocusReason);
            key(Qt::Key_Return);
        } else {
            clickControl(opener);
        }
        return true;
    };
    QStringList problems;
    window->activateWindow();
    if (!QTest::qWaitFor([window] { return QApplication::activeWindow() == window->window(); }))
        return {QStringLiteral("the window does not come to the front")};
    const QString how = button ? QStringLiteral("Enter on ") + openerName : QStringLiteral("a click on ") + openerName;
    if (!open(true))
        return {openerName + QStringLiteral(" is not shown enabled")};
    if (!panel->isVisible())
        return {how + QStringLiteral(" opens no panel")};
    if (!focusInside(panel))
        problems << QStringLiteral("opened by ") + how + QStringLiteral(", the focus is in ") + focusName() + QStringLiteral(", not in the panel");
    else
        problems << walkTabs(panel, Qt::Key_Tab) << walkTabs(panel, Qt::Key_Backtab);
    if (focusInside(panel)) {
        QWidget *under = panel->parentWidget() != window ? panel->parentWidget() : nullptr; // a panel it lies in
        key(Qt::Key_Escape);
        if (panel->isVisible() || !window->isVisible())
            problems << QStringLiteral("Escape leaves the panel ") + (panel->isVisible() ? "open" : "closed")
                            + QStringLiteral(" and the window ") + (window->isVisible() ? "open" : "closed");
        else if (under && !under->isVisible())
            problems << QStringLiteral("Escape closes ") + nameOf(under) + QStringLiteral(" under the panel as well");
        else if (QApplication::focusWidget() != back)
            problems << QStringLiteral("after Escape the focus is in ") + focusName() + QStringLiteral(", not in ") + backName;
    }
    if (!window->isVisible())
        return problems;
    panel->hide();

    if (!open(false) || !panel->isVisible())
        return problems << QStringLiteral("a click on ") + openerName + QStringLiteral(" opens no panel");
    if (!focusInside(panel))
        problems << QStringLiteral("opened by a click, the focus is in ") + focusName() + QStringLiteral(", not in the panel");
    if (closerName.isEmpty()) {
        key(Qt::Key_Escape);
    } else {
        auto *closer = panel->findChild<QWidget *>(closerName);
        if (!closer)
            return problems << closerName + QStringLiteral(" is not in the panel");
        clickControl(closer);
    }
    if (panel->isVisible())
        problems << (closerName.isEmpty() ? QStringLiteral("Escape") : closerName) + QStringLiteral(" does not close the panel");
    else if (QApplication::focusWidget() != back)
        problems << QStringLiteral("after ") + (closerName.isEmpty() ? QStringLiteral("Escape") : closerName)
                        + QStringLiteral(" the focus is in ") + focusName() + QStringLiteral(", not in ") + backName;
    return problems;
}

// The entry the keys are on in a list or a tree.
// The list or tree of a pop-up (the pop-up itself, or the one shown in it).
const QAbstractItemView *entriesOf(const QWidget *popup)
{
    if (auto *list = popup->findChild<QListWidget *>(); list && list->isVisible())
        return list;
    if (auto *tree = popup->findChild<QTreeWidget *>(); tree && tree->isVisible())
        return tree;
    return qobject_cast<const QAbstractItemView *>(popup);
}

QString currentEntry(const QWidget *popup)
{
    const QAbstractItemView *view = entriesOf(popup);
    return view ? view->currentIndex().data().toString() : QString();
}

// The entry the list shows chosen: its current entry when selected, none when merely framed.
QString chosenEntry(const QWidget *popup)
{
    const QAbstractItemView *view = entriesOf(popup);
    return view ? platform::chosenIndex(view).data().toString() : QString();
}

// One drop-down by the keys from its box; `value` reads what the box (or cell) shows.
QStringList walkDropDown(QWidget *box, QWidget *popup, const std::function<QString()> &value)
{
    if (!box->isVisible() || !box->isEnabled())
        return {nameOf(box) + QStringLiteral(" is not shown enabled")};
    box->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Down, Qt::AltModifier);
    if (!popup->isVisible())
        return {QStringLiteral("Alt+Down in ") + nameOf(box) + QStringLiteral(" opens no list")};
    if (!focusInside(popup))
        return {QStringLiteral("opened by Alt+Down, the focus is in ") + focusName() + QStringLiteral(", not in the list")};
    const QString before = value();
    QStringList problems;
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Up);
    if (!popup->isVisible() || !focusInside(popup) || value() != before)
        return problems << QStringLiteral("after Down and Up the list is ") + (popup->isVisible() ? "open" : "closed")
                               + QStringLiteral(", the focus in ") + focusName() + QStringLiteral(", the box shows ") + value();
    key(Qt::Key_Escape);
    if (popup->isVisible() || QApplication::focusWidget() != box || !box->window()->isVisible())
        return problems << QStringLiteral("after Escape the list is ") + (popup->isVisible() ? "open" : "closed")
                               + QStringLiteral(", the focus in ") + focusName();
    key(Qt::Key_Down, Qt::AltModifier);
    if (!focusInside(popup))
        return problems << QStringLiteral("Alt+Down does not open the list again");
    // Home, then Down to the entry the box shows (a department the post may take), else the last.
    // Home on the first entry merely framed leaves it unchosen: Space chooses it, as a user does.
    key(Qt::Key_Home);
    if (chosenEntry(popup).isEmpty())
        key(Qt::Key_Space);
    const QString shows = value().section(QLatin1Char(' '), 0, 0);
    for (QString at = currentEntry(popup); shows.isEmpty() || !at.startsWith(shows);) {
        key(Qt::Key_Down);
        if (currentEntry(popup) == at)
            break;
        at = currentEntry(popup);
    }
    const QString chosen = currentEntry(popup);
    key(Qt::Key_Return);
    if (popup->isVisible() || QApplication::focusWidget() != box || chosen.isEmpty()
        || !value().startsWith(chosen.section(QLatin1Char(' '), 0, 0)))
        problems << QStringLiteral("after Enter on \"") + chosen + QStringLiteral("\" the list is ")
                        + (popup->isVisible() ? "open" : "closed") + QStringLiteral(", the focus in ") + focusName()
                        + QStringLiteral(", the box shows \"") + value() + QLatin1Char('"');
    return problems;
}

// What a window shows as chosen and acts on: its boxes, its labels (the status bars' clocks
// aside), its buttons, the current and chosen entries of its lists and trees, the current cells of
// its grids.
QStringList shownChoice(const QWidget *window)
{
    QStringList shown;
    for (const QLineEdit *e : window->findChildren<QLineEdit *>())
        shown << nameOf(e) + QStringLiteral(" reads \"") + e->text() + QLatin1Char('"');
    for (const QLabel *l : window->findChildren<QLabel *>()) {
        bool clock = l->findChild<QObject *>(QStringLiteral("statusClock"), Qt::FindDirectChildrenOnly);
        for (const QWidget *w = l; w && !clock; w = w->parentWidget())
            clock = w->inherits("QStatusBar");
        if (!clock && !l->text().isEmpty())
            shown << nameOf(l) + QStringLiteral(" reads \"") + l->text() + QLatin1Char('"');
    }
    for (const QAbstractButton *b : window->findChildren<QAbstractButton *>())
        shown << nameOf(b) + (b->isVisible() ? QStringLiteral(" shown") : QStringLiteral(" hidden"))
                     + (b->isEnabled() ? QStringLiteral(" on") : QStringLiteral(" off"))
                     + (b->isChecked() ? QStringLiteral(" ticked") : QString());
    for (const QAbstractItemView *v : window->findChildren<QAbstractItemView *>()) {
        if (!qobject_cast<const QListWidget *>(v) && !qobject_cast<const QTreeWidget *>(v))
            continue;
        QStringList chosen;
        for (const QModelIndex &i : v->selectionModel()->selectedIndexes())
            chosen << i.data().toString();
        shown << nameOf(v) + QStringLiteral(" on \"") + v->currentIndex().data().toString() + QStringLiteral("\", chosen: ")
                     + chosen.join(QStringLiteral(", "));
    }
    for (const grid::FlexGrid *g : window->findChildren<grid::FlexGrid *>())
        shown << nameOf(g) + QStringLiteral(" at %1,%2 to %3,%4 of %5 rows").arg(g->Row()).arg(g->Col()).arg(g->RowSel()).arg(g->ColSel()).arg(g->Rows());
    return shown;
}

// An entry of a list or a tree that the user sees and that is neither current nor chosen; the
// last one shown (a tree's deepest).
QModelIndex anotherEntry(const QAbstractItemView *view)
{
    QModelIndex found;
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        const QAbstractItemModel *m = view->model();
        for (int r = 0; r < m->rowCount(parent); ++r) {
            const QModelIndex i = m->index(r, 0, parent);
            const QRect shown = view->visualRect(i);
            if (shown.isValid() && view->viewport()->rect().contains(shown.center()) && i != view->currentIndex()
                && !view->selectionModel()->isSelected(i))
                found = i;
            walk(i);
        }
    };
    walk({});
    return found;
}

// The presses that choose nothing, on another entry of the list or tree: what each changed of
// what the window shows, nothing when none changed anything.
QStringList pressWithoutChoosing(QWidget *window, QAbstractItemView *view, const platform::PromptRecorder &prompts)
{
    const QModelIndex target = anotherEntry(view);
    if (!target.isValid())
        return {nameOf(view) + QStringLiteral(" shows no entry besides its chosen one")};
    const QString entry = target.data().toString();
    const QPoint at = view->visualRect(target).center();
    const QList<std::pair<QString, std::function<void()>>> presses{
        {QStringLiteral("a right click"), [&] { QTest::mouseClick(view->viewport(), Qt::RightButton, {}, at); }},
        {QStringLiteral("a middle click"), [&] { QTest::mouseClick(view->viewport(), Qt::MiddleButton, {}, at); }},
        {QStringLiteral("a right double click"), [&] { testing_support::doubleClick(view->viewport(), at, Qt::RightButton); }},
    };
    QStringList problems;
    for (const auto &[what, press] : presses) {
        const QStringList before = shownChoice(window);
        const qsizetype told = prompts.texts().size();
        press();
        settle();
        const QStringList after = shownChoice(window);
        for (const QString &line : after)
            if (!before.contains(line))
                problems << what + QStringLiteral(" on \"") + entry + QStringLiteral("\" in ") + nameOf(view)
                                + QStringLiteral(": now ") + line;
        if (prompts.texts().size() != told)
            problems << what + QStringLiteral(" on \"") + entry + QStringLiteral("\" in ") + nameOf(view) + QStringLiteral(" says ")
                            + prompts.texts().mid(told).join(QLatin1Char('|'));
        if (!view->isVisible())
            return problems << what + QStringLiteral(" on \"") + entry + QStringLiteral("\" closes ") + nameOf(view);
    }
    return problems;
}

} // namespace

class PopupKeysTest : public QObject {
    Q_OBJECT

    app_test::DemoMainWindow m_demo;
    QTemporaryDir m_exports; // where the print file export writes
    PanelOpening m_opening;  // how the row's panel opens where no key opens it

    // The print file export as its opener hands it over, on the demo template. States: "batch" (a
    // batch of two receipts), "exported" (its print file written), "completion" (the completion
    // panel open on the first book), "numbered" (the receipts' numbers drawn); "payer" and "number"
    // open a receipt's payer or number panel from the grid.
    void openPrintFileExport(const QString &state)
    {
        const QString tests = QFileInfo(QStringLiteral(CONTRACTS_SCREEN_CONFIG)).absolutePath();
        QVERIFY(platform::writeGbkLines(platform::ProgramFolder::file(QStringLiteral("票据模板文件.ini")),
                                        {QDir::toNativeSeparators(QDir(tests).absoluteFilePath(
                                             QStringLiteral("../../src/receipt_books/demo/票据打印模板.xlsx"))),
                                         QDir::toNativeSeparators(m_exports.path() + QLatin1Char('/')),
                                         QStringLiteral("0707 广告业"), QStringLiteral("10000004 广东省地方税收通用发票（电子-单联平推式）")}));
        auto *w = new receipt_books::frm打印文件导出;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setMode(QStringLiteral("前台收款"));
        w->setReceiptType(QStringLiteral("01"), QStringLiteral("收款收据"));
        if (!state.isEmpty()) {
            std::vector<receipt_books::PrintBatchReceipt> batch(2);
            for (receipt_books::PrintBatchReceipt &b : batch) {
                b.ItemText = QStringLiteral("0707 广告业");
                b.PayerKind = QStringLiteral("1 单位");
                b.PayerName = QStringLiteral("甲");
                b.CertificateType = QStringLiteral("8 纳税人识别号");
                b.CertificateNumber = QStringLiteral("913100000000000001");
                b.ColumnIText = QStringLiteral("100.00");
                b.ItemLines = QStringLiteral("a,1,x|");
            }
            w->setBatch(batch);
        }
        shell::ChildWindows::show(w);
        settle();
        const bool numbered = state == QStringLiteral("numbered") || state == QStringLiteral("number");
        if (state == QStringLiteral("exported") || state == QStringLiteral("completion") || numbered) {
            click(w, QStringLiteral("Command4")); // 导出: the print file
            QVERIFY(w->Command1->isEnabled());
        }
        if (state == QStringLiteral("completion") || numbered) {
            click(w, QStringLiteral("Command1")); // 处理结束: the first book
            QVERIFY(testing_support::chooseItem(w->Combo1, 0));
            settle();
        }
        if (numbered) {
            click(w, QStringLiteral("Command10")); // the numbers drawn in order
            QVERIFY(!w->batch()[1].ReceiptNumber.isEmpty());
            w->Picture6->hide();
        }
    }

    // Opens the window the tag names ("window, state"), prepared as the state says, and hands it
    // to `walk` (a modal dialog while it runs).
    void open(const QString &tag, const std::function<void(QWidget *)> &walk)
    {
        using V = shell::ContractFormVariant;
        app_test::WindowWalk walker(walk);
        const QString window = tag.section(QStringLiteral(", "), 0, 0);
        const QString state = tag.section(QStringLiteral(", "), 1);
        const auto clickGridCell = [](const char *grid, int row, std::function<int(grid::FlexGrid *)> col) {
            return [grid, row, col](QWidget *w) {
                auto *g = w->findChild<grid::FlexGrid *>(QString::fromLatin1(grid));
                QVERIFY(g && g->Rows() > row);
                testing_support::clickCell(g, row, col(g));
            };
        };
        if (window == QStringLiteral("Frm合同信息")) {
            const QString number = state == QStringLiteral("new") ? QString() : QStringLiteral("FW-00000101");
            QVERIFY(shell::openContractForm(app_test::contract(V::Record, number.isEmpty() ? QStringLiteral("新增") : QStringLiteral("修改"),
                                                               QStringLiteral("D01"), QStringLiteral("合同管理部"), number)));
            walker.child([&](QWidget *w) {
                if (state == QStringLiteral("new")) // a party row's name cell: its buttons
                    testing_support::clickCell(w->findChild<grid::FlexGrid *>(QStringLiteral("MSFlexGrid5")), 1, 2);
                else if (state == QStringLiteral("补充 panel"))
                    click(w, QStringLiteral("Command31"));
            });
        } else if (window == QStringLiteral("frm合同管理") || window == QStringLiteral("frm合同生效处理")
                   || window == QStringLiteral("frm合同查询") || window == QStringLiteral("frm合同汇总统计")) {
            if (state == QStringLiteral("summed")) // the detail's button on a summary row's last cell
                m_opening.showOpener = clickGridCell("MSFlexGrid1", 1, [](grid::FlexGrid *g) { return g->Cols() - 1; });
            QVERIFY(shell::WindowRegistry::open(window));
            walker.child([&](QWidget *w) {
                if (state == QStringLiteral("condition")) { // 查询条件 by 合同类型
                    click(w, QStringLiteral("Command8"));
                    QVERIFY(testing_support::chooseItem(w->findChild<QComboBox *>(QStringLiteral("Combo1")), 0));
                } else if (state == QStringLiteral("condition panel")) {
                    click(w, QStringLiteral("Command1"));
                } else if (state == QStringLiteral("states") || state == QStringLiteral("counterparties")) {
                    click(w, QStringLiteral("Command1")); // 统计条件, then the picker's tick, which shows it
                    click(w, state == QStringLiteral("states") ? QStringLiteral("Check3") : QStringLiteral("Check7"));
                    key(Qt::Key_Escape);
                } else if (state == QStringLiteral("summed")) { // every department, type and state
                    for (const char *name : {"Command1", "Check1", "Check2", "Check3", "Check5", "Command11", "Command10"})
                        click(w, QString::fromLatin1(name));
                }
            });
        } else if (window == QStringLiteral("frm合同收付款统计") || window == QStringLiteral("frm合同印花税明细表")
                   || window == QStringLiteral("frm会计科目转换")) {
            QVERIFY(shell::WindowRegistry::open(window));
            walker.child();
        } else if (window == QStringLiteral("frm会计科目浏览")) { // a window of its own
            QVERIFY(shell::WindowRegistry::open(window));
            frm会计科目浏览 *w = frm会计科目浏览::instance();
            QVERIFY(QTest::qWaitForWindowActive(w));
            walk(w);
            w->close();
        } else if (window == QStringLiteral("frm票据查询")) {
            walker.dialog();
            frm票据查询 w(shell::MDIForm1::instance());
            w.Tag = QStringLiteral("GG-00000102");
            w.List1Tag = QStringLiteral("D01");
            platform::DialogRunner::exec(w);
        } else if (window == QStringLiteral("frm合同收付款计划设置")) {
            walker.dialog();
            QVERIFY(shell::openPlanDialog(app_test::demoPlanRequest()));
        } else if (window == QStringLiteral("frm合同付款处理")) {
            walker.dialog([state](QDialog &d) {
                auto &w = dynamic_cast<frm合同付款处理 &>(d);
                const int bank = w.Combo1->findText(QStringLiteral("银行-网上银行"));
                QVERIFY(testing_support::chooseItem(w.Combo1, state == QStringLiteral("cash") ? w.Combo1->findText(QStringLiteral("现金")) : bank));
                settle();
            });
            QVERIFY(shell::openPaymentWindow(app_test::demoPaymentRequest()));
        } else if (window == QStringLiteral("frm合同收款")) {
            walker.dialog([state](QDialog &d) {
                auto &w = dynamic_cast<frm合同收款 &>(d); // a plan line ticked
                testing_support::clickCell(w.MSFlexGrid1, 1, 1);
                if (state != QStringLiteral("bill"))
                    return;
                testing_support::clickButton(w.Command5); // 收款处理: the bill's details
                settle();
                QVERIFY(w.Picture4->isVisible());
            });
            QVERIFY(shell::openReceiptWindow({QStringLiteral("GG-00000102"), QStringLiteral("合同管理部大堂电子屏广告位经营合同"),
                                              QStringLiteral("D01 合同管理部"), QDate(2025, 1, 1), QDate(2027, 12, 31)}));
        } else if (window == QStringLiteral("frm合同关联文件检索")) {
            walker.dialog();
            shell::searchOaFile();
        } else if (window == QStringLiteral("frm行政文件浏览")) { // a file with a related file: its link
            m_opening.click = [](QWidget *w) { QTest::mouseClick(w->findChild<QLabel *>(QStringLiteral("Label1_135")), Qt::LeftButton); };
            walker.dialog();
            const auto r = shell::oaFileViewRequestForNumber(QStringLiteral("HTSP202502-0003"), {QStringLiteral("P01")});
            QVERIFY(r);
            QVERIFY(shell::openOaFileViewer(*r));
        } else if (window == QStringLiteral("frm开票项目设置New")) { // the picker button of an attribute or account cell
            const int col = state == QStringLiteral("account") ? invoicing::frm开票项目设置New::ColAccount
                                                                : invoicing::frm开票项目设置New::ColConstraint;
            if (!state.isEmpty())
                m_opening.showOpener = clickGridCell("MSFlexGrid1", 1, [col](grid::FlexGrid *) { return col; });
            walker.dialog();
            QVERIFY(shell::openInvoiceItemSettings(QStringLiteral("01")));
        } else if (window == QStringLiteral("frm自定义票据打印")) {
            auto *w = new receipt_books::frm自定义票据打印;
            w->setReceiptType(QStringLiteral("01 收款收据"));
            shell::ChildWindows::show(w);
            walker.child();
        } else if (window == QStringLiteral("frm打印文件导出")) {
            if (state == QStringLiteral("batch")) // a receipt's payer cell
                m_opening.click = clickGridCell("MSFlexGrid1", 1, [](grid::FlexGrid *) { return 1; });
            else if (state == QStringLiteral("numbered")) // a receipt's number cell
                m_opening.click = clickGridCell("MSFlexGrid1", 1, [](grid::FlexGrid *) { return 5; });
            openPrintFileExport(state);
            walker.child([&](QWidget *w) {
                if (state == QStringLiteral("payer")) // the payer panel open, for its lists
                    testing_support::clickCell(w->findChild<grid::FlexGrid *>(QStringLiteral("MSFlexGrid1")), 1, 1);
                else if (state == QStringLiteral("number"))
                    testing_support::clickCell(w->findChild<grid::FlexGrid *>(QStringLiteral("MSFlexGrid1")), 1, 5);
            });
        } else {
            QFAIL(qPrintable(QStringLiteral("no opener for ") + tag));
        }
        QVERIFY2(!walker.dialogPending(), qPrintable(tag + QStringLiteral(" ran no dialog")));
    }

private slots:
    void initTestCase() { m_demo.start(); }
    void cleanupTestCase()
    {
        QFile::remove(platform::ProgramFolder::file(QStringLiteral("票据模板文件.ini")));
        m_demo.stop();
    }
    void init()
    {
        // The main window in front again after a dialog of the row before.
        shell::MDIForm1::instance()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(shell::MDIForm1::instance()));
    }
    void cleanup()
    {
        m_opening = {};
        app_test::DemoMainWindow::closeWalked();
    }

    void everyPanelByTheKeys_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("closer");
        QTest::addColumn<QString>("back"); // where the focus is once the panel closed
        const auto row = [](const char *tag, const char *window, const char *panel, const char *opener, const char *closer,
                            const char *back) {
            QTest::newRow(tag) << QString::fromUtf8(window) << QString::fromLatin1(panel) << QString::fromLatin1(opener)
                               << QString::fromLatin1(closer) << QString::fromLatin1(back);
        };
        row("record form 资料补充", "Frm合同信息, new", "Picture8", "Command4", "Command22", "Command4");
        row("record form 合格供方", "Frm合同信息, new", "Picture9", "Command37", "Command25", "Command37");
        row("record form 名称检索", "Frm合同信息, new", "List3", "Command38", "", "Command38");
        row("record form 续签/补充", "Frm合同信息, running", "Picture6", "Command31", "Command30", "Command31");
        row("record form 审批流程", "Frm合同信息, running", "Picture10", "Command9", "Command27", "Command9");
        row("合同管理 合同筛选", "frm合同管理", "Picture4", "Command6", "Command17", "MSFlexGrid1");
        row("合同管理 部门", "frm合同管理", "Picture6", "Command12", "Command23", "Command12");
        row("合同管理 定位查找", "frm合同管理", "Picture3", "Command13", "Command15", "MSFlexGrid1");
        row("合同管理 模糊查找", "frm合同管理", "Picture5", "Command19", "Command21", "Command19");
        row("合同生效处理 合同筛选", "frm合同生效处理", "Picture2", "Command6", "Command11", "MSFlexGrid1");
        row("合同查询 查询条件", "frm合同查询", "Picture5", "Command8", "", "MSFlexGrid1");
        row("合同查询 条件列表", "frm合同查询, condition", "Picture2", "Command12", "Command3", "Command12");
        row("合同查询 模糊查找", "frm合同查询", "Picture6", "Command9", "Command11", "Command9");
        row("合同汇总统计 统计条件", "frm合同汇总统计", "Picture7", "Command1", "Command9", "Command1");
        row("合同汇总统计 合同状态", "frm合同汇总统计, states", "Frame4", "Command14", "Command13", "Command14");
        row("合同汇总统计 对方单位", "frm合同汇总统计, counterparties", "Frame2", "Command12", "", "Command12");
        row("合同汇总统计 明细", "frm合同汇总统计, summed", "Picture2", "Command5", "Command4", "MSFlexGrid1");
        row("计划设置 自动生成计划", "frm合同收付款计划设置", "Picture1", "Command5", "Command7", "Command5");
        row("付款处理 收款账户", "frm合同付款处理", "Picture10", "Command13", "Command29", "Command13");
        row("付款处理 支付列表", "frm合同付款处理", "Picture1", "Command3", "Command6", "Command3");
        row("付款处理 附件资料", "frm合同付款处理", "Picture6", "Command8", "Command12", "Command8");
        row("收款 收款处理", "frm合同收款", "Picture4", "Command5", "Image4_0", "Command5");
        row("收款 收费项目", "frm合同收款, bill", "TreeView3", "Command8", "", "Command8");
        row("收款 收款记录", "frm合同收款", "Picture2", "Command11", "Command12", "Command11");
        row("收款 发票抬头库", "frm合同收款, bill", "Picture1", "Command6", "Command10", "Command6");
        row("关联文件检索 筛选条件", "frm合同关联文件检索", "Picture2", "Command2", "Command6", "Command2");
        row("行政文件浏览 关联文件", "frm行政文件浏览", "Picture25", "Label1_135", "Label1_157", "Text2_0");
        row("开票项目设置 应用到其他管理处", "frm开票项目设置New", "Picture1", "Label2_0", "Command13", "Label2_0");
        row("开票项目设置 属性", "frm开票项目设置New, attribute", "Picture2", "Command3", "Command5", "MSFlexGrid1");
        row("开票项目设置 对应科目", "frm开票项目设置New, account", "Picture5", "Command3", "Command12", "MSFlexGrid1");
        row("自定义票据打印 票据选择", "frm自定义票据打印", "Picture4", "Command4", "", "Command4");
        row("打印文件导出 设置", "frm打印文件导出", "Picture2", "Command8", "Command2", "Command8");
        row("打印文件导出 处理结束", "frm打印文件导出, exported", "Picture6", "Command1", "", "Command1");
        row("打印文件导出 付款方", "frm打印文件导出, batch", "Picture8", "MSFlexGrid1", "Picture9_1", "MSFlexGrid1");
        row("打印文件导出 票据编号", "frm打印文件导出, numbered", "Picture11", "MSFlexGrid1", "Picture9_6", "MSFlexGrid1");
    }
    void everyPanelByTheKeys()
    {
        QFETCH(QString, window);
        QFETCH(QString, panel);
        QFETCH(QString, opener);
        QFETCH(QString, closer);
        QFETCH(QString, back);
        QStringList problems;
        bool walked = false;
        open(window, [&](QWidget *w) {
            walked = true;
            problems = walkPanel(w, panel, opener, closer, back, m_opening);
        });
        QVERIFY2(walked, qPrintable(window + QStringLiteral(" was not walked")));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // Tab from the last control of 收款账户 stays in the panel: a Space that follows never presses
    // the window's 确定 behind it.
    void accountPanelKeepsTheWindowsButtonsOut()
    {
        bool walked = false;
        open(QStringLiteral("frm合同付款处理"), [&](QWidget *d) {
            walked = true;
            auto &w = dynamic_cast<frm合同付款处理 &>(*d);
            QSignalSpy submitted(w.Command1, &QAbstractButton::clicked);
            QVERIFY(QTest::qWaitFor([d] { return QApplication::activeWindow() == d; }));
            w.Command13->setFocus(Qt::TabFocusReason);
            key(Qt::Key_Return);
            QVERIFY(w.Picture10->isVisible());
            // Tab round the panel and once more from its last control, then Space where that Tab went.
            for (int i = 0; i <= tabStops(w.Picture10) && focusInside(w.Picture10); ++i)
                key(Qt::Key_Tab);
            const QString after = focusName();
            key(Qt::Key_Space);
            QCOMPARE(submitted.count(), 0);
            QVERIFY(w.isVisible());
            QVERIFY2(w.Picture10->isVisible() && focusInside(w.Picture10), qPrintable(QStringLiteral("Tab went to ") + after));
        });
        QVERIFY(walked);
    }

    void everyDropDownByTheKeys_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("popup");
        QTest::addColumn<QString>("box");
        const auto row = [](const char *tag, const char *window, const char *popup, const char *box) {
            QTest::newRow(tag) << QString::fromUtf8(window) << QString::fromLatin1(popup) << QString::fromLatin1(box);
        };
        row("record form 合同类型", "Frm合同信息, new", "List1", "Text1_3");
        row("record form 对方称谓", "Frm合同信息, new", "Combo1", "MSFlexGrid5");
        row("record form 补合同类型", "Frm合同信息, 补充 panel", "List2", "Text5_5");
        row("付款处理 对方单位", "frm合同付款处理, cash", "List1", "Text5");
        row("合同生效处理 部门", "frm合同生效处理", "TreeView1", "Text1");
        row("合同查询 部门", "frm合同查询", "TreeView1", "Text4");
        row("打印文件导出 发票种类", "frm打印文件导出", "List1", "Text4");
        row("打印文件导出 项目", "frm打印文件导出", "List2", "Text3");
        row("打印文件导出 证件类型", "frm打印文件导出", "List3", "Text7");
        row("打印文件导出 作废票据", "frm打印文件导出, completion", "List4", "Text16");
        row("打印文件导出 付款方式", "frm打印文件导出, payer", "List5", "Text15_0");
        row("打印文件导出 付款方证件", "frm打印文件导出, payer", "List3", "Text15_3");
        row("打印文件导出 票据编号", "frm打印文件导出, number", "List6", "Text17_0");
    }
    void everyDropDownByTheKeys()
    {
        QFETCH(QString, window);
        QFETCH(QString, popup);
        QFETCH(QString, box);
        QStringList problems;
        bool walked = false;
        open(window, [&](QWidget *w) {
            walked = true;
            QWidget *b = w->findChild<QWidget *>(box);
            QWidget *p = w->findChild<QWidget *>(popup);
            QVERIFY2(b && p, "the list or its box is not in the window");
            std::function<QString()> value = [b] {
                auto *e = qobject_cast<QLineEdit *>(b);
                return e ? e->text() : QString();
            };
            if (auto *g = qobject_cast<grid::FlexGrid *>(b)) { // the role cell of the first party row
                g->setRow(1);
                g->setCol(1);
                value = [g] { return g->TextMatrix(1, 1); };
            }
            if (box == QStringLiteral("Text5_5")) { // the supplement's type
                auto *supplement = w->findChild<QAbstractButton *>(QStringLiteral("Option2_1"));
                QVERIFY(supplement && supplement->isChecked());
            }
            problems = walkDropDown(b, p, value);
        });
        QVERIFY2(walked, qPrintable(window + QStringLiteral(" was not walked")));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // Every list and tree of the windows, shown as a user shows it (by its button, by Alt+Down in
    // its box, or open in the window): a right click, a middle click and a right double click on
    // an entry besides the chosen one move neither the highlight nor the current entry, and change
    // no box, label or button of the window (合同管理's department box and the tree's highlight
    // keep one department); in a drop-down, Enter then takes the entry the list showed chosen
    // before, and none where it merely framed one (the box keeps what it showed).
    void aPressThatChoosesNothingMovesNothing_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("openers"); // in turn: a button clicked, "link <label>", "Alt+Down in <box>", "<box> typed <text>"
        QTest::addColumn<QStringList>("views");
        QTest::addColumn<QString>("box"); // the drop-down's box, which Enter in the list fills
        const auto row = [](const char *tag, const char *window, const QStringList &openers, const QStringList &views,
                            const char *box = "") {
            QTest::newRow(tag) << QString::fromUtf8(window) << openers << views << QString::fromLatin1(box);
        };
        row("合同管理 部门", "frm合同管理", {"Command12"}, {"TreeView1"}, "Text1");
        row("合同管理 合同类别", "frm合同管理", {"Command6"}, {"List2"});
        row("合同管理 定位查找", "frm合同管理", {"Command13", "Text3 typed 公司"}, {"List1"});
        row("合同生效处理 部门", "frm合同生效处理", {"Command12"}, {"TreeView1"}, "Text1");
        row("合同查询 部门", "frm合同查询", {"Alt+Down in Text4"}, {"TreeView1"}, "Text4");
        row("合同查询 合同类型", "frm合同查询, condition", {"Command12"}, {"List1"});
        row("合同收付款统计 部门", "frm合同收付款统计", {}, {"TreeView1"});
        row("合同汇总统计 部门和类型", "frm合同汇总统计, condition panel", {}, {"TreeView1", "TreeView2"});
        row("合同汇总统计 合同状态", "frm合同汇总统计, states", {"Command14"}, {"List1"});
        row("合同汇总统计 对方单位", "frm合同汇总统计, counterparties", {"Command12"}, {"List2"});
        row("合同印花税明细表 部门", "frm合同印花税明细表", {}, {"TreeView1"});
        row("会计科目浏览", "frm会计科目浏览", {}, {"TreeView1"});
        row("会计科目转换", "frm会计科目转换", {}, {"List1"});
        row("票据查询", "frm票据查询", {}, {"List1"});
        row("record form 合同类型", "Frm合同信息, new", {"Alt+Down in Text1_3"}, {"List1"}, "Text1_3");
        row("record form 补合同类型", "Frm合同信息, 补充 panel", {"Alt+Down in Text5_5"}, {"List2"}, "Text5_5");
        row("付款处理 对方单位", "frm合同付款处理, cash", {"Alt+Down in Text5"}, {"List1"}, "Text5");
        row("付款处理 收款账户", "frm合同付款处理", {"Command13"}, {"List2"});
        row("收款 收费项目", "frm合同收款, bill", {"Command8"}, {"TreeView3"});
        row("收款 发票抬头库", "frm合同收款, bill", {"Command6"}, {"List1"});
        row("关联文件检索 筛选条件", "frm合同关联文件检索", {"Command2"}, {"TreeView2"});
        row("开票项目设置 属性", "frm开票项目设置New, attribute", {"Command3"}, {"TreeView2"});
        row("开票项目设置 对应科目", "frm开票项目设置New, account", {"Command3"}, {"TreeView1"});
        row("开票项目设置 应用到其他管理处", "frm开票项目设置New", {"link Label2_0"}, {"List1"});
        row("打印文件导出 发票种类", "frm打印文件导出", {"Alt+Down in Text4"}, {"List1"}, "Text4");
        row("打印文件导出 项目", "frm打印文件导出", {"Alt+Down in Text3"}, {"List2"}, "Text3");
    }
    void aPressThatChoosesNothingMovesNothing()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, openers);
        QFETCH(QStringList, views);
        QFETCH(QString, box);
        // A second entry where the demo has one: a conversion, a party of FW-00000101.
        if (window == QStringLiteral("frm会计科目转换"))
            TestDb::insert(QStringLiteral("票据科目转换"), {{QStringLiteral("发票科目代号"), QStringLiteral("9901")},
                                                          {QStringLiteral("发票科目名称"), QStringLiteral("测试科目")}});
        if (window.startsWith(QStringLiteral("frm合同付款处理")))
            TestDb::insert(QStringLiteral("合同相关方设置"), {{QStringLiteral("合同id"), TestDb::contractId(QStringLiteral("FW-00000101"))},
                                                          {QStringLiteral("单位属性"), QStringLiteral("乙方")},
                                                          {QStringLiteral("单位名称"), QStringLiteral("测试收款单位")}});
        const auto removeFixtures = qScopeGuard([] {
            db::execute(QStringLiteral("DELETE FROM 票据科目转换 WHERE 发票科目代号 = '9901'"));
            db::execute(QStringLiteral("DELETE FROM 合同相关方设置 WHERE 单位名称 = '测试收款单位'"));
        });
        QStringList problems;
        bool walked = false;
        open(window, [&](QWidget *w) {
            walked = true;
            if (m_opening.showOpener)
                m_opening.showOpener(w);
            settle();
            for (const QString &opener : openers) {
                if (opener.startsWith(QStringLiteral("Alt+Down in "))) {
                    auto *b = w->findChild<QWidget *>(opener.section(QLatin1Char(' '), 2));
                    QVERIFY2(b && b->isVisible(), qPrintable(opener));
                    b->setFocus(Qt::TabFocusReason);
                    key(Qt::Key_Down, Qt::AltModifier);
                } else if (opener.startsWith(QStringLiteral("link "))) {
                    auto *link = w->findChild<QWidget *>(opener.section(QLatin1Char(' '), 1));
                    QVERIFY2(link && link->isVisible(), qPrintable(opener));
                    QTest::mouseClick(link, Qt::LeftButton);
                    settle();
                } else if (opener.contains(QStringLiteral(" typed "))) {
                    auto *b = w->findChild<QLineEdit *>(opener.section(QLatin1Char(' '), 0, 0));
                    QVERIFY2(b && b->isVisible(), qPrintable(opener));
                    b->setFocus(Qt::TabFocusReason);
                    testing_support::typeInto(b, opener.section(QLatin1Char(' '), 2));
                    settle();
                } else {
                    click(w, opener);
                }
            }
            for (const QString &name : views) {
                auto *view = w->findChild<QAbstractItemView *>(name);
                QVERIFY2(view && view->isVisible() && view->isEnabled(), qPrintable(name + QStringLiteral(" is not shown enabled")));
                const QString keysOn = chosenEntry(view);
                problems << pressWithoutChoosing(w, view, *m_demo.prompts);
                if (box.isEmpty())
                    continue;
                auto *b = w->findChild<QLineEdit *>(box);
                QVERIFY(b);
                const QString before = b->text();
                view->setFocus(Qt::OtherFocusReason);
                key(Qt::Key_Return);
                const QString expected = keysOn.isEmpty() ? before : keysOn.section(QLatin1Char(' '), 0, 0);
                if (!b->text().startsWith(expected))
                    problems << QStringLiteral("Enter in ") + name + QStringLiteral(" puts \"") + b->text() + QStringLiteral("\" in ") + box
                                    + QStringLiteral(", not \"") + expected + QLatin1Char('"');
            }
        });
        QVERIFY2(walked, qPrintable(window + QStringLiteral(" was not walked")));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

REGISTER_TEST(PopupKeysTest);
#include "tst_popupkeys.moc"
