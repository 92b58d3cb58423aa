/*
 * Keeps a line edit over one grid cell by filtering its keys and focus events and by listening to
 * the grid's row changes and scrolls. open places and fills it, commit hands the text to the
 * owner's function, enter adds the next step, and close hides it. m_committing stops the grid's
 * signals and a focus loss from closing the editor while the commit function runs.
 */
#include "grid/celleditor.h"

#include "grid/flexgrid.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace grid {

CellEditor::CellEditor(FlexGrid *grid, QLineEdit *editor, CommitFunction commit, FocusLeaving leaving)
    : QObject(editor), m_grid(grid), m_editor(editor), m_commit(std::move(commit)), m_leaving(leaving)
{
    m_editor->installEventFilter(this);
    // A move to another column of the same row leaves the editor open.
    connect(m_grid, &FlexGrid::RowColChange, this, [this] {
        if (isOpen() && !m_committing && m_grid->Row() != m_row)
            close();
    });
    connect(m_grid, &FlexGrid::Scroll, this, [this] {
        if (isOpen() && !m_committing)
            close();
    });
}

bool CellEditor::isOpen() const { return m_open && !m_editor->isHidden(); }

void CellEditor::open(int row, int col, const QString &text)
{
    m_open = false; // bringing the cell into view closes nothing
    if (!m_grid->RowIsVisible(row))
        m_grid->setTopRow(row);
    if (!m_grid->ColIsVisible(col))
        m_grid->setLeftCol(col);
    m_row = row;
    m_col = col;
    layOver(m_grid->cellRect(row, col));
    // With no bounds set, no column is touched; once any bound is set, a column without its own
    // gets a default-constructed ColumnBound.
    if (!m_bounds.isEmpty())
        common::applyBound(m_editor, m_bounds.value(col));
    m_editor->setText(text);
    m_open = true;
    m_editor->show();
    m_editor->raise();
    m_editor->setFocus(Qt::OtherFocusReason);
    m_editor->selectAll();
}

bool CellEditor::place()
{
    if (!isOpen())
        return false;
    const QRect cell = m_grid->cellRect(m_row, m_col);
    if (!m_grid->viewport()->geometry().contains(cell))
        return false;
    layOver(cell);
    return true;
}

void CellEditor::layOver(const QRect &cell)
{
    // Mapped through the top window because the editor's parent need not be the grid or one of its
    // ancestors.
    QWidget *host = m_editor->parentWidget();
    QWidget *top = m_grid->window();
    m_editor->setGeometry(QRect(host->mapFrom(top, m_grid->mapTo(top, cell.topLeft())), cell.size()));
}

bool CellEditor::commit()
{
    if (!isOpen() || m_committing)
        return false;
    m_committing = true;
    bool taken = false;
    try {
        taken = m_commit(m_row, m_col, m_editor->text());
    } catch (...) {
        m_committing = false;
        throw;
    }
    m_committing = false;
    if (taken)
        close();
    return taken;
}

bool CellEditor::enter()
{
    // Read before commit so the next step gets the cell the text went to, even if the commit
    // function opens the editor elsewhere.
    const int row = m_row, col = m_col;
    if (!commit())
        return false;
    if (m_next)
        m_next(row, col);
    return true;
}

void CellEditor::close()
{
    const bool hadFocus = m_editor->hasFocus();
    // Cleared before the focus moves, so the FocusOut that setFocus sends finds the editor closed
    // and commits nothing.
    m_open = false;
    if (hadFocus && m_grid->isVisible() && m_grid->isEnabled())
        m_grid->setFocus(Qt::OtherFocusReason);
    m_editor->hide();
}

bool CellEditor::focusStaysNear() const
{
    const QWidget *now = QApplication::focusWidget();
    if (!now)
        return false;
    for (const QPointer<QWidget> &c : m_companions)
        if (c && (c == now || c->isAncestorOf(now)))
            return true;
    return false;
}

bool CellEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_editor)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Consumed even when the text is refused, so Return never reaches a default button.
            enter();
            return true;
        }
        if (key->key() == Qt::Key_Escape && isOpen()) {
            close();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && m_leaving != FocusLeaving::Stay && isOpen() && m_editor->isVisible()
               && !m_committing) {
        // (A window being closed or hidden takes the focus from an editor no longer visible: that
        // is no leaving to commit.)
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // A message box, a pop-up menu, another window or a companion: the editor waits.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !focusStaysNear()) {
            if (m_leaving == FocusLeaving::Drop || !commit())
                close();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace grid
