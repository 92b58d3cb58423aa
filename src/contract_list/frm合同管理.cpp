/*
 * Runs the contract list window. It builds a grid with an action bar, a status bar and pop-up
 * panels for the status and type filter, the option lists, the department tree, locating and fuzzy
 * search. On the first activation it decides the signed-in user's rights, then fills the grid from
 * one of three readings: the filtered main list, an option list or a search. `m_shown` records
 * which one is on screen, so a reading again after a change elsewhere repeats that same list and
 * chooses the same contract by its id. Choosing a row runs `rowHandling`, which reads the
 * contract's stored life state and enables the row buttons. Each action re-reads stored state
 * before it acts. `Form_Load` must run before `Form_Activate`.
 */
#include "contract_list/frm合同管理.h"

#include "common/boxbounds.h"
#include "contract_list/listprompts.h"

#include "common/datefield.h"
#include "common/errors.h"
#include "common/statusclock.h"
#include "common/numbertext.h"
#include "common/departmenttree.h"
#include "contract_list/contractsearch.h"
#include "contract_list/frm合同到期处理.h"
#include "contract_list/gridfocus.h"
#include "contract_list/listwindowparts.h"
#include "contract_list/locatepanel.h"
#include "contract_list/termination.h"
#include "db/query.h"
#include "db/storedfact.h"
#include "grid/flexgrid.h"
#include "grid/frmtoexcel.h"
#include "ledger/contractlife.h"
#include "ledger/contractrecord.h"
#include "ledger/life.h"
#include "ledger/rowversions.h"
#include "platform/listchoice.h"
#include "platform/prompt.h"
#include "platform/screenunits.h"
#include "platform/showprogress.h"
#include "platform/windowkeys.h"
#include "shell/childwindows.h"
#include "shell/paymentsopener.h"
#include "shell/contractform.h"
#include "shell/receiptsopener.h"
#include "shell/signin.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QPushButton>
#include <QScopeGuard>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

using contract_list::RightsMode;
using platform::Prompt;
using platform::PromptIcon;
using contract_list::button;
using contract_list::named;

namespace {
using contract_list::inform;
using contract_list::kSystemPrompt;


// The hourglass for the length of a piece of work, also when it ends by an error.
class BusyPointer {
public:
    // The wait cursor is pushed at construction, and the destructor pops it unless `restore`
    // already did.
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { restore(); }
    // Called early so that a message shown in the middle of the work gets the normal cursor.
    // `m_on` makes a second call, and the destructor after it, do nothing, so the override cursor
    // is popped exactly once.
    void restore()
    {
        if (m_on)
            QApplication::restoreOverrideCursor();
        m_on = false;
    }

private:
    // Whether this object still owns one pushed override cursor.
    bool m_on = true;
};


// Converts a twip measure to pixels on each axis through the platform. `buildActionBar` sizes the
// action bar with `twipsY(405)`, for example.
int twipsX(int twips) { return platform::twipsToPixelsX(twips); }
int twipsY(int twips) { return platform::twipsToPixelsY(twips); }

// Creates a radio button under `parent` and gives it its object name through `named`.
QRadioButton *option(QWidget *parent, const QString &name, const QString &caption)
{
    return named(new QRadioButton(caption, parent), name);
}

// The title strip of a pop-up panel.
QLabel *titleStrip(QWidget *parent, const QString &name, const QString &caption)
{
    // `setAutoFillBackground` is needed for the palette's `Window` colour to paint behind a
    // `QLabel`; without it the strip stays transparent.
    auto *l = named(new QLabel(caption, parent), name);
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, QColor(0x2f, 0x5d, 0x9e));
    pal.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(pal);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setContentsMargins(6, 3, 6, 3);
    return l;
}

} // namespace

// The builders run in this order because later ones use what earlier ones made. `buildActionBar`
// appends to the vertical layout `buildTopStrip` set on the window, and `buildSearchPanels` uses
// the grid.
frm合同管理::frm合同管理()
{
    setObjectName(QStringLiteral("frm合同管理"));
    setWindowTitle(QStringLiteral("合同管理"));
    QFont f;
    // Families are tried in turn, so a system without the first falls back to the next CJK font.
    f.setFamilies({QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"), QStringLiteral("Noto Sans CJK SC")});
    f.setPointSize(9);
    setFont(f);

    buildTopStrip();
    buildActionBar();
    buildFilterPanel();
    buildOptionPanel();
    buildDepartmentPanel();
    buildSearchPanels();
    resize(1000, 640);

    // Other windows call this refresher after storing a change, so the list shown here is read
    // again. The destructor clears it.
    shell::setContractListRefresher([this] { refreshAfterChange(); });
    contract_list::GridFocus::install(this, MSFlexGrid1, Picture1, [this] { Form_Activate(); });
    // `Form_Load` comes last because it fills widgets that the builders created.
    Form_Load();
}

// Replaces the refresher with an empty function, so the lambda that captures `this` can no longer
// be called once the window is gone.
frm合同管理::~frm合同管理() { shell::setContractListRefresher({}); }

// ------------------------------------------------------------------ layout

void frm合同管理::buildTopStrip()
{
    Label3 = contract_list::listTitle(this, QStringLiteral("合同列表"));
    Label3->setAlignment(Qt::AlignCenter);

    // The department strip comes back as a layout, and the fuzzy-search button and the blue-text
    // legend are appended to it.
    QHBoxLayout *strip = contract_list::buildDepartmentStrip(this);
    Command19 = button(this, QStringLiteral("Command19"), QStringLiteral("模糊查找"));
    Label9 = named(new QLabel(QStringLiteral("说明：蓝字表示开口合同"), this), QStringLiteral("Label9"));
    QPalette blue = Label9->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    Label9->setPalette(blue);

    strip->addWidget(Command19);
    strip->addStretch();
    strip->addWidget(Label9);

    MSFlexGrid1 = named(new grid::FlexGrid(this), QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setFont(font());
    // The buttons act on the contract of the row shown chosen, reached by a key as by a click.
    MSFlexGrid1->setRowsChosenWhole(true);

    // This becomes the window's top-level layout; `buildActionBar` later reaches it through
    // `layout()` and appends to it.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(4);
    layout->addWidget(Label3);
    layout->addLayout(strip);
    layout->addWidget(MSFlexGrid1, 1);

    connect(Command19, &QPushButton::clicked, this, [this] { Command19_Click(); });
    connect(MSFlexGrid1, &grid::FlexGrid::Click, this, [this] { MSFlexGrid1_Click(); });
    connect(MSFlexGrid1, &grid::FlexGrid::DblClick, this, [this] { MSFlexGrid1_DblClick(); });
    connect(MSFlexGrid1, &grid::FlexGrid::MouseDown, this,
            [this](int b, int s, double x, double y) { MSFlexGrid1_MouseDown(b, s, x, y); });
    // A row reached by the keys gets the row handling too, so that the actions always belong to
    // the row shown as selected.
    connect(MSFlexGrid1, &grid::FlexGrid::RowColChange, this, [this] {
        // Skipped while code itself moves the row (`m_settingRow`), when the row is the one
        // already handled, and while a mouse button is down. A click then arrives as `Click` and
        // handles the row with messages, whereas a key handles it without them.
        if (!m_settingRow && MSFlexGrid1->Row() != m_handledRow && !QApplication::mouseButtons())
            rowHandling(false);
    });
}

void frm合同管理::buildActionBar()
{
    contract_list::buildActionBar(this, QStringLiteral("修改/查看"));
    // The bar is 405 twips high plus 6 pixels.
    Picture1->setFixedHeight(twipsY(405) + 6);
    // The panels it creates are kept in `StatusPanels`; `Form_Load` later writes panels 1, 3, 5, 7
    // and 8.
    StatusBar1 = contract_list::buildStatusBar(this, StatusPanels, 6);

    // The cast holds only because `buildTopStrip` already set a `QVBoxLayout` on this window.
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->addWidget(Picture1);
    layout->addWidget(StatusBar1);
}

void frm合同管理::buildFilterPanel()
{
    Picture4 = contract_list::popupPanel(this, QStringLiteral("Picture4"));
    Label7[0] = titleStrip(Picture4, QStringLiteral("Label7_0"), QStringLiteral("合同筛选条件设置"));
    // The close cross sits inside the title label, pushed to its right end by a layout set on the
    // label itself.
    Image1[1] = named(new QToolButton(Label7[0]), QStringLiteral("Image1_1"));
    Image1[1]->setText(QStringLiteral("✕"));
    Image1[1]->setAutoRaise(true);
    Image1[1]->setStyleSheet(QStringLiteral("color: white;"));
    auto *titleRow = new QHBoxLayout(Label7[0]);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->addStretch();
    titleRow->addWidget(Image1[1]);

    auto *states = new QGridLayout;
    auto *statusGroup = new QButtonGroup(Picture4);
    const QStringList captions = contract_list::statusOptionCaptions();
    // Nine statuses in three columns: option i goes to row i/3, column i%3, so option 7 sits at
    // row 2, column 1. The group id equals the index, matching the `statusOption` the list reading
    // computes.
    for (int i = 0; i < 9; ++i) {
        Option6[size_t(i)] = option(Picture4, QStringLiteral("Option6_%1").arg(i), captions[i]);
        statusGroup->addButton(Option6[size_t(i)], i);
        states->addWidget(Option6[size_t(i)], i / 3, i % 3);
    }
    // The group is exclusive, so with the first status checked at start one status is always
    // chosen.
    Option6[0]->setChecked(true);

    Label7[1] = named(new QLabel(QStringLiteral("合同性质"), Picture4), QStringLiteral("Label7_1"));
    Combo1 = named(new QComboBox(Picture4), QStringLiteral("Combo1"));
    Label7[2] = named(new QLabel(QStringLiteral("合同类别"), Picture4), QStringLiteral("Label7_2"));
    Check2 = named(new QCheckBox(QStringLiteral("全选"), Picture4), QStringLiteral("Check2"));
    List2 = named(new QListWidget(Picture4), QStringLiteral("List2"));
    Command18 = button(Picture4, QStringLiteral("Command18"), QStringLiteral("确定"));
    Command17 = button(Picture4, QStringLiteral("Command17"), QStringLiteral("关闭"));

    auto *category = new QHBoxLayout;
    category->addWidget(Label7[1]);
    category->addWidget(Combo1, 1);
    auto *types = new QHBoxLayout;
    types->addWidget(Label7[2]);
    types->addStretch();
    types->addWidget(Check2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command18);
    buttons->addWidget(Command17);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 6, 10, 10);
    body->addLayout(states);
    body->addLayout(category);
    body->addLayout(types);
    body->addWidget(List2, 1);
    body->addLayout(buttons);
    auto *layout = new QVBoxLayout(Picture4);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(Label7[0]);
    layout->addLayout(body, 1);
    Picture4->resize(460, 420);
    // Both the panel and its title report events to `eventFilter`, which lets the user drag the
    // panel by either.
    Picture4->installEventFilter(this);
    Label7[0]->installEventFilter(this);

    connect(Image1[1], &QToolButton::clicked, this, [this] { Image1_Click(1); });
    // A category change re-reads the type list; `Form_Load` blocks this signal while it fills the
    // box.
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { Combo1_Click(); });
    connect(Check2, &QCheckBox::clicked, this, [this] { Check2_Click(); });
    connect(Command18, &QPushButton::clicked, this, [this] { Command18_Click(); });
    connect(Command17, &QPushButton::clicked, this, [this] { Command17_Click(); });
    // Enter presses 确定, Escape 关闭, Tab stays in the panel. The panel opens with the focus on the
    // chosen status, where the arrows move between the statuses (Command6_Click); closed, it leaves
    // the focus on the grid it filters.
    platform::installPopupKeys(Picture4, {.opener = [this] { return static_cast<QWidget *>(MSFlexGrid1); },
                                          .choose = [this] { Command18_Click(); },
                                          .close = [this] { Command17_Click(); },
                                          .takesFocus = [] { return false; },
                                          .keepsTab = true});
}

void frm合同管理::buildOptionPanel()
{
    // Laid out by position: the day count moves to the row of the chosen due list.
    Picture2 = contract_list::popupPanel(this, QStringLiteral("Picture2"));
    // The panel is sized in twips; every child below is placed by absolute geometry measured from
    // this width.
    Picture2->resize(twipsX(6555), twipsY(5505));
    const int w = Picture2->width();
    Label5 = titleStrip(Picture2, QStringLiteral("Label5"), QStringLiteral("  合同筛选"));
    Label5->setGeometry(1, 1, w - 2, 26);

    auto *lists = new QButtonGroup(Picture2);
    // Four lists on the left and four on the right all join one exclusive group, so exactly one of
    // the eight lists is chosen across both columns.
    const QStringList left{QStringLiteral("全部履行中合同"), QStringLiteral("应付到期合同"), QStringLiteral("应收到期合同"),
                           QStringLiteral("到期合同")};
    // Row i sits at y = 40 + 30·i, so the third row (i = 2) is at y = 100.
    const int rowHeight = 30, top = 40;
    for (int i = 0; i < 4; ++i) {
        Option3[size_t(i)] = option(Picture2, QStringLiteral("Option3_%1").arg(i), left[i]);
        Option3[size_t(i)]->setGeometry(10, top + i * rowHeight, 118, 24);
        lists->addButton(Option3[size_t(i)]);
    }
    Option1[0] = option(Picture2, QStringLiteral("Option1_0"), QStringLiteral("已终止履行合同"));
    Option1[1] = option(Picture2, QStringLiteral("Option1_1"), QStringLiteral("已到期未终止履行合同"));
    Option2 = option(Picture2, QStringLiteral("Option2"), QStringLiteral("全部(合同较多时会影响速度)"));
    Option4 = option(Picture2, QStringLiteral("Option4"), QStringLiteral("签约中"));
    const std::array<QRadioButton *, 4> right{Option1[0], Option1[1], Option2, Option4};
    for (int i = 0; i < 4; ++i) {
        right[size_t(i)]->setGeometry(228, top + i * rowHeight, w - 232, 24);
        lists->addButton(right[size_t(i)]);
    }
    // The in-force list is the default; `loadOptionList` also falls back to it when no other list
    // is checked.
    Option3[0]->setChecked(true);

    Label1[3] = named(new QLabel(QStringLiteral("天数范围"), Picture2), QStringLiteral("Label1_3"));
    // The day-count label and field stand between the two columns, hidden until `Option3_Click`
    // moves them down to the chosen due list's row. The field starts at 60.
    Label1[3]->setGeometry(128, top, 52, 20);
    Label1[3]->hide();
    Text2 = named(new QLineEdit(QStringLiteral("60"), Picture2), QStringLiteral("Text2"));
    Text2->setGeometry(180, top, 40, 24);
    Text2->hide();

    Frame2 = named(new QGroupBox(QStringLiteral("已终止合同时间范围筛选条件"), Picture2), QStringLiteral("Frame2"));
    // The frame starts below the four rows: 40 + 4·30 + 10 = 170.
    const int frameTop = top + 4 * rowHeight + 10;
    Frame2->setGeometry(10, frameTop, w - 20, 130);
    const QStringList ranges{QStringLiteral("按生效日期"), QStringLiteral("按终止日期"), QStringLiteral("按中止日期")};
    // The range options are parented to `Frame2` and not in the list group, so as auto-exclusive
    // radio buttons they exclude only one another.
    for (int i = 0; i < 3; ++i) {
        Option5[size_t(i)] = option(Frame2, QStringLiteral("Option5_%1").arg(i), ranges[i]);
        Option5[size_t(i)]->setGeometry(12, 26 + i * 32, 110, 24);
    }
    Option5[0]->setChecked(true);
    Label2[2] = named(new QLabel(QStringLiteral("日期范围"), Frame2), QStringLiteral("Label2_2"));
    Label2[2]->setGeometry(150, 26, 80, 22);
    Label2[0] = named(new QLabel(QStringLiteral("从"), Frame2), QStringLiteral("Label2_0"));
    Label2[0]->setGeometry(150, 58, 20, 24);
    DTPicker1 = named(new common::DateField(Frame2), QStringLiteral("DTPicker1"));
    DTPicker1->setGeometry(172, 58, 120, 24);
    Label2[1] = named(new QLabel(QStringLiteral("至"), Frame2), QStringLiteral("Label2_1"));
    Label2[1]->setGeometry(150, 90, 20, 24);
    DTPicker2 = named(new common::DateField(Frame2), QStringLiteral("DTPicker2"));
    DTPicker2->setGeometry(172, 90, 120, 24);
    for (QDateEdit *d : {DTPicker1, DTPicker2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }

    Command1 = button(Picture2, QStringLiteral("Command1"), QStringLiteral("确定"));
    Command11 = button(Picture2, QStringLiteral("Command11"), QStringLiteral("关闭"));
    // Both buttons are anchored to the bottom-right corner: 关闭 at 90 pixels in from the right edge
    // and 确定 80 pixels further left.
    Command11->setGeometry(w - 90, Picture2->height() - 40, 80, 28);
    Command1->setGeometry(w - 180, Picture2->height() - 40, 80, 28);

    for (int i = 0; i < 4; ++i)
        connect(Option3[size_t(i)], &QRadioButton::clicked, this, [this, i] { Option3_Click(i); });
    for (int i = 0; i < 2; ++i)
        connect(Option1[size_t(i)], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    connect(Option2, &QRadioButton::clicked, this, [this] { Option2_Click(); });
    connect(Option4, &QRadioButton::clicked, this, [this] { Option4_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    // Brings the panel in line with the default in-force list: the date frame is disabled and the
    // day count hidden.
    Option3_Click(0);
}

void frm合同管理::buildDepartmentPanel()
{
    Picture6 = contract_list::popupPanel(this, QStringLiteral("Picture6"));
    TreeView1 = named(new platform::KeyClickTree(Picture6), QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    // The tree stays disabled until `Form_Activate` grants a rights mode in which departments may
    // be chosen.
    TreeView1->setEnabled(false);
    Command22 = button(Picture6, QStringLiteral("Command22"), QStringLiteral("确定"));
    Command23 = button(Picture6, QStringLiteral("Command23"), QStringLiteral("关闭"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command22);
    buttons->addWidget(Command23);
    auto *layout = new QVBoxLayout(Picture6);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(TreeView1, 1);
    layout->addLayout(buttons);
    Picture6->resize(300, 360);

    // A click, or the keys, take the department the tree shows chosen, its rights check with it:
    // none while one is merely framed (the tree given the focus with none chosen frames its first),
    // or a click took the choice away. Enter takes it only where nothing did yet (a department
    // refused is told once).
    TreeView1->setNodeClick([this](QTreeWidgetItem *node) { return TreeView1_NodeClick(node); });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { TreeView1_DblClick(); });
    connect(Command22, &QPushButton::clicked, this, [this] { Command22_Click(); });
    connect(Command23, &QPushButton::clicked, this, [this] { Command23_Click(); });
    // Shown (by its button or by Alt+Down in the department box), the tree takes the focus; Enter
    // clicks the department shown chosen where no click or key did yet; Tab stays in the panel.
    platform::installPopupKeys(Picture6, {.opener = [this] { return static_cast<QWidget *>(Command12); },
                                          .choose = [this] { TreeView1->enterChoice(); },
                                          .keepsTab = true,
                                          .dropsFrom = {Text1, Command12},
                                          .open = [this] {
                                              // `Command12` is shown only by `Form_Activate` for
                                              // users who may choose a department, so Alt+Down
                                              // does nothing for anyone else.
                                              if (Command12->isVisible() && Command12->isEnabled())
                                                  Command12_Click();
                                          }});
}

// ------------------------------------------------------------------ load and activation

void frm合同管理::Form_Load()
{
    const shell::SignInContext &s = shell::Session::signIn();
    // Panels 1, 3 and 5 show the signed-in user, department and post.
    StatusPanels[1]->setText(s.CurrentUserName);
    StatusPanels[3]->setText(s.CurrentDeptName);
    StatusPanels[5]->setText(s.CurrentPostName);
    const QDateTime now = QDateTime::currentDateTime();
    common::keepStatusClock(StatusPanels[7], StatusPanels[8]);
    // Both ends of the terminated-contract date range start at today.
    DTPicker1->setDate(now.date());
    DTPicker2->setDate(now.date());

    contract_list::setUpContractGrid(*MSFlexGrid1);
    {
        // Without the blocker, filling the box would fire `Combo1_Click` and query the database
        // before the department tree is read.
        const QSignalBlocker quiet(Combo1); // the type list is read below, once the tree is
        Combo1->addItems({QStringLiteral("全部"), QStringLiteral("付款合同"), QStringLiteral("收款合同")});
        Combo1->setCurrentIndex(0);
    }
    // A database that does not answer is told once; the activation that follows the opening
    // leaves it at that, and the next one (the menu item chosen again) reads again.
    LoadFailed = !readTreeAndTypes();
}

// Each part is read at most once: `TreeRead` and `m_typesRead` make a later call skip what
// succeeded and retry only what failed. The type list is not attempted while the tree fails, and
// the result is true only once the types have been read.
bool frm合同管理::readTreeAndTypes()
{
    if (!TreeRead && !LoadDepartmentTree())
        return false;
    if (!m_typesRead)
        Combo1_Click(); // fills the type list
    return m_typesRead;
}

// An exception is reported and leaves `TreeRead` false, so the next activation tries again. The
// first top node is expanded only when the tree holds more than one department.
bool frm合同管理::LoadDepartmentTree()
{
    try {
        Departments = common::LoadDepartmentTree(TreeView1, shell::Session::signIn().CurrentUserId);
        if (TreeView1->topLevelItemCount() > 0 && common::departmentNodes(TreeView1).size() > 1)
            TreeView1->topLevelItem(0)->setExpanded(true);
        TreeRead = true;
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
    return TreeRead;
}

// Runs the activation again only for an opening whose rights were never decided; once decided,
// activation itself refreshes the list.
void frm合同管理::chosenAgain()
{
    if (!RightsDecided)
        Form_Activate();
}

void frm合同管理::Form_Activate()
{
    // Maximized on every activation, including those that only refresh.
    shell::ChildWindows::maximize(this);
    if (RightsDecided) {
        // Back from another window, or opened again from the menu: what was changed meanwhile shows.
        refreshShownList(false);
        return;
    }
    // `std::exchange` returns the failure flag once and clears it, so the activation right after a
    // failed opening stays quiet; the next one retries through `readTreeAndTypes`.
    if (std::exchange(LoadFailed, false) || !readTreeAndTypes())
        return; // told; the rights are decided at the next activation
    // Restored before every message below, so prompts show the normal cursor.
    BusyPointer busy;
    const shell::SignInContext &s = shell::Session::signIn();
    try {
        contract_list::resetDepartmentStrip(this, s.CurrentDeptCode);

        bool loadList = false;
        // There are three outcomes: all departments, handler of the granted departments, or no
        // rights.
        contract_list::RightsDecision decision = contract_list::decideRights(s.CurrentDeptCode, s.CurrentPostCode);
        HandlerRights = std::move(decision.rights);
        if (decision.mode == RightsMode::AllDepartments) {
            Command12->show();
            TreeView1->setEnabled(true);
            Check1->setEnabled(true);
            Check1->setText(QStringLiteral("所有部门的合同"));
            // `Tag` keeps the decided mode as text; `rightsMode` maps it back, an empty `Tag`
            // meaning undecided.
            Tag = contract_list::rightsTag(RightsMode::AllDepartments);
            loadList = true;
        } else if (decision.mode == RightsMode::Handler) {
            Command12->show();
            TreeView1->setEnabled(true);
            Check1->setEnabled(true);
            Check1->setChecked(false);
            Check1->setText(QStringLiteral("所有授权部门的合同"));
            Tag = contract_list::rightsTag(RightsMode::Handler);
            // A handler sees a list at once only when the rights cover the department the strip
            // was reset to; otherwise the grid is emptied and the searches are disabled until a
            // department is chosen.
            if (HandlerRights.covers(Text1Tag)) {
                loadList = true;
            } else {
                busy.restore();
                inform(QStringLiteral("您不属于您所在的部门的合同事务处理人，无法显示相关合同信息\r\n\r\n请选择合同所属部门！"));
                offerNoList(true);
            }
        } else {
            busy.restore();
            inform(QStringLiteral("您没有获得【合同事务处理人】授权！"));
            offerNoList(true);
        }
        // Set even when no list could be offered, so later activations only refresh. An exception
        // thrown before this line leaves it false, and the next activation decides again.
        RightsDecided = true;
        updateNewButton();
        // Popped before loading, which pushes its own busy cursor, so the override stack stays
        // balanced.
        busy.restore();
        if (loadList)
            LoadFilteredContractList();
    } catch (const std::exception &e) {
        busy.restore();
        common::ErrorNumberMessage(e);
    }
}

// Reloads the handler rights for the signed-in department and post; true when any rights were
// found.
bool frm合同管理::获取授权()
{
    const shell::SignInContext &s = shell::Session::signIn();
    HandlerRights = contract_list::HandlerRights::load(s.CurrentDeptCode, s.CurrentPostCode);
    return !HandlerRights.isEmpty();
}

std::vector<contract_list::DepartmentTypes> frm合同管理::获取部门授权() const { return HandlerRights.byDepartment(); }

QStringList frm合同管理::获取授权类型() const { return HandlerRights.typesIn(Text1Tag); }

// Besides the draft answer, this sets `MayViewContract` from the same flags; `Command2_Click`
// reads that flag right after calling. With no data row chosen, both are false.
bool frm合同管理::有起草权限()
{
    const grid::FlexGrid &g = *MSFlexGrid1;
    if (g.Rows() <= 1 || g.Row() < 1) {
        MayViewContract = false;
        return false;
    }
    // Flags come from the current row's department code and contract type code.
    const int flags = HandlerRights.flagsFor(g.TextMatrix(g.Row(), contract_list::deptCodeCol(g)),
                                             g.TextMatrix(g.Row(), contract_list::typeCodeCol(g)));
    MayViewContract = flags & contract_list::MayView;
    return flags & contract_list::MayDraft;
}

QString frm合同管理::显示部门(const QString &code) const { return common::departmentText(TreeView1, code); }

RightsMode frm合同管理::rightsMode() const
{
    if (Tag.isEmpty())
        return RightsMode::Undecided;
    return Tag.toInt() == 0 ? RightsMode::Handler : RightsMode::AllDepartments;
}

// The scope points at `HandlerRights`, a member, so it is valid only while this window lives. A
// ticked `Check1` widens the scope to every department the mode allows.
contract_list::ListScope frm合同管理::listScope()
{
    contract_list::ListScope scope;
    scope.mode = rightsMode();
    scope.rights = &HandlerRights;
    scope.allDepartments = Check1->isChecked();
    scope.deptCode = Text1Tag;
    return scope;
}

// The department box holds code, space and name, so the text after the first space is the name:
// "0102 财务部" gives "财务部".
QString frm合同管理::departmentName() const { return Text1->text().section(QLatin1Char(' '), 1); }

// When the tree has no text for the row's code, the row's own code and department column stand in.
QString frm合同管理::rowDepartmentText(int row) const
{
    const grid::FlexGrid &g = *MSFlexGrid1;
    const QString code = g.TextMatrix(row, contract_list::deptCodeCol(g));
    const QString text = 显示部门(code);
    return text.isEmpty() ? code + QLatin1Char(' ') + g.TextMatrix(row, contract_list::col::所属部门) : text;
}

// ------------------------------------------------------------------ department choice

void frm合同管理::Command12_Click()
{
    // Places the tree panel just under the department box with a 10-twip gap, mapped into this
    // window's coordinates. Each click toggles the panel.
    const QRect box = Text1->geometry();
    const QPoint below = Text1->parentWidget()->mapTo(this, QPoint(box.left(), box.bottom() + 1 + twipsY(10)));
    Picture6->move(below);
    Picture6->setVisible(!Picture6->isVisible());
    Picture6->raise();
}

// 确定 lists the department the box shows: the last one a click or the keys put there (a
// department refused left the one before), or the one a row of the list put there.
void frm合同管理::Command22_Click() { TreeView1_DblClick(); }

void frm合同管理::Command23_Click() { Picture6->hide(); }

// Returns whether the tree keeps the node as its choice. With rights undecided or no node there is
// none. A handler is refused a department the rights do not cover, and the grid is then emptied.
// On acceptance only the box, `Text1Tag` and the new button change; the list loads on 确定 or a
// double-click.
bool frm合同管理::TreeView1_NodeClick(QTreeWidgetItem *node)
{
    if (!node || rightsMode() == RightsMode::Undecided)
        return false;
    const QString code = common::departmentCodeOf(node);
    if (rightsMode() == RightsMode::Handler) {
        if (!HandlerRights.covers(code)) {
            Prompt::show(QStringLiteral("不是您有授权的合同事务处理部门，无法显示相关合同信息"));
            offerNoList(false);
            return false;
        }
        // The row actions keep describing the selected row (their rights are the row's own).
        Command6->setEnabled(true);
        Command10->setEnabled(true);
    }
    Text1->setText(node->text(0));
    Text1Tag = code;
    updateNewButton();
    return true;
}

void frm合同管理::TreeView1_DblClick() { LoadFilteredContractList(); }

// ------------------------------------------------------------------ the grid

void frm合同管理::cutGridToHeader()
{
    // The guard keeps `RowColChange` from handling rows while the grid is emptied. `m_handledRow`
    // = -1 makes the next row reached count as new.
    m_settingRow = true;
    contract_list::emptyContractGrid(*MSFlexGrid1, *Label1[2]);
    m_settingRow = false;
    m_handledRow = -1;
    setRowActionsEnabled(false);
}

// `m_chosenId` = 0 means a later reading again chooses no contract. With `withSearches`, locate
// and fuzzy search are disabled as well.
void frm合同管理::offerNoList(bool withSearches)
{
    cutGridToHeader();
    m_chosenId = 0;
    for (QPushButton *b : {Command2, Command3, Command5, Command6, Command7, Command8, Command9, Command10})
        b->setEnabled(false);
    if (withSearches) {
        Command13->setEnabled(false);
        Command19->setEnabled(false);
    }
}

// Only the five row actions; new, filter and export keep their own state.
void frm合同管理::setRowActionsEnabled(bool enabled)
{
    for (QPushButton *b : {Command2, Command5, Command7, Command8, Command9})
        b->setEnabled(enabled);
}

// Chooses the whole row, from column 0 to the last, under the guard so `RowColChange` does not
// react.
void frm合同管理::selectRow(int row)
{
    m_settingRow = true;
    MSFlexGrid1->setRow(row);
    MSFlexGrid1->setCol(0);
    MSFlexGrid1->setColSel(MSFlexGrid1->Cols() - 1);
    m_settingRow = false;
}

// The high-water mark read before this list is kept for `Command5_Click`, which hands it to the
// delete judgement. Only the main list passes `colourOpen` as true.
void frm合同管理::showRows(contract_list::ContractRows &&rows, bool colourOpen, const ledger::HangingHighWater &before)
{
    m_listedBefore = before;
    m_settingRow = true;
    contract_list::writeContractRows(*MSFlexGrid1, std::move(rows), font(), colourOpen);
    m_settingRow = false;
    m_handledRow = -1;
}

// New is offered only with a department in the box and `Check1` unticked. A handler also needs
// draft types in that department, so one with view-only rights there sees it disabled.
void frm合同管理::updateNewButton()
{
    bool offered = !Check1->isChecked() && !Text1Tag.isEmpty();
    switch (rightsMode()) {
    case RightsMode::Undecided: offered = false; break;
    case RightsMode::Handler: offered = offered && !HandlerRights.draftTypesIn(Text1Tag).isEmpty(); break;
    case RightsMode::AllDepartments: break;
    }
    Command3->setEnabled(offered);
}

void frm合同管理::MSFlexGrid1_Click() { rowHandling(true); }

// Takes the current row's contract and department and disables payment, plan, termination and
// delete. A handler without draft rights on the row gets only 修改/查看 and returns before the stored
// state is read. Otherwise the stored life state decides, and a failed read sets `m_rowUnread`.
void frm合同管理::rowHandling(bool withMessages)
{
    grid::FlexGrid &g = *MSFlexGrid1;
    if (g.Rows() <= 1 || g.Row() < 1)
        return;
    const int r = g.Row();
    // 删除 as the last reading of this row offered it, kept while the row cannot be read.
    const bool deleteOffered = r == m_handledRow && Command5->isEnabled();
    m_handledRow = r;
    m_rowUnread = false;
    auto cell = [&](int c) { return g.TextMatrix(r, c); };
    // `m_chosenId` lets a later reading again choose this same contract by id, wherever its row
    // lands.
    m_chosenId = cell(contract_list::contractIdCol(g)).toInt();
    Text1Tag = cell(contract_list::deptCodeCol(g));
    Text1->setText(Text1Tag + QLatin1Char(' ') + cell(contract_list::col::所属部门));
    selectRow(r);
    for (QPushButton *b : {Command7, Command8, Command9, Command5})
        b->setEnabled(false);

    // The "in flow" wording differs slightly between the two modes that reach the stored-state
    // read.
    QString inFlow;
    if (rightsMode() != RightsMode::Handler) {
        inFlow = QStringLiteral("】在流转之中，请等待审批结果！");
    } else if (有起草权限()) {
        inFlow = QStringLiteral("】在流转中，请等待审批结果！");
    } else {
        Command2->setEnabled(true);
        updateNewButton();
        return;
    }
    // The caption follows the row's 合同性质: payment handling for a payment contract, receipt
    // handling otherwise.
    Command7->setText(ledger::moneyKindOf(cell(contract_list::col::合同性质)) == ledger::PlanKind::Payment
                          ? QStringLiteral("合同付款处理")
                          : QStringLiteral("合同收款处理"));
    // The stored row decides, not the cells as the list loaded them.
    ledger::LifeState life;
    try {
        // With no stored row, the default state's text is empty, so no 签约中 message is shown and 删除
        // is not offered.
        life = ledger::readLifeOfRow(cell(contract_list::contractIdCol(g)).toInt()).value_or(ledger::LifeState{});
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
        m_rowUnread = true;
    }
    // Only the click path gives messages. A 签约中 contract is told one of three things: it awaits
    // taking effect, its route is still running, or its approval failed.
    if (withMessages && life.state == QStringLiteral("签约中")) {
        const QString number = cell(contract_list::col::合同编号);
        const QString oaNumber = cell(contract_list::col::行政审批编号);
        const QString head = QStringLiteral("合同编号【") + number + QLatin1Char(' ') + oaNumber;
        if (ledger::allows(life, ledger::ContractAction::TakeEffect))
            inform(contract_list::awaitingEffectText(number, oaNumber, life));
        else if (!life.routeEnded)
            inform(head + inFlow);
        else
            inform(head + QStringLiteral("】审批没有通过！"));
    }
    // These four come on even when the row could not be read; `currentRowOffers` then stops the
    // press.
    for (QPushButton *b : {Command7, Command8, Command9, Command2})
        b->setEnabled(true);
    // 删除 is the list's for a contract in "未提交" as stored, never submitted nor signed.
    Command5->setEnabled(m_rowUnread ? deleteOffered
                                     : life.state == QStringLiteral("未提交") && ledger::allows(life, ledger::ContractAction::Delete));
    updateNewButton();
}

// Re-reads the current row before an action, so a button enabled by an older reading is not acted
// on. It returns false with no data row, with an unreadable row, or when the fresh reading
// disabled the action.
bool frm合同管理::currentRowOffers(QPushButton *action)
{
    const grid::FlexGrid &g = *MSFlexGrid1;
    if (g.Rows() <= 1 || g.Row() < 1)
        return false;
    rowHandling(false);
    // A row that could not be read was told so: the press goes no further, and is offered again.
    return !m_rowUnread && action->isEnabled();
}

void frm合同管理::MSFlexGrid1_DblClick() { Command2_Click(); }

void frm合同管理::MSFlexGrid1_MouseDown(int, int, double x, double y)
{
    // Recorded before the sort, since the sort moves contracts under the current row.
    const bool chosen = contract_list::contractShownChosen(*MSFlexGrid1) != 0;
    m_settingRow = true;
    const bool sorted = contract_list::sortByHeader(*MSFlexGrid1, x, y);
    m_settingRow = false;
    // The sort put another contract under the current row: the buttons follow that contract. A
    // list that shows no row chosen chooses none by a sort.
    if (sorted && chosen)
        rowHandling(false);
}

// ------------------------------------------------------------------ the main list and its filter

void frm合同管理::Command6_Click()
{
    // The action bar and grid are disabled while the panel is open; `Image1_Click(1)` enables them
    // again. The panel is centred: a 1000×640 window and a 460×420 panel put it at (270, 110).
    Picture1->setEnabled(false);
    MSFlexGrid1->setEnabled(false);
    Picture4->move((width() - Picture4->width()) / 2, (height() - Picture4->height()) / 2);
    Picture4->show();
    Picture4->raise();
    for (QRadioButton *status : Option6)
        if (status->isChecked())
            status->setFocus(Qt::PopupFocusReason);
}

// After the types of the new category are read, all of them are ticked.
void frm合同管理::Combo1_Click()
{
    readTypeList();
    Check2->setChecked(true);
    Check2_Click();
}

// The `WHERE` clause, with its bound parameter, is added only for a specific category; "全部" reads
// every type.
void frm合同管理::readTypeList()
{
    try {
        QString sql = QStringLiteral("SELECT 合同类型编号, 合同类别, 合同类型 FROM 合同类型");
        QVariantList params;
        if (Combo1->currentText() != QStringLiteral("全部")) {
            sql += QStringLiteral(" WHERE %1 = ?").arg(db::storedFactSql(QStringLiteral("合同类别")));
            params << Combo1->currentText();
        }
        sql += QStringLiteral(" ORDER BY 合同类型编号");
        // Every type read before the list changes: a reading that fails on the way leaves the
        // list as it was, whole, with the category it belongs to.
        QStringList types;
        db::Query q = db::exec(sql, params);
        while (q.next())
            types << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString() + QLatin1Char('\t') + q.value(2).toString();
        List2->clear();
        for (const QString &type : std::as_const(types)) {
            auto *item = new QListWidgetItem(type, List2);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        m_typesRead = true;
        // Remembers which category the list now shows; a failed reading goes back to it with
        // signals blocked, so restoring does not trigger another reading.
        m_typesIndex = Combo1->currentIndex();
    } catch (const std::exception &e) {
        // The category goes back to the one whose types the list shows, before the failure is
        // told.
        if (m_typesIndex >= 0) {
            const QSignalBlocker quiet(Combo1);
            Combo1->setCurrentIndex(m_typesIndex);
        }
        common::ErrorNumberMessage(e);
    }
}

void frm合同管理::Check2_Click()
{
    const Qt::CheckState state = Check2->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < List2->count(); ++i)
        List2->item(i)->setCheckState(state);
}

// Collects the codes whose tick equals `ticked`; passing false gives the unticked codes that the
// main filter also receives.
QStringList frm合同管理::tickedTypeCodes(bool ticked) const
{
    QStringList codes;
    for (int i = 0; i < List2->count(); ++i)
        if ((List2->item(i)->checkState() == Qt::Checked) == ticked)
            codes << List2->item(i)->text().section(QLatin1Char(' '), 0, 0);
    return codes;
}

// Ticking or unticking "all departments" empties the grid, re-checks the new button and applies
// the filter again.
void frm合同管理::Check1_Click()
{
    cutGridToHeader();
    updateNewButton();
    Command18_Click();
}

void frm合同管理::Command18_Click() { applyFilter(Reading::Anew); }

// With no type ticked the user is told and the panel stays open; otherwise the list is read,
// reselecting `Command18Tag`, and the panel closes.
void frm合同管理::applyFilter(Reading how)
{
    SelectedTypeCodes = tickedTypeCodes();
    if (SelectedTypeCodes.isEmpty()) {
        inform(QStringLiteral("请勾选合同类别！"));
        return;
    }
    loadFilteredContractList(how, Command18Tag);
    Command17_Click();
}

void frm合同管理::Command17_Click() { Image1_Click(1); }

// Index 0 is forwarded to the locate panel; only index 1 closes the filter panel.
void frm合同管理::Image1_Click(int index)
{
    if (index == 0)
        Picture3->Image1_Click(0);
    if (index != 1)
        return;
    // The list takes the keys again before the panel hides, so that the focus goes back to its grid.
    Picture1->setEnabled(true);
    MSFlexGrid1->setEnabled(true);
    Picture4->hide();
    platform::showProgress();
}

void frm合同管理::LoadFilteredContractList() { loadFilteredContractList(Reading::Anew, {}); }

// The chosen contract and top row are saved before the grid is emptied, for a reading again. The
// first checked status gives the index passed to the filter (-1 when none is checked) and the
// caption shown in the count.
void frm合同管理::loadFilteredContractList(Reading how, const QString &reselect, bool withMessages)
{
    if (rightsMode() == RightsMode::Undecided)
        return;
    const int chosen = m_chosenId;
    const int top = MSFlexGrid1->TopRow();
    SelectedTypeCodes = tickedTypeCodes();
    int statusOption = -1;
    for (int i = 0; i < 9 && statusOption < 0; ++i)
        if (Option6[size_t(i)]->isChecked())
            statusOption = i;
    const QString caption = statusOption >= 0 ? Option6[size_t(statusOption)]->text() : QString();

    BusyPointer busy;
    // Emptied before the reading, so a failure or a refused right leaves only the header.
    cutGridToHeader();
    contract_list::resetContractColumnWidths(*MSFlexGrid1);
    platform::showProgress();
    Picture6->hide();
    try {
        contract_list::MainListFilter filter;
        filter.scope = listScope();
        filter.statusOption = statusOption;
        filter.category = Combo1->currentText();
        filter.typeCodes = SelectedTypeCodes;
        filter.untickedTypeCodes = tickedTypeCodes(false);
        filter.today = QDate::currentDate();
        // Read before the list, so anything hung on a contract after this reading lies beyond the
        // mark the delete later compares against.
        const ledger::HangingHighWater before = ledger::readHangingHighWater();
        contract_list::ContractList list = contract_list::loadMainList(filter);
        // The grid stays empty and `m_shown` keeps the previous list.
        if (list.noRight) {
            busy.restore();
            if (withMessages)
                inform(QStringLiteral("您没有这个部门的合同事务的处理权限！"));
            return;
        }
        const qsizetype count = list.rows.size();
        showRows(std::move(list.rows), true, before);
        m_shown = ShownList::Main;
        // With 12 rows under the status "执行中", for example, this reads 共有【12】份【执行中】.
        Label1[2]->setText(QStringLiteral("共有【%1】份【%2】").arg(count).arg(caption));
        busy.restore();
        // On a new reading the reselected contract number's row is chosen, or row 1 when it is not
        // found; a reading again ignores this and finds the saved id instead.
        const int opened = contract_list::rowOfNumber(*MSFlexGrid1, reselect);
        chooseAfterReading(chosen, top, how, opened > 0 ? opened : 1, withMessages);
    } catch (const std::exception &e) {
        busy.restore();
        MSFlexGrid1->setRedraw(true);
        // When a stored write is waiting to be told, `readFailedAfterWrite` tells it together with
        // the failure, and the plain message is skipped.
        if (!readFailedAfterWrite(e))
            common::ErrorNumberMessage(e);
    }
}

// ------------------------------------------------------------------ the shown list kept current

void frm合同管理::refreshAfterChange()
{
    // The main list, and the state where no list was shown yet, re-apply the filter with its
    // ticked types; an option or search list is read again as it was.
    if (m_shown == ShownList::Main || m_shown == ShownList::None)
        applyFilter(Reading::Again);
    else
        refreshShownList(true);
}

// Repeats the reading behind the shown list as `Reading::Again`, so the same contract is chosen
// again by id and the top row kept.
void frm合同管理::refreshShownList(bool withMessages)
{
    if (rightsMode() == RightsMode::Undecided)
        return;
    switch (m_shown) {
    case ShownList::None:
        return;
    case ShownList::Main:
        loadFilteredContractList(Reading::Again, Command18Tag, withMessages);
        return;
    case ShownList::Option:
        try {
            loadOptionList(Reading::Again, withMessages);
        } catch (const std::exception &e) {
            if (!readFailedAfterWrite(e))
                common::ErrorNumberMessage(e);
        }
        return;
    case ShownList::Search:
        try {
            const int chosen = m_chosenId;
            const int top = MSFlexGrid1->TopRow();
            const ledger::HangingHighWater before = ledger::readHangingHighWater();
            contract_list::ContractList list = contract_list::searchContracts(listScope(), m_searchText);
            // A refused right returns here without a message, leaving the grid as it was.
            if (list.noRight)
                return;
            const qsizetype count = list.rows.size();
            showRows(std::move(list.rows), false, before);
            Label1[2]->setText(QStringLiteral("共有【%1】份【模糊条件合同】").arg(count));
            chooseAfterReading(chosen, top, Reading::Again, -1, withMessages);
        } catch (const std::exception &e) {
            // As the other lists: nothing of the rows read before stays, a row deleted here
            // among them, and no row action waits on them.
            cutGridToHeader();
            if (!readFailedAfterWrite(e))
                common::ErrorNumberMessage(e);
        }
        return;
    }
}

// A reading again finds the row of `chosenId`; a new reading takes `ownRow`. Any row outside the
// data rows (id 0, a contract gone, `ownRow` -1) chooses none and disables the row actions, so the
// option and search lists start with no row chosen.
void frm合同管理::chooseAfterReading(int chosenId, int topRow, Reading how, int ownRow, bool withMessages)
{
    grid::FlexGrid &g = *MSFlexGrid1;
    const int row = how == Reading::Again ? contract_list::rowOfContract(g, chosenId) : ownRow;
    if (row < 1 || row >= g.Rows()) {
        // The row actions wait until the user chooses a row.
        m_settingRow = true;
        contract_list::chooseNoRow(g);
        m_settingRow = false;
        m_handledRow = -1;
        m_chosenId = 0;
        setRowActionsEnabled(false);
        return;
    }
    selectRow(row);
    // A reading again keeps the previous top row in view where it can; a new reading passes -1.
    contract_list::keepInView(g, how == Reading::Again ? topRow : -1, row);
    rowHandling(withMessages);
}

// The refusal is shown first, then the list is read again quietly so it shows the contract as
// stored.
void frm合同管理::refusedAsStored(const QString &text)
{
    inform(text);
    refreshShownList(false);
}

// Always marks the reading as failed. When a stored write's message is waiting, it is told once
// together with the error (the exchange clears it), and true tells the caller to stay silent.
bool frm合同管理::readFailedAfterWrite(const std::exception &e)
{
    m_readFailed = true;
    if (m_storedBeforeRead.isEmpty())
        return false;
    // Every reading of the list that fails has emptied it.
    common::StoredNothingShownMessage(std::exchange(m_storedBeforeRead, QString()), e);
    return true;
}

// The stored message waits in `m_storedBeforeRead` during the reading, and the scope guard clears
// it on every exit, an exception included. True only when the reading succeeded; the caller then
// tells the message itself, as `Command5_Click` does after a delete.
bool frm合同管理::refreshShownListAfter(const QString &stored)
{
    m_storedBeforeRead = stored;
    m_readFailed = false;
    const auto done = qScopeGuard([this] { m_storedBeforeRead.clear(); });
    try {
        refreshShownList(false);
    } catch (const std::exception &e) {
        if (!readFailedAfterWrite(e))
            common::ErrorNumberDescriptionMessage(e);
        return false;
    }
    return !m_readFailed;
}

bool frm合同管理::eventFilter(QObject *watched, QEvent *event)
{
    // `PanelDrag` drags the filter panel by its body or its title, and consumes the events it
    // handles.
    if ((watched == Picture4 || watched == Label7[0]) && PanelDrag.handle(Picture4, watched, event))
        return true;
    return QWidget::eventFilter(watched, event);
}

// ------------------------------------------------------------------ the option panel

void frm合同管理::Command1_Click()
{
    try {
        // `loadOptionList` rethrows a failed reading after emptying the grid; it is reported here,
        // and the panel closes either way.
        LoadContractList();
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
    Command11_Click();
}

void frm合同管理::Command11_Click() { Picture2->hide(); }

// All due lists disable the date frame. The in-force list hides the day count; the others move the
// label and field to the clicked row, with the label 60 twips lower, and put the focus in the
// field.
void frm合同管理::Option3_Click(int index)
{
    Frame2->setEnabled(false);
    if (index == 0) {
        Label1[3]->hide();
        Text2->hide();
        return;
    }
    // For the third list (index 2), for example, the field moves to y = 100.
    const int top = Option3[size_t(index)]->y();
    Label1[3]->move(Label1[3]->x(), top + twipsY(60));
    Label1[3]->setEnabled(true);
    Label1[3]->show();
    Text2->move(Text2->x(), top);
    Text2->show();
    Text2->setFocus();
}

void frm合同管理::Option1_Click(int index)
{
    // The date range applies only to terminated contracts (index 0), so only that option enables
    // the frame.
    Frame2->setEnabled(index == 0);
    Label1[3]->hide();
    Text2->hide();
}

void frm合同管理::Option2_Click()
{
    Frame2->setEnabled(false);
    Label1[3]->hide();
    Text2->hide();
}

void frm合同管理::Option4_Click() { Option2_Click(); }

void frm合同管理::LoadContractList() { loadOptionList(Reading::Anew, true); }

// The list is the first checked option in this order, the in-force list when none matches. The
// range and dates go with it whatever list is chosen.
void frm合同管理::loadOptionList(Reading how, bool withMessages)
{
    if (rightsMode() == RightsMode::Undecided)
        return;
    const int chosen = m_chosenId;
    const int top = MSFlexGrid1->TopRow();
    contract_list::OptionListFilter filter;
    filter.scope = listScope();
    filter.today = QDate::currentDate();
    if (Option3[1]->isChecked())
        filter.list = contract_list::OptionList::PaymentsDue;
    else if (Option3[2]->isChecked())
        filter.list = contract_list::OptionList::ReceiptsDue;
    else if (Option3[3]->isChecked())
        filter.list = contract_list::OptionList::EndingSoon;
    else if (Option1[0]->isChecked())
        filter.list = contract_list::OptionList::Ended;
    else if (Option1[1]->isChecked())
        filter.list = contract_list::OptionList::PastEnd;
    else if (Option4->isChecked())
        filter.list = contract_list::OptionList::Signing;
    else if (Option2->isChecked())
        filter.list = contract_list::OptionList::All;
    else
        filter.list = contract_list::OptionList::InForce;
    filter.range = Option5[1]->isChecked()   ? contract_list::EndedRange::End
                   : Option5[2]->isChecked() ? contract_list::EndedRange::Suspension
                                             : contract_list::EndedRange::Effective;
    filter.from = DTPicker1->date();
    filter.to = DTPicker2->date();

    // The day count: the whole number the text begins with (0 when it begins with none).
    const common::DecimalText n = common::readLeadingNumber(Text2->text());
    // When no limit date can be formed the reading is refused; otherwise the day count is its
    // distance from today. Text "45天" gives 45, a limit 45 days from today and `days` = 45.
    const std::optional<QDate> limit = common::movedByDays(filter.today, n, false);
    if (!limit) {
        if (withMessages)
            inform(common::dayRangeRefusal());
        return;
    }
    filter.days = int(filter.today.daysTo(*limit));

    BusyPointer busy;
    // The department tree closes and the row actions wait until the new list chooses a row.
    Picture6->hide();
    setRowActionsEnabled(false);
    ledger::HangingHighWater before;
    contract_list::ContractList list;
    try {
        before = ledger::readHangingHighWater();
        list = contract_list::loadOptionList(filter);
    } catch (...) {
        // A list that could not be read leaves nothing of the one shown before under the options
        // now chosen.
        cutGridToHeader();
        // Rethrown for the caller, `Command1_Click` or `refreshShownList`, to report.
        throw;
    }
    // A refused right is told only with messages on, and the all-departments case uses the plain
    // prompt.
    if (list.noRight) {
        busy.restore();
        if (!withMessages)
            return;
        if (filter.scope.allDepartments)
            Prompt::show(QStringLiteral("您没有这个部门的合同事务的处理权限"));
        else
            inform(QStringLiteral("您没有这个部门的合同事务的处理权限！"));
        return;
    }
    const qsizetype count = list.rows.size();
    showRows(std::move(list.rows), false, before);
    m_shown = ShownList::Option;
    Label1[2]->setText(QStringLiteral("共有【%1】份合同").arg(count));
    chooseAfterReading(chosen, top, how, -1, withMessages);
}

// ------------------------------------------------------------------ actions

void frm合同管理::Command2_Click()
{
    grid::FlexGrid &g = *MSFlexGrid1;
    if (g.Rows() <= 1 || g.Row() < 1)
        return;
    const int r = g.Row();
    bool mayDraft = false;
    if (rightsMode() != RightsMode::AllDepartments) {
        mayDraft = 有起草权限();
        if (!MayViewContract) {
            inform(QStringLiteral("您没有合同查看权限！"));
            return;
        }
    }
    // The number is kept in `Command18Tag`, which a new main-list reading uses to choose this
    // contract again.
    Command18Tag = g.TextMatrix(r, contract_list::col::合同编号);
    shell::ContractFormRequest request;
    request.deptCode = g.TextMatrix(r, contract_list::deptCodeCol(g));
    request.deptName = g.TextMatrix(r, contract_list::col::所属部门);
    request.contractNumber = Command18Tag;
    request.contractId = g.TextMatrix(r, contract_list::contractIdCol(g)).toInt();
    if (rightsMode() == RightsMode::AllDepartments) {
        request.mode = QStringLiteral("修改");
    } else {
        request.mode = mayDraft ? QStringLiteral("修改") : QStringLiteral("查看");
        request.permittedTypes = mayDraft ? HandlerRights.draftTypesIn(request.deptCode) : HandlerRights.typesIn(request.deptCode);
    }
    try {
        shell::openContractForm(request);
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
}

void frm合同管理::Command3_Click()
{
    // Cleared so that the next new reading does not choose the contract last opened; the button is
    // re-checked before acting, since its state may be stale.
    Command18Tag.clear();
    updateNewButton();
    if (!Command3->isEnabled())
        return;
    shell::ContractFormRequest request;
    request.mode = QStringLiteral("新增");
    request.deptCode = Text1Tag;
    request.deptName = departmentName();
    if (rightsMode() == RightsMode::Handler)
        request.permittedTypes = HandlerRights.draftTypesIn(Text1Tag);
    try {
        shell::openContractForm(request);
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
}

namespace {

// Why the list's 删除 leaves the contract as stored now: submitted once (the list's own words), the
// life table's words (signed, or waiting for its signing), or its state, which the list deletes
// only in "未提交" (a draft ended since is deleted from its record form).
QString listDeleteRefusal(int contractId, const QString &number)
{
    const std::optional<ledger::LifeState> life = ledger::readLifeOfRow(contractId);
    if (!life)
        return ledger::contractDeletedText(number);
    if (life->submitted)
        return QStringLiteral("已经提交、流转结束或流转通过的合同不能删除！");
    if (const QString why = ledger::refusalText(number, *life, ledger::ContractAction::Delete); !why.isEmpty())
        return why;
    return QStringLiteral("合同【%1】当前状态为【%2】，不能删除！").arg(number, life->state.isEmpty() ? QStringLiteral("无") : life->state);
}

} // namespace

// Deletes the current contract after the stored rows allow it, the user confirms, and the delete
// itself judges again in its write.
void frm合同管理::Command5_Click()
{
    grid::FlexGrid &g = *MSFlexGrid1;
    // An unreadable row was already told. Otherwise the offer was stale, and the stored state
    // explains the refusal before the list is read again.
    if (!currentRowOffers(Command5)) {
        if (m_rowUnread)
            return;
        // Offered for the row as it was shown; as it is stored now (submitted, signed, voided,
        // ended or deleted elsewhere) it is not: the words say why, and the list shows the
        // contracts as stored.
        if (g.Rows() > 1 && g.Row() >= 1) {
            const int id = g.TextMatrix(g.Row(), contract_list::contractIdCol(g)).toInt();
            try {
                refusedAsStored(listDeleteRefusal(id, g.TextMatrix(g.Row(), contract_list::col::合同编号)));
            } catch (const std::exception &e) {
                common::ErrorNumberDescriptionMessage(e);
            }
        }
        return;
    }
    const int r = g.Row();
    try {
        const QString number = g.TextMatrix(r, contract_list::col::合同编号);
        const int id = g.TextMatrix(r, contract_list::contractIdCol(g)).toInt();
        // The contract as the list shows it: its row as listed, and nothing hanging on it added
        // since the list read it; from here to the answer, its whole content as it stands now.
        ledger::ContractAsShown shown = ledger::readContractAsShown(id);
        shown.listedBefore = m_listedBefore;
        // The row as the list would show it now; the grid row's cells are compared with it, the 序
        // column blanked out of the comparison.
        const std::optional<QStringList> listed = contract_list::listedCells(id, m_shown == ShownList::Main);
        QStringList cells;
        for (int c = 0; c < contract_list::col::Count; ++c)
            cells << (c == contract_list::col::序 ? QString() : g.TextMatrix(r, c));
        // A row no list shows any more (its type changed to one the lists leave out) moved too;
        // one gone is told so by the judgement.
        const bool moved = listed ? *listed != cells : !shown.row.isEmpty();
        ledger::Done judged = ledger::judgeContractDeleteById(id, number, shown);
        if (judged && moved) {
            // Named by the columns of the row that stand otherwise than listed.
            QStringList columns;
            // Columns are named by their header text in row 0, trimmed.
            for (qsizetype c = 0; listed && c < cells.size() && c < listed->size(); ++c)
                if (listed->at(c) != cells.at(c))
                    columns << g.TextMatrix(0, int(c)).trimmed();
            judged = ledger::Refusal{ledger::rowChangedBeforeRemovalText(ledger::contractNamed(number, columns), QStringLiteral("删除")),
                                     QStringLiteral("系统提示"),
                                     ledger::Refusal::Kind::Changed};
        }
        // A refusal the stored rows give now comes before the question; the delete judges again in
        // its write.
        if (judged && Prompt::show(QStringLiteral("您确定要删除该合同吗？"), kSystemPrompt, PromptIcon::Question,
                                   platform::PromptButtons::YesNo)
                          != platform::PromptAnswer::Yes)
            return;
        if (judged) {
            judged = ledger::deleteContractById(id, number, shown);
            if (judged) {
                // Said once the list is read again without it; a reading that fails tells the
                // delete as stored all the same.
                const QString told = QStringLiteral("合同【") + number + QStringLiteral("】已删除！");
                // The deleted message is told here only when the reading succeeded; after a
                // failure `readFailedAfterWrite` has already told it.
                if (refreshShownListAfter(told))
                    inform(told);
                return;
            }
        }
        // The list the user chose comes back as stored (without the contract, or with the row as
        // it is now) before the refusal, which says it was read again, stands over it; a reading
        // that fails is told first, and the refusal then says nothing of it.
        m_readFailed = false;
        refreshShownList(false);
        if (!judged)
            inform(ledger::refusalAfterReading(judged.refusal().text, !m_readFailed));
    } catch (const std::exception &e) {
        common::ErrorNumberDescriptionMessage(e);
    }
}

// The stored contract's state and category decide between payment and receipt, and a refusal
// re-reads the list. The receipt window takes the start and end dates parsed as yyyy-MM-dd.
void frm合同管理::Command7_Click()
{
    grid::FlexGrid &g = *MSFlexGrid1;
    if (!currentRowOffers(Command7))
        return;
    // The stored contract decides: its state and its type's category.
    const int r = g.Row();
    std::optional<ledger::Result<ledger::PlanKind>> money;
    try {
        money.emplace(ledger::moneyToMove(g.TextMatrix(r, contract_list::col::合同编号), g.TextMatrix(r, contract_list::contractIdCol(g)).toInt()));
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
        return;
    }
    if (!*money) {
        refusedAsStored(money->refusal().text);
        return;
    }
    if (**money == ledger::PlanKind::Payment) {
        shell::openPaymentWindow({g.TextMatrix(r, contract_list::col::合同编号),
                                  g.TextMatrix(r, contract_list::contractIdCol(g)).toInt(),
                                  g.TextMatrix(r, contract_list::col::合同名称),
                                  g.TextMatrix(r, contract_list::col::合同金额),
                                  rowDepartmentText(r),
                                  g.TextMatrix(r, contract_list::subjectCol(g)),
                                  {}});
        return;
    }
    try {
        shell::openReceiptWindow({g.TextMatrix(r, contract_list::col::合同编号), g.TextMatrix(r, contract_list::col::合同名称),
                                  rowDepartmentText(r), QDate::fromString(g.TextMatrix(r, contract_list::col::合同起始日期), QStringLiteral("yyyy-MM-dd")),
                                  QDate::fromString(g.TextMatrix(r, contract_list::col::合同终止日期), QStringLiteral("yyyy-MM-dd"))});
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
}

// The plan opens without `currentRowOffers`; a non-empty result says the contract is gone, and the
// list is read again.
void frm合同管理::Command8_Click()
{
    grid::FlexGrid &g = *MSFlexGrid1;
    if (g.Rows() <= 1 || g.Row() < 1)
        return;
    if (const QString gone = contract_list::openPerformancePlanOfRow(g); !gone.isEmpty())
        refusedAsStored(gone);
}

// The callback captures the grid by reference and the row, so each termination stored during the
// dialog rewrites that row at once; the dialog's answer then decides whether the list stands, is
// refreshed after storing, or is read again.
void frm合同管理::Command9_Click()
{
    grid::FlexGrid &g = *MSFlexGrid1;
    if (!currentRowOffers(Command9))
        return;
    // Each termination stored shows in the contract's row at once; after the dialog the list is
    // read again, the contract chosen again.
    const int row = g.Row();
    const QString number = g.TextMatrix(row, contract_list::col::合同编号);
    const int id = g.TextMatrix(row, contract_list::contractIdCol(g)).toInt();
    const bool mainList = m_shown == ShownList::Main;
    switch (frm合同到期处理::openFor(number, id, g.TextMatrix(row, contract_list::col::合同名称),
                                     [&g, row, id, mainList] { contract_list::showStoredTermination(g, row, id, mainList); })) {
    case frm合同到期处理::ListAfter::Stands: return;
    case frm合同到期处理::ListAfter::Stored:
        // The number is kept as the contract that later main-list readings choose by.
        Command18Tag = number;
        refreshAfterChange();
        return;
    case frm合同到期处理::ListAfter::ReadAgain:
        // Told by the dialog (gone, voided or changed elsewhere).
        refreshShownList(false);
        return;
    }
}

// Configures the export window with this grid, the list title and a caption from the department
// box.
void frm合同管理::Command10_Click()
{
    frmToExcel *w = frmToExcel::instance();
    w->Config(MSFlexGrid1, QStringLiteral("合同列表"), Text1->text() + QStringLiteral("合同信息"));
    w->show();
    w->raise();
}

// ------------------------------------------------------------------ locate and fuzzy search

void frm合同管理::buildSearchPanels()
{
    // Lookups stay within the chosen department whatever `Check1` says, since the scope's
    // all-departments flag is cleared.
    Picture3 = new contract_list::LocatePanel(this, MSFlexGrid1);
    Picture3->lookup = [this](const QString &text) {
        // The counterparties of the chosen department's contracts within the post's reach.
        contract_list::ListScope scope = listScope();
        scope.allDepartments = false;
        return contract_list::counterpartyLookup(scope, text, false);
    };
    // A row chosen in the locate panel goes through the grid's click path, messages included.
    Picture3->rowClick = [this] { MSFlexGrid1_Click(); };
    Picture3->onClosed = [this] {
        Picture1->setEnabled(true);
        MSFlexGrid1->setEnabled(true);
    };
    Picture5 = new contract_list::SearchPanel(this, QStringLiteral("Picture5"), QStringLiteral("模糊查找"));
    Picture5->search = [this](const QString &text) { SearchContracts(text); };
    // Both panels enable the action bar and grid again when they close.
    Picture5->onClosed = Picture3->onClosed;
}

void frm合同管理::Command13_Click()
{
    // The action bar and grid stay disabled while the locate panel is open.
    Picture1->setEnabled(false);
    MSFlexGrid1->setEnabled(false);
    Picture3->open();
}

void frm合同管理::Command19_Click()
{
    // As with locating, the list is locked until the search panel closes.
    Picture1->setEnabled(false);
    MSFlexGrid1->setEnabled(false);
    Picture5->openBelow(Command19);
}

// An empty result keeps the list on screen and returns the focus to the search text. A success
// records the text for readings again, chooses no row and closes the panel.
void frm合同管理::SearchContracts(const QString &text)
{
    if (rightsMode() == RightsMode::Undecided)
        return;
    try {
        const ledger::HangingHighWater before = ledger::readHangingHighWater();
        contract_list::ContractList list = contract_list::searchContracts(listScope(), text);
        if (list.noRight) {
            inform(QStringLiteral("您没有这个部门的合同事务的处理权限！"));
            return;
        }
        if (list.rows.empty()) {
            inform(QStringLiteral("没有满足模糊查找条件的合同，请重新查找！"));
            Picture5->Text4->setFocus();
            return;
        }
        const qsizetype count = list.rows.size();
        showRows(std::move(list.rows), false, before);
        m_shown = ShownList::Search;
        m_searchText = text;
        Label1[2]->setText(QStringLiteral("共有【%1】份【模糊条件合同】").arg(count));
        chooseAfterReading(0, -1, Reading::Anew, -1, false);
        Picture5->Command21_Click();
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
}

void frm合同管理::Command4_Click()
{
    // Clearing `RightsDecided` makes the next opening decide rights again before closing.
    RightsDecided = false;
    close();
}
