#include "common/datefield.h"

#include "common/boxbounds.h"
#include "common/datetext.h"
#include "platform/prompt.h"
#include "platform/windowkeys.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

namespace common {

namespace {

const QString kShownForm = QStringLiteral("yyyy-MM-dd");

// What may stand in a box while a date is typed: digits, the separators readDate knows, the
// Chinese form's 年月日, blanks and a time of day.
bool typedDateCharacter(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || QStringLiteral("-/.年月日 :").contains(c);
}

class CalendarTabCloser : public QObject {
public:
    CalendarTabCloser(QCalendarWidget *calendar, const QList<QWidget *> &boxes, std::function<QWidget *()> openedFor,
                      std::function<void(QWidget *)> open)
        : QObject(calendar), m_calendar(calendar), m_boxes(boxes), m_openedFor(std::move(openedFor)), m_open(std::move(open))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down
            && (static_cast<QKeyEvent *>(event)->modifiers() & Qt::AltModifier)
            && m_boxes.contains(qobject_cast<QWidget *>(watched))) {
            auto *box = static_cast<QWidget *>(watched);
            if (!m_calendar->isVisible() || m_openedFor() != box) {
                m_calendar->hide(); // open for another box
                m_open(box);
            }
            if (m_calendar->isVisible())
                m_calendar->setFocus(Qt::PopupFocusReason);
            return true;
        }
        if (event->type() == QEvent::KeyPress && m_calendar->isVisible() && tabFromCalendar(watched, static_cast<QKeyEvent *>(event)))
            return true;
        // Escape in the box the calendar shows for closes it as Escape in the calendar does.
        if (event->type() == QEvent::KeyPress && m_calendar->isVisible() && watched == m_openedFor()
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
            && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
            m_calendar->hide();
            return true;
        }
        if (event->type() == QEvent::KeyPress && m_calendar->isVisible() && watched == m_openedFor()
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down
            && !(static_cast<QKeyEvent *>(event)->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) {
            m_calendar->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (event->type() != QEvent::FocusOut || !m_calendar->isVisible())
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)
            return false;
        QWidget *now = QApplication::focusWidget();
        const bool inCalendar = now && (now == m_calendar || m_calendar->isAncestorOf(now));
        const bool fromCalendar = watched == m_calendar || m_calendar->isAncestorOf(qobject_cast<QWidget *>(watched));
        if (!inCalendar && (fromCalendar || watched == m_openedFor()))
            m_calendar->hide();
        return false;
    }

private:
    // Tab or Shift+Tab in the calendar is one from the box it was opened for: the calendar closes
    // and the key goes on from the box (to the box's next control, within a panel that keeps its
    // Tab as well), as from a date box's own calendar. False for another key or place.
    bool tabFromCalendar(QObject *watched, const QKeyEvent *key)
    {
        QWidget *box = m_openedFor();
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (!tab || !box || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            || !(watched == m_calendar || m_calendar->isAncestorOf(qobject_cast<QWidget *>(watched))))
            return false;
        box->setFocus(Qt::PopupFocusReason);
        m_calendar->hide();
        QKeyEvent fromBox(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
        QCoreApplication::sendEvent(box, &fromBox);
        return true;
    }

    QCalendarWidget *m_calendar;
    QList<QWidget *> m_boxes;
    std::function<QWidget *()> m_openedFor;
    std::function<void(QWidget *)> m_open;
};

// Keeps a calendar button at the right end of its box.
class CalendarButtonPlacer : public QObject {
public:
    explicit CalendarButtonPlacer(QToolButton *button) : QObject(button), m_button(button) { place(); }
    void place()
    {
        const QWidget *box = m_button->parentWidget();
        const int h = std::max(0, box->height() - 4);
        m_button->setGeometry(box->width() - h - 2, 2, h, h);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            place();
        return false;
    }

private:
    QToolButton *m_button;
};

} // namespace

QToolButton *addCalendarButton(QLineEdit *box, const QString &name)
{
    auto *button = new QToolButton(box);
    button->setObjectName(name);
    button->setArrowType(Qt::DownArrow);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    button->hide();
    box->installEventFilter(new CalendarButtonPlacer(button));
    return button;
}

DateField::DateField(QWidget *parent) : QDateEdit(parent) { setUp(); }

DateField::DateField(const QDate &date, QWidget *parent) : QDateEdit(date, parent) { setUp(); }

// The language of every calendar of the program, set where the calendar is made.
static const QLocale &calendarLocale()
{
    static const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    return chinese;
}

void DateField::setUp()
{
    // The box's calendar pop-up, made when first needed, takes the box's language.
    setLocale(calendarLocale());
    setDisplayFormat(kShownForm);
    // Every date column takes the dates of a datetime column (from 1753-01-01; the spin box's own
    // floor is 1752-09-14): a box that allows no other date writes none its column refuses.
    setDateRange(storableDates().first, storableDates().last);
    setCalendarPopup(true);
    // The text is the user's while he types: the cursor does not pick a part of the date (the
    // step keys find their part from the cursor themselves, partAtCursor).
    QObject::disconnect(lineEdit(), &QLineEdit::cursorPositionChanged, this, nullptr);
}

bool DateField::shownForm(const QString &text) const
{
    const QDate d = QDate::fromString(text, displayFormat());
    return d.isValid() && d.toString(displayFormat()) == text && d >= minimumDate() && d <= maximumDate();
}

QString DateField::refusalOf(const QString &typed) const
{
    const std::optional<QDate> d = readDate(typed);
    if (!d)
        return QStringLiteral("“%1”不是有效的日期，请按“yyyy-mm-dd”输入！").arg(typed.trimmed());
    if (*d < minimumDate())
        return QStringLiteral("日期不能早于%1！").arg(minimumDate().toString(kShownForm));
    if (*d > maximumDate())
        return QStringLiteral("日期不能晚于%1！").arg(maximumDate().toString(kShownForm));
    return {};
}

QValidator::State DateField::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos);
    if (shownForm(input))
        return QValidator::Acceptable;
    if (input.size() > 20)
        return QValidator::Invalid;
    for (const QChar c : input)
        if (!typedDateCharacter(c))
            return QValidator::Invalid;
    return QValidator::Intermediate;
}

void DateField::fixup(QString &input) const
{
    if (refusalOf(input).isEmpty())
        input = readDate(input)->toString(displayFormat());
}

QDateTime DateField::dateTimeFromText(const QString &text) const
{
    if (const std::optional<QDate> d = readDate(text); d && refusalOf(text).isEmpty())
        return QDateTime(*d, QTime(0, 0));
    return dateTime();
}

bool DateField::commitTyped()
{
    const QString typed = lineEdit()->text();
    if (typed == date().toString(displayFormat()))
        return true;
    const QString refusal = refusalOf(typed);
    if (refusal.isEmpty()) {
        setDate(*readDate(typed));
        lineEdit()->setText(date().toString(displayFormat()));
        return true;
    }
    const QDate kept = date();
    lineEdit()->setText(kept.toString(displayFormat()));
    if (!m_refusing) {
        m_refusing = true;
        platform::Prompt::show(refusal, QStringLiteral("系统提示"), platform::PromptIcon::Information);
        m_refusing = false;
    }
    return false;
}

int DateField::partAtCursor() const
{
    const QString text = lineEdit()->text();
    const int cursor = lineEdit()->cursorPosition();
    int part = 0;
    for (int i = 0; i < cursor && i + 1 < text.size(); ++i)
        if (!text.at(i).isDigit() && text.at(i + 1).isDigit())
            ++part;
    return part;
}

void DateField::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) {
        // Alt+Down opens the calendar on the date typed so far, as a click on the box's arrow does.
        event->accept();
        if (commitTyped())
            openCalendar();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Enter:
    case Qt::Key_Return:
        if (!commitTyped()) {
            event->accept();
            return;
        }
        QDateEdit::keyPressEvent(event);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // A step changes the part of the date the cursor is in: year, month or day.
        event->accept();
        if (!commitTyped())
            return;
        const int cursor = lineEdit()->cursorPosition();
        const bool up = event->key() == Qt::Key_Up || event->key() == Qt::Key_PageUp;
        const int steps = (up ? 1 : -1) * (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown ? 10 : 1);
        const int part = partAtCursor();
        const QDate stepped = part == 0 ? date().addYears(steps) : part == 1 ? date().addMonths(steps) : date().addDays(steps);
        if (stepped >= minimumDate() && stepped <= maximumDate())
            setDate(stepped);
        lineEdit()->deselect();
        lineEdit()->setCursorPosition(cursor);
        return;
    }
    default:
        // Typing, deleting and moving the cursor work on the text as it stands.
        QAbstractSpinBox::keyPressEvent(event);
        return;
    }
}

void DateField::focusInEvent(QFocusEvent *event)
{
    QDateEdit::focusInEvent(event);
    if (event->reason() != Qt::MouseFocusReason && event->reason() != Qt::PopupFocusReason)
        lineEdit()->selectAll();
}

void DateField::focusOutEvent(QFocusEvent *event)
{
    // A pop-up of the box itself (its calendar) takes the focus without leaving the box.
    if (event->reason() != Qt::PopupFocusReason)
        commitTyped();
    QDateEdit::focusOutEvent(event);
}

void DateField::openCalendar()
{
    // The box opens its calendar on a press on its arrow only: the press is made where the arrow is.
    QStyleOptionComboBox arrow;
    arrow.initFrom(this);
    arrow.editable = true;
    arrow.subControls = QStyle::SC_All;
    const QPoint at = style()->subControlRect(QStyle::CC_ComboBox, &arrow, QStyle::SC_ComboBoxArrow, this).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    mousePressEvent(&press);
}

void DateField::mousePressEvent(QMouseEvent *event)
{
    QDateEdit::mousePressEvent(event);
    if (calendarPopup())
        watchCalendar();
}

void DateField::wheelEvent(QWheelEvent *event)
{
    // The wheel scrolls what holds the box, not the date.
    event->ignore();
}

QAbstractSpinBox::StepEnabled DateField::stepEnabled() const
{
    // The spin box's own steps (a press on the box's frame, which the combo-box look the calendar
    // gives it reads as its step buttons, the wheel, the context menu's steps) are never offered:
    // the step keys step the date themselves (keyPressEvent).
    return StepNone;
}

bool DateField::focusNextPrevChild(bool next)
{
    // Tab leaves the box; it does not walk through the parts of the date.
    return QWidget::focusNextPrevChild(next);
}

void DateField::watchCalendar()
{
    QCalendarWidget *calendar = calendarWidget();
    if (!calendar || calendar == m_watchedCalendar)
        return;
    m_watchedCalendar = calendar;
    calendar->installEventFilter(this);
    for (QWidget *w : calendar->findChildren<QWidget *>())
        w->installEventFilter(this);
}

bool DateField::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && m_watchedCalendar) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            m_watchedCalendar->window()->hide();
            setFocus(Qt::PopupFocusReason);
            focusNextPrevChild(forward);
            return true;
        }
    }
    return QDateEdit::eventFilter(watched, event);
}

void closeCalendarOnTab(QCalendarWidget *calendar, const QList<QWidget *> &boxes, std::function<QWidget *()> openedFor,
                        std::function<void(QWidget *box)> open)
{
    calendar->setLocale(calendarLocale());
    // A new first day of the week moves the days in the grid: the keys start from the date chosen.
    calendar->setSelectedDate(calendar->selectedDate());
    // Enter takes the date the keys chose as a click takes the date clicked.
    QObject::connect(calendar, &QCalendarWidget::activated, calendar, &QCalendarWidget::clicked);
    // Opened by a button it takes the focus; opened with its box, the focus stays in the box for
    // typing, and Down moves it into the calendar.
    platform::installPopupKeys(calendar, {.opener = openedFor, .takesFocus = [boxes] {
                                              return !boxes.contains(QApplication::focusWidget());
                                          }});
    auto *closer = new CalendarTabCloser(calendar, boxes, std::move(openedFor), std::move(open));
    for (QWidget *box : boxes)
        box->installEventFilter(closer);
    calendar->installEventFilter(closer);
    for (QWidget *part : calendar->findChildren<QWidget *>())
        part->installEventFilter(closer);
}

} // namespace common
