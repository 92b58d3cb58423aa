// The receipt window's controls, panels and grid layouts.
#include "receipts/frm合同收款.h"

#include "common/boxbounds.h"
#include "common/datefield.h"
#include "grid/flexgrid.h"
#include "platform/screenfit.h"
#include "platform/wrappinglabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTreeWidget>

namespace {
// Caption helper: a QLabel child of parent at (x, y), always 22 high and 70 wide unless a width is
// given; most calls drop the result.
QLabel *label(QWidget *parent, const QString &text, int x, int y, int w = 70)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(x, y, w, 22);
    return l;
}
// Single-line box helper, named and 22 high; passing right as true aligns the text right, which
// this window does for the money totals Text3[2] and Text1[1] to Text1[3].
QLineEdit *box(QWidget *parent, const QString &name, int x, int y, int w, bool right = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(x, y, w, 22);
    if (right)
        e->setAlignment(Qt::AlignRight);
    return e;
}
// Drop-down helper, named and 22 high like the boxes, so captions, boxes and lists on one y line
// up.
QComboBox *list(QWidget *parent, const QString &name, int x, int y, int w)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setGeometry(x, y, w, 22);
    return c;
}
// Button helper, 26 high and 84 wide unless a width is given, named with the object name passed
// in.
QPushButton *button(QWidget *parent, const QString &name, const QString &caption, int x, int y, int w = 84)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // The window has no default button: Return in a box acts on that box alone.
    b->setAutoDefault(false);
    b->setGeometry(x, y, w, 26);
    return b;
}
// Overlay panel helper: a raised, background-filled frame that starts hidden; created after the
// main controls, it stacks above them, and the filled background keeps them from showing through
// while it is up.
QFrame *panel(QWidget *parent, const QString &name, int x, int y, int w, int h)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Raised);
    f->setAutoFillBackground(true);
    f->setGeometry(x, y, w, h);
    f->hide();
    return f;
}
} // namespace

// Builds the whole window with absolute pixel geometry in a fixed 732 by 532 area: the main area
// first, then the four overlay panels (detail, history, header library, scan-pay) so each stacks
// over it, then the column length bounds on the bill boxes and the enabled states the window
// starts in.
void frm合同收款::buildLayout()
{
    setObjectName(QStringLiteral("frm合同收款"));
    setWindowTitle(QStringLiteral("合同收款"));
    // Only a title and a close button, so there is no minimise or maximise the fixed geometry
    // could not follow.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("微软雅黑"), 9);
    setFont(f);
    // Every geometry below is an absolute position inside this size, so the window cannot be
    // resized.
    setFixedSize(732, 532);

    // Main area
    label(this, QStringLiteral("合同名称"), 8, 8, 56);
    // Text3 is filled by index: 0 contract name, 1 department, 2 total received; 0 and 1 are
    // read-only, 2 is not made read-only here.
    Text3[0] = box(this, QStringLiteral("Text3_0"), 64, 8, 360);
    Text3[0]->setReadOnly(true);
    Label4 = label(this, QStringLiteral("闭口合同"), 432, 8, 64);
    Label4->setObjectName(QStringLiteral("Label4"));
    label(this, QStringLiteral("对应管理处"), 500, 8, 66);
    Combo3 = list(this, QStringLiteral("Combo3"), 566, 8, 158);
    // Plan grid: 8 columns with one fixed header row and one fixed column; the format string has
    // seven captions and an empty eighth segment after its last bar, one segment per column.
    MSFlexGrid1 = new grid::FlexGrid(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setGeometry(6, 39, 718, 400);
    MSFlexGrid1->setCols(8);
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setFormatString(QStringLiteral("^序  |^选择|<计划收款日期  |>计划金额        |>已收金额        |>余额              |>本次收款          |"));
    // Text2 is parented to the grid's parent, this window, not to the grid; it starts hidden and
    // gets no geometry here.
    Text2 = new QLineEdit(MSFlexGrid1->parentWidget());
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->hide();
    label(this, QStringLiteral("对应部门"), 8, 448, 56);
    Text3[1] = box(this, QStringLiteral("Text3_1"), 64, 448, 220);
    Text3[1]->setReadOnly(true);
    label(this, QStringLiteral("合计收款"), 292, 448, 56);
    Text3[2] = box(this, QStringLiteral("Text3_2"), 348, 448, 110, true);
    Command2 = button(this, QStringLiteral("Command2"), QStringLiteral("分摊"), 466, 446, 60);
    Command5 = button(this, QStringLiteral("Command5"), QStringLiteral("收款处理"), 530, 446, 80);
    Command11 = button(this, QStringLiteral("Command11"), QStringLiteral("收款记录"), 466, 476, 80);
    Command3 = button(this, QStringLiteral("Command3"), QStringLiteral("已开票据查询"), 550, 476, 92);
    Command4 = button(this, QStringLiteral("Command4"), QStringLiteral("关闭"), 646, 476, 78);
    // The status bar takes the bottom 24 pixels, below the grid ending at y 439 and the buttons
    // ending at 502.
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setGeometry(0, 508, 732, 24);
    StatusBar1->setSizeGripEnabled(false);
    // Nine texts, one per panel: entries 0, 2 and 4 carry fixed titles and the rest start empty;
    // the loop reads exactly nine entries, so the list must keep that count.
    const QStringList fixed{QStringLiteral("操作员"), {}, QStringLiteral("部门"), {}, QStringLiteral("岗位"), {}, {}, {}, {}};
    for (int i = 0; i < 9; ++i) {
        Panels[i] = new platform::WrappingLabel(fixed[i], StatusBar1);
        // Only panel 6 has stretch 1, so it takes whatever width the other eight leave.
        StatusBar1->addWidget(Panels[i], i == 6 ? 1 : 0);
    }
    // The names wrap: the bar grows upwards over the plan grid's room.
    platform::keepStatusBarHeightByPosition(StatusBar1, {MSFlexGrid1});

    // Receipt-detail panel over the plan grid
    Picture4 = panel(this, QStringLiteral("Picture4"), 3, 39, 726, 466);
    QWidget *p = Picture4;
    label(p, QStringLiteral("票据详细信息"), 8, 4, 120)->setStyleSheet(QStringLiteral("font-weight: bold"));
    // A 24-pixel close mark at the panel's top-right corner, x 698 to 722 inside its 726 width.
    Image4 = button(p, QStringLiteral("Image4_0"), QStringLiteral("×"), 698, 2, 24);
    label(p, QStringLiteral("票据类型"), 8, 28, 56);
    Combo2 = list(p, QStringLiteral("Combo2"), 64, 28, 170);
    label(p, QStringLiteral("票据簿"), 242, 28, 44);
    Combo5 = list(p, QStringLiteral("Combo5"), 286, 28, 150);
    label(p, QStringLiteral("票据"), 444, 28, 30);
    Combo8 = list(p, QStringLiteral("Combo8"), 474, 28, 100);
    label(p, QStringLiteral("定位票据"), 582, 28, 52);
    Text10 = box(p, QStringLiteral("Text10"), 634, 28, 86);
    // Combo11 has no caption and sits left of the header-library button on the payer row.
    Combo11 = list(p, QStringLiteral("Combo11"), 8, 56, 56);
    Command6 = button(p, QStringLiteral("Command6"), QStringLiteral("发票抬头库"), 68, 54, 80);
    label(p, QStringLiteral("付款人"), 156, 56, 44);
    Text5[0] = box(p, QStringLiteral("Text5_0"), 200, 56, 220);
    label(p, QStringLiteral("税   号"), 430, 56, 44);
    Text5[1] = box(p, QStringLiteral("Text5_1"), 474, 56, 246);
    label(p, QStringLiteral("地   址"), 8, 82, 44);
    Text5[2] = box(p, QStringLiteral("Text5_2"), 52, 82, 368);
    label(p, QStringLiteral("账   号"), 430, 82, 44);
    Text5[3] = box(p, QStringLiteral("Text5_3"), 474, 82, 246);
    // Bill lines grid: 17 columns and no fixed column; the format string captions columns 0 to 7
    // and 9 and leaves 8 and 10 to 16 blank, and 税额分摊 in the rent file reads column 15 of this
    // grid.
    MSFlexGrid2 = new grid::FlexGrid(p);
    MSFlexGrid2->setObjectName(QStringLiteral("MSFlexGrid2"));
    MSFlexGrid2->setGeometry(8, 110, 712, 150);
    MSFlexGrid2->setCols(17);
    MSFlexGrid2->setFixedRows(1);
    MSFlexGrid2->setFixedCols(0);
    MSFlexGrid2->setFormatString(QStringLiteral("<项  目                  |<摘  要                               |^单位   |>数量   |>单价          |>金额          |>税率 |>税额        ||<对应科目         |||||||"));
    // Command8 starts hidden at the panel's origin, 20 pixels wide.
    Command8 = button(p, QStringLiteral("Command8"), QStringLiteral("…"), 0, 0, 20);
    Command8->hide();
    // TreeView3 lies over the bill grid from y 150 down past its bottom edge and is created after
    // it, so when shown it draws above the grid.
    TreeView3 = new QTreeWidget(p);
    TreeView3->setObjectName(QStringLiteral("TreeView3"));
    TreeView3->setHeaderHidden(true);
    TreeView3->setGeometry(8, 150, 240, 200);
    TreeView3->hide();
    Text4 = new QLineEdit(p);
    Text4->setObjectName(QStringLiteral("Text4"));
    Text4->hide();
    label(p, QStringLiteral("备注"), 8, 268, 44);
    Text5[4] = box(p, QStringLiteral("Text5_4"), 52, 268, 230);
    label(p, QStringLiteral("价税合计"), 290, 268, 56);
    Text1[1] = box(p, QStringLiteral("Text1_1"), 346, 268, 90, true);
    label(p, QStringLiteral("收入合计"), 442, 268, 56);
    Text1[2] = box(p, QStringLiteral("Text1_2"), 498, 268, 80, true);
    label(p, QStringLiteral("税额合计"), 584, 268, 56);
    Text1[3] = box(p, QStringLiteral("Text1_3"), 640, 268, 80, true);
    // The three totals made just above start at 0.00 and cannot be typed into.
    for (int i = 1; i <= 3; ++i) {
        Text1[i]->setText(QStringLiteral("0.00"));
        Text1[i]->setReadOnly(true);
    }
    label(p, QStringLiteral("收款日期"), 8, 296, 56);
    DTPicker1 = new common::DateField(p);
    DTPicker1->setGeometry(64, 296, 110, 22);
    label(p, QStringLiteral("收款方式"), 182, 296, 56);
    Combo1 = list(p, QStringLiteral("Combo1"), 238, 296, 120);
    Option2[0] = new QRadioButton(QStringLiteral("全电发票"), p);
    Option2[0]->setGeometry(370, 296, 80, 22);
    Option2[1] = new QRadioButton(QStringLiteral("其它类型票据"), p);
    Option2[1]->setGeometry(450, 296, 100, 22);
    // Picture11 gives 普票 and 专票 their own parent: radio buttons are exclusive per parent, so
    // checking one does not uncheck the 全电发票 pair placed directly on the panel.
    Picture11 = new QFrame(p);
    Picture11->setGeometry(560, 294, 160, 26);
    Option4 = new QRadioButton(QStringLiteral("普票"), Picture11);
    Option4->setGeometry(4, 2, 60, 22);
    Option5 = new QRadioButton(QStringLiteral("专票"), Picture11);
    Option5->setGeometry(70, 2, 60, 22);
    label(p, QStringLiteral("电子发票附加信息："), 8, 324, 120);
    label(p, QStringLiteral("移动电话号码"), 128, 324, 80);
    Text1[4] = box(p, QStringLiteral("Text1_4"), 208, 324, 130);
    label(p, QStringLiteral("电子信箱"), 346, 324, 56);
    Text1[5] = box(p, QStringLiteral("Text1_5"), 402, 324, 200);
    label(p, QStringLiteral("开票日期"), 8, 352, 56);
    DTPicker2 = new common::DateField(p);
    DTPicker2->setGeometry(64, 352, 110, 22);
    label(p, QStringLiteral("开票人"), 182, 352, 44);
    Combo6 = list(p, QStringLiteral("Combo6"), 226, 352, 100);
    label(p, QStringLiteral("收款人"), 334, 352, 44);
    Combo7 = list(p, QStringLiteral("Combo7"), 378, 352, 100);
    Check2 = new QCheckBox(QStringLiteral(" 预开票据"), p);
    Check2->setGeometry(490, 352, 90, 22);
    Check6 = new QCheckBox(QStringLiteral("无需打印票据"), p);
    Check6->setGeometry(586, 352, 120, 22);
    // The rent period controls share one frame so they show and hide together; the frame starts
    // hidden.
    Picture13 = new QFrame(p);
    Picture13->setGeometry(8, 380, 420, 26);
    label(Picture13, QStringLiteral("不动产租赁 从"), 0, 2, 90);
    DTPicker5 = new common::DateField(Picture13);
    DTPicker5->setGeometry(92, 2, 110, 22);
    label(Picture13, QStringLiteral("至"), 208, 2, 20);
    DTPicker6 = new common::DateField(Picture13);
    DTPicker6->setGeometry(230, 2, 110, 22);
    Picture13->hide();
    Command16 = button(p, QStringLiteral("Command16"), QStringLiteral("票据打印"), 8, 430, 84);
    Command26 = button(p, QStringLiteral("Command26"), QStringLiteral("扫码收款"), 96, 430, 84);
    Command1 = button(p, QStringLiteral("Command1"), QStringLiteral("收款确定"), 184, 430, 84);
    Command38 = button(p, QStringLiteral("Command38"), QStringLiteral("全电票重新请求"), 272, 430, 110);
    Command38->setEnabled(false); // only while an issued ticket waits for its invoice
    Command22 = button(p, QStringLiteral("Command22"), QStringLiteral("开票项目设置"), 386, 430, 100);
    // The four date fields are made directly rather than by a helper, so their display format and
    // object names are set here in one place.
    for (QDateEdit *d : {DTPicker1, DTPicker2, DTPicker5, DTPicker6})
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    DTPicker2->setObjectName(QStringLiteral("DTPicker2"));
    DTPicker5->setObjectName(QStringLiteral("DTPicker5"));
    DTPicker6->setObjectName(QStringLiteral("DTPicker6"));

    // History panel
    Picture2 = panel(this, QStringLiteral("Picture2"), 6, 39, 715, 470);
    label(Picture2, QStringLiteral("合同收款记录(双击查看票据信息)"), 8, 4, 260);
    MSFlexGrid3 = new grid::FlexGrid(Picture2);
    MSFlexGrid3->setObjectName(QStringLiteral("MSFlexGrid3"));
    MSFlexGrid3->setGeometry(6, 28, 703, 400);
    MSFlexGrid3->setCols(8);
    MSFlexGrid3->setFixedRows(1);
    MSFlexGrid3->setFixedCols(1);
    // Eight segments for the eight columns: seven captions and an empty last one.
    MSFlexGrid3->setFormatString(QStringLiteral("<序 |<收款日期  |>收款金额  |<入库单编号  |<票据编号  |<计划收款日期  |>计划收款金额  |"));
    Command12 = button(Picture2, QStringLiteral("Command12"), QStringLiteral("关闭"), 625, 436, 84);

    // Header library panel
    Picture1 = panel(this, QStringLiteral("Picture1"), 0, 0, 320, 300);
    label(Picture1, QStringLiteral("抬头关键字"), 8, 8, 70);
    Text6 = box(Picture1, QStringLiteral("Text6"), 78, 8, 234);
    List1 = new QListWidget(Picture1);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(8, 36, 304, 220);
    Command7 = button(Picture1, QStringLiteral("Command7"), QStringLiteral("抬头库"), 8, 264, 80);
    Command9 = button(Picture1, QStringLiteral("Command9"), QStringLiteral("确定"), 140, 264, 80);
    Command10 = button(Picture1, QStringLiteral("Command10"), QStringLiteral("关闭"), 232, 264, 80);

    // Scan-pay panel
    Picture7 = panel(this, QStringLiteral("Picture7"), 0, 0, 732, 508);
    label(Picture7, QStringLiteral("扫码前请把光标置于条码框内"), 240, 140, 260);
    label(Picture7, QStringLiteral("条码"), 240, 180, 40);
    Text12[0] = box(Picture7, QStringLiteral("Text12_0"), 280, 180, 220);
    label(Picture7, QStringLiteral("金额"), 240, 210, 40);
    Text12[1] = box(Picture7, QStringLiteral("Text12_1"), 280, 210, 220);
    Text12[2] = box(Picture7, QStringLiteral("Text12_2"), 280, 240, 220);
    // Text12[2] sits below the amount box but starts hidden.
    Text12[2]->hide();
    Command19 = button(Picture7, QStringLiteral("Command19"), QStringLiteral("取消"), 416, 272, 84);

    // The bill's buyer, remark and e-invoice contact take no more than their columns of 票据 hold.
    const QStringList billColumns{QStringLiteral("付款人"), QStringLiteral("税号"), QStringLiteral("地址"), QStringLiteral("账号"),
                                  QStringLiteral("备注")};
    // billColumns[i] pairs with Text5[i], so the list must follow the boxes' order: payer, tax
    // number, address, account, remark.
    for (int i = 0; i < 5; ++i)
        common::boundByColumn(Text5[i], QStringLiteral("票据"), billColumns[i]);
    common::boundByColumn(Text1[4], QStringLiteral("票据"), QStringLiteral("手机号码"));
    common::boundByColumn(Text1[5], QStringLiteral("票据"), QStringLiteral("邮箱地址"));

    // The state at design
    Command16->setEnabled(false);
    Command26->setEnabled(false);
    Combo5->setEnabled(false);
    Combo8->setEnabled(false);
    Option2[0]->setChecked(true);
    Option2[0]->setEnabled(false);
    Option2[1]->setEnabled(false);
}
