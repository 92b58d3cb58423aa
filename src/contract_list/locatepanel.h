#pragma once
// The locate panel of the contract windows (Picture3): while the user types part of a counterparty
// name a list offers the matching names; 查找 makes the first grid row of the chosen counterparty
// the current row, 查下一个 the next one. It searches only the rows the grid already shows (column
// 8, compared exactly). The window disables its action bar and grid while the panel is open and
// enables them again in onClosed.
#include <QFrame>
#include <QPointer>
#include <QStringList>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace grid {
class FlexGrid;
}

namespace contract_list {

// The drag state of a pop-up panel and the mouse handling that moves it: a press on the panel
// (or on a child that forwards its events, its title strip) stores the pointer position within
// the panel, a move while pressed moves the panel by the difference, a release ends the drag.
struct PanelDrag {
    bool dragging = false;
    int x = 0;
    int y = 0;
    // True when the event was used.
    bool handle(QWidget *panel, QObject *watched, QEvent *event);
};

class LocatePanel : public QFrame {
public:
    LocatePanel(QWidget *parent, grid::FlexGrid *grid);

    // The counterparties that contain the typed text (may throw db::DbError).
    std::function<QStringList(const QString &text)> lookup;
    // The window's click handling of the row reached.
    std::function<void()> rowClick;
    // The panel was closed.
    std::function<void()> onClosed;

    // Opening (the window's 定位查找, after it disabled its action bar and grid): empties the text
    // and the list, disables 查下一个, centres the panel in the window and gives the text the focus.
    void open();
    void Text3_Change();
    void Command14_Click();
    void Command16_Click();
    void Command15_Click();
    void Image1_Click(int index);

    int LocateRow = 0;
    PanelDrag Drag;

    QLabel *Label4 = nullptr;
    QLabel *Label6 = nullptr;
    QLineEdit *Text3 = nullptr;
    QListWidget *List1 = nullptr;
    QPushButton *Command14 = nullptr;
    QPushButton *Command16 = nullptr;
    QPushButton *Command15 = nullptr;
    QToolButton *Image1_0 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Walks from LocateRow to the last row for the name; true at a match.
    bool walk(const QString &name);

    grid::FlexGrid *m_grid;
};

// The fuzzy-search panel (Picture5 of the list, Picture6 of the query window): a text, 确定 and
// 取消. 确定 with a text that is not blank after trimming runs search with the trimmed text. Shown,
// the text has the focus; Enter there does what 确定 does, Escape what 取消 does.
class SearchPanel : public QFrame {
public:
    SearchPanel(QWidget *parent, const QString &name, const QString &prompt);

    std::function<void(const QString &text)> search;
    std::function<void()> onClosed;

    // Empties the text and shows the panel below the given button, left edges aligned; the focus
    // goes back to the button when the panel closes.
    void openBelow(QWidget *button);
    void Command20_Click();
    void Command21_Click();

    QLabel *Label8 = nullptr;
    QLineEdit *Text4 = nullptr;
    QPushButton *Command20 = nullptr;
    QPushButton *Command21 = nullptr;

private:
    QPointer<QWidget> m_openedFrom;
};

} // namespace contract_list
