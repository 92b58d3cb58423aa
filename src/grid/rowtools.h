#pragma once
// Widgets a window floats over a grid's current row: a cell's button, an in-place editor, a delete
// mark, a list dropped from them, a panel opened from them. They act on the grid's current row, so
// they stay only while that row is the one under them. Boxes a window fills from one row (a click
// on a row shows it there) follow the row the keys, a click or the window make current; what is
// typed into them stays with the row it was typed for, or is given up by the user's word.
#include "platform/typedwork.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace grid {

class FlexGrid;

// The tools are hidden when a key, a click or the window makes another row current than the one
// they were shown on, and when the grid scrolls under them (unless the window's own scroll handler
// decides which go: OnScroll::Keep); a move within their row keeps them. A click that places them
// anew shows them on the row it made current. A tool hidden with the window's focus hands it to
// the grid, never on to the next box in the window.
enum class OnScroll { Hide, Keep };
void hideWhenRowLeaves(FlexGrid *grid, const QList<QWidget *> &tools, OnScroll onScroll = OnScroll::Hide);

// The row a window's boxes show: hold() when they were filled from the grid's current row, release()
// when they show no row (a new entry is typed, the grid is refilled). While a row is held and a
// key, a click or the window makes another row current, follow is called once: it fills the boxes
// from the row now current (and holds it again) or closes them. A row removed under the one held
// changes no current row: the window follows it itself. Owned by the grid.
class RowFollower : public QObject {
public:
    RowFollower(FlexGrid *grid, std::function<void()> follow);
    void hold();
    void release() { m_row = -1; }
    // The row held, -1 when none.
    int row() const { return m_row; }
    // A key that makes another row current follows while no row is held too (a picker whose first
    // key, before any click or after the rows were placed anew, chooses the row it shows chosen).
    void setFollowsFirstKey(bool follows) { m_firstKey = follows; }

private:
    FlexGrid *m_grid;
    std::function<void()> m_follow;
    int m_row = -1;
    bool m_firstKey = false;
};

// What the user types into the boxes a window fills from one row of a grid, or empties for a new
// entry, until the window takes it (its 确定) or fills them anew: it belongs to that row, or to the
// new entry. One question guards it at every door: while the boxes hold such work, a key or a left
// press of the user that would have them filled from another row asks `question` first (Yes and
// No, 否 its default, under `title`), and so does a button of the window that would replace it
// (mayReplace); Escape asks the window's own question (holdsWork, platform::escapeKeepsTypedWork).
// No leaves the current row and the work as they are (a press then makes no click); Yes to a press
// gives the work up as its click fills the boxes from the row pressed (the grid clicks at once
// when the box took the press's release). A press on the
// row the work belongs to while it is current changes nothing and keeps the work; the keys coming
// back to it ask nothing. A key leaves a new entry alone (the boxes follow no row meanwhile); a
// press on any row asks, its click filling the boxes from that row. Nothing is asked while the
// window takes no such work (`offered`), nor about the window's own moves. Owned by the grid,
// whose RowChoice it is.
class RowWork : public QObject {
public:
    RowWork(FlexGrid *grid, platform::TypedWork boxes, std::function<QString()> question, QString title = {});
    // Whether the window takes what is typed now (its 确定 offered); true when not set.
    void setOffered(std::function<bool()> offered) { m_offered = std::move(offered); }
    // The boxes show the row as filled from it (their values marked), or were emptied for a new
    // entry; what they hold was taken (written to its row, or added): marked again, for the same row
    // or new entry; they belong to no row (the grid filled anew, their row deleted).
    void filledFrom(int row);
    void emptiedForNew();
    void taken();
    void clear();
    // The row the boxes belong to moved to another place in the grid, their work with it.
    void movedTo(int row);
    // Whether the boxes hold what the user typed for their row or the entry to add, not yet taken,
    // while the window takes it: the work Escape and the window's buttons ask about.
    bool holdsWork() const;
    // Before a button of the window puts other values into the boxes (a new entry, their row
    // shown again) or acts without what they hold: while they hold work, asks the same question.
    // True to go on: nothing held, or 是 (the work given up, the boxes belonging to no row until
    // they are filled again); false for 否, which keeps everything as it is.
    bool mayReplace();

private:
    bool mayChoose(int row, bool byPress);

    static constexpr int kNone = -2, kNew = -1;
    FlexGrid *m_grid;
    platform::TypedWork m_boxes;
    std::function<QString()> m_question;
    QString m_title;
    std::function<bool()> m_offered;
    int m_for = kNone;
};

} // namespace grid
