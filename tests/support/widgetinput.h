#pragma once
// Mouse and key input as the desktop delivers it, where QTest differs.
#include <QList>
#include <QPoint>
#include <QString>
#include <Qt>

class QAbstractButton;
class QAbstractItemView;
class QAbstractScrollArea;
class QAction;
class QCalendarWidget;
class QComboBox;
class QListWidget;
class QDate;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenuBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace grid {
class FlexGrid;
}

namespace testing_support {

// Press, release, double-click, release (QTest::mouseDClick sends no releases).
void doubleClick(QWidget *widget, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton);
// The left button pressed at one place, the pointer moved to another with the button held, and
// released there.
void drag(QWidget *widget, const QPoint &from, const QPoint &to);

// The middle of a grid cell in the grid's viewport, where a user clicks it.
QPoint cellCentre(grid::FlexGrid *grid, int row, int col);
// A place in a grid's viewport below its last row shown (in its first scrollable column, or the
// heading's when it has no rows), where a press lands on no row; and the same below the last entry
// of a list or tree. A null point when the rows or entries fill the view.
QPoint belowRows(grid::FlexGrid *grid);
QPoint belowEntries(QAbstractItemView *view);
// A left click, and a double click (as doubleClick), in the middle of a grid cell.
void clickCell(grid::FlexGrid *grid, int row, int col);
void doubleClickCell(grid::FlexGrid *grid, int row, int col);
// The body rows a grid shows chosen, as drawn: those whose cells in view are all painted in its
// selection colour, the current cell aside (it shows the focus frame instead).
QList<int> rowsShownChosen(grid::FlexGrid *grid);

// Whether the label shows its text as rich text (markup taken for formatting), as Qt decides it
// for the label's text format.
bool showsRichText(const QLabel *label);

// Types the text into the widget as the keyboard does, a press and a release for each character
// (Chinese text included); the widget is expected to have the focus.
void typeInto(QWidget *widget, const QString &text);
// Delete with the text the desktop gives it, U+007F (QTest sends it with no text): a key filter
// that judges the text sees a character that is none.
void pressDelete(QWidget *widget);
// One key press and its release carrying the text, however many characters it holds, as an
// input tool may hand over a word at once.
void pressKeyTyping(QWidget *widget, const QString &text);
// Replaces what a text box holds as a user does: a click into it, Ctrl+A, then the text typed.
void retype(QLineEdit *box, const QString &text);
// Adds a line after what a multi-line box holds as a user does: a click into it, Ctrl+End, Enter,
// then the text typed.
void typeLineAtEnd(QAbstractScrollArea *box, const QString &text);
// The place in a text box where a click puts the cursor before the character at `position` of its
// text (after the last one for the text's length), half way down the box.
QPoint textPoint(QLineEdit *box, int position);

// Ctrl+Tab as the keyboard sends it to the widget with the focus, Ctrl pressed first and let go
// last: the main window's area shows its next child window. False when no widget has the focus.
bool ctrlTab();

// A left click at a place of the widget (its middle by default) as the mouse makes it: the
// press and the release reach the widget's window, which hands them to whatever lies there (a
// widget laid over this one takes them) and moves the focus as a click does. False when another
// widget lies at that place (the click is made all the same), or the widget is not shown (no
// click is made).
bool clickThroughWindow(QWidget *widget, QPoint pos = {});

// A left click where a user presses the button: on the mark of a tick box or an option button
// (their label need not fill the widget, and a click beside it does nothing), in the middle of any
// other button.
void clickButton(QAbstractButton *button);

// Chooses the item at index of a drop-down list as a user does: a click opens the list, the keys
// move to the item and Enter takes it (the list reports it as activated). False when the list did
// not open or the item was not taken.
bool chooseItem(QComboBox *combo, int index);

// Ticks or unticks an item of a tick list as a user does: a click on the item's tick box, the
// list scrolled to it first. clickItemText clicks the item's text instead. The places, in the
// list's viewport (the list scrolled to the item): tickBoxPoint and entryTextPoint.
void tickItem(QListWidget *list, int row);
void clickItemText(QListWidget *list, int row);
QPoint tickBoxPoint(QListWidget *list, int row);
QPoint entryTextPoint(QListWidget *list, int row);

// Clicks a day of a month calendar as a user does: the page turned to the day's month (as its
// arrows would), then a click on the day's cell. False when the calendar shows no such day.
bool clickDay(QCalendarWidget *calendar, const QDate &day);
// Opens a date box's calendar as a user does: a click on the box's arrow, made through its window.
// The calendar shown, or null when none came up.
QCalendarWidget *openCalendar(QDateEdit *box);

// A left click on a node of a tree, its branches opened and the tree scrolled to it first. False
// when there is no node.
bool clickItem(QTreeWidget *tree, QTreeWidgetItem *item);

// Chooses a menu item as a user does: a click on its menu's title in the bar, on each submenu on
// the way, and on the item (an item of the bar itself: a click on it). False when the bar is not
// shown or does not hold the item, or a menu did not open.
bool chooseMenuItem(QMenuBar *bar, QAction *item);

// Why the user does not see all of the widget (cut off by a widget that holds it, or off the
// screen's working area), or hidden; empty when he sees it whole.
QString whyNotSeen(const QWidget *widget);

// Grabs the widget's window (which proves that it paints) and, when the environment names a
// folder (CONTRACTS_SCREENSHOTS), saves the picture there as <name>.png. False when either fails.
bool saveScreenshot(QWidget *widget, const QString &name);

} // namespace testing_support
