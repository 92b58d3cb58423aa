/*
 * Lists contracts by a chosen condition or by fuzzy search, limited to the departments the
 * signed-in person may handle, and opens or exports the rows found. The constructor builds the
 * window and its pop-up panels (conditions, value list, busy notice, search panel, department
 * tree), wires them, and ends with Form_Load. Form_Activate decides the rights once and keeps them
 * in Tag and HandlerRights. listScope turns them, with the department box and Check2, into the
 * scope that every query and search carries. A query reads all its rows before showRows replaces
 * the grid; 合同查看 and the export work from the grid as it stands.
 */
#include "contract_list/frm合同查询.h"
#include "contract_list/listprompts.h"

#include "common/departmenttree.h"
#include "common/errors.h"
#include "common/statusclock.h"
#include "contract_list/contractgrid.h"
#include "contract_list/contractqueryexport.h"
#include "contract_list/contractsearch.h"
#include "contract_list/gridfocus.h"
#include "contract_list/listwindowparts.h"
#include "grid/excelexport.h"
#include "grid/flexgrid.h"
#include "platform/focushandover.h"
#include "platform/listchoice.h"
#include "platform/prompt.h"
#include "platform/screenunits.h"
#include "platform/showprogress.h"
#include "platform/windowkeys.h"
#include "platform/widgetnames.h"
#include "platform/workbook.h"
#include "platform/wrappinglabel.h"
#include "shell/childwindows.h"
#include "shell/contractform.h"
#include "shell/signin.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

using contract_list::QueryKind;
using contract_list::RightsMode;
using contract_list::popupPanel;
using platform::named;
using platform::Prompt;
using platform::PromptIcon;

namespace {
using contract_list::inform;



// Told when Tag is empty (no right decided) or when a query or search reports noRight; shared by
// the condition query and the fuzzy search.
const QString kNoRight = QStringLiteral("您没有这个部门的合同事务的处理权限！");

} // namespace

// Every widget is built first, then the signals, keys and grid focus are wired, and Form_Load runs
// last so that it finds them all.
frm合同查询::frm合同查询()
{
    setObjectName(QStringLiteral("frm合同查询"));
    setWindowTitle(QStringLiteral("合同查询"));

    Command8 = named(new QPushButton(QStringLiteral("查询条件设置"), this), QStringLiteral("Command8"));
    Command9 = named(new QPushButton(QStringLiteral("模糊条件查询"), this), QStringLiteral("Command9"));
    Label1[1] = named(new QLabel(QStringLiteral("所属部门"), this), QStringLiteral("Label1_1"));
    Text4 = named(new QLineEdit(this), QStringLiteral("Text4"));
    Text4->setReadOnly(true);
    Text4->setMinimumWidth(200);
    // Hidden until Form_Activate decides a right that offers departments; with no right at all it
    // stays hidden, and so does the tree it opens.
    Command6 = named(new QToolButton(this), QStringLiteral("Command6"));
    Command6->setArrowType(Qt::DownArrow);
    Command6->hide();
    Check2 = named(new QCheckBox(QStringLiteral("所有授权部门的合同"), this), QStringLiteral("Check2"));
    // Enabled and captioned by Form_Activate according to the rights mode; until then its tick
    // cannot widen the scope.
    Check2->setEnabled(false);
    Label3 = named(new QLabel(QStringLiteral(" 合同列表"), this), QStringLiteral("Label3"));
    QFont titleFont = Label3->font();
    titleFont.setPointSizeF(10.5);
    titleFont.setBold(true);
    Label3->setFont(titleFont);
    QPalette darkRed = Label3->palette();
    darkRed.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
    Label3->setPalette(darkRed);
    auto *strip = new QHBoxLayout;
    strip->addWidget(Command8);
    strip->addWidget(Command9);
    strip->addSpacing(12);
    strip->addWidget(Label1[1]);
    auto *box = new QHBoxLayout;
    box->setSpacing(0);
    box->addWidget(Text4);
    box->addWidget(Command6);
    strip->addLayout(box);
    strip->addSpacing(12);
    strip->addWidget(Check2);
    strip->addStretch();
    strip->addWidget(Label3);
    strip->addStretch();

    MSFlexGrid1 = named(new grid::FlexGrid(this), QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setToolTip(QStringLiteral("双击查看合同信息"));
    // 查看 opens the contract of the row shown chosen, reached by a key as by a click.
    MSFlexGrid1->setRowsChosenWhole(true);

    Picture1 = named(new QFrame(this), QStringLiteral("Picture1"));
    Label1[2] = named(new QLabel(QStringLiteral("共有【0】份合同"), Picture1), QStringLiteral("Label1_2"));
    QPalette red = Label1[2]->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label1[2]->setPalette(red);
    Command5 = named(new QPushButton(QStringLiteral("合同查看"), Picture1), QStringLiteral("Command5"));
    Command7 = named(new QPushButton(QStringLiteral("导出Excel"), Picture1), QStringLiteral("Command7"));
    ProgressBar1 = named(new QProgressBar(Picture1), QStringLiteral("ProgressBar1"));
    ProgressBar1->hide();
    Command4 = named(new QPushButton(QStringLiteral("关闭"), Picture1), QStringLiteral("Command4"));
    auto *bar = new QHBoxLayout(Picture1);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->addWidget(Label1[2]);
    bar->addStretch();
    bar->addWidget(Command5);
    bar->addWidget(Command7);
    bar->addWidget(ProgressBar1, 1);
    bar->addWidget(Command4);

    StatusBar1 = named(new QStatusBar(this), QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // Eight panels: 1, 3 and 5 get the user, department and post names in Form_Load, and 6 and 7
    // get the clock. Only panel 5 stretches, through the factor 1 passed for i == 5.
    const QStringList texts{QStringLiteral("操作员"), {}, QStringLiteral("部门"), {}, QStringLiteral("岗位"), {}, {}, {}};
    for (int i = 0; i < 8; ++i) {
        StatusPanels[size_t(i)] = named(new platform::WrappingLabel(texts[i], StatusBar1), QStringLiteral("StatusBar1_%1").arg(i + 1));
        StatusPanels[size_t(i)]->setFrameShape(QFrame::StyledPanel);
        StatusPanels[size_t(i)]->setContentsMargins(4, 0, 4, 0);
        StatusBar1->addWidget(StatusPanels[size_t(i)], i == 5 ? 1 : 0);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addLayout(strip);
    layout->addWidget(MSFlexGrid1, 1);
    layout->addWidget(Picture1);
    layout->addWidget(StatusBar1);

    // The condition panel with its amount panel.
    Picture5 = popupPanel(this, QStringLiteral("Picture5"));
    Label1[0] = named(new QLabel(QStringLiteral("查询条件"), Picture5), QStringLiteral("Label1_0"));
    Combo1 = named(new QComboBox(Picture5), QStringLiteral("Combo1"));
    Text1 = named(new QLineEdit(Picture5), QStringLiteral("Text1"));
    Command12 = named(new QToolButton(Picture5), QStringLiteral("Command12"));
    Command12->setArrowType(Qt::DownArrow);
    Command1 = named(new QPushButton(QStringLiteral("查询"), Picture5), QStringLiteral("Command1"));
    Picture3 = named(new QFrame(Picture5), QStringLiteral("Picture3"));
    Text2 = named(new QLineEdit(Picture3), QStringLiteral("Text2"));
    Text3 = named(new QLineEdit(Picture3), QStringLiteral("Text3"));
    auto *amounts = new QHBoxLayout(Picture3);
    amounts->setContentsMargins(0, 0, 0, 0);
    amounts->addWidget(new QLabel(QStringLiteral("合同金额"), Picture3));
    amounts->addWidget(new QLabel(QStringLiteral("从"), Picture3));
    amounts->addWidget(Text2);
    amounts->addWidget(new QLabel(QStringLiteral("到"), Picture3));
    amounts->addWidget(Text3);
    // Shown only by Combo1_Click for QueryKind::Amount; each other kind hides it again.
    Picture3->hide();
    auto *condition = new QHBoxLayout(Picture5);
    condition->addWidget(Label1[0]);
    condition->addWidget(Combo1);
    condition->addWidget(Text1, 1);
    condition->addWidget(Command12);
    condition->addWidget(Picture3, 1);
    condition->addWidget(Command1);
    Picture5->resize(680, Picture5->sizeHint().height());

    // The value list.
    Picture2 = popupPanel(this, QStringLiteral("Picture2"));
    Label2 = named(new QLabel(Picture2), QStringLiteral("Label2"));
    Label2->setPalette(darkRed);
    Check1 = named(new QCheckBox(QStringLiteral("全选"), Picture2), QStringLiteral("Check1"));
    List1 = named(new QListWidget(Picture2), QStringLiteral("List1"));
    List2 = named(new QListWidget(Picture2), QStringLiteral("List2"));
    Command2 = named(new QPushButton(QStringLiteral("确定"), Picture2), QStringLiteral("Command2"));
    Command3 = named(new QPushButton(QStringLiteral("关闭"), Picture2), QStringLiteral("Command3"));
    auto *listLayout = new QVBoxLayout(Picture2);
    auto *listTitle = new QHBoxLayout;
    listTitle->addWidget(Label2);
    listTitle->addStretch();
    listTitle->addWidget(Check1);
    listLayout->addLayout(listTitle);
    listLayout->addWidget(List1, 1);
    listLayout->addWidget(List2, 1);
    auto *listButtons = new QHBoxLayout;
    listButtons->addStretch();
    listButtons->addWidget(Command2);
    listButtons->addWidget(Command3);
    listLayout->addLayout(listButtons);
    Picture2->resize(platform::twipsToPixelsX(4700), platform::twipsToPixelsY(5300));

    // The busy panel.
    Picture4 = popupPanel(this, QStringLiteral("Picture4"));
    Picture4->setStyleSheet(QStringLiteral("#Picture4 { background: rgb(255, 192, 192); }"));
    auto *busyText = named(new QLabel(QStringLiteral("正在查找合同，请稍等......"), Picture4), QStringLiteral("Label5"));
    QFont busyFont = busyText->font();
    busyFont.setPointSize(12);
    busyText->setFont(busyFont);
    busyText->setStyleSheet(QStringLiteral("color: red;"));
    auto *busyLayout = new QVBoxLayout(Picture4);
    busyLayout->setContentsMargins(24, 16, 24, 16);
    busyLayout->addWidget(busyText);
    Picture4->resize(Picture4->sizeHint());

    // Disabled and hidden until Form_Activate enables it for a decided right; Command6 toggles it
    // below the department box.
    TreeView1 = named(new platform::KeyClickTree(this), QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEnabled(false);
    TreeView1->resize(300, 360);
    TreeView1->hide();

    // The fuzzy search hands its text to SearchContracts. When it closes, it enables the bar and
    // grid again, which Command9_Click disabled.
    Picture6 = new contract_list::SearchPanel(this, QStringLiteral("Picture6"), QStringLiteral("查询条件"));
    Picture6->Label8->setObjectName(QStringLiteral("Label1_3"));
    Picture6->Text4->setObjectName(QStringLiteral("Text5"));
    Picture6->Command20->setObjectName(QStringLiteral("Command10"));
    Picture6->Command20->setText(QStringLiteral("查询"));
    Picture6->Command21->setObjectName(QStringLiteral("Command11"));
    Picture6->search = [this](const QString &text) { SearchContracts(text); };
    Picture6->onClosed = [this] {
        Picture1->setEnabled(true);
        MSFlexGrid1->setEnabled(true);
    };

    resize(1000, 640);

    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
    connect(Command6, &QToolButton::clicked, this, [this] { Command6_Click(); });
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Command12, &QToolButton::clicked, this, [this] { Command12_Click(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { close(); });
    // With at least one contract row (row 0 is the header) and a current row, a click spreads the
    // selection from column 0 to LastShown, so the whole row shows as chosen.
    connect(MSFlexGrid1, &grid::FlexGrid::Click, this, [this] {
        if (MSFlexGrid1->Rows() > 1 && MSFlexGrid1->Row() >= 1) {
            MSFlexGrid1->setCol(0);
            MSFlexGrid1->setColSel(contract_list::col::LastShown);
        }
    });
    // A double click opens the contract the same way 合同查看 does.
    connect(MSFlexGrid1, &grid::FlexGrid::DblClick, this, [this] { Command5_Click(); });
    // Every selection change checks again whether a contract row is shown chosen, so 合同查看 is
    // enabled only then.
    connect(MSFlexGrid1, &grid::FlexGrid::SelChange, this, [this] { updateViewButton(); });
    // A click takes the department the tree shows chosen (none after a click that took the choice
    // away); a department the keys choose is clicked as well.
    TreeView1->setNodeClick([this](QTreeWidgetItem *node) { return TreeView1_NodeClick(node); });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { TreeView1_DblClick(); });
    // Enter on a department does what a double click does: takes it (where nothing did yet) and
    // closes the tree. A department refused leaves the tree open for another, and so does one merely
    // framed (the tree given the focus with none chosen).
    platform::installPopupKeys(TreeView1, {.opener = [this] { return static_cast<QWidget *>(Command6); },
                                           .choose = [this] {
                                               if (TreeView1->enterChoice())
                                                   TreeView1_DblClick();
                                           },
                                           .dropsFrom = {Text4, Command6},
                                           .open = [this] {
                                               // The tree opens only while Command6 is shown and
                                               // enabled, that is after Form_Activate has decided a
                                               // right that offers departments.
                                               if (Command6->isVisible() && Command6->isEnabled())
                                                   Command6_Click();
                                           }});
    // The condition panel and its value list keep the keys: Tab stays in them, Escape closes them
    // (the value list as 关闭 does); the conditions closed, the focus is on the grid they fill.
    platform::installPopupKeys(Picture5, {.opener = [this] { return static_cast<QWidget *>(MSFlexGrid1); },
                                          .keepsTab = true});
    platform::installPopupKeys(Picture2, {.opener = [this] { return static_cast<QWidget *>(Command12); },
                                          .close = [this] { Command3_Click(); },
                                          .keepsTab = true,
                                          .dropsFrom = {Text1, Command12},
                                          .open = [this] { Command12_Click(); }});

    // GridFocus is given Form_Activate to call. After the rights are decided, that call only
    // maximizes the window again.
    contract_list::GridFocus::install(this, MSFlexGrid1, Picture1, [this] { Form_Activate(); });
    // Runs after everything is wired, so the tree read and the grid set-up find their widgets.
    Form_Load();
}

// Fills the status panels from the sign-in, starts the clock, sets up the grid and the condition
// captions, and reads the department tree once.
void frm合同查询::Form_Load()
{
    const shell::SignInContext &s = shell::Session::signIn();
    StatusPanels[1]->setText(s.CurrentUserName);
    StatusPanels[3]->setText(s.CurrentDeptName);
    StatusPanels[5]->setText(s.CurrentPostName);
    common::keepStatusClock(StatusPanels[6], StatusPanels[7]);
    contract_list::setUpContractGrid(*MSFlexGrid1);
    updateViewButton();
    Combo1->addItems(contract_list::queryKindCaptions());
    // No condition is chosen at opening. Command7 passes an empty caption while the index is below
    // zero.
    Combo1->setCurrentIndex(-1);
    // Shown again only when Combo1_Click picks a kind that has a value list.
    Command12->hide();
    Text4->clear();
    // A database that does not answer is told once; the activation that follows the opening
    // leaves it at that, and the next one (the menu item chosen again) reads again.
    m_loadFailed = !readTree();
}

// Success is kept in m_treeRead, so the tree loads only once. A failure is shown and returns
// false, and the next call reads again.
bool frm合同查询::readTree()
{
    if (m_treeRead)
        return true;
    try {
        common::LoadDepartmentTree(TreeView1, shell::Session::signIn().CurrentUserId);
        m_treeRead = true;
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
    return m_treeRead;
}

// Runs the activation again only while the rights are still undecided, for example after a failed
// tree read or a failed rights decision.
void frm合同查询::chosenAgain()
{
    if (!RightsDecided)
        Form_Activate();
}

// Maximizes on each activation. Everything after that runs only until RightsDecided is set.
void frm合同查询::Form_Activate()
{
    shell::ChildWindows::maximize(this);
    if (RightsDecided)
        return;
    // std::exchange clears m_loadFailed as it tests it. The activation right after a failed
    // Form_Load therefore returns without a second error message, and the next one reads the tree
    // again.
    if (std::exchange(m_loadFailed, false) || !readTree())
        return; // told; the rights are decided at the next activation
    const shell::SignInContext &s = shell::Session::signIn();
    // Presets the department box to the signed-in department when the tree has it. Text4Tag keeps
    // its code for listScope and for the rights check below.
    if (QTreeWidgetItem *node = common::findDepartmentNode(TreeView1, s.CurrentDeptCode)) {
        TreeView1->setCurrentItem(node);
        Text4->setText(node->text(0));
        Text4Tag = s.CurrentDeptCode;
    }
    // Check2 is cleared and disabled until the mode below allows it; it is enabled again at the
    // end for both modes that offer contracts.
    Check2->setChecked(false);
    Check2->setEnabled(false);
    try {
        // Tag records the decided mode. listScope reads it back: empty means Undecided, 0 means
        // Handler, and any other number means AllDepartments.
        contract_list::RightsDecision d = contract_list::decideRights(s.CurrentDeptCode, s.CurrentPostCode);
        HandlerRights = std::move(d.rights);
        Tag = contract_list::rightsTag(d.mode);
    } catch (const std::exception &e) {
        // RightsDecided stays false, so the next activation or chosenAgain tries again.
        common::ErrorNumberMessage(e); // decided at the next activation
        return;
    }
    // Set before the mode is looked at, so a person with no right is told only once and is not
    // asked again on later activations.
    RightsDecided = true;
    switch (listScope().mode) {
    // Returns with the tree disabled, Command6 hidden and Check2 disabled, so nothing in the
    // window can reach a department.
    case RightsMode::Undecided:
        // No right at all: the window offers no contract.
        inform(QStringLiteral("您没有获得【合同事务处理人】授权！"));
        Command8->setEnabled(false);
        Command9->setEnabled(false);
        return;
    case RightsMode::AllDepartments:
        Check2->setText(QStringLiteral("所有部门的合同"));
        break;
    case RightsMode::Handler:
        Check2->setText(QStringLiteral("所有授权部门的合同"));
        // A handler whose own department is not covered gets an empty grid and a disabled
        // Command8. TreeView1_NodeClick enables it again once a covered department is clicked.
        if (!HandlerRights.covers(Text4Tag)) {
            inform(QStringLiteral("您不属于您所在的部门的合同事务处理人，无法显示相关合同信息！\r\n\r\n请选择合同所属部门！"));
            emptyGrid();
            Command8->setEnabled(false);
        }
        break;
    }
    // Reached only for Handler and AllDepartments.
    Command6->show();
    TreeView1->setEnabled(true);
    Check2->setEnabled(true);
}

// Example: Tag "" gives Undecided, "0" gives Handler and "1" gives AllDepartments. The scope
// points at the member HandlerRights and carries the Check2 tick and the department code from the
// box.
contract_list::ListScope frm合同查询::listScope()
{
    const RightsMode mode = Tag.isEmpty() ? RightsMode::Undecided
                            : Tag.toInt() == 0 ? RightsMode::Handler
                                               : RightsMode::AllDepartments;
    return {mode, &HandlerRights, Check2->isChecked(), Text4Tag};
}

// Casts the combo index to the kind unchanged, so the order of queryKindCaptions must follow the
// enum.
QueryKind frm合同查询::kind() const { return QueryKind(Combo1->currentIndex()); }

// Refuses while Tag is empty, which means before the rights are decided or with no right at all. A
// refusal returns false, so the tree choice is not taken.
bool frm合同查询::TreeView1_NodeClick(QTreeWidgetItem *node)
{
    if (!node || Tag.isEmpty())
        return false;
    const QString code = common::departmentCodeOf(node);
    // Only a handler is checked here; AllDepartments takes any department.
    if (listScope().mode == RightsMode::Handler && !HandlerRights.covers(code)) {
        // Refused: the department box keeps its department, and the rows listed go.
        inform(QStringLiteral("不是您有授权的合同事务处理部门，无法显示相关合同信息！"));
        emptyGrid();
        Command8->setEnabled(false);
        return false;
    }
    // Enables again the conditions that an earlier refusal or an uncovered home department
    // disabled.
    Command8->setEnabled(true);
    Text4->setText(node->text(0));
    Text4Tag = code;
    return true;
}

// The choice is made by the clicks; the query runs from its own button.
void frm合同查询::TreeView1_DblClick() { TreeView1->hide(); }

// Each kind chosen resets the typed value, the ticked and unticked codes, the tick-all box and the
// grid, so no rows from another condition stay shown. None changes nothing.
void frm合同查询::Combo1_Click()
{
    if (kind() == QueryKind::None)
        return;
    Text1->clear();
    Text1Codes.clear();
    Text1Unticked.clear();
    Check1->setChecked(false);
    Check1->show();
    Picture3->hide();
    Text1->show();
    emptyGrid();
    // With checkList the value comes only from the tick list, so Text1 is read-only. Otherwise
    // List2 is shown for a single choice.
    auto list = [&](const QString &title, bool checkList) {
        Text1->setReadOnly(checkList);
        Command12->show();
        Command12->setFocus();
        Label2->setText(title);
        List1->setVisible(checkList);
        List2->setVisible(!checkList);
    };
    // The tick list of a condition, its choices read after the list is shown.
    auto tickList = [&](const QString &title, QStringList (*choices)()) {
        list(title, true);
        List1->clear();
        for (const QString &t : choices()) {
            auto *item = new QListWidgetItem(t, List1);
            item->setCheckState(Qt::Unchecked);
        }
    };
    try {
        switch (kind()) {
        case QueryKind::Type: tickList(QStringLiteral("合同类型"), contract_list::contractTypeChoices); break;
        case QueryKind::Status: tickList(QStringLiteral("合同状态"), contract_list::contractStatusChoices); break;
        // The supplier can be typed or chosen; there is only one choice, so tick-all is hidden.
        case QueryKind::Supplier:
            list(QStringLiteral("供方单位"), false);
            Text1->setReadOnly(false);
            Check1->hide();
            List2->clear();
            List2->addItems(contract_list::supplierUnitChoices());
            break;
        // The year is typed and has no list.
        case QueryKind::Year:
            Text1->setReadOnly(false);
            Command12->hide();
            break;
        // The amount is given as a range: Text1 gives way to the from and to boxes, which are
        // emptied.
        case QueryKind::Amount:
            Text1->setReadOnly(false);
            Command12->hide();
            Text2->clear();
            Text3->clear();
            Text1->hide();
            Picture3->show();
            break;
        // The text is fixed by the kind and cannot be edited.
        case QueryKind::Payment:
        case QueryKind::Receipt:
            Text1->setReadOnly(true);
            Command12->hide();
            Text1->setText(kind() == QueryKind::Payment ? QStringLiteral("付款合同") : QStringLiteral("收款合同"));
            break;
        case QueryKind::None: break;
        }
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
}

// Only type, status and supplier have a value list. It opens under Text1 inside the conditions
// panel, and the bar and grid are disabled until Command3_Click.
void frm合同查询::Command12_Click()
{
    if (kind() == QueryKind::None) {
        inform(QStringLiteral("请选择查询条件！"));
        Combo1->setFocus();
        return;
    }
    if (kind() != QueryKind::Type && kind() != QueryKind::Status && kind() != QueryKind::Supplier)
        return;
    Picture1->setEnabled(false);
    MSFlexGrid1->setEnabled(false);
    Picture2->move(Picture5->x() + Text1->x(), Picture5->y() + Picture5->height());
    Picture2->show();
    Picture2->raise();
}

// Sets every tick in List1 to the state of Check1.
void frm合同查询::Check1_Click()
{
    for (int i = 0; i < List1->count(); ++i)
        List1->item(i)->setCheckState(Check1->isChecked() ? Qt::Checked : Qt::Unchecked);
}

// Takes the value list into the condition and closes the list.
void frm合同查询::Command2_Click()
{
    QStringList shown;
    switch (kind()) {
    case QueryKind::Type:
    case QueryKind::Status:
        Text1Codes.clear();
        Text1Unticked.clear();
        for (int i = 0; i < List1->count(); ++i) {
            const QString t = List1->item(i)->text();
            // For a type, the code is the text before the first space (item "12 abc" gives "12");
            // a status keeps its whole text.
            const QString code = kind() == QueryKind::Type ? t.section(QLatin1Char(' '), 0, 0) : t;
            (List1->item(i)->checkState() == Qt::Checked ? Text1Codes : Text1Unticked) << code;
        }
        // Text1 shows the ticked codes quoted and joined, for example '12','15'. With nothing
        // ticked it is empty, and the unticked codes still go to the query.
        for (const QString &c : Text1Codes)
            shown << QLatin1Char('\'') + c + QLatin1Char('\'');
        Text1->setText(shown.join(QLatin1Char(',')));
        break;
    case QueryKind::Supplier: {
        const auto chosen = List2->selectedItems();
        // The first selected supplier, or nothing when none is selected.
        Text1->setText(chosen.isEmpty() ? QString() : chosen.first()->text());
        break;
    }
    // The value list never opens for other kinds, so there is nothing to take.
    default: return;
    }
    Command3_Click();
}

void frm合同查询::Command3_Click()
{
    Picture2->hide();
    Picture1->setEnabled(true);
    MSFlexGrid1->setEnabled(true);
}

// Gathers the condition from the widgets and lets checkQuery refuse it before anything is read.
void frm合同查询::Command1_Click()
{
    contract_list::QueryCondition c;
    c.kind = kind();
    c.values = Text1Codes;
    c.unticked = Text1Unticked;
    c.text = Text1->text();
    c.from = Text2->text();
    c.to = Text3->text();
    if (const auto refusal = contract_list::checkQuery(c)) {
        inform(refusal->message);
        switch (refusal->focus) {
        case contract_list::QueryRefusal::Kind: Combo1->setFocus(); break;
        case contract_list::QueryRefusal::Value: Text1->setFocus(); break;
        // A refusal that needs a value from the list opens that list again rather than only moving
        // the focus.
        case contract_list::QueryRefusal::OpenList: Command12_Click(); break;
        case contract_list::QueryRefusal::From: Text2->setFocus(); break;
        case contract_list::QueryRefusal::To: Text3->setFocus(); break;
        }
        return;
    }
    // Closes both pop-ups and shows the busy notice centred. showProgress runs before the query
    // starts.
    Picture2->hide();
    Picture5->hide();
    Picture4->move((width() - Picture4->width()) / 2, (height() - Picture4->height()) / 2);
    Picture4->show();
    Picture4->raise();
    platform::showProgress();
    QueryContractsByCondition();
}

// Builds the condition again from the widgets in the same way as Command1_Click, which always
// checks it first.
void frm合同查询::QueryContractsByCondition()
{
    if (Tag.isEmpty()) {
        Picture4->hide();
        inform(kNoRight);
        return;
    }
    contract_list::QueryCondition c;
    c.kind = kind();
    c.values = Text1Codes;
    c.unticked = Text1Unticked;
    c.text = Text1->text();
    c.from = Text2->text();
    c.to = Text3->text();
    try {
        // Every row is read before the grid changes; a failure leaves nothing of the rows of the
        // query before under the conditions now chosen (合同查看 and the export take none).
        contract_list::ContractList list = contract_list::readList(contract_list::queryStatement(listScope(), c));
        Picture4->hide();
        // A refusal of the right is told and the grid is left as it stands.
        if (list.noRight) {
            inform(kNoRight);
            return;
        }
        // Finding no rows is told and leaves the grid as it stands.
        if (list.rows.empty()) {
            inform(QStringLiteral("没有满足查找条件的合同，请重新查找！"));
            return;
        }
        showRows(std::move(list.rows));
    } catch (const std::exception &e) {
        Picture4->hide();
        emptyGrid();
        common::ErrorCodeMessage(QStringLiteral("合同查询出错！"), e);
    }
}

// Takes the count before the rows are moved into the grid; the label shows that count.
void frm合同查询::showRows(contract_list::ContractRows &&rows)
{
    grid::FlexGrid &g = *MSFlexGrid1;
    const qsizetype count = rows.size();
    contract_list::writeContractRows(g, std::move(rows), font(), false);
    // The query leaves its last row current, and shows it chosen, whole and in view: 合同查看
    // opens the row the person sees chosen.
    if (g.Rows() > 1) {
        const int last = g.Rows() - 1;
        g.setRow(last);
        g.setCol(0);
        g.setColSel(contract_list::col::LastShown);
        contract_list::keepInView(g, -1, last);
    }
    Label1[2]->setText(QStringLiteral("共有【%1】份【满足查找条件的合同】").arg(count));
    updateViewButton();
}

// 合同查看 is enabled only while contractShownChosen finds a contract row shown chosen.
void frm合同查询::updateViewButton() { Command5->setEnabled(contract_list::contractShownChosen(*MSFlexGrid1) != 0); }

// Clears the grid and its count label together, then disables 合同查看 to match.
void frm合同查询::emptyGrid()
{
    contract_list::emptyContractGrid(*MSFlexGrid1, *Label1[2]);
    updateViewButton();
}

// Disables the bar and grid until the search panel closes, and hides the other pop-ups so that
// only the search panel is open.
void frm合同查询::Command9_Click()
{
    Picture1->setEnabled(false);
    MSFlexGrid1->setEnabled(false);
    Picture2->hide();
    Picture5->hide();
    Picture6->openBelow(Command9);
}

// Searches only the fields WithoutAmount names, in the same scope as the condition query.
void frm合同查询::SearchContracts(const QString &text)
{
    if (Tag.isEmpty()) {
        inform(kNoRight);
        return;
    }
    try {
        contract_list::ContractList list =
            contract_list::searchContracts(listScope(), text, contract_list::SearchFields::WithoutAmount);
        if (list.noRight) {
            inform(kNoRight);
            return;
        }
        // Finding nothing keeps the panel open with the focus on its text for another try.
        if (list.rows.empty()) {
            inform(QStringLiteral("没有满足模糊查找条件的合同，请重新查找！"));
            Picture6->Text4->setFocus();
            return;
        }
        showRows(std::move(list.rows));
        // On success the rows are shown, and then the panel closes as its close button would.
        Picture6->Command21_Click();
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
}

// Opens the view form for the current row only while that row is shown chosen, so it takes no row
// that is current but not chosen.
void frm合同查询::Command5_Click()
{
    grid::FlexGrid &g = *MSFlexGrid1;
    // The row shown chosen, and no other.
    if (contract_list::contractShownChosen(g) == 0)
        return;
    const int r = g.Row();
    shell::ContractFormRequest request;
    request.variant = shell::ContractFormVariant::View;
    request.mode = QStringLiteral("修改");
    request.deptCode = g.TextMatrix(r, contract_list::deptCodeCol(g));
    request.deptName = g.TextMatrix(r, contract_list::col::所属部门);
    request.contractNumber = g.TextMatrix(r, contract_list::col::合同编号);
    // The department code and the row ID come from columns that deptCodeCol and contractIdCol find
    // in the grid itself.
    request.contractId = g.TextMatrix(r, contract_list::contractIdCol(g)).toInt();
    try {
        shell::openContractForm(request);
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
}

// Toggles the tree just below the department box, 15 twips lower, and closes the conditions and
// the value list first.
void frm合同查询::Command6_Click()
{
    Picture2->hide();
    Picture5->hide();
    const QRect box = Text4->geometry();
    TreeView1->move(box.left(), box.bottom() + 1 + platform::twipsToPixelsY(15));
    TreeView1->setVisible(!TreeView1->isVisible());
    TreeView1->raise();
}

// Toggles the conditions under Command8 and closes the tree, value list and search panel. The bar
// and grid are enabled again because those panels may have left them disabled.
void frm合同查询::Command8_Click()
{
    TreeView1->hide();
    Picture2->hide();
    Picture6->hide();
    Picture1->setEnabled(true);
    MSFlexGrid1->setEnabled(true);
    Picture5->move(Command8->x(), Command8->geometry().bottom() + 1 + platform::twipsToPixelsY(15));
    Picture5->setVisible(!Picture5->isVisible());
    Picture5->raise();
}

// An empty path from the preamble means nothing is exported. The caption of the chosen condition
// goes into the workbook heading.
void frm合同查询::Command7_Click()
{
    const QString path = grid::ExcelExportPreamble(this, *MSFlexGrid1, QStringLiteral("合同查询"),
                                                   Combo1->currentIndex() >= 0 ? Combo1->currentText() : QString());
    if (path.isEmpty())
        return;
    // The focus leaves the buttons that give way to the progress bar for the grid, also while the
    // save dialog has just closed and no window is active.
    platform::handFocusOver({Command4, Command5, Command7}, MSFlexGrid1);
    for (QPushButton *b : {Command4, Command5, Command7})
        b->hide();
    // The bar counts from 0 up to the number of grid rows, the header row included, as the export
    // calls back with each row.
    ProgressBar1->setRange(0, MSFlexGrid1->Rows());
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    platform::showProgress();
    const QString line = contract_list::queryConditionLine(Combo1->currentIndex() >= 0 ? Combo1->currentText() : QString(),
                                                           Text1->text(), Text2->text(), Text3->text());
    try {
        contract_list::ExportContractQueryToExcel(*MSFlexGrid1, path, line, QDate::currentDate(),
                                                  [this](int i) { ProgressBar1->setValue(i); });
        ProgressBar1->hide();
        // The buttons come back on success and on failure alike.
        for (QPushButton *b : {Command4, Command5, Command7})
            b->show();
        inform(QStringLiteral("合同查询表导出成功!\r\n\r\n文件：") + QDir::toNativeSeparators(path));
    } catch (const std::exception &e) {
        ProgressBar1->hide();
        for (QPushButton *b : {Command4, Command5, Command7})
            b->show();
        const common::ErrorInfo info = common::ErrorInfo::from(e);
        // Every failure is told as a same-named workbook still open, with the error number and
        // description attached.
        inform(QStringLiteral("导出Excel失败，有同名Excel文件打开，请先关闭！\r\n\r\n错误码: %1 错误描述: %2").arg(info.number, info.description));
    }
}
