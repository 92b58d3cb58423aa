#pragma once
// The entry chosen in a list or a tree stays chosen on a click where no entry is (below the
// entries, right of them), with any button, as on a Windows desktop. Qt takes the choice away
// there while the current entry stays: a window that shows the chosen entry and acts on it would
// keep showing it with its buttons on, and act on nothing, or on an entry no longer shown as
// chosen. Such a click still gives the list the focus.
//
// installWindowKeys() keeps the choice of every QListWidget and QTreeWidget of the program's
// windows; keepListChoice does it for one view.
class QAbstractItemView;

namespace platform {

void keepListChoice(QAbstractItemView *view);

} // namespace platform
