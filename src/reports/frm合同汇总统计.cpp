/*
 * Builds a summary of contracts for the ticked departments and contract types, grouped by
 * department, counterparty or type, with receivable groups first and then payable ones, each
 * followed by a 合计 row. The condition panel Picture7 floats over the summary grid, and its two
 * pickers, for states and for counterparties, float over that panel. Command10_Click checks the
 * conditions, keeps them in SummaryFilterClause and fills the grid through fillGrid. A floating 查看
 * button on a row's last cell lists that group's contracts from the kept conditions into the
 * detail panel Picture2. There, another floating button opens the chosen contract's form.
 */
#include "reports/frm合同汇总统计.h"

#include "common/departmenttree.h"
#include "common/errors.h"
#include "common/money.h"
#include "db/storedfact.h"
#include "grid/flexgrid.h"
#include "grid/rowtools.h"
#include "platform/prompt.h"
#include "platform/screenfit.h"
#include "platform/windowkeys.h"
#include "reports/reportwindow.h"
#include "shell/childactivation.h"
#include "shell/childwindows.h"
#include "shell/contractform.h"
#include "shell/signin.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <tuple>

using grid::FlexGrid;
using platform::PromptIcon;
using reports::named;

namespace {

// These category names serve as the top node texts in the type tree, as column 1 of both grids,
// and to tell category nodes from type nodes when types are read.
const QString kReceivable = QStringLiteral("收款合同");
const QString kPayable = QStringLiteral("付款合同");
const QColor kTotalBack(224, 224, 224);

void say(const QString &text) { platform::Prompt::show(text); }

// Colours the cells firstCol..lastCol of one row by selecting them with fill style 1, then
// restores the caller's fill style. The grid's current cell is left at (row, firstCol).
void shade(FlexGrid &g, int row, int firstCol, int lastCol, const QColor &color)
{
    const int fill = g.FillStyle();
    g.setFillStyle(1);
    g.setRow(row);
    g.setCol(firstCol);
    g.setRowSel(row);
    g.setColSel(lastCol);
    g.setCellBackColor(color);
    g.setFillStyle(fill);
}

// Merging is set up only on columns 1 and 2, the category and the group or department name.
FlexGrid *newListGrid(QWidget *owner, const QString &name, const QString &format, int fixedCols)
{
    auto *g = named(new FlexGrid(owner), name);
    g->setFormatString(format);
    g->setFixedRows(1);
    g->setFixedCols(fixedCols);
    g->setRows(1);
    g->setFixedAlignment(0, 4);
    g->setMergeCells(3);
    g->setMergeCol(1, true);
    g->setMergeCol(2, true);
    return g;
}

// Hidden until a click places it over a grid cell.
QPushButton *newFloatingButton(QWidget *owner, const QString &name)
{
    auto *b = named(new QPushButton(QStringLiteral("…"), owner), name);
    b->setStyleSheet(QStringLiteral("background: rgb(192, 224, 255);"));
    b->hide();
    return b;
}

} // namespace

frm合同汇总统计::frm合同汇总统计()
{
    setWindowTitle(QStringLiteral("合同汇总统计"));
    setObjectName(QStringLiteral("frm合同汇总统计"));
    MSFlexGrid1 = newListGrid(this, QStringLiteral("MSFlexGrid1"),
                              QStringLiteral("^序  |<合同类别    |<职能部门名称            |>合同数量    |>合同金额        |^查看  "), 0);
    Command1 = named(new QPushButton(QStringLiteral("统计条件"), this), QStringLiteral("Command1"));
    Command3 = named(new QPushButton(QStringLiteral("输出到Excel"), this), QStringLiteral("Command3"));
    Command2 = named(new QPushButton(QStringLiteral("退出"), this), QStringLiteral("Command2"));
    Frame3 = named(new QFrame(this), QStringLiteral("Frame3"));
    auto *bar = new QHBoxLayout(Frame3);
    bar->addStretch();
    for (QPushButton *b : {Command1, Command3, Command2})
        bar->addWidget(b);
    bar->addStretch();
    StatusBar1 = reports::newStatusBar(this, StatusPanels);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 0);
    layout->addWidget(MSFlexGrid1, 1);
    layout->addWidget(Frame3);
    layout->addWidget(StatusBar1);
    // Created under the grid's parent, because placeFloating turns a cell rectangle into the
    // parent's coordinates.
    Command5 = newFloatingButton(MSFlexGrid1->parentWidget(), QStringLiteral("Command5"));

    // Both panels are children of the window outside any layout, so they float over the grid and
    // the button bar.
    buildDetailPanel();
    buildFilterPanel();
    resize(1100, 680);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { close(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { MSFlexGrid1_Click(); });
    grid::hideWhenRowLeaves(MSFlexGrid1, {Command5});
    shell::ChildActivation::watch(this, [this] { shell::ChildWindows::maximize(this); });
    // The department tree, the lists and the type tree are read once, when the window is built.
    Form_Load();
}

void frm合同汇总统计::buildDetailPanel()
{
    Picture2 = named(new QFrame(this), QStringLiteral("Picture2"));
    Picture2->setFrameShape(QFrame::Box);
    Picture2->setAutoFillBackground(true);
    auto *title = named(new QLabel(QStringLiteral("合同汇总统计明细"), Picture2), QStringLiteral("Label6"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 11pt;"));
    MSFlexGrid2 = newListGrid(Picture2, QStringLiteral("MSFlexGrid2"),
                              QStringLiteral("^序  |<合同类别  |<职能部门名称  |<合同编号  |<合同名称  |<合同类型  |<对方单位  "
                                             "|<合同起始日期  |<合同签订日期  |<合同终止日期  |<合同状态  |>合同金额  |^明细  "),
                              1);
    Command8 = named(new QPushButton(QStringLiteral("导出明细"), Picture2), QStringLiteral("Command8"));
    Command4 = named(new QPushButton(QStringLiteral("关闭"), Picture2), QStringLiteral("Command4"));
    auto *v = new QVBoxLayout(Picture2);
    v->addWidget(title);
    v->addWidget(MSFlexGrid2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command8);
    buttons->addWidget(Command4);
    v->addLayout(buttons);
    // Shares MSFlexGrid2's parent for the same reason as Command5.
    Command7 = newFloatingButton(Picture2, QStringLiteral("Command7"));
    Picture2->hide();
    connect(Command4, &QPushButton::clicked, Picture2, &QWidget::hide);
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(MSFlexGrid2, &FlexGrid::Click, this, [this] { MSFlexGrid2_Click(); });
    grid::hideWhenRowLeaves(MSFlexGrid2, {Command7});
    // The double-click opens a contract only from a data row: the detail 合计 row has no serial in
    // column 0, so it is passed over.
    connect(MSFlexGrid2, &FlexGrid::DblClick, this, [this] {
        if (MSFlexGrid2->Rows() > 1 && MSFlexGrid2->Col() > 1 && !MSFlexGrid2->TextMatrix(MSFlexGrid2->Row(), 0).trimmed().isEmpty())
            Command7_Click();
    });
}

void frm合同汇总统计::buildFilterPanel()
{
    Picture7 = named(new QFrame(this), QStringLiteral("Picture7"));
    Picture7->setFrameShape(QFrame::Box);
    Picture7->setAutoFillBackground(true);
    Picture7->resize(760, 560);
    auto *band = new QFrame(Picture7);
    band->setStyleSheet(QStringLiteral("background: rgb(192, 224, 255);"));
    auto *bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(6, 2, 6, 2);
    bandLayout->addWidget(named(new QLabel(QStringLiteral("统计条件"), band), QStringLiteral("Label2")));
    bandLayout->addStretch();
    auto *close = named(new QToolButton(band), QStringLiteral("Image1_0"));
    close->setText(QStringLiteral("✕"));
    close->setStyleSheet(QStringLiteral("color: red; border: none;"));
    bandLayout->addWidget(close);

    Check4 = named(new QCheckBox(QStringLiteral("下级联动"), Picture7), QStringLiteral("Check4"));
    Check1 = named(new QCheckBox(QStringLiteral("全部"), Picture7), QStringLiteral("Check1"));
    Check2 = named(new QCheckBox(QStringLiteral("全部"), Picture7), QStringLiteral("Check2"));
    TreeView1 = named(new QTreeWidget(Picture7), QStringLiteral("TreeView1"));
    TreeView2 = named(new QTreeWidget(Picture7), QStringLiteral("TreeView2"));
    TreeView1->setHeaderHidden(true);
    TreeView2->setHeaderHidden(true);
    auto *frame1 = named(new QGroupBox(QStringLiteral("汇总类型"), Picture7), QStringLiteral("Frame1"));
    Option1 = named(new QRadioButton(QStringLiteral("按部门"), frame1), QStringLiteral("Option1"));
    Option2 = named(new QRadioButton(QStringLiteral("按对方单位"), frame1), QStringLiteral("Option2"));
    Option3 = named(new QRadioButton(QStringLiteral("按合同类别"), frame1), QStringLiteral("Option3"));
    auto *options = new QHBoxLayout(frame1);
    for (QRadioButton *o : {Option1, Option2, Option3})
        options->addWidget(o);

    // Each drop button starts disabled; ticking its condition box in usePicker enables it.
    auto newButton = [this](const QString &name) {
        auto *b = named(new QToolButton(Picture7), name);
        b->setText(QStringLiteral("…"));
        b->setEnabled(false);
        return b;
    };
    Check3 = named(new QCheckBox(QStringLiteral("合同状态"), Picture7), QStringLiteral("Check3"));
    Text3 = named(new QLineEdit(Picture7), QStringLiteral("Text3"));
    Text3->setReadOnly(true);
    // Disabled until 合同状态 is ticked; it only shows what the state picker chose.
    Text3->setEnabled(false);
    Command14 = newButton(QStringLiteral("Command14"));
    Check6 = named(new QCheckBox(QStringLiteral("起始日期"), Picture7), QStringLiteral("Check6"));
    Check9 = named(new QCheckBox(QStringLiteral("终止日期"), Picture7), QStringLiteral("Check9"));
    const QDate today = QDate::currentDate();
    // Both date ranges default to running from the first of the current month to today.
    const QDate first(today.year(), today.month(), 1);
    DTPicker1 = reports::newDatePicker(Picture7, QStringLiteral("DTPicker1"), first);
    DTPicker2 = reports::newDatePicker(Picture7, QStringLiteral("DTPicker2"), today);
    DTPicker3 = reports::newDatePicker(Picture7, QStringLiteral("DTPicker3"), first);
    DTPicker4 = reports::newDatePicker(Picture7, QStringLiteral("DTPicker4"), today);
    Check7 = named(new QCheckBox(QStringLiteral("对方单位"), Picture7), QStringLiteral("Check7"));
    Text1 = named(new QLineEdit(Picture7), QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setEnabled(false);
    Command12 = newButton(QStringLiteral("Command12"));
    Command10 = named(new QPushButton(QStringLiteral("确定"), Picture7), QStringLiteral("Command10"));
    Command9 = named(new QPushButton(QStringLiteral("关闭"), Picture7), QStringLiteral("Command9"));

    // The conditions on a page that scrolls when the window leaves the panel less room than they
    // need (the pickers below float over it).
    auto *page = named(new QWidget(Picture7), QStringLiteral("Picture7_page"));
    auto *g = new QGridLayout(page);
    g->setContentsMargins(0, 0, 6, 6);
    g->addWidget(band, 0, 0, 1, 6);
    auto *leftHead = new QHBoxLayout;
    leftHead->addWidget(new QLabel(QStringLiteral("部门列表"), Picture7));
    leftHead->addStretch();
    leftHead->addWidget(Check4);
    leftHead->addWidget(Check1);
    g->addLayout(leftHead, 1, 0);
    g->addWidget(TreeView1, 2, 0, 7, 1);
    auto *rightHead = new QHBoxLayout;
    rightHead->addWidget(new QLabel(QStringLiteral("合同类别列表"), Picture7));
    rightHead->addStretch();
    rightHead->addWidget(Check2);
    g->addLayout(rightHead, 1, 1, 1, 5);
    g->addWidget(TreeView2, 2, 1, 1, 5);
    g->addWidget(frame1, 3, 1, 1, 5);
    auto *star = named(new QLabel(QStringLiteral("*"), Picture7), QStringLiteral("Label3"));
    star->setStyleSheet(QStringLiteral("color: red;"));
    auto *stateRow = new QHBoxLayout;
    stateRow->addWidget(star);
    stateRow->addWidget(Check3);
    g->addLayout(stateRow, 4, 1);
    g->addWidget(Text3, 4, 2, 1, 3);
    g->addWidget(Command14, 4, 5);
    g->addWidget(Check6, 5, 1);
    g->addWidget(DTPicker1, 5, 2);
    g->addWidget(new QLabel(QStringLiteral("至"), Picture7), 5, 3);
    g->addWidget(DTPicker2, 5, 4);
    g->addWidget(Check9, 6, 1);
    g->addWidget(DTPicker3, 6, 2);
    g->addWidget(new QLabel(QStringLiteral("至"), Picture7), 6, 3);
    g->addWidget(DTPicker4, 6, 4);
    g->addWidget(Check7, 7, 1);
    g->addWidget(Text1, 7, 2, 1, 3);
    g->addWidget(Command12, 7, 5);
    auto *ok = new QHBoxLayout;
    ok->addStretch();
    ok->addWidget(Command10);
    ok->addWidget(Command9);
    g->addLayout(ok, 8, 1, 1, 5);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(2, 1);
    g->setColumnStretch(4, 1);
    platform::panelPage(Picture7, page);

    // The state picker.
    Frame4 = named(new QFrame(Picture7), QStringLiteral("Frame4"));
    Frame4->setFrameShape(QFrame::Box);
    Frame4->setAutoFillBackground(true);
    List1 = named(new QListWidget(Frame4), QStringLiteral("List1"));
    List1->setSelectionMode(QAbstractItemView::MultiSelection);
    Check5 = named(new QCheckBox(QStringLiteral("全选"), Frame4), QStringLiteral("Check5"));
    Command11 = named(new QPushButton(QStringLiteral("确定"), Frame4), QStringLiteral("Command11"));
    Command13 = named(new QPushButton(QStringLiteral("取消"), Frame4), QStringLiteral("Command13"));
    auto *f4 = new QVBoxLayout(Frame4);
    f4->addWidget(new QLabel(QStringLiteral("选择合同状态"), Frame4));
    f4->addWidget(List1);
    auto *f4b = new QHBoxLayout;
    f4b->addWidget(Check5);
    f4b->addStretch();
    f4b->addWidget(Command11);
    f4b->addWidget(Command13);
    f4->addLayout(f4b);
    Frame4->resize(300, 220);
    Frame4->hide();

    // The counterparty picker.
    Frame2 = named(new QFrame(Picture7), QStringLiteral("Frame2"));
    Frame2->setFrameShape(QFrame::Box);
    Frame2->setAutoFillBackground(true);
    Text2 = named(new QLineEdit(Frame2), QStringLiteral("Text2"));
    List2 = named(new QListWidget(Frame2), QStringLiteral("List2"));
    List2->setSelectionMode(QAbstractItemView::MultiSelection);
    Command6 = named(new QPushButton(QStringLiteral("确定"), Frame2), QStringLiteral("Command6"));
    auto *f2 = new QVBoxLayout(Frame2);
    f2->addWidget(new QLabel(QStringLiteral("选择对方单位"), Frame2));
    auto *search = new QHBoxLayout;
    search->addWidget(named(new QLabel(QStringLiteral("模糊查找"), Frame2), QStringLiteral("Label1")));
    search->addWidget(Text2);
    f2->addLayout(search);
    f2->addWidget(List2);
    auto *f2b = new QHBoxLayout;
    f2b->addStretch();
    f2b->addWidget(Command6);
    f2->addLayout(f2b);
    Frame2->resize(360, 280);
    Frame2->hide();
    Picture7->hide();

    // Defaults: 下级联动 is ticked and the summary groups by department.
    Check4->setChecked(true);
    Option1->setChecked(true);
    connect(close, &QToolButton::clicked, Picture7, &QWidget::hide);
    connect(Command9, &QPushButton::clicked, Picture7, &QWidget::hide);
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Command13, &QPushButton::clicked, Frame4, &QWidget::hide);
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    // Each drop button places its picker above its box first, then opens or closes it.
    connect(Command14, &QToolButton::clicked, this, [this] { placePicker(Frame4, Text3); Frame4->setVisible(!Frame4->isVisible()); });
    connect(Command12, &QToolButton::clicked, this, [this] { placePicker(Frame2, Text1); Frame2->setVisible(!Frame2->isVisible()); });
    // The condition panel, the detail panel and the two pickers keep the keys: Tab stays among
    // their own controls, Escape closes them (as 关闭 or 取消 does) and the focus goes back to what
    // opened them; a picker drops from its box (Alt+Down) as from its button.
    platform::installPopupKeys(Picture7, {.opener = [this] { return static_cast<QWidget *>(Command1); }, .keepsTab = true});
    platform::installPopupKeys(Picture2, {.opener = [this] { return static_cast<QWidget *>(MSFlexGrid1); }, .keepsTab = true});
    for (const auto &[picker, box, drop] : {std::tuple{Frame4, Text3, Command14}, std::tuple{Frame2, Text1, Command12}})
        platform::installPopupKeys(picker, {.opener = [drop = drop] { return static_cast<QWidget *>(drop); },
                                            .keepsTab = true,
                                            .dropsFrom = {box, drop},
                                            .open = [drop = drop] {
                                                if (drop->isVisible() && drop->isEnabled())
                                                    drop->click();
                                            }});
    // 全部 ticks or unticks every node of its tree at once.
    connect(Check1, &QCheckBox::clicked, this, [this](bool on) { common::setAllTicks(TreeView1, on); });
    connect(Check2, &QCheckBox::clicked, this, [this](bool on) { common::setAllTicks(TreeView2, on); });
    // Ticking or unticking a condition box also hides the other picker, so at most one picker is
    // open.
    connect(Check3, &QCheckBox::clicked, this, [this](bool on) { usePicker(on, Frame4, Text3, Command14, Frame2); });
    connect(Check7, &QCheckBox::clicked, this, [this](bool on) { usePicker(on, Frame2, Text1, Command12, Frame4); });
    // 全选 selects or clears every state in the list; the choice only counts once 确定 is pressed.
    connect(Check5, &QCheckBox::clicked, this, [this](bool on) {
        for (int i = 0; i < List1->count(); ++i)
            List1->item(i)->setSelected(on);
    });
    connect(Check6, &QCheckBox::toggled, this, [this](bool on) {
        DTPicker1->setEnabled(on);
        DTPicker2->setEnabled(on);
    });
    connect(Check9, &QCheckBox::toggled, this, [this](bool on) {
        DTPicker3->setEnabled(on);
        DTPicker4->setEnabled(on);
    });
    // itemChanged fires on any change to a node. Only a node with children, while 下级联动 is ticked,
    // is passed on for its children to follow.
    for (QTreeWidget *tree : {TreeView1, TreeView2})
        connect(tree, &QTreeWidget::itemChanged, this, [this, tree](QTreeWidgetItem *node) {
            if (Check4->isChecked() && node->childCount() > 0)
                子节点联动(node, tree);
        });
    connect(Text2, &QLineEdit::textChanged, this, [this] { Text2_Change(); });
}

void frm合同汇总统计::placePicker(QFrame *picker, QWidget *above)
{
    // The left edge lines up with the 对方单位 box's column for both pickers. The picker's bottom sits
    // one pixel above its box, and the top is clamped at 0. For example, a box at y 300 and a
    // picker 220 high give a top of 79.
    const int left = Check7->mapTo(Picture7, QPoint(0, 0)).x();
    const int top = above->mapTo(Picture7, QPoint(0, 0)).y() - picker->height() - 1;
    picker->move(left, std::max(0, top));
    picker->raise();
}

void frm合同汇总统计::usePicker(bool on, QFrame *picker, QLineEdit *box, QToolButton *drop, QFrame *other)
{
    other->hide();
    box->setEnabled(on);
    drop->setEnabled(on);
    if (on) {
        placePicker(picker, box);
        picker->show();
    } else {
        picker->hide();
    }
}

void frm合同汇总统计::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Re-centres the condition panel, clamped at the top-left corner when the window is smaller.
    // The detail panel is resized to cover the grid and the button bar below it.
    Picture7->move(std::max(0, (width() - Picture7->width()) / 2), std::max(0, (height() - Picture7->height()) / 2));
    Picture2->setGeometry(MSFlexGrid1->x(), MSFlexGrid1->y(), MSFlexGrid1->width(),
                          MSFlexGrid1->height() + Frame3->height());
}

void frm合同汇总统计::Form_Load()
{
    try {
        const shell::SignInContext &s = shell::Session::signIn();
        // The right is read first because both the department tree's source and 合同类型列表 depend on
        // AllDepartmentsRight.
        AllDepartmentsRight = reports::hasContractManagementRight(s.CurrentDeptCode, s.CurrentPostCode);
        if (AllDepartmentsRight) {
            common::DepartmentTreePolicy policy;
            policy.checkBoxes = true;
            common::LoadDepartmentTree(TreeView1, s.CurrentUserId, policy);
        } else {
            AuthorizedDepartments();
        }
        // All these reads share one try block, so a failure skips whatever lists come after it in
        // the order.
        List1->clear();
        List1->addItems(reports::contractStates());
        合同类型列表();
        // The full list is kept so that each search in Text2 filters from it rather than from what
        // is currently shown.
        AllCounterparties = reports::counterparties();
        List2->clear();
        List2->addItems(AllCounterparties);
    } catch (const std::exception &e) {
        common::ErrorDescriptionMessage(e);
    }
}

void frm合同汇总统计::AuthorizedDepartments()
{
    const shell::SignInContext &s = shell::Session::signIn();
    try {
        const reports::DepartmentScope scope = reports::AuthorizedDepartments(s.CurrentDeptCode);
        // Kind Everything gives the same full tree as the right does. Every other kind gives the
        // own department with its offices as children, except an OwnWithOffices scope that has no
        // offices.
        if (scope.kind == reports::DepartmentScope::Kind::Everything) {
            common::DepartmentTreePolicy policy;
            policy.checkBoxes = true;
            common::LoadDepartmentTree(TreeView1, s.CurrentUserId, policy);
            return;
        }
        // Signals are blocked so that building the tree does not reach the itemChanged handler.
        const QSignalBlocker block(TreeView1);
        TreeView1->clear();
        if (scope.kind == reports::DepartmentScope::Kind::OwnWithOffices && scope.offices.empty())
            return; // a branch without offices has nothing to offer
        QTreeWidgetItem *own = common::newDepartmentNode(s.CurrentDeptCode, s.CurrentDeptName, 1, true);
        TreeView1->addTopLevelItem(own);
        for (const reports::Office &o : scope.offices)
            own->addChild(common::newDepartmentNode(o.code, db::storedFact(o.name), 1, true));
    } catch (const std::exception &e) {
        common::ErrorDescriptionMessage(e);
    }
}

void frm合同汇总统计::合同类型列表()
{
    try {
        const QSignalBlocker block(TreeView2);
        TreeView2->clear();
        // Category nodes carry the key "T " plus their name, while type nodes carry "T" plus the
        // code. Command10_Click, however, picks types by node text rather than by these keys.
        auto category = [this](const QString &name) {
            auto *node = new QTreeWidgetItem(QStringList{name});
            node->setData(0, common::DepartmentKeyRole, QStringLiteral("T ") + name);
            node->setCheckState(0, Qt::Unchecked);
            TreeView2->addTopLevelItem(node);
            return node;
        };
        QTreeWidgetItem *receivable = category(kReceivable);
        QTreeWidgetItem *payable = category(kPayable);
        QSet<QString> keys;
        for (const reports::ContractTypeEntry &t :
             reports::summaryContractTypes(AllDepartmentsRight, shell::Session::signIn().CurrentDeptCode)) {
            const QString key = QStringLiteral("T") + db::storedFact(t.code);
            if (keys.contains(key))
                continue; // two codes equal after trimming: the first is shown
            keys.insert(key);
            auto *node = new QTreeWidgetItem(QStringList{t.code + QLatin1Char(' ') + t.name});
            node->setData(0, common::DepartmentKeyRole, key);
            node->setCheckState(0, Qt::Unchecked);
            (db::storedFact(t.category) == kReceivable ? receivable : payable)->addChild(node);
        }
    } catch (const std::exception &e) {
        common::ErrorDescriptionMessage(e);
    }
}

void frm合同汇总统计::子节点联动(QTreeWidgetItem *checkedNode, QTreeWidget *)
{
    common::followTick(checkedNode);
}

void frm合同汇总统计::Command1_Click()
{
    // Opening or closing the conditions hides both floating buttons and the counterparty picker,
    // but not the state picker.
    Command5->hide();
    Command7->hide();
    Frame2->hide();
    Picture7->setVisible(!Picture7->isVisible());
    Picture7->raise();
}

// With nothing selected the picker stays open, SelectedStateList stays empty, and the box is still
// rewritten. With states A and B chosen, the box reads "A,B" followed by three blanks.
void frm合同汇总统计::Command11_Click()
{
    SelectedStateList.clear();
    QStringList shown;
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->isSelected()) {
            SelectedStateList << List1->item(i)->text();
            shown << List1->item(i)->text();
        }
    if (!SelectedStateList.isEmpty())
        Frame4->hide();
    else
        say(QStringLiteral("请选择合同状态"));
    Text3->setText(shown.join(QLatin1Char(',')).trimmed() + QStringLiteral("   "));
}

// Works like Command11_Click for counterparties. An empty choice keeps the picker open and leaves
// the list empty, which Command10_Click refuses.
void frm合同汇总统计::Command6_Click()
{
    SelectedCounterpartyList.clear();
    for (int i = 0; i < List2->count(); ++i)
        if (List2->item(i)->isSelected())
            SelectedCounterpartyList << List2->item(i)->text();
    if (!SelectedCounterpartyList.isEmpty())
        Frame2->hide();
    else
        say(QStringLiteral("请选择合同对方单位"));
    Text1->setText(SelectedCounterpartyList.join(QLatin1Char(',')).trimmed() + QStringLiteral("   "));
}

void frm合同汇总统计::Text2_Change()
{
    // Rebuilding the list drops its selections on each keystroke. SelectedCounterpartyList keeps
    // the earlier choice until 确定 is pressed again.
    List2->clear();
    List2->addItems(reports::filterCounterparties(AllCounterparties, Text2->text()));
}

// The wait cursor stays until endBusy; fillGrid calls it only on failure, so each caller calls it
// after a fill succeeds.
void frm合同汇总统计::setBusy()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    StatusPanels[6]->setText(QStringLiteral("请稍候，正在进行统计..."));
}

void frm合同汇总统计::endBusy(const QString &status)
{
    QApplication::restoreOverrideCursor();
    StatusPanels[6]->setText(status);
}

void frm合同汇总统计::Command10_Click()
{
    Frame2->hide();
    Command5->hide();
    Command7->hide();
    reports::SummaryFilter f;
    f.departments = common::tickedCodes(TreeView1);
    // Every ticked node of the type tree whose text is not a category name counts as a type, and
    // its code is taken from before the first blank.
    for (QTreeWidgetItem *node : common::departmentNodes(TreeView2)) {
        const QString text = node->text(0);
        if (node->checkState(0) == Qt::Checked && text != kReceivable && text != kPayable)
            f.types << reports::codeBeforeBlank(text);
    }
    // Checks come in this order: departments, types, states, each ticked date range, then
    // counterparties. The first check to fail ends the click, and the panel stays open.
    if (f.departments.isEmpty()) {
        say(QStringLiteral("请选择合同部门"));
        return;
    }
    if (f.types.isEmpty()) {
        say(QStringLiteral("请选择合同类别"));
        return;
    }
    // The state condition is required: 合同状态 must be ticked and at least one state confirmed.
    if (!Check3->isChecked() || SelectedStateList.isEmpty()) {
        say(QStringLiteral("请选择合同状态"));
        return;
    }
    if (Check6->isChecked() && reports::refuseReversedRange(QStringLiteral("合同起始日期"), DTPicker1->date(), DTPicker2->date()))
        return;
    if (Check9->isChecked() && reports::refuseReversedRange(QStringLiteral("合同终止日期"), DTPicker3->date(), DTPicker4->date()))
        return;
    if (Check7->isChecked() && SelectedCounterpartyList.isEmpty()) {
        platform::Prompt::show(QStringLiteral("请选择对方单位！"), {}, PromptIcon::Information);
        Text1->setFocus();
        return;
    }
    f.states = SelectedStateList;
    if (Check7->isChecked())
        f.counterparties = SelectedCounterpartyList;
    if (Check6->isChecked())
        f.startRange = std::pair{DTPicker1->date(), DTPicker2->date()};
    if (Check9->isChecked())
        f.endRange = std::pair{DTPicker3->date(), DTPicker4->date()};
    f.grouping = Option1->isChecked()   ? reports::Grouping::Department
                 : Option2->isChecked() ? reports::Grouping::Counterparty
                                        : reports::Grouping::Type;

    // Kept before the fill, so Command5_Click lists details by these conditions and not by
    // whatever the panel shows later.
    SummaryFilterClause = f;
    FlexGrid *g = MSFlexGrid1;
    const bool filled = fillGrid(g, [&] {
        // The group column's heading follows the chosen grouping.
        g->setTextMatrix(0, 2, f.grouping == reports::Grouping::Department     ? QStringLiteral("职能部门名称")
                               : f.grouping == reports::Grouping::Counterparty ? QStringLiteral("对方单位")
                                                                               : QStringLiteral("合同类型"));
        for (const QString &category : {kReceivable, kPayable}) {
            const std::vector<reports::SummaryGroup> groups = reports::summaryGroups(f, category);
            qint64 count = 0;
            common::DecimalText amount;
            int serial = 0;
            for (const reports::SummaryGroup &group : groups) {
                const int r = g->Rows();
                g->setRows(r + 1);
                g->setTextMatrix(r, 0, QString::number(++serial));
                g->setTextMatrix(r, 1, category);
                g->setTextMatrix(r, 2, group.name);
                g->setTextMatrix(r, 3, QString::number(group.count));
                g->setTextMatrix(r, 4, group.amount);
                g->setTextMatrix(r, 5, QStringLiteral("明细"));
                // Marks the group of a Null name, whose 明细 differs from the one of an empty name.
                g->setRowData(r, group.nullKey ? 1 : 0);
                count += group.count;
                // Amounts are added as decimal text, so the 合计 carries no floating-point rounding.
                amount = common::add(amount, common::decimalOf(group.amount));
            }
            // The two categories use different rules for the total row. Receivable groups whose
            // amounts add up to 0.00 get no 合计 row, whereas one payable group of 0.00 still gets
            // one that reads 0.00.
            const bool total = category == kReceivable ? !amount.isZero() : !groups.empty();
            if (total) {
                const int r = g->Rows();
                g->setRows(r + 1);
                g->setTextMatrix(r, 1, category);
                g->setTextMatrix(r, 2, QStringLiteral("合计 "));
                g->setTextMatrix(r, 3, QString::number(count));
                g->setTextMatrix(r, 4, common::formatNumber(amount, QStringLiteral("#0.00")));
                // Only columns 2 to 5 are shaded, and the total row has no serial in column 0.
                shade(*g, r, 2, 5, kTotalBack);
            }
        }
    });
    // On failure the condition panel stays open and the earlier status text is already restored.
    if (!filled)
        return;
    endBusy(QStringLiteral("统计结束，请核对数据！"));
    Picture7->hide();
}

bool frm合同汇总统计::fillGrid(FlexGrid *g, const std::function<void()> &fill)
{
    // The status text from before is kept so that a failed fill can put it back.
    const QString statusBefore = StatusPanels[6]->text();
    setBusy();
    // The grid is emptied to its header row before reading, so no rows from an earlier fill stay
    // under the new conditions.
    g->setRows(1);
    g->setRedraw(false);
    try {
        fill();
    } catch (const std::exception &e) {
        // Nothing of a reading that did not end: the rows a run put in before it failed (the
        // receivable groups, where the payable ones could not be read) are no whole run.
        g->setRows(1);
        g->setRedraw(true);
        endBusy(statusBefore);
        common::ErrorNumberMessage(e);
        return false;
    }
    g->setRedraw(true);
    // Column widths are adjusted only after a fill completes.
    reports::AdjustColWidth(this, *g, true, 0);
    return true;
}

void frm合同汇总统计::Command5_Click()
{
    Command7->hide();
    // Nothing happens until a summary has been filled under kept conditions.
    if (MSFlexGrid1->Rows() <= 1 || !SummaryFilterClause)
        return;
    const int r = MSFlexGrid1->Row();
    const QString name = MSFlexGrid1->TextMatrix(r, 2);
    std::optional<QString> key;
    bool nullKey = false;
    // A 合计 row, or any row without a serial, gives no key, so the detail covers the whole
    // category. Under department grouping the key is the code before the first blank; otherwise it
    // is the shown name.
    if (name.trimmed() != QStringLiteral("合计") && !MSFlexGrid1->TextMatrix(r, 0).trimmed().isEmpty()) {
        key = SummaryFilterClause->grouping == reports::Grouping::Department ? reports::codeBeforeBlank(name) : name;
        nullKey = MSFlexGrid1->RowData(r) == 1;
    }
    // Any row not marked 付款合同 is listed as receivable.
    const QString category = MSFlexGrid1->TextMatrix(r, 1).trimmed() == kPayable ? kPayable : kReceivable;
    FlexGrid *g = MSFlexGrid2;
    const bool filled = fillGrid(g, [&] {
        const std::vector<reports::SummaryDetailRow> rows = reports::summaryDetail(*SummaryFilterClause, category, key, nullKey);
        // Rows are made for all the contracts at once; the 合计 row is appended after them.
        g->setRows(int(rows.size()) + 1);
        common::DecimalText total;
        int n = 0;
        for (const reports::SummaryDetailRow &d : rows) {
            ++n;
            const QString cells[] = {QString::number(n), d.category, d.department, d.number, d.name, d.typeName,
                                     d.counterparty, d.start, d.signedOn, d.end, d.status, d.amount, QString()};
            for (int c = 0; c < 13; ++c)
                g->setTextMatrix(n, c, cells[c]);
            // The contract's ID is kept in the row data for Command7_Click to open.
            g->setRowData(n, d.id);
            total = common::add(total, common::decimalOf(d.amount));
        }
        // No 合计 row is added when the list is empty or its amounts add up to zero.
        if (!rows.empty() && !total.isZero()) {
            const int t = g->Rows();
            g->setRows(t + 1);
            g->setTextMatrix(t, 10, QStringLiteral("合计 "));
            g->setRowChoosable(t, false); // (the summary's 合计 rows are chosen: their 明细 lists the category)
            g->setTextMatrix(t, 11, common::formatNumber(total, QStringLiteral("#0.00")));
            shade(*g, t, 0, 12, kTotalBack);
        }
    });
    if (!filled)
        return;
    // Sized as in resizeEvent, because the window may have been resized since the last layout.
    Picture2->setGeometry(MSFlexGrid1->x(), MSFlexGrid1->y(), MSFlexGrid1->width(), MSFlexGrid1->height() + Frame3->height());
    Picture2->show();
    Picture2->raise();
    endBusy(QStringLiteral("统计结束，请核对数据！"));
    Command5->hide();
}

void frm合同汇总统计::placeFloating(QPushButton *button, FlexGrid *grid)
{
    // The cell rectangle is in the grid's coordinates; moving it by the grid's position places the
    // button in the shared parent.
    button->setGeometry(grid->cellRect(grid->Row(), grid->Col()).translated(grid->pos()));
    button->show();
    button->raise();
}

void frm合同汇总统计::MSFlexGrid1_Click()
{
    Command5->hide();
    Command7->hide();
    FlexGrid *g = MSFlexGrid1;
    // The 查看 button appears only on the last column of a grid that has rows, total rows included.
    if (g->Rows() > 1 && g->Col() > 1 && g->Col() == g->Cols() - 1)
        placeFloating(Command5, g);
}

void frm合同汇总统计::MSFlexGrid2_Click()
{
    Command7->hide();
    FlexGrid *g = MSFlexGrid2;
    // Unlike the summary, the detail's button is also refused on rows without a serial, so the 合计
    // row cannot open a contract.
    if (g->Rows() > 1 && g->Col() > 1 && !g->TextMatrix(g->Row(), 0).trimmed().isEmpty() && g->Col() == g->Cols() - 1)
        placeFloating(Command7, g);
}

void frm合同汇总统计::Command7_Click()
{
    FlexGrid *g = MSFlexGrid2;
    const int r = g->Row();
    // A current row outside the data rows opens nothing.
    if (r < 1 || r >= g->Rows())
        return;
    const QString department = g->TextMatrix(r, 2).trimmed();
    shell::ContractFormRequest request;
    request.mode = QStringLiteral("查看");
    // The department cell's text is split at its first blank into the code and the name of the
    // contract's department.
    request.deptCode = reports::codeBeforeBlank(department);
    request.deptName = department.section(QLatin1Char(' '), 1);
    request.contractNumber = g->TextMatrix(r, 3).trimmed();
    request.contractId = int(g->RowData(r));
    shell::openContractForm(request);
}

void frm合同汇总统计::Command3_Click()
{
    reports::exportThroughFrmToExcel(MSFlexGrid1, QStringLiteral("合同汇总统计"), QStringLiteral("合同汇总统计"));
}

void frm合同汇总统计::Command8_Click()
{
    Command7->hide();
    // The floating 明细 button is hidden before the detail grid is exported.
    reports::exportThroughFrmToExcel(MSFlexGrid2, QStringLiteral("合同汇总统计明细"), QStringLiteral("合同汇总统计明细"));
}
