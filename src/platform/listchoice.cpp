#include "platform/listchoice.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeWidget>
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
        if (!m_entry.isValid())
            return false;
        const bool onEntry = m_view->indexAt(event->position().toPoint()) == m_entry;
        if (!onEntry && !oneChoice())
            return false;
        const bool tick = ticksByClick(m_entry);
        if (onEntry && !tick)
            return false;
        // The release is the entry's click: where it was pressed when it comes away from it (a list
        // of one choice), and in a list of ticks it ticks or unticks the entry once, whether it
        // lands on the box (which the view ticks itself) or on the text.
        const QPersistentModelIndex entry = m_entry;
        const QVariant before = entry.data(Qt::CheckStateRole);
        const QPointF at = onEntry ? event->position() : m_pressedAt;
        QMouseEvent click(QEvent::MouseButtonRelease, at, m_view->viewport()->mapToGlobal(at), event->button(),
                          event->buttons(), event->modifiers(), event->pointingDevice());
        const QPointer<QAbstractItemView> view = m_view;
        m_resending = true;
        QCoreApplication::sendEvent(m_view->viewport(), &click);
        if (!view)
            return true; // closed by the click's own handling, this keeper with it
        m_resending = false;
        if (tick && entry.isValid() && entry.data(Qt::CheckStateRole) == before)
            toggleTick(entry);
        return true;
    }

    bool oneChoice() const { return m_view->selectionMode() == QAbstractItemView::SingleSelection; }

    // An entry of a list (not a tree: a tree's node is ticked on its box alone, its text chooses
    // the node) with a box the user may tick.
    bool ticksByClick(const QModelIndex &entry) const
    {
        constexpr Qt::ItemFlags tickable = Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
        return qobject_cast<QListView *>(m_view) && (entry.flags() & tickable) == tickable
               && entry.data(Qt::CheckStateRole).isValid();
    }

    void toggleTick(const QModelIndex &entry)
    {
        const auto state = Qt::CheckState(entry.data(Qt::CheckStateRole).toInt());
        const Qt::CheckState next = entry.flags() & Qt::ItemIsUserTristate ? Qt::CheckState((state + 1) % 3)
                                    : state == Qt::Checked                  ? Qt::Unchecked
                                                                            : Qt::Checked;
        m_view->model()->setData(entry, next, Qt::CheckStateRole);
    }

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

// A combo box's drop-down list with no entry chosen (the box's index -1, as a box filled with
// nothing selected): the list opens with no entry framed, and Enter there closes it choosing
// nothing. Qt would frame the first entry as the list takes the focus, and Enter would take that
// entry (the first Down would pass over it, too). Enter takes the entry the list shows chosen.
class ComboNoneKeeper : public QObject {
public:
    explicit ComboNoneKeeper(QComboBox *combo) : QObject(combo->view()), m_combo(combo), m_list(combo->view()) {}

protected:
    // The combo box is reached only for the list's focus coming in and a key: the list, a child of
    // the box, also loses the focus while the box is being destroyed, when it is a box no more.
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            // Set as the view's own current entry (none), it is not replaced by a framed first one.
            if (m_combo->currentIndex() < 0 && !m_list->currentIndex().isValid())
                m_list->setCurrentIndex(QModelIndex());
            return false;
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || chosenIndex(m_list).isValid())
                return false;
            m_combo->hidePopup();
            return true;
        }
        default: return false;
        }
    }

private:
    QComboBox *m_combo;
    QAbstractItemView *m_list; // this filter's parent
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
    // Installed after the drop-down's own key handling (which takes a framed entry), so it comes first.
    combo->view()->installEventFilter(new ComboNoneKeeper(combo));
}

QModelIndex chosenIndex(const QAbstractItemView *view)
{
    const QModelIndex current = view->currentIndex();
    const QItemSelectionModel *selection = view->selectionModel();
    if (!current.isValid() || !selection || !selection->isSelected(current))
        return {};
    return current;
}

QListWidgetItem *chosenItem(const QListWidget *list)
{
    const QModelIndex entry = chosenIndex(list);
    return entry.isValid() ? list->item(entry.row()) : nullptr;
}

QTreeWidgetItem *chosenItem(const QTreeWidget *tree)
{
    return chosenIndex(tree).isValid() ? tree->currentItem() : nullptr;
}

KeyClickTree::KeyClickTree(QWidget *parent) : QTreeWidget(parent)
{
    // Connected first, so that the window's own handlers of the click find it recorded.
    connect(this, &QTreeWidget::itemClicked, this, [this] {
        const QModelIndex chosen = chosenIndex(this);
        if (chosen.isValid())
            click(chosen);
        else
            m_clicked = QPersistentModelIndex();
    });
}

bool KeyClickTree::click(const QModelIndex &node)
{
    m_clicked = node;
    m_taken = false;
    if (!m_nodeClick)
        return true;
    // Copies: the click may close the window, and the tree with it, before it returns.
    const std::function<bool(QTreeWidgetItem *)> nodeClick = m_nodeClick;
    const QPointer<KeyClickTree> alive(this);
    const bool taken = nodeClick(itemFromIndex(node));
    if (!alive)
        return false;
    m_taken = taken;
    return true;
}

void KeyClickTree::keyPressEvent(QKeyEvent *event)
{
    const QPersistentModelIndex before = chosenIndex(this);
    QTreeWidget::keyPressEvent(event);
    const QModelIndex after = chosenIndex(this);
    if (!after.isValid() || before == after)
        return;
    click(after);
}

QTreeWidgetItem *KeyClickTree::enterChoice()
{
    const QModelIndex chosen = chosenIndex(this);
    if (!chosen.isValid())
        return nullptr;
    // One refused at its last click was told then; any other is clicked, so that Enter takes the
    // node shown chosen though the window took another since (a row's department into its box).
    if (m_clicked == chosen && !m_taken)
        return nullptr;
    if (!click(chosen))
        return nullptr;
    return m_taken ? itemFromIndex(chosen) : nullptr;
}

} // namespace platform
