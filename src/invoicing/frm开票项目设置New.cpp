#include "invoicing/frm开票项目设置New.h"
#include "invoicing/invoicingprompts.h"

#include "common/boxbounds.h"
#include "common/errors.h"
#include "common/windowhelpers.h"
#include "db/query.h"
#include "grid/celleditor.h"
#include "grid/flexgrid.h"
#include "grid/rowtools.h"
#include "ledger/numbers.h"
#include "ledger/rowversions.h"
#include "platform/dialogrunner.h"
#include "platform/showprogress.h"
#include "platform/windowkeys.h"
#include "platform/filedialogs.h"
#include "platform/listchoice.h"
#include "platform/prompt.h"
#include "platform/workbook.h"
#include "platform/wrappinglabel.h"
#include "shell/signin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using platform::Prompt;
using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

namespace invoicing {

namespace {


// A failure its Parts leave to the window: told in the error-number form, as every window tells it.
void reportError(const std::exception &e) { common::ErrorNumberMessage(e); }

const QStringList &specialList()
{
    static const QStringList l{QStringLiteral("按3%简易征收"), QStringLiteral("按5%简易征收"), QStringLiteral("免税"),
                               QStringLiteral("不征税"), QStringLiteral("先征后退"), QStringLiteral("100%先征后退"),
                               QStringLiteral("50%先征后退"), QStringLiteral("即征即退100%"), QStringLiteral("即征即退70%"),
                               QStringLiteral("即征即退50%"), QStringLiteral("按1.5%计征"), QStringLiteral("超税负12%即征即退"),
                               QStringLiteral("超税负8%即征即退"), QStringLiteral("超税负3%即征即退")};
    return l;
}
const QStringList &constraintList()
{
    static const QStringList l{QStringLiteral("01 成品油"), QStringLiteral("03 建筑服务"), QStringLiteral("04 货物运输服务"),
                               QStringLiteral("05 不动产销售服务"), QStringLiteral("06 不动产经营租赁服务"),
                               QStringLiteral("07 代收车船税"), QStringLiteral("08 通行费"), QStringLiteral("14 机动车"),
                               QStringLiteral("15 二手车")};
    return l;
}
const QStringList &zeroRateList()
{
    static const QStringList l{QStringLiteral("1 免税"), QStringLiteral("2 不征税"), QStringLiteral("3 普通零税率")};
    return l;
}
const QString SpecialTitle = QStringLiteral("选择增值税特殊管理");

QPushButton *button(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}
} // namespace

frm开票项目设置New::frm开票项目设置New(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm开票项目设置New"));
    setWindowTitle(QStringLiteral("开票项目设置"));
    resize(1100, 700);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_picture6 = new QFrame(this);
    m_picture6->setObjectName(QStringLiteral("Picture6"));
    auto *top = new QHBoxLayout(m_picture6);
    auto *label3 = new QLabel(QStringLiteral("开票项目设置"), m_picture6);
    label3->setObjectName(QStringLiteral("Label3"));
    QFont tf = label3->font();
    tf.setBold(true);
    tf.setPointSize(tf.pointSize() + 3);
    label3->setFont(tf);
    top->addWidget(label3);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("管理处"), m_picture6));
    m_combo1 = new QComboBox(m_picture6);
    m_combo1->setObjectName(QStringLiteral("Combo1"));
    m_combo1->setMinimumWidth(220);
    top->addWidget(m_combo1);
    m_text3 = new QLineEdit(m_picture6);
    m_text3->setObjectName(QStringLiteral("Text3"));
    m_text3->setMaximumWidth(140);
    m_text3->installEventFilter(this);
    top->addWidget(m_text3);
    m_command7 = button(m_picture6, QStringLiteral("Command7"), QStringLiteral("定位"));
    top->addWidget(m_command7);
    top->addStretch();
    m_link0 = button(m_picture6, QStringLiteral("Label2_0"), QStringLiteral("应用到其他项目"));
    m_link1 = button(m_picture6, QStringLiteral("Label2_1"), QStringLiteral("接口文件目录设置"));
    m_link2 = button(m_picture6, QStringLiteral("Label2_2"), QStringLiteral("接口文件编号设置"));
    for (QPushButton *l : {m_link0, m_link1, m_link2}) {
        l->setFlat(true);
        l->setStyleSheet(QStringLiteral("QPushButton { color: blue; border: 1px solid transparent; padding: 2px 6px; }"
                                        "QPushButton:pressed { border: 1px solid blue; }"
                                        "QPushButton:disabled { color: gray; }"));
        top->addWidget(l);
    }
    m_link0->setEnabled(false);
    for (QPushButton *l : {m_link1, m_link2}) {
        l->setEnabled(false);
        l->hide();
    }
    outer->addWidget(m_picture6);

    m_grid = new grid::FlexGrid(this);
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    outer->addWidget(m_grid, 1);

    m_picture7 = new QFrame(this);
    m_picture7->setObjectName(QStringLiteral("Picture7"));
    auto *bottom = new QHBoxLayout(m_picture7);
    m_command16 = button(m_picture7, QStringLiteral("Command16"), QStringLiteral("导出Excel"));
    m_command1 = button(m_picture7, QStringLiteral("Command1"), QStringLiteral("保存"));
    m_command2 = button(m_picture7, QStringLiteral("Command2"), QStringLiteral("退出"));
    m_progress = new QProgressBar(m_picture7);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->hide();
    bottom->addWidget(m_command16);
    bottom->addWidget(m_command1);
    bottom->addWidget(m_progress, 1);
    bottom->addStretch();
    bottom->addWidget(m_command2);
    m_command1->setEnabled(false);
    m_command16->setEnabled(false);
    outer->addWidget(m_picture7);

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setSizeGripEnabled(false);
    outer->addWidget(m_status);

    // The in-cell editor and its picker button float over the grid.
    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setStyleSheet(QStringLiteral("background-color: #C0E0FF"));
    m_text1->installEventFilter(this);
    m_text1->hide();
    // A paste or an input method passes the keys' check too: the number columns take back a text
    // their keys could not have typed.
    connect(m_text1, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (textAllowed(text))
            m_text1->setProperty("acceptedText", text);
    });
    connect(m_text1, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!textAllowed(text))
            m_text1->setText(m_text1->property("acceptedText").toString());
    });
    m_command3 = button(this, QStringLiteral("Command3"), QStringLiteral("…"));
    m_command3->setFixedWidth(24);
    m_command3->hide();
    // The editor belongs to its cell: what it commits goes there, whatever cell is current by then.
    m_cellEditor = new grid::CellEditor(m_grid, m_text1, [this](int row, int col, const QString &text) {
        m_link0->setEnabled(false);
        m_grid->setTextMatrix(row, col, text);
        return true;
    });
    // Each cell takes what its column of 税控盘收费项目设置 holds. The account's cell shows code and
    // name, of which 应税科目 stores the code alone: its editor, which takes no typing, shows the
    // cell whole, and the account picker judges the code (confirmAccount).
    const std::pair<int, const char16_t *> cellColumns[] = {{ColSkdh, u"SKDH"},
                                                            {ColSkxm, u"SKXM"},        {ColRate, u"税率"},
                                                            {ColSpecial, u"增值税特殊管理"}, {ColConstraint, u"特定约束类型代码"},
                                                            {ColZeroRate, u"零税率标识"}};
    for (const auto &[col, column] : cellColumns)
        m_cellEditor->setBound(col, common::columnBound(QStringLiteral("税控盘收费项目设置"), QString::fromUtf16(column)));
    // Return walks along the line up to 增值税特殊管理; 税控盘对应项目名称 is offered the item's name.
    m_cellEditor->setNext([this](int row, int col) {
        if (col >= ColSpecial)
            return;
        cellClick(row, col + 1);
        if (col + 1 == ColSkxm && m_text1->text().isEmpty())
            m_text1->setText(m_grid->TextMatrix(row, ColItem).section(QLatin1Char(' '), 1, 1));
    });
    m_cellEditor->addCompanion(m_command3);

    // The attribute picker.
    m_picture2 = newPanel(QStringLiteral("Picture2"), QString(), QStringLiteral("Image2"), [this] { closePicker(m_picture2); });
    m_label1_3 = m_picture2->findChild<QLabel *>();
    m_label1_3->setObjectName(QStringLiteral("Label1_3"));
    m_treeView2 = new QListWidget(m_picture2);
    m_treeView2->setObjectName(QStringLiteral("TreeView2"));
    m_text2 = new QLineEdit(m_picture2);
    m_text2->setObjectName(QStringLiteral("Text2"));
    auto *p2 = static_cast<QVBoxLayout *>(m_picture2->layout());
    p2->addWidget(m_treeView2);
    auto *chosen2 = new QHBoxLayout;
    chosen2->addWidget(new QLabel(QStringLiteral("已选择"), m_picture2));
    chosen2->addWidget(m_text2);
    p2->addLayout(chosen2);
    auto *b2 = new QHBoxLayout;
    auto *command6 = button(m_picture2, QStringLiteral("Command6"), QStringLiteral("确定"));
    auto *command8 = button(m_picture2, QStringLiteral("Command8"), QStringLiteral("清空"));
    auto *command5 = button(m_picture2, QStringLiteral("Command5"), QStringLiteral("关闭"));
    b2->addWidget(command6);
    b2->addWidget(command8);
    b2->addWidget(command5);
    p2->addLayout(b2);
    m_picture2->resize(300, 360);

    // The account picker.
    m_picture5 = newPanel(QStringLiteral("Picture5"), QStringLiteral("选择对应科目"), QStringLiteral("Image5"),
                          [this] { closePicker(m_picture5); });
    // The pickers work on the editor's cell: the focus going there leaves the editor open.
    m_cellEditor->addCompanion(m_picture2);
    m_cellEditor->addCompanion(m_picture5);
    m_label1_14 = m_picture5->findChild<QLabel *>();
    m_label1_14->setObjectName(QStringLiteral("Label1_14"));
    m_treeView1 = new QTreeWidget(m_picture5);
    m_treeView1->setObjectName(QStringLiteral("TreeView1"));
    m_treeView1->setHeaderHidden(true);
    m_text6 = new QLineEdit(m_picture5);
    m_text6->setObjectName(QStringLiteral("Text6"));
    auto *p5 = static_cast<QVBoxLayout *>(m_picture5->layout());
    p5->addWidget(m_treeView1);
    auto *chosen5 = new QHBoxLayout;
    chosen5->addWidget(new QLabel(QStringLiteral("已选择"), m_picture5));
    chosen5->addWidget(m_text6);
    p5->addLayout(chosen5);
    auto *b5 = new QHBoxLayout;
    auto *command11 = button(m_picture5, QStringLiteral("Command11"), QStringLiteral("确定"));
    auto *command12 = button(m_picture5, QStringLiteral("Command12"), QStringLiteral("关闭"));
    b5->addWidget(command11);
    b5->addWidget(command12);
    p5->addLayout(b5);
    m_picture5->resize(360, 420);
    m_picture5->installEventFilter(this);
    m_pickerChoice = platform::TypedWork({m_text2, m_text6});

    // The apply panel.
    m_picture1 = newPanel(QStringLiteral("Picture1"), QStringLiteral("应用到其他管理处"), QStringLiteral("Image1"),
                          [this] { closeApplyPanel(); }, m_link0);
    auto *p1 = static_cast<QVBoxLayout *>(m_picture1->layout());
    p1->addWidget(new QLabel(QStringLiteral("请勾选管理处"), m_picture1));
    m_list1 = new QListWidget(m_picture1);
    m_list1->setObjectName(QStringLiteral("List1"));
    p1->addWidget(m_list1);
    auto *b1 = new QHBoxLayout;
    auto *command4 = button(m_picture1, QStringLiteral("Command4"), QStringLiteral("应用"));
    auto *command13 = button(m_picture1, QStringLiteral("Command13"), QStringLiteral("关闭"));
    b1->addWidget(command4);
    b1->addWidget(command13);
    p1->addLayout(b1);
    m_picture1->resize(280, 320);

    // The numbering panel.
    m_picture4 = newPanel(QStringLiteral("Picture4"), QStringLiteral("接口文件编号设置"), QStringLiteral("Image4"),
                          [this] { closeNumberingPanel(); });
    auto *p4 = static_cast<QVBoxLayout *>(m_picture4->layout());
    const QStringList numberingCaptions{QStringLiteral("编号字"), QStringLiteral("起始编号")};
    for (int i = 0; i < 2; ++i) {
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(numberingCaptions.at(i), m_picture4));
        m_text5[i] = new QLineEdit(m_picture4);
        m_text5[i]->setObjectName(QStringLiteral("Text5_%1").arg(i));
        m_text5[i]->installEventFilter(this);
        row->addWidget(m_text5[i]);
        p4->addLayout(row);
    }
    m_text5[0]->setMaxLength(3);
    common::boundByColumn(m_text5[1], QStringLiteral("设置管理处"), QStringLiteral("起始编号"));
    auto *hint = new QLabel(QStringLiteral("（数字，最多3位，第一位不能为0）"), m_picture4);
    hint->setStyleSheet(QStringLiteral("color: blue"));
    p4->addWidget(hint);
    m_label1_11 = new QLabel(QStringLiteral("【说明】导出文件的编号将从000000001开始"), m_picture4);
    m_label1_11->setObjectName(QStringLiteral("Label1_11"));
    m_label1_11->setStyleSheet(QStringLiteral("color: red"));
    p4->addWidget(m_label1_11);
    auto *b4 = new QHBoxLayout;
    auto *command10 = button(m_picture4, QStringLiteral("Command10"), QStringLiteral("确定"));
    auto *command14 = button(m_picture4, QStringLiteral("Command14"), QStringLiteral("关闭"));
    b4->addWidget(command10);
    b4->addWidget(command14);
    p4->addLayout(b4);
    m_picture4->resize(320, 200);

    m_picture8 = newPanel(QStringLiteral("Picture8"), QStringLiteral("正在加载税控项目，请稍等......"), {}, {});
    m_picture8->resize(300, 60);

    // When the window loads.
    const auto &signIn = shell::Session::signIn();
    for (const QString &t : {QString(), signIn.CurrentUserName, QString(), signIn.CurrentDeptName, QString(),
                             signIn.CurrentPostName})
        if (!t.isEmpty())
            m_status->addWidget(new platform::WrappingLabel(t, m_status));
    m_text3->clear();
    LoadAccountTree();
    m_grid->setCols(ColCount);
    m_grid->setRows(1);
    m_grid->setFixedRows(1);
    m_grid->setFixedCols(1);
    const QStringList headers{QStringLiteral("序"), QStringLiteral("收费项目"), QStringLiteral("显示名称"),
                              QStringLiteral("应税科目"), QStringLiteral("税控盘对应项目编号"),
                              QStringLiteral("税控盘对应项目名称"), QStringLiteral("税率（%）"), QStringLiteral("增值税特殊管理"),
                              QStringLiteral("特定约束类型代码"), QStringLiteral("零税率标识"), QString()};
    const int widths[] = {500, 2200, 2300, 2900, 2000, 2000, 1000, 2000, 2000, 1300, 0};
    for (int c = 0; c < ColCount; ++c) {
        m_grid->setTextMatrix(0, c, headers.at(c));
        m_grid->setColWidth(c, widths[c]);
        m_grid->setColAlignment(c, c == ColRate ? 7 : 1);
        m_grid->setFixedAlignment(c, 4);
    }
    try {
        for (const Office &o : loadOffices())
            m_combo1->addItem(o.entry());
    } catch (const db::DbError &e) {
        reportError(e);
    }
    m_combo1->setCurrentIndex(-1);

    connect(m_combo1, &QComboBox::activated, this, [this](int i) {
        // A picker's choice for a cell of the office shown goes with that office, by the user's word.
        if (!pickerChoiceMayGo()) {
            m_combo1->setCurrentIndex(m_shownIndex);
            return;
        }
        chooseOffice(i);
    });
    connect(m_grid, &grid::FlexGrid::Click, this, [this] { cellClick(m_grid->Row(), m_grid->Col()); });
    // A scroll takes the editor and its picker button away; a picker stays while 已选择 holds a
    // choice for its cell, which its 确定 still writes there.
    connect(m_grid, &grid::FlexGrid::Scroll, this, [this] {
        m_command3->hide();
        if (!m_pickerChoice.typed())
            for (QFrame *picker : {m_picture2, m_picture5})
                picker->hide();
    });
    // The picker button goes with the editor when the current row leaves the editor's.
    connect(m_grid, &grid::FlexGrid::RowColChange, this, [this] {
        if (!m_cellEditor->isOpen())
            m_command3->hide();
    });
    // A picker opened for the editor's cell goes with the row it was opened on; a choice in its
    // 已选择 is asked about before a key or a press chooses another row or cell.
    grid::hideWhenRowLeaves(m_grid, {m_picture2, m_picture5}, grid::OnScroll::Keep);
    m_grid->setRowChoice([this](int, bool) { return pickerChoiceMayGo(); });
    connect(m_command3, &QPushButton::clicked, this, [this] { pickerButton(); });
    connect(command6, &QPushButton::clicked, this, [this] { confirmAttribute(); });
    connect(command8, &QPushButton::clicked, m_text2, &QLineEdit::clear);
    connect(command5, &QPushButton::clicked, this, [this] { closePicker(m_picture2); });
    connect(m_treeView2, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { m_text2->setText(item->text()); });
    connect(m_treeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { m_text6->setText(item->text(0)); });
    // The keys choose as a click does: the entry they move the highlight to is 已选择, so that the
    // entry the picker shows as chosen is the one 确定 writes. (The focus coming into the list
    // marks an entry current without choosing it: 已选择 keeps the cell's value then.)
    connect(m_treeView2, &QListWidget::itemSelectionChanged, this, [this] {
        if (const QList<QListWidgetItem *> chosen = m_treeView2->selectedItems(); !chosen.isEmpty())
            m_text2->setText(chosen.constFirst()->text());
    });
    connect(m_treeView1, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (const QList<QTreeWidgetItem *> chosen = m_treeView1->selectedItems(); !chosen.isEmpty())
            m_text6->setText(chosen.constFirst()->text(0));
    });
    connect(command11, &QPushButton::clicked, this, [this] { confirmAccount(); });
    // Enter on the pickers' list or tree takes the chosen entry and confirms it, as a click on it
    // and 确定 do; with none chosen (an entry merely framed, as the focus coming in frames the first)
    // it confirms 已选择 as it stands, as 确定 does.
    platform::installEnterKey(m_treeView2, [this] {
        if (QListWidgetItem *item = platform::chosenItem(m_treeView2))
            m_text2->setText(item->text());
        confirmAttribute();
    });
    platform::installEnterKey(m_treeView1, [this] {
        if (QTreeWidgetItem *item = platform::chosenItem(m_treeView1))
            m_text6->setText(item->text(0));
        confirmAccount();
    });
    connect(command12, &QPushButton::clicked, this, [this] { closePicker(m_picture5); });
    connect(m_link0, &QPushButton::clicked, this, [this] { openApplyPanel(); });
    connect(command4, &QPushButton::clicked, this, [this] { apply(); });
    connect(command13, &QPushButton::clicked, this, [this] { closeApplyPanel(); });
    connect(m_command7, &QPushButton::clicked, this, [this] { locate(); });
    connect(command10, &QPushButton::clicked, this, [this] { confirmNumbering(); });
    connect(command14, &QPushButton::clicked, this, [this] { closeNumberingPanel(); });
    for (QLineEdit *box : m_text5)
        connect(box, &QLineEdit::textChanged, this, [this] {
            m_label1_11->setText(numberingExplanation(m_text5[0]->text(), m_text5[1]->text()));
        });
    connect(m_command1, &QPushButton::clicked, this, [this] { save(); });
    connect(m_command16, &QPushButton::clicked, this, [this] { exportToExcel(); });
    connect(m_command2, &QPushButton::clicked, this, [this] { quit(); });
}

QFrame *frm开票项目设置New::newPanel(const QString &name, const QString &title, const QString &closeName,
                                   std::function<void()> onClose, QWidget *openedFrom)
{
    auto *panel = new QFrame(this);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(panel);
    auto *head = new QHBoxLayout;
    auto *label = new QLabel(title, panel);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    head->addWidget(label, 1);
    if (onClose) {
        // The close picture in the panel's title.
        auto *close = new QToolButton(panel);
        close->setObjectName(closeName);
        close->setText(QStringLiteral("×"));
        close->setAutoRaise(true);
        connect(close, &QToolButton::clicked, this, onClose);
        head->addWidget(close);
        // Escape closes the panel as its close picture does, not the window, and the focus goes back
        // to what opened it (the grid, whose cell's picker it is, or its link); Enter in its boxes
        // presses nothing; Tab stays among its own controls.
        platform::installPopupKeys(panel, {.opener = [this, openedFrom] { return openedFrom ? openedFrom : static_cast<QWidget *>(m_grid); },
                                           .close = onClose, .keepsTab = true});
    }
    layout->addLayout(head);
    panel->hide();
    return panel;
}

void frm开票项目设置New::LoadAccountTree()
{
    try {
        fillAccountTree(m_treeView1, loadAccounts());
    } catch (const db::DbError &e) {
        reportError(e);
    }
}

void frm开票项目设置New::setOfficeTag(const QString &officeCode)
{
    m_officeTag = officeCode;
    m_combo1->setProperty(TagProperty, officeCode);
}

void frm开票项目设置New::openModal(const QString &officeCode)
{
    frm开票项目设置New w;
    w.setOfficeTag(officeCode);
    platform::DialogRunner::exec(w);
}

QString frm开票项目设置New::officeCode() const
{
    return m_combo1->currentIndex() < 0 ? QString() : m_combo1->currentText().section(QLatin1Char(' '), 0, 0);
}

void frm开票项目设置New::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    activate();
}

void frm开票项目设置New::activate()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    if (m_loaded)
        return;
    QList<ChargeItem> items;
    try {
        items = loadChargeItems();
    } catch (const db::DbError &e) {
        reportError(e);
        return;
    }
    m_grid->setRedraw(false);
    m_grid->setRows(1 + int(items.size()));
    m_shownIndex = -1; // the rows are new: no office's settings in them yet
    m_rowOfItem.clear();
    m_ownAccount.clear();
    const QFontMetrics fm(font());
    std::vector<int> widest(ColCount, 0);
    for (int i = 0; i < items.size(); ++i) {
        const int r = i + 1;
        const ChargeItem &item = items.at(i);
        m_grid->setTextMatrix(r, ColNo, QString::number(r));
        m_grid->setTextMatrix(r, ColItem, item.code + QLatin1Char(' ') + item.name);
        m_grid->setTextMatrix(r, ColDisplay, item.displayName);
        m_grid->setTextMatrix(r, ColAccount, item.account);
        m_rowOfItem.insert(item.code, r);
        m_ownAccount.insert(item.code, item.account);
        for (int c : {ColNo, ColItem, ColDisplay})
            widest[c] = std::max(widest[c], fm.horizontalAdvance(m_grid->TextMatrix(r, c)));
    }
    // Columns are fitted once, to the widest text, and never narrowed.
    for (int c : {ColNo, ColItem, ColDisplay}) {
        const int twips = widest[c] * 15 + 90;
        if (twips > m_grid->ColWidth(c))
            m_grid->setColWidth(c, twips);
    }
    m_grid->setRedraw(true);
    m_text3->setText(m_officeTag);
    locate();
    m_text3->clear();
    m_command7->setText(QStringLiteral("定位"));
    m_loaded = true;
}

bool frm开票项目设置New::chooseOffice(int index, const QString &stored)
{
    for (QWidget *w : {static_cast<QWidget *>(m_command3), static_cast<QWidget *>(m_text1),
                       static_cast<QWidget *>(m_picture1), static_cast<QWidget *>(m_picture2),
                       static_cast<QWidget *>(m_picture4), static_cast<QWidget *>(m_picture5)})
        w->hide();
    if (index < 0 || index >= m_combo1->count())
        return false;
    if (m_combo1->currentIndex() != index)
        m_combo1->setCurrentIndex(index);
    const QString code = officeCode();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_picture8->move((width() - m_picture8->width()) / 2, (height() - m_picture8->height()) / 2);
    m_picture8->show();
    m_picture8->raise();
    platform::showProgress();
    QHash<QString, ItemSetting> settings;
    bool loaded = true;
    try {
        settings = loadOfficeSettings(code);
        m_shown = settings;
    } catch (const db::DbError &e) {
        loaded = false;
        QApplication::restoreOverrideCursor();
        m_picture8->hide();
        if (index == m_shownIndex) {
            // The office shown read again and not answered: nothing is saved against settings
            // that could not be read; 保存 waits for the office to be chosen again.
            m_command1->setEnabled(false);
        } else {
            // Another office not read: the list goes back to the office the grid shows before
            // the failure is told, so that nothing of it stands under the other's name, not even
            // behind the message, and whatever acts on the grid acts on the office it names.
            m_combo1->setCurrentIndex(m_shownIndex);
            if (m_shownIndex < 0)
                showNoOffice();
        }
        if (stored.isEmpty())
            reportError(e);
        else
            common::StoredNotShownMessage(stored, e);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    if (loaded) {
        m_grid->setRedraw(false);
        for (int r = 1; r < m_grid->Rows(); ++r) {
            const QString item = m_grid->TextMatrix(r, ColItem).section(QLatin1Char(' '), 0, 0);
            // A row the office has no setting for shows the item's own account and no number.
            m_grid->setTextMatrix(r, ColAccount, m_ownAccount.value(item));
            for (int c = ColSkdh; c <= ColId; ++c)
                m_grid->setTextMatrix(r, c, QString());
        }
        for (const ItemSetting &s : std::as_const(settings)) {
            const int r = m_rowOfItem.value(s.itemCode, -1);
            if (r < 0)
                continue;
            if (!s.account.isEmpty())
                m_grid->setTextMatrix(r, ColAccount, s.account);
            m_grid->setTextMatrix(r, ColSkdh, s.skdh);
            m_grid->setTextMatrix(r, ColSkxm, s.skxm);
            m_grid->setTextMatrix(r, ColRate, s.rate);
            m_grid->setTextMatrix(r, ColSpecial, s.special);
            m_grid->setTextMatrix(r, ColConstraint, s.constraint);
            m_grid->setTextMatrix(r, ColZeroRate, s.zeroRate);
            m_grid->setTextMatrix(r, ColId, QString::number(s.id));
        }
        m_grid->setRedraw(true);
        m_loadedRows.clear();
        for (const SettingRow &row : gridRows())
            m_loadedRows.insert(row.itemCode, row);
        m_shownIndex = index;
        m_command1->setEnabled(true);
        m_command16->setEnabled(true);
        m_grid->setEnabled(true);
        m_link0->setEnabled(true);
        m_list1->clear();
        for (int i = 0; i < m_combo1->count(); ++i) {
            if (i == index)
                continue;
            auto *item = new QListWidgetItem(m_combo1->itemText(i), m_list1);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    QApplication::restoreOverrideCursor();
    m_picture8->hide();
    return loaded;
}

void frm开票项目设置New::showNoOffice()
{
    m_shown.clear();
    m_loadedRows.clear();
    m_grid->setRedraw(false);
    for (int r = 1; r < m_grid->Rows(); ++r) {
        m_grid->setTextMatrix(r, ColAccount, m_ownAccount.value(m_grid->TextMatrix(r, ColItem).section(QLatin1Char(' '), 0, 0)));
        for (int c = ColSkdh; c <= ColId; ++c)
            m_grid->setTextMatrix(r, c, QString());
    }
    m_grid->setRedraw(true);
    for (QWidget *w : {static_cast<QWidget *>(m_command1), static_cast<QWidget *>(m_command16), static_cast<QWidget *>(m_link0)})
        w->setEnabled(false);
    m_list1->clear();
}

void frm开票项目设置New::cellClick(int row, int col)
{
    for (QWidget *w : {static_cast<QWidget *>(m_text1), static_cast<QWidget *>(m_command3),
                       static_cast<QWidget *>(m_picture2), static_cast<QWidget *>(m_picture4),
                       static_cast<QWidget *>(m_picture5)})
        w->hide();
    if (m_grid->Rows() <= 1 || row < 1)
        return;
    if (m_combo1->currentIndex() < 0) {
        inform(QStringLiteral("请选择管理处！"));
        m_combo1->setFocus();
        return;
    }
    if (col < ColAccount || col > ColZeroRate)
        return;
    m_grid->setRow(row);
    m_grid->setCol(col);
    // The cell is brought into view before the editor is laid over it.
    if (!m_grid->ColIsVisible(col))
        m_grid->setLeftCol(qMax(m_grid->FixedCols(), col - 2));
    if (!m_grid->RowIsVisible(row))
        m_grid->setTopRow(row);
    m_text1->setReadOnly(false);
    m_cellEditor->open(row, col, m_grid->TextMatrix(row, col));
    if (col == ColAccount || col >= ColSpecial) {
        m_label1_14->setText(QStringLiteral("选择") + m_grid->TextMatrix(0, col));
        m_text1->setReadOnly(true);
        placePickerButton();
        m_command3->show();
        m_command3->raise();
    }
}

void frm开票项目设置New::editorEnter() { m_cellEditor->enter(); }

void frm开票项目设置New::placePickerButton()
{
    m_command3->setGeometry(m_text1->x() + m_text1->width() - m_command3->width(), m_text1->y(), m_command3->width(),
                            m_text1->height());
}

void frm开票项目设置New::placePicker(QFrame *panel)
{
    const QRect cell = m_grid->cellRect(m_cellEditor->row(), m_cellEditor->col());
    const QPoint at = m_grid->mapTo(this, cell.topRight());
    // Just right of the cell, kept inside the window.
    const int x = qMax(0, qMin(at.x() + 2, width() - panel->width()));
    panel->move(x, m_grid->y() + qMax(0, (m_grid->height() - panel->height()) / 2));
    panel->setVisible(panel->isHidden());
    panel->raise();
}

void frm开票项目设置New::pickerButton()
{
    if (!m_cellEditor->isOpen())
        return;
    const int col = m_cellEditor->col();
    const QString cell = m_grid->TextMatrix(m_cellEditor->row(), col);
    if (col == ColAccount) {
        placePicker(m_picture5);
        // The tree shows the cell's account chosen, or none: never one chosen for another cell.
        const auto found = cell.isEmpty() ? QList<QTreeWidgetItem *>()
                                          : m_treeView1->findItems(cell, Qt::MatchExactly | Qt::MatchRecursive);
        if (found.isEmpty()) {
            m_treeView1->clearSelection();
            m_treeView1->setCurrentItem(nullptr);
        } else {
            m_treeView1->setCurrentItem(found.first());
            m_treeView1->scrollToItem(found.first());
        }
        m_text6->setText(cell);
        m_pickerChoice.markSaved();
        return;
    }
    if (col < ColSpecial || col > ColZeroRate)
        return;
    const QStringList &entries = col == ColSpecial ? specialList() : col == ColConstraint ? constraintList() : zeroRateList();
    m_label1_3->setText(col == ColSpecial ? SpecialTitle
                        : col == ColConstraint ? QStringLiteral("选择特定约束类型代码")
                                               : QStringLiteral("选择零税率标识"));
    m_treeView2->clear();
    m_treeView2->addItems(entries);
    placePicker(m_picture2);
    m_text2->clear();
    // 已选择 goes whole into 增值税特殊管理, and takes no more than that column holds; of a code's
    // choice only the first two characters reach the cell.
    if (col == ColSpecial) {
        common::boundByColumn(m_text2, QStringLiteral("税控盘收费项目设置"), QStringLiteral("增值税特殊管理"));
        m_text2->setText(cell);
    } else {
        common::boundLength(m_text2, 0);
    }
    m_pickerChoice.markSaved();
    if (cell.isEmpty())
        return;
    const auto marked = qScopeGuard([this] { m_pickerChoice.markSaved(); });
    for (int i = 0; i < m_treeView2->count(); ++i) {
        QListWidgetItem *item = m_treeView2->item(i);
        if (col == ColSpecial ? item->text() == cell : item->text().left(2) == cell) {
            m_treeView2->setCurrentItem(item);
            m_treeView2->scrollToItem(item);
            if (col != ColSpecial)
                m_text2->setText(item->text());
            break;
        }
    }
}

QFrame *frm开票项目设置New::shownPicker() const
{
    for (QFrame *picker : {m_picture2, m_picture5})
        if (!picker->isHidden())
            return picker;
    return nullptr;
}

bool frm开票项目设置New::pickerChoiceMayGo()
{
    const QFrame *picker = shownPicker();
    if (!picker || !m_pickerChoice.typed())
        return true;
    const QString title = (picker == m_picture2 ? m_label1_3 : m_label1_14)->text();
    return platform::untakenWorkMayGo(platform::untakenWorkQuestion(title), Title);
}

bool frm开票项目设置New::editorOnPickerCell(const QFrame *picker)
{
    if (m_cellEditor->isOpen())
        return true;
    if (picker->isHidden())
        return false; // gone with its row: its choice goes nowhere
    const int row = m_cellEditor->row(), col = m_cellEditor->col();
    if (row < 1 || row >= m_grid->Rows() || col < 0 || col >= m_grid->Cols())
        return false;
    m_cellEditor->open(row, col, m_grid->TextMatrix(row, col));
    m_text1->setReadOnly(true); // a picker's cell takes no typing
    return true;
}

void frm开票项目设置New::confirmAttribute()
{
    if (!editorOnPickerCell(m_picture2))
        return;
    const int r = m_cellEditor->row();
    const int col = m_cellEditor->col();
    const auto sendTo = [&](int target, const QString &message) {
        inform(message);
        m_command3->hide();
        m_picture2->hide();
        cellClick(r, target);
    };
    if (col == ColSpecial && m_grid->TextMatrix(r, ColSkdh).trimmed().isEmpty())
        return sendTo(ColSkdh, QStringLiteral("请先输入“税控盘对应项目编号”！"));
    if (col == ColSpecial && m_grid->TextMatrix(r, ColSkxm).trimmed().isEmpty())
        return sendTo(ColSkxm, QStringLiteral("请先输入“税控盘对应项目名称”！"));
    if (col == ColConstraint && m_grid->TextMatrix(r, ColSpecial).trimmed().isEmpty())
        return sendTo(ColSpecial, QStringLiteral("请先输入“增值税特殊管理”！"));
    m_text1->setText(m_label1_3->text() == SpecialTitle ? m_text2->text() : m_text2->text().left(2));
    editorEnter();
    m_picture2->hide();
}

void frm开票项目设置New::confirmAccount()
{
    if (!editorOnPickerCell(m_picture5))
        return;
    // 应税科目 stores the account's code, up to the first blank: a code longer than it holds is
    // told, and the choice stays in the picker to be mended.
    const QString code = accountCode(m_text6->text());
    if (const QString tooLong = common::lengthRefusal(QStringLiteral("应税科目的科目代号"), code, QStringLiteral("税控盘收费项目设置"),
                                                      QStringLiteral("应税科目"));
        !tooLong.isEmpty()) {
        inform(tooLong);
        m_text6->setFocus();
        return;
    }
    m_text1->setText(m_text6->text());
    editorEnter();
}

QList<SettingRow> frm开票项目设置New::gridRows() const
{
    QList<SettingRow> rows;
    for (int r = 1; r < m_grid->Rows(); ++r) {
        SettingRow row;
        row.itemCode = m_grid->TextMatrix(r, ColItem).section(QLatin1Char(' '), 0, 0);
        row.account = m_grid->TextMatrix(r, ColAccount);
        row.skdh = m_grid->TextMatrix(r, ColSkdh);
        row.skxm = m_grid->TextMatrix(r, ColSkxm);
        row.rate = m_grid->TextMatrix(r, ColRate);
        row.special = m_grid->TextMatrix(r, ColSpecial);
        row.constraint = m_grid->TextMatrix(r, ColConstraint);
        row.zeroRate = m_grid->TextMatrix(r, ColZeroRate);
        row.id = m_shown.value(row.itemCode).id;
        const auto loaded = m_loadedRows.constFind(row.itemCode);
        row.typed = loaded == m_loadedRows.constEnd() || loaded->cells() != row.cells();
        rows << row;
    }
    return rows;
}

void frm开票项目设置New::showSaveRefusal(const ledger::Refusal &refusal, const QList<SettingRow> &rows)
{
    // What another workstation stored is shown again, with the cells typed here put back over it,
    // before the refusal, which says so, stands over it; a bad rate stays to be corrected.
    if (refusal.kind != ledger::Refusal::Kind::Changed) {
        Prompt::show(refusal.text, refusal.title, PromptIcon::Information);
        return;
    }
    const QHash<QString, SettingRow> loaded = m_loadedRows;
    const bool reread = readShownOfficeAgain();
    const int columns[] = {ColAccount, ColSkdh, ColSkxm, ColRate, ColSpecial, ColConstraint, ColZeroRate};
    for (const SettingRow &row : rows) {
        const int r = m_rowOfItem.value(row.itemCode, -1);
        if (!row.typed || r < 0)
            continue;
        const QStringList typed = row.cells();
        const QStringList read = loaded.value(row.itemCode).cells();
        for (int c = 0; c < typed.size(); ++c)
            if (typed.at(c) != read.value(c))
                m_grid->setTextMatrix(r, columns[c], typed.at(c));
    }
    // Cells put back are not stored: the link that copies the office's settings to others stays
    // off over them, as over any edit, until they are saved or the office is chosen again.
    if (cellsTyped())
        m_link0->setEnabled(false);
    // A reading that failed was told: the refusal then says nothing of it.
    Prompt::show(ledger::refusalAfterReading(refusal.text, reread), refusal.title, PromptIcon::Information);
}

void frm开票项目设置New::save()
{
    // The save takes the cells, never a picker's choice not yet taken into its cell: that choice is
    // given up by the user's word first.
    if (QFrame *picker = shownPicker(); picker && m_pickerChoice.typed()) {
        if (!pickerChoiceMayGo())
            return;
        closePicker(picker);
    }
    const QString code = officeCode();
    if (code.isEmpty())
        return; // 保存 is enabled only with an office shown
    const QList<SettingRow> rows = gridRows();
    // A rate that is no number, or a row another workstation changed since the office was read, is
    // told before the question; so is a row left incomplete.
    try {
        const ledger::Done judged = judgeOfficeSettings(code, rows, m_shown);
        if (!judged)
            return showSaveRefusal(judged.refusal(), rows);
    } catch (const std::exception &e) {
        reportError(e);
        return;
    }
    if (const int bad = firstIncompleteRow(rows)) {
        inform(QStringLiteral("第") + QString::number(bad) + QStringLiteral("行，数据不完整，请核对！"));
        return;
    }
    if (Prompt::show(QStringLiteral("您确定要保存当前设置吗？"), Title, PromptIcon::Question, PromptButtons::YesNo)
        != PromptAnswer::Yes)
        return;
    try {
        const ledger::Done saved = saveOfficeSettings(code, rows, m_shown);
        if (!saved)
            return showSaveRefusal(saved.refusal(), rows);
    } catch (const std::exception &e) {
        reportError(e);
        return;
    }
    // Said once the settings are read again; a reading that fails tells them as stored all the same.
    const QString stored = QStringLiteral("管理处【") + m_combo1->currentText().section(QLatin1Char(' '), 1, 1)
                           + QStringLiteral("】的税控项目设置保存成功！");
    if (chooseOffice(m_combo1->currentIndex(), stored))
        inform(stored);
}

void frm开票项目设置New::closePicker(QFrame *panel)
{
    panel->hide();
    m_text1->hide();
    m_command3->hide();
}

void frm开票项目设置New::hidePanelsAndEditor()
{
    for (QWidget *w : {static_cast<QWidget *>(m_picture2), static_cast<QWidget *>(m_picture4),
                       static_cast<QWidget *>(m_picture5), static_cast<QWidget *>(m_text1),
                       static_cast<QWidget *>(m_command3)})
        w->hide();
}

void frm开票项目设置New::openApplyPanel()
{
    if (!pickerChoiceMayGo())
        return;
    hidePanelsAndEditor();
    m_grid->setEnabled(false);
    const QPoint at = m_link0->mapTo(this, QPoint(0, m_link0->height()));
    m_picture1->move(qMin(at.x(), qMax(0, width() - m_picture1->width())), at.y() + 6);
    m_picture1->show();
    m_picture1->raise();
}

void frm开票项目设置New::closeApplyPanel()
{
    m_grid->setEnabled(true); // before the panel hides: the focus goes back to the grid
    m_picture1->hide();
}

QStringList frm开票项目设置New::tickedOffices() const
{
    QStringList ticked;
    for (int i = 0; i < m_list1->count(); ++i)
        if (m_list1->item(i)->checkState() == Qt::Checked)
            ticked << m_list1->item(i)->text();
    return ticked;
}

bool frm开票项目设置New::readShownOfficeAgain()
{
    const QStringList ticked = tickedOffices();
    const bool read = chooseOffice(m_combo1->currentIndex());
    for (int i = 0; i < m_list1->count(); ++i)
        if (ticked.contains(m_list1->item(i)->text()))
            m_list1->item(i)->setCheckState(Qt::Checked);
    return read;
}

void frm开票项目设置New::apply()
{
    QStringList targets;
    for (const QString &office : tickedOffices())
        targets << office.section(QLatin1Char(' '), 0, 0);
    if (targets.isEmpty()) {
        Prompt::show(QStringLiteral("您没有选择要应用的项目，请选择项目后再应用"));
        return;
    }
    const auto refused = [&](const ledger::Result<bool> &applied) {
        if (!applied) {
            // What another workstation stored is shown again before the refusal, which says so (and
            // nothing of a reading that failed, told first).
            const bool reread = applied.refusal().kind != ledger::Refusal::Kind::Changed || readShownOfficeAgain();
            Prompt::show(ledger::refusalAfterReading(applied.refusal().text, reread),
                         applied.refusal().title, PromptIcon::Information);
            return true;
        }
        if (!*applied) {
            inform(QStringLiteral("管理处【") + m_combo1->currentText().section(QLatin1Char(' '), 1, 1)
                   + QStringLiteral("】没有已保存的税控项目设置，没有应用！"));
            return true;
        }
        return false;
    };
    try {
        // What the stored rows refuse is told before the question.
        if (refused(judgeApply(officeCode(), gridRows(), m_shown)))
            return;
    } catch (const db::DbError &e) {
        reportError(e);
        return;
    }
    if (Prompt::show(QStringLiteral("一旦应用到所选项目，将会覆盖所选项目原有设置\r\n是否要继续应用？"), {}, PromptIcon::None,
                     PromptButtons::YesNo)
        != PromptAnswer::Yes)
        return;
    try {
        // The settings the grid shows, as they were read when the office was chosen.
        if (refused(applyToOffices(officeCode(), gridRows(), m_shown, targets)))
            return;
    } catch (const db::DbError &e) {
        reportError(e);
        return;
    }
    inform(QStringLiteral("税控项目设置已应用到所选的管理处！"));
    closeApplyPanel();
}

void frm开票项目设置New::locate()
{
    const QString key = m_text3->text();
    if (key.isEmpty()) {
        inform(QStringLiteral("请输入项目关键字！"));
        m_text3->setFocus();
        return;
    }
    int start = 1;
    if (m_command7->text() == QStringLiteral("定位"))
        m_command7->setText(QStringLiteral("下一个"));
    else
        start = m_command7->property(TagProperty).toInt();
    for (int p = qMax(1, start); p <= m_combo1->count(); ++p) {
        if (m_combo1->itemText(p - 1).contains(key)) {
            m_combo1->setCurrentIndex(p - 1);
            m_command7->setProperty(TagProperty, p + 1);
            chooseOffice(p - 1);
            return;
        }
    }
    m_command7->setText(QStringLiteral("定位"));
    inform(QStringLiteral("定位结束！"));
}

void frm开票项目设置New::resetLocate()
{
    m_text3->clear();
    m_command7->setText(QStringLiteral("定位"));
}

bool frm开票项目设置New::获取编号()
{
    try {
        // The version first: a write in between leaves it older than the values shown.
        m_numberingVersion = ledger::storedRowVersion(QStringLiteral("设置管理处"), QStringLiteral("GYD_DH"), officeCode());
        const Numbering n = loadNumbering(officeCode());
        m_numberingTexts[0] = n.prefix;
        m_numberingTexts[1] = n.next;
        m_numberingStored = n.stored;
        m_text5[0]->setText(n.prefix);
        m_text5[1]->setText(n.next);
        return true;
    } catch (const db::DbError &e) {
        reportError(e);
        return false;
    }
}

void frm开票项目设置New::confirmNumbering()
{
    // Stored when typed here, or when the office's row does not hold what the boxes show (the 888
    // and 1 shown for a Null), and never over another workstation's numbering of the office.
    const QString typed[] = {m_text5[0]->text(), m_text5[1]->text()};
    if (m_numberingStored && typed[0] == m_numberingTexts[0] && typed[1] == m_numberingTexts[1]) {
        closeNumberingPanel();
        return;
    }
    try {
        const ledger::Done stored = ledger::storeNumbering(officeCode(), m_numberingVersion, typed[0], typed[1]);
        if (!stored) {
            // The stored numbering, what was typed here put back, before the refusal, which says
            // so; a reading that fails is told first, and the refusal then says nothing of it.
            bool reread = true;
            if (stored.refusal().kind == ledger::Refusal::Kind::Changed) {
                const QString read[] = {m_numberingTexts[0], m_numberingTexts[1]};
                reread = 获取编号();
                for (int i = 0; i < 2; ++i)
                    if (typed[i] != read[i])
                        m_text5[i]->setText(typed[i]);
            }
            Prompt::show(ledger::refusalAfterReading(stored.refusal().text, reread));
            return;
        }
    } catch (const db::DbError &e) {
        reportError(e);
        return;
    }
    closeNumberingPanel();
}

void frm开票项目设置New::closeNumberingPanel()
{
    m_grid->setEnabled(true); // before the panel hides: the focus goes back to the grid
    m_picture4->hide();
}

void frm开票项目设置New::exportToExcel()
{
    if (m_grid->Rows() <= 1)
        return;
    const QString officeName = m_combo1->currentText().contains(QLatin1Char(' '))
                                   ? m_combo1->currentText().section(QLatin1Char(' '), 1)
                                   : m_combo1->currentText();
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    platform::startFileDialog(dialog, platform::FileDialogStart::Output);
    dialog.setNameFilter(QStringLiteral("电子表 (*.xls *.xlsx)"));
    dialog.selectFile(QStringLiteral("税控项目设置表_") + officeName);
    for (QPushButton *b : {m_command1, m_command2, m_command16})
        b->hide();
    const bool chosen = platform::DialogRunner::exec(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    if (!chosen) {
        inform(QStringLiteral("您取消了导出操作！"));
    } else {
        QList<QStringList> rows;
        for (int r = 0; r < m_grid->Rows(); ++r) {
            QStringList row;
            for (int c = 0; c < m_grid->Cols(); ++c)
                row << m_grid->TextMatrix(r, c);
            rows << row;
        }
        QList<int> widths;
        for (int c = 0; c < m_grid->Cols(); ++c)
            widths << m_grid->ColWidth(c);
        try {
            ExportTaxItemsToExcel(exportPathFor(dialog.selectedFiles().constFirst()), officeName, rows, widths);
            inform(QStringLiteral("税控项目设置表导出成功！"));
        } catch (const platform::WorkbookError &e) {
            const common::ErrorInfo info = common::ErrorInfo::from(e);
            inform(QStringLiteral("错误码: ") + info.number + QStringLiteral(" 错误描述: ") + info.description);
        }
    }
    for (QPushButton *b : {m_command1, m_command2, m_command16})
        b->show();
}

void frm开票项目设置New::quit()
{
    m_loaded = false;
    reject();
}

void frm开票项目设置New::keyPressEvent(QKeyEvent *event)
{
    // Escape asks while the office's settings hold cells typed and not saved, or an editor, a
    // picker's 已选择 or the numbering panel holds what was not taken.
    if (platform::escapeKeepsTypedWork(event, [this] { return typedSinceRead(); }))
        return;
    QDialog::keyPressEvent(event);
}

bool frm开票项目设置New::typedSinceRead() const
{
    if (m_cellEditor->isOpen() && m_text1->text() != m_grid->TextMatrix(m_cellEditor->row(), m_cellEditor->col()))
        return true;
    if (shownPicker() && m_pickerChoice.typed())
        return true;
    if (!m_picture4->isHidden() && (m_text5[0]->text() != m_numberingTexts[0] || m_text5[1]->text() != m_numberingTexts[1]))
        return true;
    if (m_shownIndex < 0 || !m_command1->isEnabled())
        return false; // no office's settings shown: nothing to save
    return cellsTyped();
}

bool frm开票项目设置New::cellsTyped() const
{
    for (const SettingRow &row : gridRows())
        if (const auto loaded = m_loadedRows.constFind(row.itemCode); loaded != m_loadedRows.constEnd() && loaded->cells() != row.cells())
            return true;
    return false;
}

void frm开票项目设置New::closeEvent(QCloseEvent *event)
{
    m_loaded = false;
    QDialog::closeEvent(event);
}

void frm开票项目设置New::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The editor stays over its cell with what was typed, as the grid shows the cell now, and its
    // picker button beside it; a cell the grid no longer shows takes the typed text as the focus
    // leaving the editor gives it.
    if (!m_cellEditor->isOpen())
        return;
    if (m_cellEditor->place()) {
        placePickerButton();
        return;
    }
    m_command3->hide();
    if (m_text1->text() == m_grid->TextMatrix(m_cellEditor->row(), m_cellEditor->col()))
        m_cellEditor->close(); // nothing typed: the cell keeps what it has
    else
        m_cellEditor->commit();
}

bool frm开票项目设置New::keyAllowed(const QKeyEvent &key) const
{
    const int code = common::judgedKeyCode(key);
    if (code == 8)
        return true;
    const int col = m_cellEditor->col();
    if ((col == ColSkdh || col == ColRate) && key.text().size() > 1)
        return false; // a key typing several characters at once is no digit key: dropped whole
    const bool digit = code >= '0' && code <= '9';
    if (col == ColSkdh)
        return digit;
    if (col == ColRate)
        return code == '.' ? !m_text1->text().contains(QLatin1Char('.')) : digit;
    return true;
}

bool frm开票项目设置New::textAllowed(const QString &text) const
{
    const int col = m_cellEditor->col();
    if (col != ColSkdh && col != ColRate)
        return true;
    int points = 0;
    for (QChar c : text) {
        if (c == u'.' && col == ColRate && ++points == 1)
            continue;
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

bool frm开票项目设置New::numberingKeyAllowed(int box, const QKeyEvent &key) const
{
    const int code = common::judgedKeyCode(key);
    if (code == 8)
        return true;
    // Digit keys alone: a key typing several characters at once is dropped whole.
    if (code < '0' || code > '9' || key.text().size() > 1)
        return false;
    // No value begins with zero: a "0" is dropped where the selection, or the caret alone, starts at
    // the box's start (a "0" typed over the whole text selected would stand first).
    const QLineEdit *b = m_text5[box];
    const int start = b->hasSelectedText() ? b->selectionStart() : b->cursorPosition();
    return !(code == '0' && start == 0);
}

bool frm开票项目设置New::eventFilter(QObject *watched, QEvent *event)
{
    // The keys that type no character (Delete among them) pass, as in every box.
    const auto *key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent *>(event) : nullptr;
    // A shortcut types no character: the editor's paste is checked as text (textAllowed); the
    // numbering boxes, which have no such check, take every shortcut but a paste.
    const bool shortcut = key && common::isShortcutKey(*key);
    const bool judged = key && common::judgedKeyCode(*key) != 0;
    if (watched == m_text1 && judged && !shortcut) // (Return and Escape are the cell editor's)
        return !keyAllowed(*key);
    for (int i = 0; i < 2; ++i)
        if (watched == m_text5[i] && judged && !(shortcut && !key->matches(QKeySequence::Paste)))
            return !numberingKeyAllowed(i, *key);
    if (watched == m_text3 && event->type() == QEvent::MouseButtonPress)
        resetLocate();
    if (watched == m_picture5) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_dragFrom = static_cast<QMouseEvent *>(event)->position().toPoint();
            m_dragging = true;
        } else if (event->type() == QEvent::MouseMove && m_dragging) {
            m_picture5->move(m_picture5->pos() + static_cast<QMouseEvent *>(event)->position().toPoint() - m_dragFrom);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_dragging = false;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace invoicing
