#include "grid/rowtools.h"

#include "grid/flexgrid.h"
#include "platform/focushandover.h"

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
        if (m_row < 0 || m_grid->Row() == m_row)
            return;
        m_row = -1; // released before it follows, so a move made while following calls it no more
        m_follow();
    });
}

void RowFollower::hold()
{
    m_row = m_grid->Row();
}

} // namespace grid
