/*
 * Drives widgets in tests with mouse and key events shaped as the desktop sends them, going
 * through QTest where it matches and sending hand-built QMouseEvent and QKeyEvent objects where it
 * does not. Point finders (cellCentre, belowRows, belowEntries, tickEntryPart, textPoint) turn
 * rows, items and text positions into viewport coordinates, and the click helpers send their
 * events there. Higher helpers are built from lower ones: retype and typeLineAtEnd use typeInto,
 * openCalendar uses clickThroughWindow, and chooseMenuItem and openCalendar wait at most
 * kAwaitedMs for a menu or calendar to show. The only state they share is the application's focus
 * and active window, which chooseItem and ctrlTab read and change.
 */
#include "support/widgetinput.h"

#include "grid/flexgrid.h"
#include "platform/screenfit.h"
#include "support/waits.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QStyleOptionComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTreeWidget>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTextDocument>
#include <QWindow>

namespace testing_support {

void doubleClick(QWidget *widget, const QPoint &pos, Qt::MouseButton button)
{
    QTest::mouseClick(widget, button, {}, pos);
    // Sent directly so that button is both the changed and the held button, as on a second press;
    // the release after it ends the pair as a mouse does.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, pos, widget->mapToGlobal(pos), button, button, {});
    QApplication::sendEvent(widget, &dbl);
    QTest::mouseRelease(widget, button, {}, pos);
}

void drag(QWidget *widget, const QPoint &from, const QPoint &to)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    // A move halfway and one at the end, so a widget that starts dragging only after a first move
    // sees both: from (0,0) to (40,20) moves to (20,10), then (40,20). The held button is carried
    // in buttons, since a move changes no button.
    for (const QPoint &at : {(from + to) / 2, to}) {
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(widget, &move);
    }
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}

QPoint cellCentre(grid::FlexGrid *grid, int row, int col)
{
    // Subtracting the viewport's top-left turns the grid's rectangle into viewport coordinates: a
    // centre of (100,50) with the viewport at (2,22) gives (98,28).
    return grid->cellRect(row, col).center() - grid->viewport()->geometry().topLeft();
}

QPoint belowRows(grid::FlexGrid *grid)
{
    const int last = grid->Rows() - 1;
    // The first scrollable column, or the last column when every column is fixed; an empty grid
    // gives a negative value and a null point.
    const int col = std::min(grid->FixedCols(), grid->Cols() - 1);
    if (last < 0 || col < 0)
        return {};
    const QRect cell = grid->cellRect(last, col).translated(-grid->viewport()->geometry().topLeft());
    // At least 4 pixels below the row, or half its height: a 20-pixel row ending at y 100 gives y
    // 110.
    const QPoint at(cell.center().x(), cell.bottom() + std::max(4, cell.height() / 2));
    return grid->viewport()->rect().contains(at) ? at : QPoint();
}

QPoint belowEntries(QAbstractItemView *view)
{
    const QAbstractItemModel *model = view->model();
    // Descends to the last entry shown: the last child is taken while it has a valid visual
    // rectangle, so collapsed branches stop the walk, and a flat list stops at once because its
    // rows have no children.
    QModelIndex last = model->index(model->rowCount() - 1, 0);
    while (last.isValid() && view->visualRect(model->index(model->rowCount(last) - 1, 0, last)).isValid())
        last = model->index(model->rowCount(last) - 1, 0, last);
    const QRect entry = view->visualRect(last);
    // With no entries at all, the viewport's middle is tried instead.
    const QPoint at = last.isValid() ? QPoint(entry.center().x(), entry.bottom() + std::max(4, entry.height() / 2))
                                     : view->viewport()->rect().center();
    return view->viewport()->rect().contains(at) && !view->indexAt(at).isValid() ? at : QPoint();
}

void clickCell(grid::FlexGrid *grid, int row, int col)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, row, col));
}

void doubleClickCell(grid::FlexGrid *grid, int row, int col)
{
    doubleClick(grid->viewport(), cellCentre(grid, row, col));
}

QList<int> rowsShownChosen(grid::FlexGrid *grid)
{
    // Converted to RGB32 so pixels compare directly with the selection colour's QRgb. The ratio
    // maps logical to device pixels: at 1.25, logical x 40 reads device x 50.
    const QImage shown = grid->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal scale = shown.devicePixelRatio();
    const QRect view = grid->viewport()->geometry();
    const QRgb chosen = grid->BackColorSel().rgb();
    QList<int> rows;
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
        int cells = 0;
        bool all = true;
        for (int c = grid->FixedCols(); c < grid->Cols() && all; ++c) {
            // The cell's background just below its top, above any text (its lines are its right
            // and bottom edges).
            const QRect cell = grid->cellRect(r, c).intersected(view).adjusted(3, 0, -3, 0);
            // Cells with nothing left after the 3-pixel trim, shorter than 4 pixels, or the
            // current cell are not counted; a row with no counted cell is never listed.
            if (cell.width() <= 0 || cell.height() < 4 || (r == grid->Row() && c == grid->Col()))
                continue;
            for (int x = cell.left(); x <= cell.right() && all; ++x)
                all = shown.pixel(int(x * scale), int((cell.top() + 1) * scale)) == chosen;
            ++cells;
        }
        if (all && cells > 0)
            rows << r;
    }
    return rows;
}

QString whyNotSeen(const QWidget *widget)
{
    if (!widget->isVisible())
        return widget->objectName() + QStringLiteral(" is hidden");
    QRect r(QPoint(0, 0), widget->size());
    const QWidget *c = widget;
    // The widget's rectangle is moved into each parent's coordinates in turn, and the first parent
    // whose own rectangle does not hold it is named as cutting it off.
    while (!c->isWindow()) {
        r.translate(c->pos());
        c = c->parentWidget();
        if (!c->rect().contains(r))
            return QStringLiteral("%1 is cut off by %2").arg(widget->objectName(), c->objectName());
    }
    // The window's geometry turns the rectangle into screen coordinates for comparison with the
    // working area.
    const QRect onScreen = r.translated(c->geometry().topLeft());
    if (!platform::workingArea(c).contains(onScreen))
        return widget->objectName() + QStringLiteral(" is off the screen");
    return {};
}

bool showsRichText(const QLabel *label)
{
    return label->textFormat() == Qt::RichText
           || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

void typeInto(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // Key code 0 with text, so a receiver sees only the character, one QChar at a time.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

void pressDelete(QWidget *widget)
{
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_Delete, QString(QChar(0x7f)), Qt::NoModifier);
}

void pressKeyTyping(QWidget *widget, const QString &text)
{
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text, Qt::NoModifier);
}

void retype(QLineEdit *box, const QString &text)
{
    QTest::mouseClick(box, Qt::LeftButton);
    // The click gives the box the focus and Ctrl+A selects all, so the typed text replaces the old
    // text.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    typeInto(box, text);
}

void typeLineAtEnd(QAbstractScrollArea *box, const QString &text)
{
    QTest::mouseClick(box->viewport(), Qt::LeftButton);
    // Ctrl+End goes to the box itself, after the click on its viewport has given it the focus.
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Return);
    typeInto(box, text);
}

QPoint textPoint(QLineEdit *box, int position)
{
    // The first place from the left whose click lands on that position: the characters' own
    // widths and the box's margins are the box's to know.
    const int y = box->height() / 2;
    // Scans left to right for the first x whose cursor position reaches the wanted one, returning
    // the next pixel so the click lands past that boundary: if x 17 first gives position 3, the
    // click is at 18. A position past the text falls back to near the right edge.
    for (int x = 0; x < box->width(); ++x)
        if (box->cursorPositionAt(QPoint(x, y)) >= position)
            return {x + 1, y};
    return {box->width() - 2, y};
}

bool ctrlTab()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return false;
    QTest::keyPress(focus, Qt::Key_Control);
    QTest::keyPress(focus, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyRelease(focus, Qt::Key_Tab, Qt::ControlModifier);
    // Ctrl+Tab may move the focus to another child window, so Ctrl is let go where the focus now
    // is, or where it was if no widget holds it.
    QTest::keyRelease(QApplication::focusWidget() ? QApplication::focusWidget() : focus, Qt::Key_Control);
    return true;
}

bool clickThroughWindow(QWidget *widget, QPoint pos)
{
    // An explicit (0,0) counts as null too, so it also means the middle.
    if (pos.isNull())
        pos = widget->rect().center();
    QWidget *top = widget->window();
    if (!widget->isVisible() || !top->windowHandle())
        return false;
    const QPoint inTop = widget->mapTo(top, pos);
    // What lies under the point is found before the click, as the click may change it.
    QWidget *there = top->childAt(inTop);
    const bool reaches = there == widget || widget->isAncestorOf(there);
    // The click goes to the native window in its own coordinates, so Qt's delivery picks the
    // receiver and moves the focus.
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, top->windowHandle()->mapFromGlobal(widget->mapToGlobal(pos)));
    return reaches;
}

void clickButton(QAbstractButton *button)
{
    QPoint pos = button->rect().center();
    QStyleOptionButton option;
    option.initFrom(button);
    // Tick boxes and option buttons are clicked on their indicator as the style places it.
    if (qobject_cast<QCheckBox *>(button))
        pos = button->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, button).center();
    else if (qobject_cast<QRadioButton *>(button))
        pos = button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button).center();
    QTest::mouseClick(button, Qt::LeftButton, {}, pos);
}

namespace {

// The menus from `menu` down to the one holding the item, or empty.
QList<QMenu *> menusTo(QMenu *menu, QAction *item)
{
    // Depth-first: a menu holding the item directly is preferred, otherwise the first submenu path
    // found is used.
    if (menu->actions().contains(item))
        return {menu};
    for (QAction *a : menu->actions())
        if (QMenu *sub = a->menu())
            if (QList<QMenu *> path = menusTo(sub, item); !path.isEmpty())
                return QList<QMenu *>{menu} + path;
    return {};
}

} // namespace

bool chooseMenuItem(QMenuBar *bar, QAction *item)
{
    if (!bar->isVisible() || !item)
        return false; // a user sees the bar before he clicks it
    if (bar->actions().contains(item)) { // an item of the bar itself
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(item).center());
        return true;
    }
    QList<QMenu *> path;
    for (QAction *a : bar->actions())
        if (QMenu *top = a->menu(); top && (path = menusTo(top, item), !path.isEmpty()))
            break;
    if (path.isEmpty())
        return false;
    // Opens the top menu; each menu must show, within kAwaitedMs, before the next submenu's title
    // or the item is clicked in it.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(path.first()->menuAction()).center());
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!QTest::qWaitFor([&] { return path[i]->isVisible(); }, kAwaitedMs))
            return false;
        QAction *next = i + 1 < path.size() ? path[i + 1]->menuAction() : item;
        QTest::mouseClick(path[i], Qt::LeftButton, {}, path[i]->actionGeometry(next).center());
    }
    return true;
}

namespace {
// The place of an entry's tick box or text in the list's viewport, the list scrolled to it first.
QPoint tickEntryPart(QListWidget *list, int row, QStyle::SubElement part)
{
    QListWidgetItem *item = list->item(row);
    // Scrolled first so the item's rectangle lies in view.
    list->scrollToItem(item);
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.rect = list->visualItemRect(item);
    // The style lays out the check indicator and the text only when the option claims both.
    option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = item->text();
    return list->style()->subElementRect(part, &option, list).center();
}
} // namespace

QPoint tickBoxPoint(QListWidget *list, int row) { return tickEntryPart(list, row, QStyle::SE_ItemViewItemCheckIndicator); }

QPoint entryTextPoint(QListWidget *list, int row) { return tickEntryPart(list, row, QStyle::SE_ItemViewItemText); }

void tickItem(QListWidget *list, int row) { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, tickBoxPoint(list, row)); }

void clickItemText(QListWidget *list, int row) { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entryTextPoint(list, row)); }

bool chooseItem(QComboBox *combo, int index)
{
    // An index outside the list fails without any click.
    if (index < 0 || index >= combo->count())
        return false;
    // A click into a window makes it the active one; it stays active when the list closes.
    QWidget *owner = combo->window()->isVisible() ? combo->window() : nullptr;
    if (owner && QApplication::activeWindow() != owner) {
        owner->activateWindow();
        (void)QTest::qWaitForWindowActive(owner); // the click below activates it in any case
    }
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView *list = combo->view();
    if (!list->isVisible())
        return false;
    if (owner) // the list's own window takes the activation as it opens
        (void)QTest::qWaitForWindowActive(list->window()); // the keys go to the list either way
    // Home then one Down per step: index 2 sends Home, Down, Down.
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    // The list's window took the activation, so it is given back to the owner.
    if (owner) {
        owner->activateWindow();
        if (!QTest::qWaitForWindowActive(owner))
            return false;
    }
    // Success needs the list closed and the index taken.
    return !list->isVisible() && combo->currentIndex() == index;
}

bool clickDay(QCalendarWidget *calendar, const QDate &day)
{
    calendar->setCurrentPage(day.year(), day.month());
    auto *view = calendar->findChild<QTableView *>();
    if (!view)
        return false;
    const QAbstractItemModel *m = view->model();
    // With both headers the days begin at model cell (1,1).
    const int top = calendar->horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1;
    const int left = calendar->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
    // The month begins at the first cell that reads 1 (the cells before it show the previous
    // month's last days).
    int first = -1;
    for (int cell = 0; first < 0 && cell < (m->rowCount() - top) * 7; ++cell)
        if (m->index(top + cell / 7, left + cell % 7).data().toString() == QLatin1String("1"))
            first = cell;
    if (first < 0)
        return false;
    // If the month starts at cell 3, day 15 is cell 17: row top+2, column left+3.
    const int cell = first + day.day() - 1;
    const QModelIndex index = m->index(top + cell / 7, left + cell % 7);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    return true;
}

QCalendarWidget *openCalendar(QDateEdit *box)
{
    // An editable combo-box option lets the style place the date box's arrow.
    QStyleOptionComboBox arrow;
    arrow.initFrom(box);
    arrow.editable = true;
    arrow.subControls = QStyle::SC_All;
    clickThroughWindow(box, box->style()->subControlRect(QStyle::CC_ComboBox, &arrow, QStyle::SC_ComboBoxArrow, box).center());
    QCalendarWidget *calendar = box->calendarWidget();
    return calendar && QTest::qWaitFor([calendar] { return calendar->isVisible(); }, kAwaitedMs) ? calendar : nullptr;
}

bool clickItem(QTreeWidget *tree, QTreeWidgetItem *item)
{
    if (!item)
        return false;
    tree->scrollToItem(item);
    const QRect rect = tree->visualItemRect(item);
    // An empty rectangle means the item is not drawn, so no click is made.
    if (rect.isEmpty())
        return false;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    return true;
}

bool saveScreenshot(QWidget *widget, const QString &name)
{
    // Pending events are handled first so the grab shows the current state.
    QCoreApplication::processEvents();
    const QPixmap picture = widget->window()->grab();
    if (picture.isNull())
        return false;
    const QString folder = qEnvironmentVariable("CONTRACTS_SCREENSHOTS");
    if (folder.isEmpty())
        return true;
    // The folder's creation is not checked; only the save's result is returned.
    QDir().mkpath(folder);
    return picture.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace testing_support
