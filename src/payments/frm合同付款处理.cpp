// The payment window: controls, loading, the first activation, the counterparty list and the
// pop-up panels' close marks.
#include "payments/frm合同付款处理.h"

#include "common/boxbounds.h"
#include "common/datefield.h"
#include "common/departmentstaff.h"
#include "common/errors.h"
#include "common/windowhelpers.h"
#include "db/connection.h"
#include "grid/celleditor.h"
#include "grid/flexgrid.h"
#include "grid/tickkeys.h"
#include "grid/windowhelpers.h"
#include "platform/dialogrunner.h"
#include "platform/listchoice.h"
#include "platform/windowkeys.h"
#include "platform/prompt.h"
#include "platform/showprogress.h"
#include "platform/widgetnames.h"
#include "platform/wrappinglabel.h"
#include "shell/childwindows.h"
#include "shell/signin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using platform::named;

// Makes a line edit parented to the given widget and gives it the object name passed in, so it can
// be found by that name later.
QLineEdit *box(QWidget *parent, const QString &name)
{
    return named(new QLineEdit(parent), name);
}

// Makes a push button with the caption and object name passed in, owned by the given parent.
QPushButton *button(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = named(new QPushButton(caption, parent), name);
    // The window has no default button: Return in a box acts on that box alone.
    b->setAutoDefault(false);
    return b;
}

// Builds a hidden, framed pop-up panel whose background is filled, so it covers the controls
// behind it once shown. With a heading, the panel gets a vertical layout whose first item is a
// bold heading label, and buildPanels relies on that. With an empty heading it gets no layout, and
// the caller must add its own.
QFrame *panel(QWidget *parent, const QString &name, const QString &heading)
{
    auto *p = named(new QFrame(parent), name);
    p->setFrameShape(QFrame::Box);
    p->setAutoFillBackground(true);
    // Each panel starts hidden, and one of the window's commands shows it.
    p->hide();
    if (!heading.isEmpty()) {
        auto *l = new QVBoxLayout(p);
        auto *h = new QLabel(heading, p);
        QFont f = h->font();
        f.setBold(true);
        h->setFont(f);
        l->addWidget(h);
    }
    return p;
}

} // namespace

// Form_Load runs last because it works on the grids, boxes and combos that both builders create.
// buildLayout must run before buildPanels, which connects to boxes and buttons made in buildLayout
// (Text1, Text12, Text19, Command3, Command8, Command13).
frm合同付款处理::frm合同付款处理()
{
    setObjectName(QStringLiteral("frm合同付款处理"));
    setWindowTitle(QStringLiteral("合同付款处理"));
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    buildLayout();
    buildPanels();
    Form_Load();
}

// Lays out, top to bottom, the contract box, the plan grid, the payment box and a footer with the
// buttons, then sets up a hidden budget box. It then attaches key filters, column bounds, the cell
// editor and the signal connections.
void frm合同付款处理::buildLayout()
{
    auto *root = new QVBoxLayout(this);

    Frame1 = named(new QGroupBox(QStringLiteral("合同信息"), this), QStringLiteral("Frame1"));
    auto *g1 = new QGridLayout(Frame1);
    // Seven contract boxes, Text3[0] to Text3[6]. The lines below make all of them read-only
    // except Text3[2] (总额) and Text3[4] (余额).
    for (int i = 0; i < 7; ++i)
        Text3[size_t(i)] = box(Frame1, QStringLiteral("Text3_%1").arg(i));
    Text3[0]->setReadOnly(true);
    Text3[1]->setReadOnly(true);
    Text3[3]->setReadOnly(true);
    Text3[5]->setReadOnly(true);
    Text3[6]->setReadOnly(true);
    // Label4 starts without text, beside the total in the grid's row 1.
    Label4 = named(new QLabel(Frame1), QStringLiteral("Label4"));
    Label5 = named(new QLabel(QStringLiteral("闭口合同"), Frame1), QStringLiteral("Label5"));
    g1->addWidget(new QLabel(QStringLiteral("合同编号"), Frame1), 0, 0);
    g1->addWidget(Text3[0], 0, 1);
    g1->addWidget(new QLabel(QStringLiteral("合同名称"), Frame1), 0, 2);
    // The contract name spans three columns (3 to 5), so a long name is not cut short.
    g1->addWidget(Text3[1], 0, 3, 1, 3);
    g1->addWidget(new QLabel(QStringLiteral("已付"), Frame1), 0, 6);
    g1->addWidget(Text3[3], 0, 7);
    g1->addWidget(new QLabel(QStringLiteral("对应部门"), Frame1), 1, 0);
    g1->addWidget(Text3[5], 1, 1);
    g1->addWidget(new QLabel(QStringLiteral("总额"), Frame1), 1, 2);
    g1->addWidget(Text3[2], 1, 3);
    g1->addWidget(Label4, 1, 4);
    auto *rate = new QHBoxLayout;
    rate->addWidget(new QLabel(QStringLiteral("约定税率"), Frame1));
    rate->addWidget(Text3[6]);
    rate->addWidget(new QLabel(QStringLiteral("%"), Frame1));
    rate->addWidget(Label5);
    g1->addLayout(rate, 1, 5);
    g1->addWidget(new QLabel(QStringLiteral("余额"), Frame1), 1, 6);
    g1->addWidget(Text3[4], 1, 7);
    root->addWidget(Frame1);

    Frame2 = named(new QGroupBox(QStringLiteral("付款计划表"), this), QStringLiteral("Frame2"));
    auto *g2 = new QVBoxLayout(Frame2);
    MSFlexGrid1 = named(new grid::FlexGrid(Frame2), QStringLiteral("MSFlexGrid1"));
    // In the format string, each "|" separates a column, and a leading "^", "<" or ">" centres,
    // left-aligns or right-aligns that column. Form_Load narrows the grid's last column to zero
    // width so it is not seen.
    MSFlexGrid1->setFormatString(QStringLiteral("序  |^选|<计划付款日期     |>计划付款金额|>已付金额     |>余额        "
                                                "|>本次付款金额|<科目代号                  |<税金科目               |"));
    g2->addWidget(MSFlexGrid1);
    // Text2 is parented to the grid and hidden. It is the box handed to PlanEditor below for
    // typing an amount into a plan cell.
    Text2 = box(MSFlexGrid1, QStringLiteral("Text2"));
    Text2->hide();
    // The stretch factor 1 lets the plan grid take all the spare height when the window grows.
    root->addWidget(Frame2, 1);

    Frame3 = named(new QGroupBox(QStringLiteral("本次付款信息"), this), QStringLiteral("Frame3"));
    auto *g3 = new QGridLayout(Frame3);
    // Makes a caption label inside Frame3 for the layout helper below.
    auto cap = [this](const QString &t) { return new QLabel(t, Frame3); };
    Text1 = box(Frame3, QStringLiteral("Text1"));
    Command4 = button(Frame3, QStringLiteral("Command4"), QStringLiteral("分摊"));
    Combo1 = named(new QComboBox(Frame3), QStringLiteral("Combo1"));
    // The index -1 leaves no payment method chosen until Form_Activate or the user picks one.
    // Combo2 below starts the same way.
    Combo1->addItems({QStringLiteral("银行-网上银行"), QStringLiteral("现金"), QStringLiteral("冲暂支")});
    Combo1->setCurrentIndex(-1);
    Combo2 = named(new QComboBox(Frame3), QStringLiteral("Combo2"));
    Combo2->addItems({QStringLiteral("预算"), QStringLiteral("非预算"), QStringLiteral("其他")});
    Combo2->setCurrentIndex(-1);
    Combo3 = named(new QComboBox(Frame3), QStringLiteral("Combo3"));
    Combo4 = named(new QComboBox(Frame3), QStringLiteral("Combo4"));
    Text17 = box(Frame3, QStringLiteral("Text17"));
    Text9 = box(Frame3, QStringLiteral("Text9"));
    Text10 = box(Frame3, QStringLiteral("Text10"));
    Text9->setReadOnly(true);
    Text10->setReadOnly(true);
    Command5 = button(Frame3, QStringLiteral("Command5"), QStringLiteral("…"));
    Text18 = box(Frame3, QStringLiteral("Text18"));
    Text15 = box(Frame3, QStringLiteral("Text15"));
    Text16 = box(Frame3, QStringLiteral("Text16"));
    Text15->setReadOnly(true);
    Text16->setReadOnly(true);
    Command14 = button(Frame3, QStringLiteral("Command14"), QStringLiteral("…"));
    Text12 = box(Frame3, QStringLiteral("Text12"));
    Text19 = box(Frame3, QStringLiteral("Text19"));
    Label1_39 = named(new QLabel(QStringLiteral("% "), Frame3), QStringLiteral("Label1_39"));
    Text13 = box(Frame3, QStringLiteral("Text13"));
    Text8 = box(Frame3, QStringLiteral("Text8"));
    Text8->setReadOnly(true);
    Text4 = box(Frame3, QStringLiteral("Text4"));
    Text5 = box(Frame3, QStringLiteral("Text5"));
    Command13 = button(Frame3, QStringLiteral("Command13"), QStringLiteral("…"));
    Text6 = box(Frame3, QStringLiteral("Text6"));
    Text7 = box(Frame3, QStringLiteral("Text7"));
    DTPicker1 = named(new common::DateField(Frame3), QStringLiteral("DTPicker1"));
    DTPicker1->setCalendarPopup(true);
    Label1_21 = named(new QLabel(QStringLiteral("资料 0 份"), Frame3), QStringLiteral("Label1_21"));
    Command8 = button(Frame3, QStringLiteral("Command8"), QStringLiteral("添加资料"));
    Text20 = box(Frame3, QStringLiteral("Text20"));
    // The three "…" chooser buttons are kept narrow so they sit beside their boxes.
    for (QWidget *w : {static_cast<QWidget *>(Command5), static_cast<QWidget *>(Command13), static_cast<QWidget *>(Command14)})
        w->setMaximumWidth(28);

    // r is the grid row being filled. pair puts a caption at column col and its widget at col+1,
    // spanning span columns. For example, pair(r, 5, "帐号", Text7, 3) covers columns 5 to 8.
    int r = 0;
    auto pair = [&](int row, int col, const QString &caption, QWidget *w, int span = 1) {
        g3->addWidget(cap(caption), row, col);
        g3->addWidget(w, row, col + 1, 1, span);
    };
    pair(r, 0, QStringLiteral("计划金额"), Text1);
    g3->addWidget(Command4, r, 2);
    pair(r, 3, QStringLiteral("付款方式"), Combo1);
    pair(r, 5, QStringLiteral("费用性质"), Combo2);
    pair(r, 7, QStringLiteral("费用类别"), Combo3);
    ++r;
    pair(r, 0, QStringLiteral("报销摘要"), Text17, 2);
    pair(r, 3, QStringLiteral("财务科目"), Text9);
    pair(r, 5, QStringLiteral("科目代号"), Text10);
    g3->addWidget(Command5, r, 7);
    ++r;
    pair(r, 0, QStringLiteral("税金摘要"), Text18, 2);
    pair(r, 3, QStringLiteral("应税科目"), Text15);
    pair(r, 5, QStringLiteral("科目代号"), Text16);
    g3->addWidget(Command14, r, 7);
    ++r;
    pair(r, 0, QStringLiteral("发票金额(价税合计)"), Text12, 2);
    pair(r, 3, QStringLiteral("税率"), Text19);
    g3->addWidget(Label1_39, r, 5);
    pair(r, 6, QStringLiteral("发票税额"), Text13, 2);
    ++r;
    pair(r, 0, QStringLiteral("经办部门"), Text8, 2);
    pair(r, 3, QStringLiteral("经办人"), Combo4);
    pair(r, 5, QStringLiteral("发票号码"), Text4, 3);
    ++r;
    // The payee's name has the width of two columns, its chooser at its end, and room for a
    // company's full name (fourteen characters and the box's margins at the least).
    Text5->setMinimumWidth(Text5->fontMetrics().horizontalAdvance(QString(14, QChar(0x56FD))) + 12);
    auto *payee = new QHBoxLayout;
    payee->setSpacing(2);
    payee->addWidget(Text5, 1);
    payee->addWidget(Command13);
    g3->addWidget(cap(QStringLiteral("对方单位")), r, 0);
    g3->addLayout(payee, r, 1, 1, 2);
    pair(r, 3, QStringLiteral("开户行"), Text6);
    pair(r, 5, QStringLiteral("帐号"), Text7, 3);
    ++r;
    pair(r, 0, QStringLiteral("付款日期"), DTPicker1);
    g3->addWidget(Label1_21, r, 2);
    g3->addWidget(Command8, r, 3);
    pair(r, 4, QStringLiteral("备注"), Text20, 4);
    root->addWidget(Frame3);

    // Label6 tells the user to separate several invoice numbers with ASCII commas in Text4.
    Label6 = named(new QLabel(QStringLiteral("说明：多张发票号码用西文逗号分隔！"), this), QStringLiteral("Label6"));
    Label2 = named(new QLabel(this), QStringLiteral("Label2"));
    Command1 = button(this, QStringLiteral("Command1"), QStringLiteral("确定"));
    Command3 = button(this, QStringLiteral("Command3"), QStringLiteral("支付情况察看"));
    Command2 = button(this, QStringLiteral("Command2"), QStringLiteral("关闭"));
    auto *foot = new QHBoxLayout;
    auto *notes = new QVBoxLayout;
    notes->addWidget(Label6);
    notes->addWidget(Label2);
    foot->addLayout(notes, 1);
    foot->addWidget(Command1);
    foot->addWidget(Command3);
    foot->addWidget(Command2);
    root->addLayout(foot);

    // The budget balance box stays hidden: the budget check leaves the balance in it.
    Frame4 = named(new QGroupBox(QStringLiteral("对应科目预算金额"), this), QStringLiteral("Frame4"));
    auto *g4 = new QHBoxLayout(Frame4);
    g4->addWidget(new QLabel(QStringLiteral("当前余额"), Frame4));
    txtMoney = box(Frame4, QStringLiteral("txtMoney"));
    g4->addWidget(txtMoney);
    Frame4->hide();

    // The window's starting size is 800 by 600. The layouts place everything inside it.
    resize(800, 600);

    // Text1 and the in-cell editor Text2 take only numeric keys, since both hold payment amounts.
    common::installNumericKeyFilter(Text1);
    common::installNumericKeyFilter(Text2);
    // What the claim stores takes no more than its column holds.
    const struct {
        QLineEdit *box;
        const char16_t *table, *column;
    } stored[] = {{Text1, u"合同付款记录", u"付款金额"}, {Text17, u"报销单明细", u"摘要"},
                  {Text12, u"报销单表", u"金额"},      {Text13, u"报销单明细", u"税额"},
                  {Text4, u"报销附件", u"票据编号"},   {Text5, u"报销单表", u"对方单位名称"},
                  {Text6, u"报销单表", u"对方银行"},   {Text7, u"报销单表", u"对方帐号"},
                  {Text20, u"报销单表", u"备注"}};
    for (const auto &b : stored)
        common::boundByColumn(b.box, QString::fromUtf16(b.table), QString::fromUtf16(b.column));
    // eventFilter below handles Enter in these three boxes and Text19's loss of focus.
    for (QLineEdit *b : {Text1, Text12, Text19})
        b->installEventFilter(this);
    // PlanEditor edits plan cells through Text2. The callback receives the row and the typed text,
    // ignores the column, and leaves it to commitPlanAmount to accept the amount or not.
    PlanEditor = new grid::CellEditor(MSFlexGrid1, Text2,
                                      [this](int row, int, const QString &typed) { return commitPlanAmount(row, typed); });
    // An amount typed into the 本次 column is bounded by the same stored column as Text1,
    // 合同付款记录.付款金额.
    PlanEditor->setBound(本次, common::columnBound(QStringLiteral("合同付款记录"), QStringLiteral("付款金额")));
    // An amount committed by Enter hides the payment list's button for the rest of this opening;
    // leaving the editor otherwise does not.
    PlanEditor->setNext([this](int, int) { Command3->hide(); });
    connect(MSFlexGrid1, &grid::FlexGrid::Click, this, [this] { MSFlexGrid1_Click(); });
    // A click on the plan grid's heading calls toldOpenContract, not MSFlexGrid1_Click.
    connect(MSFlexGrid1, &grid::FlexGrid::HeadingClick, this, [this] { toldOpenContract(); });
    // Space on a plan line ticks or unticks it by the click's own road.
    grid::tickBySpace(MSFlexGrid1, 选, [this] { MSFlexGrid1_Click(); });
    // Both combos react to activated, so only a choice the user makes runs their handlers. Setting
    // the index in code, as Form_Activate does, does not run them, and Form_Activate calls
    // Combo1_Click itself.
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Combo2, &QComboBox::activated, this, [this] { Combo2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command14, &QPushButton::clicked, this, [this] { Command14_Click(); });
    // Entered tracks what is typed in Frame3's controls plus one line per plan row and per
    // attachment row. A plan row with id 12, ticked, amount 500.00 gives "12|1|500.00". Both loops
    // start at row 1 to skip the heading row. Form_Activate marks the loaded state as saved, so
    // only later changes count as typed, and keyPressEvent consults Entered on Escape.
    Entered = platform::TypedWork({Frame3}, [this] {
        QStringList entered;
        for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
            entered << MSFlexGrid1->TextMatrix(r, 计划ID) + QLatin1Char('|') + QString::number(int(isPicked(r))) + QLatin1Char('|')
                           + MSFlexGrid1->TextMatrix(r, 本次);
        for (int r = 1; r < MSFlexGrid4->Rows(); ++r)
            entered << MSFlexGrid4->TextMatrix(r, 1) + QLatin1Char('|') + MSFlexGrid4->TextMatrix(r, 2);
        return entered;
    });
    // The status line names a field's fault no longer once the field is mended.
    for (QLineEdit *b : {Text4, Text12, Text13, Text16, Text19})
        connect(b, &QLineEdit::textChanged, this, [this] { followStatusFault(); });
}

// Builds the pop-up panels over the window: the payment list, the attachments, the claim panel,
// the busy notice, the payee accounts and the counterparty drop-down. It finishes by giving each
// one its keys.
void frm合同付款处理::buildPanels()
{
    // The payment list.
    Picture1 = panel(this, QStringLiteral("Picture1"), QStringLiteral("支付列表"));
    // This cast is sound only because panel made a vertical layout for a non-empty heading.
    auto *l1 = static_cast<QVBoxLayout *>(Picture1->layout());
    Label1_26 = named(new platform::WrappingLabel(Picture1), QStringLiteral("Label1_26")); // the contract's number and name
    Check1 = named(new QCheckBox(QStringLiteral("显示审批未通过及支付中记录"), Picture1), QStringLiteral("Check1"));
    MSFlexGrid2 = named(new grid::FlexGrid(Picture1), QStringLiteral("MSFlexGrid2"));
    MSFlexGrid2->setFormatString(QStringLiteral("序 |<付款日期      |>付款金额    |<报销单编号               |<审批情况  "
                                                "|<支付确认单编号           |<支付日期      |^查看"));
    // Column 7 is the 查看 column.
    MSFlexGrid2->setColWidth(7, 1100); // wide enough for its link text
    // Enter opens the claim of the row shown chosen, reached by a key as by a click.
    MSFlexGrid2->setRowsChosenWhole(true);
    Label1_15 = named(new QLabel(QStringLiteral("合计支付："), Picture1), QStringLiteral("Label1_15"));
    Command7 = button(Picture1, QStringLiteral("Command7"), QStringLiteral("打印清单"));
    Command6 = button(Picture1, QStringLiteral("Command6"), QStringLiteral("关闭"));
    l1->addWidget(Label1_26);
    l1->addWidget(Check1);
    l1->addWidget(MSFlexGrid2, 1);
    auto *f1 = new QHBoxLayout;
    f1->addWidget(Label1_15, 1);
    f1->addWidget(Command7);
    f1->addWidget(Command6);
    l1->addLayout(f1);
    // A list not read for the other choice leaves the tick as the list shown was read.
    connect(Check1, &QCheckBox::clicked, this, [this] { Command3_Click(true); });
    // Command6 only hides the payment list panel. Nothing it shows is reset.
    connect(Command6, &QPushButton::clicked, Picture1, &QWidget::hide);
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(MSFlexGrid2, &grid::FlexGrid::Click, this, [this] { MSFlexGrid2_Click(); });
    connect(MSFlexGrid2, &grid::FlexGrid::DblClick, this, [this] { MSFlexGrid2_DblClick(); });

    // The attachment panel.
    Picture6 = panel(this, QStringLiteral("Picture6"), QStringLiteral("附件资料"));
    // Picture6's layout holds the heading label as item 0, which the lines below rely on.
    auto *l6 = static_cast<QVBoxLayout *>(Picture6->layout());
    MSFlexGrid4 = named(new grid::FlexGrid(Picture6), QStringLiteral("MSFlexGrid4"));
    MSFlexGrid4->setFormatString(QStringLiteral("序  |^类型   |<路径及文件名                                        |"));
    // 删除资料 and a double click act on the attachment of the row shown chosen, one row, reached by
    // a key as by a click.
    MSFlexGrid4->setSelectionMode(1);
    MSFlexGrid4->setRowsChosenWhole(true);
    Command9 = button(Picture6, QStringLiteral("Command9"), QStringLiteral("添加图片"));
    Command10 = button(Picture6, QStringLiteral("Command10"), QStringLiteral("添加文件"));
    Command11 = button(Picture6, QStringLiteral("Command11"), QStringLiteral("删除资料"));
    Command12 = button(Picture6, QStringLiteral("Command12"), QStringLiteral("关闭"));
    auto *head6 = new QHBoxLayout;
    // The heading label is moved into a row of its own so the close icon Image2 can sit at its
    // right end (see head6 below).
    auto *title6 = static_cast<QLabel *>(l6->itemAt(0)->widget());
    l6->removeWidget(title6);
    head6->addWidget(title6, 1);
    l6->insertLayout(0, head6);
    l6->addWidget(MSFlexGrid4, 1);
    auto *f6 = new QHBoxLayout;
    for (QPushButton *b : {Command9, Command10, Command11, Command12})
        f6->addWidget(b);
    l6->addLayout(f6);
    connect(Command9, &QPushButton::clicked, this, [this] {
        platform::showProgress();
        AddPictureAttachment();
    });
    connect(Command10, &QPushButton::clicked, this, [this] { 文件附件处理(); });
    connect(MSFlexGrid4, &grid::FlexGrid::Click, this, [this] { MSFlexGrid4_Click(); });
    connect(MSFlexGrid4, &grid::FlexGrid::DblClick, this, [this] { MSFlexGrid4_DblClick(); });
    // 删除资料 starts disabled, so it cannot act on an attachment before one is chosen.
    Command11->setEnabled(false);
    // The close icon, with a pressed look while the button is down.
    Image2 = named(new QLabel(QStringLiteral("×"), Picture6), QStringLiteral("Image2"));
    Image2->setAlignment(Qt::AlignCenter);
    Image2->setFixedSize(20, 20);
    Image2->setCursor(Qt::PointingHandCursor);
    // eventFilter draws the icon's pressed look and closes Picture6 when the button is released
    // over the icon.
    Image2->installEventFilter(this);
    head6->addWidget(Image2);
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Command12, &QPushButton::clicked, Picture6, &QWidget::hide);

    // Runs before the key set-up at the end of this method, which is applied to Picture2, Picture5
    // and Picture7.
    buildClaimPanel();

    // The busy notice.
    Picture9 = panel(this, QStringLiteral("Picture9"), {});
    auto *l9 = new QVBoxLayout(Picture9);
    l9->addWidget(named(new QLabel(QStringLiteral("正在生成报销单，请稍等......"), Picture9), QStringLiteral("Label7")));
    // Shrinks the notice to fit its one line of text.
    Picture9->adjustSize();

    // The payee account panel.
    Picture10 = panel(this, QStringLiteral("Picture10"), QStringLiteral("收款账户"));
    auto *l10 = static_cast<QVBoxLayout *>(Picture10->layout());
    auto *search = new QHBoxLayout;
    search->addWidget(named(new QLabel(QStringLiteral("模糊查找"), Picture10), QStringLiteral("Label8_1")));
    Text26 = box(Picture10, QStringLiteral("Text26"));
    search->addWidget(Text26, 1);
    Check2 = named(new QCheckBox(QStringLiteral("对公"), Picture10), QStringLiteral("Check2"));
    Check3 = named(new QCheckBox(QStringLiteral("对私"), Picture10), QStringLiteral("Check3"));
    Command30 = button(Picture10, QStringLiteral("Command30"), QStringLiteral("刷新列表"));
    search->addWidget(Check2);
    search->addWidget(Check3);
    search->addWidget(Command30);
    l10->addLayout(search);
    List2 = named(new QListWidget(Picture10), QStringLiteral("List2"));
    l10->addWidget(List2, 1);
    auto *f10 = new QHBoxLayout;
    Command28 = button(Picture10, QStringLiteral("Command28"), QStringLiteral("确定"));
    Command29 = button(Picture10, QStringLiteral("Command29"), QStringLiteral("关闭"));
    f10->addStretch(1);
    f10->addWidget(Command28);
    f10->addWidget(Command29);
    l10->addLayout(f10);
    // The account panel opens at 560 by 360. Its list takes the spare height.
    Picture10->resize(560, 360);
    // Every change of the search text searches: typed, pasted, dropped or put in by an input tool.
    connect(Text26, &QLineEdit::textChanged, this, [this] { Text26_Change(); });
    // The invoice tax follows the invoice amount and the rate whenever either is typed.
    connect(Text12, &QLineEdit::textEdited, this, [this] { Text19_LostFocus(); });
    connect(Text19, &QLineEdit::textEdited, this, [this] { Text19_LostFocus(); });
    // Each edit of the plan amount Text1 runs nextPaymentChosen.
    connect(Text1, &QLineEdit::textEdited, this, [this] { nextPaymentChosen(); });
    connect(Command30, &QPushButton::clicked, this, [this] { Command30_Click(); });
    connect(Command28, &QPushButton::clicked, this, [this] { Command28_Click(); });
    // 关闭 goes through Image5_Click, so the window's frames are enabled again before the panel
    // hides.
    connect(Command29, &QPushButton::clicked, this, [this] { Image5_Click(); });

    // The counterparty drop-down under the payee box.
    List1 = named(new QListWidget(this), QStringLiteral("List1"));
    List1->hide();
    // The party the list shows chosen; none when one is merely framed.
    auto pickCounterparty = [this] {
        // List1's rows match CounterpartyEntries index for index (see LoadCounterparty). An index
        // that is negative or too large puts nothing into the boxes and leaves the list open.
        const int i = platform::chosenIndex(List1).row();
        if (i < 0 || i >= int(CounterpartyEntries.size()))
            return;
        // Fills the payee name, bank and account from the chosen party, then closes the drop-down.
        Text5->setText(CounterpartyEntries[size_t(i)].name);
        Text6->setText(CounterpartyEntries[size_t(i)].bank);
        Text7->setText(CounterpartyEntries[size_t(i)].account);
        List1->hide();
    };
    connect(List1, &QListWidget::itemClicked, this, pickCounterparty);

    // The pop-ups answer Enter and Escape themselves; the window's Escape does not close it under them.
    // The counterparty list drops from the payee box (Alt+Down) as from its button.
    platform::installPopupKeys(List1, {.opener = [this] { return static_cast<QWidget *>(Command13); },
                                       .choose = pickCounterparty,
                                       .dropsFrom = {Text5, Command13},
                                       .open = [this] { Command13_Click(); }});
    // The panels keep Tab among their own controls, never out to the window's buttons behind them.
    // Enter in the search box or the list takes the current account, as 确定 does.
    platform::installPopupKeys(Picture10, {.opener = [this] { return static_cast<QWidget *>(Command13); },
                                           .choose = [this] { Command28_Click(); },
                                           .close = [this] { Image5_Click(); },
                                           .keepsTab = true});
    platform::installPopupKeys(Picture1, {.opener = [this] { return static_cast<QWidget *>(Command3); }, .keepsTab = true});
    platform::installPopupKeys(Picture6, {.opener = [this] { return static_cast<QWidget *>(Command8); }, .keepsTab = true});
    // The claim shown from the payment list, and its approval and payment pages over it.
    platform::installPopupKeys(Picture2, {.opener = [this] { return static_cast<QWidget *>(MSFlexGrid2); }, .keepsTab = true});
    platform::installPopupKeys(Picture5, {.keepsTab = true});
    platform::installPopupKeys(Picture7, {.keepsTab = true});
    // Enter on a payment of the list shows its claim, as a double click does.
    platform::installEnterKey(MSFlexGrid2, [this] { MSFlexGrid2_DblClick(); });
}

// Centres the window in the main window and loads the expense categories into Combo3. Each item
// carries its tax subject code and name as item data. If loading fails, the error is shown and
// Combo3 stays empty, because it was cleared first. It then resets the grids to their heading
// rows, empties the rate and remark boxes, and sets the date to today.
void frm合同付款处理::Form_Load()
{
    grid::CenterInMDI(this);
    Label2->clear();
    try {
        Combo3->clear();
        for (const payments::Category &c : payments::loadCategories())
            Combo3->addItem(c.name, QStringList{c.taxSubject, c.taxSubjectName});
        Combo3->setCurrentIndex(-1);
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
    for (grid::FlexGrid *g : {MSFlexGrid1, MSFlexGrid2, MSFlexGrid4, MSFlexGrid5}) {
        // Sets the heading alignment of each column in the four grids.
        for (int c = 0; c < g->Cols(); ++c)
            g->setFixedAlignment(c, 4);
    }
    // Hides the last column of the plan and attachment grids by giving it zero width.
    MSFlexGrid1->setColWidth(MSFlexGrid1->Cols() - 1, 0);
    MSFlexGrid4->setColWidth(MSFlexGrid4->Cols() - 1, 0);
    // setRows(1) leaves only the heading row, so these grids start with no data rows.
    MSFlexGrid2->setRows(1);
    MSFlexGrid4->setRows(1);
    MSFlexGrid5->setRows(1);
    Text19->clear();
    Text20->clear();
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DTPicker1->setDate(QDate::currentDate());
    // With Activated false, the next showEvent runs Form_Activate. AwaitingNextPayment also starts
    // false.
    Activated = false;
    AwaitingNextPayment = false;
}

// Copies the opener's request into the contract boxes. The contract id is kept in Text3[0]'s "Tag"
// property, where LoadCounterparty reads it as an int.
void frm合同付款处理::setRequest(const shell::PaymentWindowRequest &r)
{
    Text3[0]->setText(r.contractNumber);
    Text3[0]->setProperty("Tag", r.contractId);
    Text3[1]->setText(r.contractName);
    // The amount is reduced to its leading number before ledger::money formats it. An amount text
    // "1200元" is read as 1200.
    Text3[2]->setText(ledger::money(common::readLeadingNumber(r.amount)));
    Text3[5]->setText(r.deptText);
    Text10->setText(r.subjectCode);
    const auto s = shell::Session::signIn();
    // Text8 shows "code name" for the signed-in user's department. Its Tag keeps the code alone,
    // and Form_Activate uses that as the department for budget lines and staff.
    Text8->setText(s.CurrentDeptCode + QLatin1Char(' ') + s.CurrentDeptName);
    Text8->setProperty("Tag", s.CurrentDeptCode);
    // On the first showing, Form_Activate empties Text5 again and then proposes the contract's
    // payee through takeContractPayee.
    Text5->setText(r.counterparty);
}

// Only the first showing after Activated was cleared loads the window. Later showings keep what is
// on screen.
void frm合同付款处理::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!Activated)
        Form_Activate();
}

// Runs at most once per opening, guarded by Activated. It reopens the database if it is closed and
// proposes payment settings from the request's subject code. It then empties the payee boxes,
// fills the staff, counterparties, contract payee and plans, and sets the summaries. An exception
// shows its error and skips the remaining steps.
void frm合同付款处理::Form_Activate()
{
    if (Activated)
        return;
    Activated = true;
    try {
        if (!db::DbConnection::isOpen())
            db::DbConnection::reopen();
        const QString dept = Text8->property("Tag").toString();
        // The payee proposed is the contract's own counterparty with its registered account.
        ContractPayee = payments::contractPayee(Text3[0]->text());
        if (!Text10->text().isEmpty()) {
            // A known subject code selects the first payment method (银行-网上银行) and runs
            // Combo1_Click as a user choice would, since setting the index does not emit
            // activated. It then selects 预算, the subject's category and its name.
            if (const std::optional<payments::Subject> s = payments::findSubject(Text10->text())) {
                Combo1->setCurrentIndex(0);
                Combo1_Click();
                Combo2->setCurrentIndex(Combo2->findText(QStringLiteral("预算")));
                Combo3->setCurrentIndex(Combo3->findText(s->category));
                Text9->setText(s->name);
            }
            // The budget line is looked up by department, current year and subject code. A formula
            // line or an extraction line is only warned about, and loading goes on.
            if (const auto line = ledger::findBudgetLine(dept, QDate::currentDate().year(), Text10->text())) {
                if (line->formula)
                    platform::Prompt::show(QStringLiteral("科目是有公式项，不可使用，请更改。"), QStringLiteral("提示!"));
                if (line->extraction)
                    platform::Prompt::show(QStringLiteral("科目是提取项目，不可使用，请更改。"), QStringLiteral("提示!"));
            }
        }
        Text5->clear();
        Text6->clear();
        Text7->clear();
        Text5->setProperty("Tag", QString());
        Text7->setProperty("Tag", QString());
        // Clearing the Tags and PayeeAccountId means no stored account is linked until one is
        // chosen again.
        PayeeAccountId = 0;
        Combo4->clear();
        const QString user = shell::Session::signIn().CurrentUserId;
        for (const common::StaffMember &h : common::departmentStaff(dept)) {
            // Each staff item carries the staff id as item data. Its text is "id name", so the
            // first word of the text is the id.
            Combo4->addItem(h.id + QLatin1Char(' ') + h.name, h.id);
            if (h.id.compare(user, Qt::CaseInsensitive) == 0)
                Combo4->setCurrentIndex(Combo4->count() - 1);
        }
        // Adding the first item to an empty QComboBox selects it, so index 0 may be chosen without
        // matching the user. For staff A and B with signed-in user C, A stays chosen after the
        // loop, and this line clears the choice to -1.
        if (Combo4->currentIndex() >= 0 && Combo4->itemText(Combo4->currentIndex()).section(QLatin1Char(' '), 0, 0).compare(user, Qt::CaseInsensitive) != 0)
            Combo4->setCurrentIndex(-1);
        // Counterparties are loaded before takeContractPayee runs.
        LoadCounterparty();
        takeContractPayee();
        LoadPaymentPlans();
        Text17->clear();
        Text18->setText(QStringLiteral("进项税金"));
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
    // Runs even after an error, so whatever was loaded counts as nothing typed for Escape.
    Entered.markSaved();
}

// Reads the contract id from Text3[0]'s Tag. QVariant::toInt gives 0 when it is not a number.
// Rebuilds List1 row for row from the entries and leaves no row chosen.
void frm合同付款处理::LoadCounterparty()
{
    CounterpartyEntries = payments::loadCounterparties(Text3[0]->property("Tag").toInt());
    List1->clear();
    for (const payments::Counterparty &c : CounterpartyEntries)
        List1->addItem(c.name);
    List1->setCurrentRow(-1);
}

void frm合同付款处理::Image5_Click()
{
    // The window takes the keys again before the panel hides, so that the focus goes back to 收款账户.
    for (QWidget *f : {Frame1, Frame2, Frame3})
        f->setEnabled(true);
    Picture10->hide();
}

// Opens the attachment panel at the top-left corner of Frame3. It is at least 560 by 240 and
// raised above the other controls.
void frm合同付款处理::Command8_Click()
{
    Picture6->setGeometry(QRect(Frame3->pos(), Picture6->sizeHint().expandedTo(QSize(560, 240))));
    Picture6->show();
    Picture6->raise();
}

// Deletes the current attachment row after the user confirms; any answer but No goes ahead. With
// only the heading and one row (Rows() <= 2), the grid goes back to its heading row whatever row
// is current. The heading row itself is never removed.
void frm合同付款处理::Command11_Click()
{
    grid::FlexGrid &g = *MSFlexGrid4;
    const int row = g.Row();
    if (platform::Prompt::show(QStringLiteral("确认要删除 ") + g.TextMatrix(row, 2) + QStringLiteral(" 这份资料"), {},
                               platform::PromptIcon::None, platform::PromptButtons::YesNo)
        == platform::PromptAnswer::No)
        return;
    if (g.Rows() <= 2) {
        g.setRows(1);
        return;
    }
    if (row < 1)
        return;
    g.RemoveItem(row);
    // Renumbers column 0 from the removed row down. With rows 1 to 3, deleting row 2 leaves two
    // rows, and the old row 3 becomes "2".
    for (int r = row; r < g.Rows(); ++r)
        g.setTextMatrix(r, 0, QString::number(r));
}

void frm合同付款处理::Command2_Click()
{
    // Clearing Activated makes the next opening of this single window load itself again.
    Activated = false;
    close();
}

// Shows an information message titled 系统提示 with the prompt's default buttons.
void frm合同付款处理::inform(const QString &text)
{
    platform::Prompt::show(text, QStringLiteral("系统提示"), platform::PromptIcon::Information);
}

// Asks a yes/no question. Any answer other than No counts as yes.
bool frm合同付款处理::ask(const QString &text)
{
    return platform::Prompt::show(text, QStringLiteral("系统提示"), platform::PromptIcon::Question,
                                  platform::PromptButtons::YesNo)
           != platform::PromptAnswer::No;
}

// The department code is the first space-separated word of Text3[5]: "0301 财务部" gives "0301". A
// text without a space is returned whole.
QString frm合同付款处理::deptCode() const { return Text3[5]->text().section(QLatin1Char(' '), 0, 0); }

// Escape goes first to escapeKeepsTypedWork with Entered. When that takes the key, the dialog's
// own handling is skipped.
void frm合同付款处理::keyPressEvent(QKeyEvent *event)
{
    if (platform::escapeKeepsTypedWork(event, Entered))
        return;
    QDialog::keyPressEvent(event);
}

bool frm合同付款处理::eventFilter(QObject *watched, QEvent *event)
{
    // On the close icon, a press draws a box and a release removes it. Picture6 hides only if the
    // release falls inside the icon, so dragging off the icon cancels the click.
    if (watched == Image2) {
        if (event->type() == QEvent::MouseButtonPress)
            Image2->setFrameShape(QFrame::Box);
        else if (event->type() == QEvent::MouseButtonRelease) {
            Image2->setFrameShape(QFrame::NoFrame);
            if (Image2->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
                Picture6->hide();
        }
        return QDialog::eventFilter(watched, event);
    }
    // Enter moves the focus along the invoice entry: Text1 to the next control, Text12 to Text19,
    // Text19 to Text13. Returning true keeps the key from the box itself.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (enter && watched == Text1) {
            focusNextChild();
            return true;
        }
        if (enter && watched == Text12) {
            Text19->setFocus();
            return true;
        }
        if (enter && watched == Text19) {
            Text13->setFocus();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == Text19) {
        Text19_LostFocus();
    }
    return QDialog::eventFilter(watched, event);
}

// Registers how the shell opens this window, which has a single instance. setRequest fills the
// request before exec, so the first showing's Form_Activate finds the contract, department and
// subject already in place.
void frm合同付款处理::registerOpener()
{
    shell::setPaymentWindowOpener([](const shell::PaymentWindowRequest &request) {
        frm合同付款处理 *w = frm合同付款处理::instance();
        w->setRequest(request);
        platform::DialogRunner::exec(*w);
    });
}
