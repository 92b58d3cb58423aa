#include "platform/listchoice.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QVariant>

namespace platform {

namespace {

// Follows one press of the mouse from its first button down to the last button up.
class ChoiceKeeper : public QObject {
public:
    explicit ChoiceKeeper(QAbstractItemView *view) : QObject(view), m_view(view) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (m_resending)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: return press(static_cast<QMouseEvent *>(event));
        case QEvent::MouseMove: return move(static_cast<QMouseEvent *>(event));
        case QEvent::MouseButtonRelease: return release(static_cast<QMouseEvent *>(event));
        default: return false;
        }
    }

private:
    enum class Gesture {
        None,
        Nothing, // a press that chooses nothing: kept from the view up to the last button's release
        Entry,   // a left press on an entry: the view's
    };

    bool press(QMouseEvent *event)
    {
        if (m_gesture != Gesture::None && (event->buttons() & ~event->button()))
            return true; // another button pressed while one is held does nothing
        m_entry = m_view->indexAt(event->position().toPoint());
        if (event->button() == Qt::LeftButton && m_entry.isValid()) {
            m_gesture = Gesture::Entry;
            m_pressedAt = event->position();
            return false;
        }
        m_gesture = Gesture::Nothing;
        if (m_view->focusPolicy() & Qt::ClickFocus)
            m_view->setFocus(Qt::MouseFocusReason);
        return true;
    }

    bool move(const QMouseEvent *event)
    {
        if (event->buttons() == Qt::NoButton)
            m_gesture = Gesture::None; // (a release that went elsewhere, to a box opened meanwhile)
        switch (m_gesture) {
        case Gesture::None: return false;
        case Gesture::Nothing: return true;
        case Gesture::Entry: return oneChoice() && (event->buttons() & Qt::LeftButton);
        }
        return false;
    }

    bool release(const QMouseEvent *event)
    {
        const Gesture gesture = m_gesture;
        if (event->buttons() == Qt::NoButton)
            m_gesture = Gesture::None;
        if (gesture != Gesture::Entry)
            return gesture == Gesture::Nothing;
        if (event->button() != Qt::LeftButton)
            return true; // the release of a button pressed meanwhile
        if (!oneChoice() || !m_entry.isValid() || m_view->indexAt(event->position().toPoint()) == m_entry)
            return false;
        // Released away from the entry pressed: the release is that entry's, where it was pressed.
        QMouseEvent there(QEvent::MouseButtonRelease, m_pressedAt, m_view->viewport()->mapToGlobal(m_pressedAt),
                          event->button(), event->buttons(), event->modifiers(), event->pointingDevice());
        m_resending = true;
        QCoreApplication::sendEvent(m_view->viewport(), &there);
        m_resending = false;
        return true;
    }

    bool oneChoice() const { return m_view->selectionMode() == QAbstractItemView::SingleSelection; }

    QAbstractItemView *m_view;
    Gesture m_gesture = Gesture::None;
    QPersistentModelIndex m_entry; // the entry a left press landed on
    QPointF m_pressedAt;
    bool m_resending = false;
};

// A combo box's drop-down list: only the left button chooses an entry there (Qt's list takes the
// entry under the pointer at the release of any button, and moves its highlight on any press).
class ComboChoiceKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: return static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton;
        default: return false;
        }
    }
};

} // namespace

void keepListChoice(QAbstractItemView *view)
{
    static const char *const kept = "platformKeepsListChoice";
    if (view->property(kept).toBool())
        return;
    view->setProperty(kept, true);
    view->viewport()->installEventFilter(new ChoiceKeeper(view));
}

void keepComboChoice(QComboBox *combo)
{
    static const char *const kept = "platformKeepsComboChoice";
    if (combo->property(kept).toBool())
        return;
    combo->setProperty(kept, true);
    // After the drop-down's own filters, so that this one sees each press first.
    combo->view()->viewport()->installEventFilter(new ComboChoiceKeeper(combo->view()));
}

} // namespace platform
