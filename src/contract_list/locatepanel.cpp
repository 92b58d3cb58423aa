/*
 * Builds the pop-up panels of a list window: the locate panel, which finds grid rows by the other
 * party's name, and a one-line search panel. In the locate panel, typing fills the name list
 * through the lookup callback, 查找 walks the grid from its first data row to the first row whose
 * column 8 holds the chosen name, and 查下一个 resumes one row past the last match, with LocateRow
 * holding the position between calls. Both panels close through onClosed before hiding, and the
 * locate panel can be dragged by its body or its title through PanelDrag.
 */
#include "contract_list/locatepanel.h"

#include "common/errors.h"
#include "grid/flexgrid.h"
#include "platform/listchoice.h"
#include "platform/prompt.h"
#include "platform/screenunits.h"
#include "platform/widgetnames.h"
#include "platform/windowkeys.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace contract_list {

using platform::named;

namespace {

void raisedPanel(QFrame *p, const QString &name)
{
    p->setObjectName(name);
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Raised);
    p->setAutoFillBackground(true);
    p->hide();
}

} // namespace

LocatePanel::LocatePanel(QWidget *parent, grid::FlexGrid *grid) : QFrame(parent), m_grid(grid)
{
    // The panel starts hidden; open() centres and shows it.
    raisedPanel(this, QStringLiteral("Picture3"));
    Label4 = named(new QLabel(QStringLiteral("合同定位查找"), this), QStringLiteral("Label4"));
    Label4->setAutoFillBackground(true);
    QPalette pal = Label4->palette();
    pal.setColor(QPalette::Window, QColor(0x2f, 0x5d, 0x9e));
    pal.setColor(QPalette::WindowText, Qt::white);
    Label4->setPalette(pal);
    QFont bold = Label4->font();
    bold.setBold(true);
    Label4->setFont(bold);
    Label4->setContentsMargins(6, 3, 6, 3);
    Image1_0 = named(new QToolButton(Label4), QStringLiteral("Image1_0"));
    Image1_0->setText(QStringLiteral("✕"));
    Image1_0->setAutoRaise(true);
    Image1_0->setStyleSheet(QStringLiteral("color: white;"));
    auto *titleRow = new QHBoxLayout(Label4);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->addStretch();
    titleRow->addWidget(Image1_0);

    Label6 = named(new QLabel(QStringLiteral("请输入对方单位名称"), this), QStringLiteral("Label6"));
    Text3 = named(new QLineEdit(this), QStringLiteral("Text3"));
    List1 = named(new QListWidget(this), QStringLiteral("List1"));
    Command14 = named(new QPushButton(QStringLiteral("查找"), this), QStringLiteral("Command14"));
    Command16 = named(new QPushButton(QStringLiteral("查下一个"), this), QStringLiteral("Command16"));
    Command15 = named(new QPushButton(QStringLiteral("关闭"), this), QStringLiteral("Command15"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Command14);
    buttons->addWidget(Command16);
    buttons->addWidget(Command15);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 6, 10, 10);
    body->addWidget(Label6);
    body->addWidget(Text3);
    body->addWidget(List1, 1);
    body->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(Label4);
    layout->addLayout(body, 1);
    // The size is given in twips and converted to pixels for the screen.
    resize(platform::twipsToPixelsX(5745), platform::twipsToPixelsY(6780));
    // The filter on the panel and on its title strip feeds PanelDrag, so the panel can be dragged
    // by either.
    installEventFilter(this);
    Label4->installEventFilter(this);

    connect(Text3, &QLineEdit::textChanged, this, [this] { Text3_Change(); });
    connect(Command14, &QPushButton::clicked, this, [this] { Command14_Click(); });
    connect(Command16, &QPushButton::clicked, this, [this] { Command16_Click(); });
    connect(Command15, &QPushButton::clicked, this, [this] { Command15_Click(); });
    connect(Image1_0, &QToolButton::clicked, this, [this] { Image1_Click(0); });
    // Tab stays in the panel; Escape closes it as 关闭 does, the focus back on the grid.
    platform::installPopupKeys(this, {.opener = [this] { return static_cast<QWidget *>(m_grid); },
                                      .close = [this] { Command15_Click(); },
                                      .keepsTab = true});
}

void LocatePanel::open()
{
    // Signals are blocked while clearing so that the list is refilled only once, by the explicit
    // call below.
    Text3->blockSignals(true);
    Text3->clear();
    Text3->blockSignals(false);
    Text3_Change();
    List1->clear();
    Command16->setEnabled(false);
    // Centred in the parent using integer halves of the spare width and height.
    if (QWidget *w = parentWidget())
        move((w->width() - width()) / 2, (w->height() - height()) / 2);
    show();
    raise();
    Text3->setFocus();
}

void LocatePanel::Text3_Change()
{
    List1->clear();
    // Without a lookup callback the list simply stays empty.
    if (!lookup)
        return;
    try {
        // The trimmed text is passed, so leading or trailing spaces do not change the names
        // offered.
        List1->addItems(lookup(Text3->text().trimmed()));
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
    // No row is left chosen, so 查找 asks for a name until the user picks one.
    List1->setCurrentRow(-1);
}

bool LocatePanel::walk(const QString &name)
{
    const int rows = m_grid->Rows();
    // Row 0 holds the headings and is skipped even when LocateRow is below 1.
    for (int r = LocateRow; r < rows; ++r) {
        if (r < 1 || m_grid->TextMatrix(r, 8) != name)
            continue;
        // The match is remembered so 查下一个 can resume one row past it.
        LocateRow = r;
        // Scrolling the match to the top row keeps it in view before it becomes current.
        m_grid->setTopRow(r);
        m_grid->setRow(r);
        // rowClick lets the window run its own row handling for the row just reached.
        if (rowClick)
            rowClick();
        return true;
    }
    return false;
}

void LocatePanel::Command14_Click()
{
    QListWidgetItem *chosen = platform::chosenItem(List1);
    if (!chosen) {
        platform::Prompt::show(QStringLiteral("请选择对方单位！"), QStringLiteral("系统提示"),
                               platform::PromptIcon::Information);
        return;
    }
    // A new search always restarts at the first data row.
    LocateRow = 1;
    // 查下一个 is enabled only when a first match was found.
    Command16->setEnabled(walk(chosen->text()));
}

void LocatePanel::Command16_Click()
{
    // The name the list shows chosen; none chosen (the list refilled as the text changed, its first
    // name at most framed) is the empty name.
    const QListWidgetItem *chosen = platform::chosenItem(List1);
    const QString name = chosen ? chosen->text() : QString();
    // Advancing past the last match keeps the same row from being found again.
    ++LocateRow;
    // When no further row matches, 查下一个 is disabled and LocateRow stays past the last row tried.
    if (!walk(name))
        Command16->setEnabled(false);
}

void LocatePanel::Command15_Click() { Image1_Click(0); }

void LocatePanel::Image1_Click(int index)
{
    // Only the close image (index 0) closes the panel; other indexes do nothing.
    if (index != 0)
        return;
    // onClosed runs while the panel is still shown, before it hides.
    if (onClosed)
        onClosed(); // the window takes the keys again, and the focus goes back to its grid
    hide();
}

bool PanelDrag::handle(QWidget *panel, QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // The press point is mapped into panel coordinates whether it landed on the panel or on
        // its title strip.
        const QPoint p = w->mapTo(panel, static_cast<QMouseEvent *>(event)->position().toPoint());
        x = p.x();
        y = p.y();
        dragging = true;
        // The press is consumed, so the watched widget does not handle it as a click.
        return true;
    }
    case QEvent::MouseMove:
        if (dragging) {
            const QPoint p = w->mapTo(panel, static_cast<QMouseEvent *>(event)->position().toPoint());
            // Moves the panel by the distance the pointer moved from the grab point; for example,
            // a grab at (30,10) and a pointer at (45,12) move the panel 15 right and 2 down,
            // keeping the grab point under the pointer.
            panel->move(panel->x() + p.x() - x, panel->y() + p.y() - y);
            return true;
        }
        break;
    // The release is not consumed, so the watched widget still receives it.
    case QEvent::MouseButtonRelease: dragging = false; break;
    default: break;
    }
    return false;
}

bool LocatePanel::eventFilter(QObject *watched, QEvent *event)
{
    // Only the panel and its title strip are dragged; events of other watched objects pass to the
    // base filter.
    if ((watched == this || watched == Label4) && Drag.handle(this, watched, event))
        return true;
    return QFrame::eventFilter(watched, event);
}

SearchPanel::SearchPanel(QWidget *parent, const QString &name, const QString &prompt) : QFrame(parent)
{
    raisedPanel(this, name);
    Label8 = named(new QLabel(prompt, this), QStringLiteral("Label8"));
    Text4 = named(new QLineEdit(this), QStringLiteral("Text4"));
    Command20 = named(new QPushButton(QStringLiteral("确定"), this), QStringLiteral("Command20"));
    Command21 = named(new QPushButton(QStringLiteral("取消"), this), QStringLiteral("Command21"));
    auto *upper = new QHBoxLayout;
    upper->addWidget(Label8);
    upper->addWidget(Text4, 1);
    auto *lower = new QHBoxLayout;
    lower->addStretch();
    lower->addWidget(Command20);
    lower->addWidget(Command21);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->addLayout(upper);
    layout->addLayout(lower);
    // The height grows to the layout's size hint when that is taller than the converted twips.
    resize(platform::twipsToPixelsX(5940), std::max(platform::twipsToPixelsY(1365), sizeHint().height()));
    connect(Command20, &QPushButton::clicked, this, [this] { Command20_Click(); });
    connect(Command21, &QPushButton::clicked, this, [this] { Command21_Click(); });
    // Shown, the text has the focus; Enter searches as 确定 does, Escape cancels, and the focus goes
    // back to the button that opened the panel.
    platform::installPopupKeys(this, {.opener = [this] { return m_openedFrom.data(); },
                                      .choose = [this] { Command20_Click(); },
                                      .close = [this] { Command21_Click(); },
                                      .keepsTab = true});
}

void SearchPanel::openBelow(QWidget *button)
{
    // The opening button is kept so the popup keys can give it the focus back when the panel
    // closes.
    m_openedFrom = button;
    Text4->clear();
    // The button's bottom-left corner, mapped into the parent's coordinates, places the panel just
    // below it, 15 twips lower.
    const QPoint at = button->mapTo(parentWidget(), QPoint(0, button->height()));
    move(at.x(), at.y() + platform::twipsToPixelsY(15));
    show();
    raise();
}

void SearchPanel::Command20_Click()
{
    const QString text = Text4->text().trimmed();
    // An empty or all-space text does nothing and the panel stays open.
    if (!text.isEmpty() && search)
        search(text);
}

void SearchPanel::Command21_Click()
{
    // onClosed runs while the panel is still shown, before it hides.
    if (onClosed)
        onClosed(); // the window takes the keys again, and the focus goes back to the button
    hide();
}

} // namespace contract_list
