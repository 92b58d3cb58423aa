/*
 * A modal dialog that lists OA files in pages of a grid and returns the one chosen, as its number
 * and key, from run(). run() builds the file-type tree, sizes the grid and restores any saved
 * filter in 初始化, then 发件箱刷新 loads every matching entry and 审批完成文件列表 shows one page of it. Picking
 * a row by click or key fills the selected-file box and enables 确定; 查看 or a double click opens the
 * viewer, after which the list is read again, keeping the page and choice. The filter panel holds
 * file types and two day-count date ranges, applied to the list or saved to a file.
 */
#include "oa_files/frm合同关联文件检索.h"

#include "common/boxbounds.h"

#include "common/dataservices.h"
#include "common/datefield.h"
#include "common/errors.h"
#include "common/numbertext.h"
#include "grid/flexgrid.h"
#include "grid/rowtools.h"
#include "oa_files/busycursor.h"
#include "oa_files/frm行政文件浏览.h"
#include "oa_files/twips.h"
#include "platform/focushandover.h"
#include "platform/codepage.h"
#include "platform/dialogrunner.h"
#include "platform/prompt.h"
#include "platform/screenunits.h"
#include "platform/windowkeys.h"
#include "shell/signin.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

using platform::Prompt;

namespace oa_files {

namespace {


// Tree node data roles: the key names the node's kind (type keys end " K", kind keys " CK"), and
// the tag holds its code.
constexpr int KeyRole = Qt::UserRole;
constexpr int TagRole = Qt::UserRole + 1;
const QString kCustomKind = QStringLiteral("自定义文件");

// Only kind nodes, whose keys are built with the " CK" suffix, count as this; type nodes (" K")
// and the custom nodes do not.
bool isKindNode(const QTreeWidgetItem *item) { return item->data(0, KeyRole).toString().endsWith(QStringLiteral("CK")); }

// Every node of the tree, depth first in node order.
std::vector<QTreeWidgetItem *> allNodes(QTreeWidget *tree)
{
    std::vector<QTreeWidgetItem *> out;
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *item) {
        out.push_back(item);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i));
    return out;
}

// Pads a caption with blanks up to a character count, e.g. "序" to 6 gives "序" plus five blanks;
// never truncates a longer caption.
QString paddedToWidth(const QString &caption, int width) { return caption + QString(std::max(0, width - int(caption.size())), QLatin1Char(' ')); }

} // namespace

frm合同关联文件检索::frm合同关联文件检索(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm合同关联文件检索"));
    setWindowTitle(QStringLiteral("合同关联文件检索"));
    resize(px(15000), py(9000));

    MSFlexGrid1 = new grid::FlexGrid(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setFormatString(paddedToWidth(QStringLiteral("序"), 6) + QStringLiteral("|<") + paddedToWidth(QStringLiteral("类别"), 17)
                                 + QStringLiteral("|<") + paddedToWidth(QStringLiteral("编号"), 43) + QStringLiteral("|<")
                                 + paddedToWidth(QStringLiteral("标题"), 76) + QStringLiteral("|<") + paddedToWidth(QStringLiteral("发送时间"), 23)
                                 + QStringLiteral("|<") + paddedToWidth(QStringLiteral("审阅结束时间"), 20) + QStringLiteral("|^")
                                 + paddedToWidth(QStringLiteral("操作"), 4) + QStringLiteral("|"));
    // Only the header row exists until a page is listed.
    MSFlexGrid1->setRows(1);
    for (int c = 0; c < MSFlexGrid1->Cols(); ++c) // the blanks only widen the columns
        MSFlexGrid1->setTextMatrix(0, c, MSFlexGrid1->TextMatrix(0, c).trimmed());
    MSFlexGrid1->setSelectionMode(1);
    // The file taken and opened is the one of the row shown chosen, reached by a key as by a click.
    MSFlexGrid1->setRowsChosenWhole(true);

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    auto *caption = new QLabel(QStringLiteral("选定的关联文件"), Picture1);
    caption->setObjectName(QStringLiteral("Label1_0"));
    caption->setGeometry(px(120), py(120), px(1400), py(300));
    Text1 = new QLineEdit(Picture1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setGeometry(px(1560), py(100), px(3000), py(330));
    auto button = [&](const QString &text, const QString &name, int left) {
        auto *b = new QPushButton(text, Picture1);
        b->setObjectName(name);
        b->setGeometry(px(left), py(80), px(1100), py(380));
        return b;
    };
    Command1 = button(QStringLiteral("确定"), QStringLiteral("Command1"), 4700);
    Command2 = button(QStringLiteral("筛选条件"), QStringLiteral("Command2"), 5900);
    Command3 = button(QStringLiteral("退出"), QStringLiteral("Command3"), 7100);
    Command1->setEnabled(false);
    const std::array<Qt::ArrowType, 4> arrows{Qt::UpArrow, Qt::LeftArrow, Qt::RightArrow, Qt::DownArrow};
    const std::array<QString, 4> tips{QStringLiteral("第一页"), QStringLiteral("上一页"), QStringLiteral("下一页"),
                                      QStringLiteral("最后一页")};
    int left = 8500;
    for (int i = 0; i < 4; ++i) {
        auto *b = new QToolButton(Picture1);
        b->setObjectName(QStringLiteral("Image2_%1").arg(16 + i));
        b->setArrowType(arrows[size_t(i)]);
        b->setToolTip(tips[size_t(i)]);
        b->setGeometry(px(left), py(130), 17, 19);
        // The index passed, 16 to 19, is what Image2_Click switches on: first, previous, next,
        // last page.
        connect(b, &QToolButton::clicked, this, [this, i] { Image2_Click(16 + i); });
        Image2[size_t(i)] = b;
        // The gap after the second button leaves room for the page label: buttons sit at 8500,
        // 8830, 11530 and 11860, and the label spans 9200 to 11500.
        left += i == 1 ? 2700 : 330;
        if (i == 1) {
            Label1_95 = new QLabel(QStringLiteral("第 0 页 共 0 页"), Picture1);
            Label1_95->setObjectName(QStringLiteral("Label1_95"));
            Label1_95->setAlignment(Qt::AlignCenter);
            Label1_95->setGeometry(px(9200), py(120), px(2300), py(300));
        }
    }
    // Made smaller to fit its screen or the main window, the window keeps its bar whole: the last
    // page control within reach.
    setMinimumWidth(Image2[3]->geometry().right() + 1 + px(120));

    // The filter panel.
    Picture2 = new QWidget(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setAttribute(Qt::WA_StyledBackground);
    Picture2->setStyleSheet(QStringLiteral("#Picture2 { border: 1px solid gray; background: palette(window); }"));
    Picture2->resize(px(7800), py(7200));
    auto label = [&](const QString &text, int index, int l, int t, int w) {
        auto *lb = new QLabel(text, Picture2);
        lb->setObjectName(QStringLiteral("Label1_%1").arg(index));
        lb->setGeometry(px(l), py(t), px(w), py(300));
        return lb;
    };
    QLabel *title = label(QStringLiteral("行政文件筛选条件设置"), 1, 120, 90, 4000);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    label(QStringLiteral("文件类型"), 2, 120, 480, 1000);
    TreeView2 = new QTreeWidget(Picture2);
    TreeView2->setObjectName(QStringLiteral("TreeView2"));
    TreeView2->setHeaderHidden(true);
    TreeView2->setGeometry(px(120), py(800), px(3900), py(5000));
    Text2 = new QLineEdit(Picture2);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setReadOnly(true);
    Text2->setGeometry(px(120), py(5880), px(7500), py(330));
    // Row 0 is the send (提交) range with pickers 0 and 1; row 1 is the end (审批) range with pickers
    // 2 and 3; each has a day-count box defaulting to 15.
    for (int r = 0; r < 2; ++r) {
        const int top = 800 + r * 1500;
        auto *check = new QCheckBox(r == 0 ? QStringLiteral("提交日期范围") : QStringLiteral("审批日期范围"), Picture2);
        check->setObjectName(r == 0 ? QStringLiteral("Check1") : QStringLiteral("Check2"));
        check->setGeometry(px(4200), py(top), px(3000), py(300));
        (r == 0 ? Check1 : Check2) = check;
        for (int k = 0; k < 2; ++k) {
            auto *picker = new common::DateField(QDate::currentDate(), Picture2);
            picker->setObjectName(QStringLiteral("DTPicker1_%1").arg(r * 2 + k));
            picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            picker->setCalendarPopup(true);
            picker->setGeometry(px(4200 + k * 1750), py(top + 400), px(1650), py(330));
            DTPicker1[size_t(r * 2 + k)] = picker;
            const int index = r * 2 + k;
            // Each picker reports its own index; only the start pickers (0 and 2) are acted on in
            // DTPicker1_Change.
            connect(picker, &QDateEdit::dateChanged, this, [this, index] { DTPicker1_Change(index); });
        }
        auto *days = new QLineEdit(QStringLiteral("15"), Picture2);
        days->setObjectName(QStringLiteral("Text3_%1").arg(r));
        days->setGeometry(px(4200), py(top + 820), px(800), py(330));
        auto *unit = new QLabel(QStringLiteral("天内"), Picture2);
        unit->setGeometry(px(5060), py(top + 840), px(800), py(300));
        Text3[size_t(r)] = days;
    }
    auto panelButton = [&](const QString &text, const QString &name, int l) {
        auto *b = new QPushButton(text, Picture2);
        b->setObjectName(name);
        b->setGeometry(px(l), py(4100), px(1100), py(380));
        return b;
    };
    Command5 = panelButton(QStringLiteral("文件筛选"), QStringLiteral("Command5"), 4200);
    Command4 = panelButton(QStringLiteral("保存条件"), QStringLiteral("Command4"), 5350);
    Command6 = panelButton(QStringLiteral("取消"), QStringLiteral("Command6"), 6500);
    auto *note = new QLabel(QStringLiteral("文件筛选条件将保存在本台电脑的硬盘上，如要在其他的电脑上也可以按你设置的条件筛选，"
                                           "请把你保存的筛选条件文件复制到其他电脑上。"),
                            Picture2);
    note->setObjectName(QStringLiteral("Label1_3"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: rgb(128,0,0);"));
    note->setGeometry(px(4200), py(4650), px(3450), py(1150));
    Picture2->hide();

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    // The filter panel keeps the keys: Tab stays among its controls, Escape closes it as 关闭 does
    // (not the dialog) and the focus goes back to 筛选.
    platform::installPopupKeys(Picture2, {.opener = [this] { return static_cast<QWidget *>(Command2); },
                                          .close = [this] { Command6_Click(); }, .keepsTab = true});
    connect(MSFlexGrid1, &grid::FlexGrid::Click, this, [this] { MSFlexGrid1_Click(); });
    connect(MSFlexGrid1, &grid::FlexGrid::DblClick, this, [this] { MSFlexGrid1_DblClick(); });
    // The file taken is the one the list shows current: a key that moves the current row names
    // that file in the box, as a click does (without opening it).
    m_rowChosen = new grid::RowFollower(MSFlexGrid1, [this] { chooseCurrentRow(); });
    // The first key too, before any click and after another page: the row it shows chosen is the
    // file taken.
    m_rowChosen->setFollowsFirstKey(true);
    // Building the tree sets check states, which emit itemChanged; m_loadingTree keeps those from
    // rewriting the type box while loading.
    connect(TreeView2, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *, int) {
        if (!m_loadingTree)
            TreeView2_NodeCheck();
    });
}

void frm合同关联文件检索::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layoutControls();
}

void frm合同关联文件检索::layoutControls()
{
    const int bar = py(560);
    // The grid fills everything above the bottom bar; the filter panel is centred over the grid
    // area, its top never above zero.
    MSFlexGrid1->setGeometry(0, 0, width(), height() - bar);
    Picture1->setGeometry(0, height() - bar, width(), bar);
    Picture2->move((width() - Picture2->width()) / 2, std::max(0, (height() - bar - Picture2->height()) / 2));
}

std::optional<shell::OaFileChoice> frm合同关联文件检索::run()
{
    Form_Load();
    Form_Activate();
    // The choice is cleared before the dialog runs, so closing by any path other than 确定 returns
    // no file.
    m_choice.reset();
    platform::DialogRunner::exec(*this);
    return m_choice;
}

void frm合同关联文件检索::Form_Load() { LoadFileTypeTree(); }

void frm合同关联文件检索::Form_Activate()
{
    layoutControls(); // the grid's width is needed before the window is first shown
    TreeView2->update();
    初始化();
    发件箱刷新(获取筛选条件());
}

void frm合同关联文件检索::初始化(bool restoreFilter)
{
    // The panel is shown while the work runs and set back to its earlier visibility afterwards.
    const bool panelOpen = Picture2->isVisible();
    Picture2->show();
    Picture2->raise();
    BusyCursor busy;
    try {
        // Posts are read again on every call; openViewer's relisting relies on this too.
        posts = userPosts(shell::Session::signIn().CurrentUserId);
        grid::FlexGrid &g = *MSFlexGrid1;
        const int last = g.Cols() - 1;
        // The last column is given zero width, hiding it.
        g.setColWidth(last, 0);
        int others = 0;
        for (int c = 0; c < last; ++c) {
            g.setFixedAlignment(c, 4);
            if (c != 3)
                others += g.ColWidth(c);
        }
        // The title column takes what the grid's width in twips leaves after the other columns and
        // a 300 margin, but at least 1200; e.g. 15000 wide with 8000 used gives 6700.
        const int width = int(platform::pixelsToTwipsX(g.width())) - others - 300;
        g.setColWidth(3, width > 1200 ? width : 1200);
        g.setRowHeightMin(345);
        // Rows per page are one less than this tag: 49 entries a page, as the page and row
        // arithmetic elsewhere assumes.
        pageSizeTag = 50;
        if (restoreFilter)
            restoreSavedFilter();
    } catch (const std::exception &e) {
        // The busy cursor is lifted so the error message shows a normal pointer, then set again so
        // BusyCursor's destructor still balances it.
        QApplication::restoreOverrideCursor();
        common::ErrorNumberMessage(e);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    Picture2->setVisible(panelOpen);
}

void frm合同关联文件检索::restoreSavedFilter()
{
    const auto line = readConditionLine();
    if (!line) {
        // With no saved line, both ranges take their dates from the current day counts (15 by
        // default).
        setPickers(0);
        setPickers(1);
        return;
    }
    const SavedFilter saved = parseSavedFilter(*line);
    if (!saved.kinds.isEmpty()) {
        const auto nodes = allNodes(TreeView2);
        // Each saved name checks the first kind node with that text; checking it fires
        // itemChanged, which rewrites the type box before it is set to the saved text below.
        for (const QString &item : saved.kinds.split(QLatin1Char(','))) {
            for (QTreeWidgetItem *node : nodes) {
                if (node->text(0) == item && isKindNode(node)) {
                    if (node->parent())
                        node->parent()->setExpanded(true);
                    TreeView2->setCurrentItem(node);
                    node->setCheckState(0, Qt::Checked);
                    break;
                }
            }
        }
        TreeView2->update();
        Text2->setText(saved.kinds);
    }
    if (saved.send) {
        Check1->setChecked(saved.send->first);
        Text3[0]->setText(saved.send->second);
        setPickers(0);
    }
    if (saved.end) {
        Check2->setChecked(saved.end->first);
        Text3[1]->setText(saved.end->second);
        setPickers(1);
    }
}

void frm合同关联文件检索::setPickers(int which)
{
    m_settingPickers = true;
    const QDate today = QDate::currentDate();
    // The end picker is always today; the guard keeps DTPicker1_Change from reacting to these
    // programmatic changes.
    DTPicker1[size_t(which * 2 + 1)]->setDate(today);
    // A count that reaches past the dates leaves the picker as it was (filtering and saving refuse it).
    if (const auto from = common::movedByDays(today, common::readLeadingNumber(Text3[size_t(which)]->text()), true))
        DTPicker1[size_t(which * 2)]->setDate(*from);
    m_settingPickers = false;
}

bool frm合同关联文件检索::dayCountsServe()
{
    const QDate today = QDate::currentDate();
    for (QLineEdit *box : Text3) {
        // Both day-count boxes are checked in order; the first refused one is reported and focused
        // with its text selected, and nothing further is checked.
        if (const QString refusal = dayCountRefusal(box->text(), today); !refusal.isEmpty()) {
            Prompt::show(refusal, {}, platform::PromptIcon::Information);
            box->setFocus();
            box->selectAll();
            return false;
        }
    }
    return true;
}

void frm合同关联文件检索::DTPicker1_Change(int index)
{
    if (m_settingPickers || (index != 0 && index != 2))
        return;
    const int which = index / 2;
    const QDate today = QDate::currentDate();
    m_settingPickers = true;
    // Changing a start picker resets its end picker to today and writes the span as the day count,
    // e.g. a start ten days back gives "10".
    DTPicker1[size_t(index + 1)]->setDate(today);
    m_settingPickers = false;
    Text3[size_t(which)]->setText(QString::number(DTPicker1[size_t(index)]->date().daysTo(today)));
}

QString frm合同关联文件检索::获取筛选条件() const
{
    // The type list carries the kind codes (文件编号), which is what XZ文件记录.文件类型 holds.
    QStringList types;
    for (QTreeWidgetItem *node : allNodes(TreeView2)) {
        if (node->checkState(0) != Qt::Checked)
            continue;
        if (isKindNode(node) || node->data(0, KeyRole).toString() == kCustomKind)
            types << node->data(0, TagRole).toString();
    }
    // The condition reads types, then flag and day count for each range, e.g.
    // "A,B||1***15||0***30" for types A and B, send range on for 15 days, end range off with 30.
    return types.join(QLatin1Char(',')) + QStringLiteral("||") + (Check1->isChecked() ? QStringLiteral("1***") : QStringLiteral("0***"))
           + Text3[0]->text() + QStringLiteral("||") + (Check2->isChecked() ? QStringLiteral("1***") : QStringLiteral("0***"))
           + Text3[1]->text();
}

void frm合同关联文件检索::发件箱刷新(const QString &condition)
{
    // The condition is kept so relisting after the viewer uses the applied filter, not whatever
    // the panel holds then.
    m_listCondition = condition;
    entries.clear();
    BusyCursor busy;
    try {
        // A server date equal to zeroDate falls back to the local date.
        QDate today = common::GetServerDate();
        if (today == common::zeroDate())
            today = QDate::currentDate();
        entries = loadOaFileList(posts, shell::Session::signIn().CurrentUserId, parseFilterCondition(condition), today);
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        common::ErrorNumberMessage(e);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        entries.clear();
    }
    // An empty or failed load leaves only the header and shows page 0 of 0, which makes the page
    // buttons do nothing.
    if (entries.empty()) {
        MSFlexGrid1->setRows(1);
        currentPage = 0;
        pages = 0;
        showPageLabel();
        return;
    }
    pages = pageCount(int(entries.size()));
    currentPage = 1;
    showPageLabel();
    审批完成文件列表(1);
}

void frm合同关联文件检索::showPageLabel()
{
    Label1_95->setText(QStringLiteral("第 %1 页 共 %2 页").arg(currentPage).arg(pages));
}

void frm合同关联文件检索::审批完成文件列表(int page)
{
    grid::FlexGrid &g = *MSFlexGrid1;
    const int size = pageSizeTag - 1;
    g.hide();
    g.setRedraw(false);
    m_rowChosen->release(); // another page: the box keeps the file chosen until a row is chosen
    g.setRows(1);
    const QColor even(231, 252, 254);
    // Page p starts at entry 49*(p-1) and stops when the grid holds 49 data rows or entries run
    // out; e.g. page 3 starts at index 98, numbered 99.
    for (size_t i = size_t(size) * size_t(std::max(0, page - 1)); i < entries.size() && g.Rows() < pageSizeTag; ++i) {
        const OaFileListEntry &e = entries[i];
        const int r = g.Rows();
        g.setRows(r + 1);
        g.setTextMatrix(r, 0, QString::number(i + 1));
        g.setTextMatrix(r, 1, e.kindName);
        g.setTextMatrix(r, 2, e.number);
        g.setTextMatrix(r, 3, e.title);
        g.setTextMatrix(r, 4, e.sendDateLong);
        g.setTextMatrix(r, 5, e.endDate);
        g.setTextMatrix(r, 6, QStringLiteral("查看"));
        // The hidden last column carries the entry's key, read back as Text1Tag when a row is
        // chosen.
        g.setTextMatrix(r, 7, QString::number(e.key));
        g.setRow(r);
        g.setCol(6);
        // Column 6 looks like a link: a click on it opens the file.
        g.setCellForeColor(QColor(0, 0, 255));
        g.setCellFontUnderline(true);
        // Only even rows are tinted, and only columns 1 to 6, leaving the sequence column plain.
        if (r % 2 == 0) {
            for (int c = 1; c <= 6; ++c) {
                g.setCol(c);
                g.setCellBackColor(even);
            }
        }
    }
    // A column is widened to its widest new text plus 90 twips; columns never become narrower.
    const QFontMetrics fm(g.font());
    for (int c = 1; c <= 5; ++c) {
        int widest = g.ColWidth(c);
        for (int r = 1; r < g.Rows(); ++r)
            widest = std::max(widest, int(std::lround(platform::pixelsToTwipsX(fm.horizontalAdvance(g.TextMatrix(r, c))))) + 90);
        if (widest > g.ColWidth(c))
            g.setColWidth(c, widest);
    }
    // The first data row becomes current after listing, when there is one.
    if (g.Rows() > 1) {
        g.setRow(1);
        g.setCol(1);
    }
    g.setRedraw(true);
    g.show();
}

void frm合同关联文件检索::Image2_Click(int index)
{
    if (currentPage == 0)
        return;
    switch (index) {
    case 16: currentPage = 1; break;
    // Previous and next stop at the first and last page, but the page is still relisted.
    case 17: if (currentPage > 1) --currentPage; break;
    case 18: if (pages > currentPage) ++currentPage; break;
    case 19: currentPage = pages; break;
    default: return;
    }
    审批完成文件列表(currentPage);
    showPageLabel();
}

void frm合同关联文件检索::MSFlexGrid1_Click()
{
    grid::FlexGrid &g = *MSFlexGrid1;
    // Row 0 is the header, so clicks on it or on an empty list do nothing.
    if (g.Rows() <= 1 || g.Row() < 1)
        return;
    // The row is chosen before 查看 opens its file: back from the viewer the list shows it chosen.
    const bool view = g.Col() == 6;
    chooseCurrentRow();
    if (view)
        MSFlexGrid1_DblClick();
}

void frm合同关联文件检索::chooseCurrentRow()
{
    grid::FlexGrid &g = *MSFlexGrid1;
    if (g.Rows() <= 1 || g.Row() < 1)
        return;
    // Extending the selection to the last column marks the whole row; the box gets the number
    // (column 2) and the hidden key (column 7).
    g.setColSel(g.Cols() - 1);
    Text1->setText(g.TextMatrix(g.Row(), 2));
    Text1Tag = g.TextMatrix(g.Row(), 7);
    Command1->setEnabled(true);
    m_rowChosen->hold();
}

void frm合同关联文件检索::MSFlexGrid1_DblClick()
{
    grid::FlexGrid &g = *MSFlexGrid1;
    if (g.Rows() <= 1 || g.Row() < 1 || currentPage < 1)
        return;
    // The entry index comes from page and row: row 3 of page 2 is 49*1 + 2 = index 51.
    openViewer((pageSizeTag - 1) * (currentPage - 1) + (g.Row() - 1));
}

void frm合同关联文件检索::openViewer(int index)
{
    if (index < 0 || size_t(index) >= entries.size())
        return;
    const OaFileListEntry &e = entries[size_t(index)];
    shell::OaFileViewRequest r;
    r.uniqueId = e.key;
    r.templateType = e.templateType;
    r.title = e.title;
    r.number = e.number;
    r.sent = e.sent;
    r.urgency = e.urgency;
    r.flowType = e.flowType;
    r.kindCaption = e.approvalFile ? QStringLiteral("审批文件") : QStringLiteral("传阅文件");
    r.postCodes = posts;
    r.relatedFileKey = e.relatedFile;
    {
        // The viewer lives in its own scope, so it is destroyed before the list is read again.
        frm行政文件浏览 viewer(this);
        viewer.setRequest(r);
        viewer.showModal();
    }
    listAgainAsShown();
}

void frm合同关联文件检索::listAgainAsShown()
{
    // The posts and the files are read again as at every activation; what the filter panel holds
    // (chosen, applied or not yet) stays, and so do the page and the file chosen.
    const QString chosen = Text1Tag;
    const int page = currentPage;
    初始化(false);
    发件箱刷新(m_listCondition);
    if (currentPage == 0)
        return;
    const int size = pageSizeTag - 1;
    const auto listed = std::find_if(entries.begin(), entries.end(),
                                     [&chosen](const OaFileListEntry &e) { return QString::number(e.key) == chosen; });
    const int index = listed == entries.end() ? -1 : int(listed - entries.begin());
    // The chosen file's new position sets the page, e.g. index 100 gives page 100/49+1 = 3 and row
    // 100%49+1 = 3; if it is gone, the old page is kept within 1 to pages.
    const int shown = index >= 0 ? index / size + 1 : std::clamp(page, 1, pages);
    if (shown != currentPage) {
        currentPage = shown;
        审批完成文件列表(shown);
        showPageLabel();
    }
    if (index >= 0) {
        MSFlexGrid1->setRow(index % size + 1);
        chooseCurrentRow();
    }
}

void frm合同关联文件检索::Command1_Click()
{
    // The choice is the file number shown in the box and the key of its row.
    m_choice = shell::OaFileChoice{Text1->text(), Text1Tag};
    accept();
}

void frm合同关联文件检索::Command2_Click()
{
    Picture2->show();
    Picture2->raise();
}

void frm合同关联文件检索::Command3_Click()
{
    m_choice.reset();
    reject();
}

void frm合同关联文件检索::Command4_Click()
{
    if (!dayCountsServe())
        return;
    // The filter file is GBK: a chosen type whose name GBK cannot hold is told, and nothing is saved.
    QList<platform::GbkField> types;
    // Only the type names in the box are checked for GBK; empty pieces between commas are skipped.
    for (const QString &type : Text2->text().split(QLatin1Char(','), Qt::SkipEmptyParts))
        types.append({QStringLiteral("文件类型“") + type + QStringLiteral("”"), type});
    if (const QString lacking = platform::gbkRefusal(types, QStringLiteral("筛选条件文件存不下它，筛选条件没有保存！"));
        !lacking.isEmpty()) {
        Prompt::show(lacking, {}, platform::PromptIcon::Exclamation);
        return;
    }
    const QString line = savedFilterLine(Text2->text(), Check1->isChecked(), Text3[0]->text(), Check2->isChecked(), Text3[1]->text());
    // A failed write reports the file path and the reason, and no success message follows.
    if (const platform::FileWritten written = writeConditionLine(line); !written) {
        Prompt::show(QStringLiteral("筛选条件未能保存：") + QDir::toNativeSeparators(conditionIniPath()) + QStringLiteral("\r\n")
                         + written.reason(),
                     {}, platform::PromptIcon::Exclamation);
        return;
    }
    Prompt::show(QStringLiteral("保存成功\r\n\r\n筛选条件保存为") + QDir::toNativeSeparators(conditionIniPath()));
}

void frm合同关联文件检索::Command5_Click()
{
    if (!dayCountsServe())
        return;
    // The pickers are reset from the day counts so the shown dates match the applied filter before
    // it is read.
    setPickers(0);
    setPickers(1);
    发件箱刷新(获取筛选条件());
    Picture2->hide();
}

void frm合同关联文件检索::Command6_Click() { Picture2->hide(); }

void frm合同关联文件检索::TreeView2_NodeCheck()
{
    QStringList texts, tags;
    for (QTreeWidgetItem *node : allNodes(TreeView2)) {
        // Only kind nodes fill the type box and its tags; the checked custom node still counts in
        // 获取筛选条件.
        if (node->checkState(0) == Qt::Checked && isKindNode(node)) {
            texts << node->text(0);
            tags << node->data(0, TagRole).toString();
        }
    }
    Text2->setText(texts.join(QLatin1Char(',')));
    Text2Tag = tags.join(QLatin1Char(','));
}

void frm合同关联文件检索::LoadFileTypeTree()
{
    m_loadingTree = true;
    TreeView2->clear();
    auto node = [](const QString &key, const QString &text, const QString &tag) {
        auto *item = new QTreeWidgetItem(QStringList{text});
        item->setData(0, KeyRole, key);
        item->setData(0, TagRole, tag);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        return item;
    };
    try {
        for (const FileType &t : loadFileTypes(shell::Session::signIn().CurrentDeptCode)) {
            // Type keys end " K" and kind keys " CK", which isKindNode tells apart; the tag is the
            // code that filtering matches.
            QTreeWidgetItem *type = node(QString::number(t.id) + QStringLiteral(" K"), t.name, t.code);
            TreeView2->addTopLevelItem(type);
            for (const FileKind &k : t.kinds)
                type->addChild(node(QString::number(k.id) + QStringLiteral(" CK"), k.nodeText(), k.code));
        }
        // The custom group holds one node whose key, text and tag are all kCustomKind, which
        // 获取筛选条件 accepts besides kind nodes.
        if (customKindWanted()) {
            QTreeWidgetItem *group = node(QStringLiteral("自定义"), QStringLiteral("自定义"), QStringLiteral("自定义"));
            TreeView2->addTopLevelItem(group);
            QTreeWidgetItem *custom = node(kCustomKind, kCustomKind, kCustomKind);
            group->addChild(custom);
            group->setExpanded(true);
            TreeView2->setCurrentItem(custom);
        }
    } catch (const std::exception &e) {
        // A failed load leaves whatever nodes were added before the error, and the flag below is
        // still cleared.
        common::ErrorDescriptionMessage(e);
    }
    m_loadingTree = false;
}

void registerOaFileSearch()
{
    // Each search builds a fresh dialog parented to the window in use and returns its choice, or
    // none when it is closed without 确定.
    shell::setOaFileSearcher([]() -> std::optional<shell::OaFileChoice> {
        frm合同关联文件检索 w(platform::windowInUse());
        return w.run();
    });
}

} // namespace oa_files
