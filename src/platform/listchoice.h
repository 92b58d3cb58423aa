#pragma once
// Only a left press on an entry of a list or a tree chooses it, as on a Windows desktop. A press
// where no entry is (below the entries, right of them), or with another button (a right or a
// middle press, a right double click), leaves the chosen entry chosen and the current entry
// current: Qt would take the choice away there, or move it to the entry under a right press
// without the click the windows act on, leaving a window that shows one entry as chosen and acts
// on another, or on none. Such a press still gives the list the focus. In a list of one choice, a
// left press chooses the entry it lands on, whatever the pointer does before the button comes up:
// a drag does not carry the choice on to other entries, and the release is that entry's click
// wherever it comes (Qt would move the highlight along and click nothing).
//
// In a list with a tick box per entry, as in a checked list box of the desktop, a left click on an
// entry ticks or unticks it, on its text as on its box (Qt ticks on the box alone): once a click,
// so a double click ticks and unticks again; Space ticks the current entry. A tree's node is ticked
// on its box alone, as the desktop's tree view does: a click on its text chooses the node.
//
// The drop-down list of a combo box likewise takes an entry by the left button alone. A combo box
// with no entry chosen opens its list with none framed, and Enter there closes it choosing none.
//
// installWindowKeys() does this for every QListWidget, QTreeWidget and QComboBox of the program's
// windows; keepListChoice does it for one view, keepComboChoice for one combo box.
//
// What Enter, a button or a double click acts on is the entry the list shows as chosen: chosenIndex
// (chosenItem) gives the current entry when it is selected, and none when it is merely framed. Qt
// makes the first entry current, not selected, whenever a list or tree with nothing current takes
// the focus by keys, and again after it is refilled; a Windows list reads no entry then.
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QTreeWidget>

#include <functional>

class QAbstractItemView;
class QComboBox;
class QListWidget;
class QListWidgetItem;

namespace platform {

void keepListChoice(QAbstractItemView *view);
void keepComboChoice(QComboBox *combo);

QModelIndex chosenIndex(const QAbstractItemView *view);
QListWidgetItem *chosenItem(const QListWidget *list);
QTreeWidgetItem *chosenItem(const QTreeWidget *tree);

// A tree whose keys choose a node as a click does, as a Windows tree view raises its node click for
// a node the keys select: a key that makes another node the one shown chosen (an arrow, Home, End,
// a page key, a node's first letters) calls `nodeClick` with it once the tree has moved, and so
// does a left click of the mouse on a node (the one it leaves chosen; none when it took the choice
// away). A key that leaves the choice where it was, or only frames a node, calls nothing; nor does
// a move the window makes itself. `nodeClick` answers whether the window took the node.
class KeyClickTree : public QTreeWidget {
public:
    explicit KeyClickTree(QWidget *parent = nullptr);
    void setNodeClick(std::function<bool(QTreeWidgetItem *)> nodeClick) { m_nodeClick = std::move(nodeClick); }
    // What Enter takes: the node shown chosen, clicked first unless the window refused it at its
    // last click, so that Enter over a node the keys or the mouse chose, refused, says nothing
    // again, while one taken is taken again (the window may have taken another since). Null when
    // none is shown chosen, or when the window refused the node.
    QTreeWidgetItem *enterChoice();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The node's click; false when the tree went with it.
    bool click(const QModelIndex &node);
    std::function<bool(QTreeWidgetItem *)> m_nodeClick;
    QPersistentModelIndex m_clicked; // the node whose click ran last
    bool m_taken = false;            // and whether the window took it
};

} // namespace platform
