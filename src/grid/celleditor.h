#pragma once
// CellEditor: a text box laid over one cell of a FlexGrid while that cell's value is typed. The
// editor belongs to the cell it was opened on, whatever the grid's current cell is by then:
// - Return (or Enter) commits the typed text to that cell and goes no further: it never reaches a
//   default button of the window. A refused text keeps the editor open; a taken one closes it and
//   then runs the owner's next step (an editor that walks along a line opens on the next cell).
// - Escape drops what was typed (and does not close the window).
// - The focus moving to another widget of the window (a click on the grid, a button, Tab) commits
//   the text to the editor's own cell, or drops it, as the owner chose; a refused text is dropped.
//   An owner that writes the cell as it is typed may instead leave the editor open over its cell
//   as it stands (Stay): leaving it then works out nothing that Return works out.
//   The focus moving to one of the editor's companions (its picker button or panel), to a message
//   box, a pop-up or another window leaves the editor open.
// - The grid's current row moving to another row, or the grid scrolling, closes the editor and
//   drops what was not committed.
// Closing hands the focus back to the grid when the editor had it.
#include "common/boxbounds.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

namespace grid {

class FlexGrid;

class CellEditor : public QObject {
public:
    // Writes the typed text into its cell; false when the text is refused (the function has told
    // the user why).
    using CommitFunction = std::function<bool(int row, int col, const QString &text)>;
    // What Return does once its text was taken, with the cell it was taken for.
    using NextFunction = std::function<void(int row, int col)>;
    // What the focus leaving for another widget of the window does: commit, drop, or nothing (the
    // editor stays open over its cell).
    enum class FocusLeaving { Commit, Drop, Stay };

    CellEditor(FlexGrid *grid, QLineEdit *editor, CommitFunction commit, FocusLeaving leaving = FocusLeaving::Commit);

    void setNext(NextFunction next) { m_next = std::move(next); }
    // A widget that works with the editor (a picker button, a picker panel and its children): the
    // focus moving there leaves the editor open.
    void addCompanion(QWidget *companion) { m_companions.append(companion); }

    // What the editor takes on a column whose text is stored in a column of the database: no more
    // characters, digits or decimals than that column holds. Applied as it opens on a cell.
    void setBound(int col, const common::ColumnBound &bound) { m_bounds.insert(col, bound); }

    // Lays the editor over the cell (scrolled into view first), shows the text with all of it
    // selected and gives the editor the focus.
    void open(int row, int col, const QString &text);
    // Lays the open editor over its cell again where the grid shows the cell now (the window
    // resized or laid out anew), what was typed, the cursor and the focus as they are; false, the
    // editor left where it was, when it is not open or the grid no longer shows its cell whole.
    bool place();
    // Return: the typed text to the editor's own cell, then the next step; true when it was taken.
    bool enter();
    // The typed text to the editor's own cell, closing the editor; true when it was taken.
    bool commit();
    // Hides the editor; what was typed and not committed is dropped.
    void close();

    bool isOpen() const;
    int row() const { return m_row; }
    int col() const { return m_col; }
    QLineEdit *editor() const { return m_editor; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool focusStaysNear() const;
    void layOver(const QRect &cell);

    FlexGrid *m_grid;
    QLineEdit *m_editor;
    CommitFunction m_commit;
    NextFunction m_next;
    FocusLeaving m_leaving;
    QList<QPointer<QWidget>> m_companions;
    QHash<int, common::ColumnBound> m_bounds;
    bool m_open = false;
    bool m_committing = false;
    int m_row = -1, m_col = -1;
};

} // namespace grid
