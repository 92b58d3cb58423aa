#include "grid/rowtools.h"

#include "grid/flexgrid.h"
#include "platform/focushandover.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace grid {

namespace {

class RowTools : public QObject {
public:
    RowTools(FlexGrid *grid, const QList<QWidget *> &tools, OnScroll onScroll) : QObject(grid), m_grid(grid)
    {
        for (QWidget *w : tools) {
            m_tools.append(w);
            w->installEventFilter(this);
        }
        connect(grid, &FlexGrid::RowColChange, this, [this] {
            if (m_grid->Row() != m_row)
                hideAll();
        });
        if (onScroll == OnScroll::Hide)
            connect(grid, &FlexGrid::Scroll, this, [this] { hideAll(); });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ShowToParent)
            m_row = m_grid->Row();
        return false;
    }

private:
    void hideAll()
    {
        if (m_grid->isVisible() && m_grid->isEnabled())
            for (const QPointer<QWidget> &w : m_tools)
                if (w && !w->isHidden())
                    platform::handFocusOver({w.data()}, m_grid);
        for (const QPointer<QWidget> &w : m_tools)
            if (w)
                w->hide();
    }

    FlexGrid *m_grid;
    QList<QPointer<QWidget>> m_tools;
    int m_row = -1; // the current row when a tool was last shown
};

} // namespace

void hideWhenRowLeaves(FlexGrid *grid, const QList<QWidget *> &tools, OnScroll onScroll)
{
    new RowTools(grid, tools, onScroll);
}

RowFollower::RowFollower(FlexGrid *grid, std::function<void()> follow) : QObject(grid), m_grid(grid), m_follow(std::move(follow))
{
    connect(grid, &FlexGrid::RowColChange, this, [this] {
        if (m_grid->Row() == m_row)
            return;
        // Unheld, only a key of the user's follows, where the window asks for it.
        if (m_row < 0 && !(m_firstKey && m_grid->hasFocus() && !QApplication::mouseButtons()))
            return;
        m_row = -1; // released before it follows, so a move made while following calls it no more
        m_follow();
    });
}

void RowFollower::hold()
{
    m_row = m_grid->Row();
}

RowWork::RowWork(FlexGrid *grid, platform::TypedWork boxes, std::function<QString()> question, QString title)
    : QObject(grid), m_grid(grid), m_boxes(std::move(boxes)), m_question(std::move(question)), m_title(std::move(title))
{
    grid->setRowChoice([this](int row, bool byPress) { return mayChoose(row, byPress); });
}

void RowWork::filledFrom(int row)
{
    m_for = row >= 0 ? row : kNone;
    m_boxes.markSaved();
}

void RowWork::emptiedForNew()
{
    m_for = kNew;
    m_boxes.markSaved();
}

void RowWork::taken() { m_boxes.markSaved(); }

void RowWork::clear() { m_for = kNone; }

void RowWork::movedTo(int row)
{
    if (m_for >= 0)
        m_for = row;
}

bool RowWork::holdsWork() const { return m_for != kNone && (!m_offered || m_offered()) && m_boxes.typed(); }

bool RowWork::mayReplace()
{
    if (!holdsWork())
        return true;
    if (!platform::untakenWorkMayGo(m_question(), m_title))
        return false;
    m_for = kNone; // given up: the boxes belong to no row until they are filled again
    return true;
}

bool RowWork::mayChoose(int row, bool byPress)
{
    if (!holdsWork())
        return true;
    if (m_for == kNew && !byPress)
        return true;
    if (row == m_for) {
        if (!byPress)
            return true; // the keys back on the row the work belongs to fill nothing
        if (row == m_grid->Row())
            return false; // a press on the row shown: nothing to fill, the work stays
    }
    return platform::untakenWorkMayGo(m_question(), m_title);
}

} // namespace grid
