#pragma once
// The date box of every window: a QDateEdit shown "yyyy-mm-dd" that takes a date typed as a whole.
// Keys edit the text as in any box (not the year, month and day one at a time, which would turn a
// typed 2027-06-30 into another date); the text is read with common::readDate when the focus
// leaves the box, on Enter and before a step key. A date outside the box's range, or a text that is
// no date, is refused with a message naming the limit or the form, and the box keeps the date it
// had: a typed date is taken as typed or not at all. Nothing steps the date by itself: a click on
// the box (its edges included) or the wheel turned over it changes no date, and only Up, Down,
// PageUp and PageDown step the part of the date the cursor is in. Its calendar pop-up opens from its
// arrow (nowhere else) or by Alt+Down; Tab leaves the box, also from the calendar, which it closes. The box and its calendar
// speak the program's language (Chinese month and day names), whatever the workstation's locale.
// A box takes the dates every date column holds (common::storableDates, 1753-01-01 to 9999-12-31)
// unless its window sets another range.
#include <QDateEdit>
#include <QList>
#include <functional>

class QCalendarWidget;
class QKeyEvent;
class QLineEdit;
class QToolButton;
class QWheelEvent;

namespace common {

class DateField : public QDateEdit {
public:
    explicit DateField(QWidget *parent = nullptr);
    DateField(const QDate &date, QWidget *parent = nullptr);

    // Takes the typed text now: the date it names when the box allows it, else the refusal
    // message and the date the box had. True when the box holds a date it allows.
    bool commitTyped();

    // The refusal of a typed text: empty when the box takes it.
    QString refusalOf(const QString &typed) const;

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    QDateTime dateTimeFromText(const QString &text) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    StepEnabled stepEnabled() const override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUp();
    // The text in the box's own form ("yyyy-mm-dd") for a date it allows.
    bool shownForm(const QString &text) const;
    // The part of the date the cursor is in: 0 the year, 1 the month, 2 the day.
    int partAtCursor() const;
    void openCalendar();
    void watchCalendar();
    QWidget *m_watchedCalendar = nullptr;
    bool m_refusing = false;
};

// A calendar laid over a window beside typed date boxes (a panel the box's calendar button shows,
// not a pop-up window): it closes when the focus leaves by Tab or Shift+Tab from the box it was
// opened for (openedFor, asked at that moment), and Tab or Shift+Tab in the calendar closes it and
// goes on from that box, as from a date box's own calendar.
// Alt+Down in one of its boxes opens it for that box as the box's calendar button does (open,
// which opens nothing where the window offers no calendar for the box) and gives it the focus, as
// a date box's own calendar opens. Shown by a button, it takes the focus; shown while the focus
// is in one of its boxes, the box keeps it and Down moves into the calendar. The arrow keys move
// its date, Enter takes the date as a click does (its clicked signal), Escape closes it and gives
// the focus back to the box. It speaks the program's language, as the date boxes' own calendars do.
void closeCalendarOnTab(QCalendarWidget *calendar, const QList<QWidget *> &boxes, std::function<QWidget *()> openedFor,
                        std::function<void(QWidget *box)> open);

// A calendar button laid over the right end of a typed date box (a box whose window shows a
// calendar of its own for it), inside the box and following its size; hidden until the window
// shows it. A click on it is a click into the box: the box keeps the focus, or takes it, and no
// control around them takes it in passing (the frame of a child window would, and hand it straight
// back to the box, whose focus handlers would then run in the middle of the click). The button
// itself takes no focus: the keys open the calendar by Alt+Down in the box.
QToolButton *addCalendarButton(QLineEdit *box, const QString &name);

} // namespace common
