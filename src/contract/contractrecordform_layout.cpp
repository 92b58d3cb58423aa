// The record form's controls: the field panel, the bottom bar, the pop-up panels and the status
// bar, with their design states. The behaviour is in contractrecordform.cpp and its siblings.
#include "contract/contractrecordform.h"

#include "common/boxbounds.h"
#include "common/datefield.h"

#include "contract/recordform_shared.h"
#include "db/schema.h"
#include "grid/flexgrid.h"
#include "platform/screenfit.h"
#include "platform/screenunits.h"
#include "platform/widgetnames.h"
#include "platform/wrappinglabel.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace contract {

namespace {

// Every floating panel is made here: a raised frame that paints its own background, so that when
// raised it covers the boxes under it instead of showing them through. It starts hidden, so each
// panel appears only when the form's behaviour shows it. The parent given owns it.
QFrame *popupPanel(QWidget *parent, const QString &name)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setAutoFillBackground(true);
    panel->hide();
    return panel;
}

// Right-aligned and centred vertically, so a caption in a caption column sits flush against the
// box in the column to its right.
QLabel *captionLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

using platform::named;

// The object name passed is the member's own name, so each button can be found by the name it has
// in the code.
QPushButton *button(const QString &caption, const QString &name, QWidget *parent)
{
    return named(new QPushButton(caption, parent), name);
}

// The leading stretch pushes the widgets to the right edge, in the order given. The caller owns
// the layout once it adds it.
QHBoxLayout *rightAlignedRow(std::initializer_list<QWidget *> widgets)
{
    auto *h = new QHBoxLayout;
    h->addStretch();
    for (QWidget *w : widgets)
        h->addWidget(w);
    return h;
}

// Sized by hand rather than laid out, because the list floats over the panel. Command5_Click later
// widens List1 to reach from the type box to its arrow button, and places it under the box.
QListWidget *popupList(const QString &name, QWidget *parent, QSize size)
{
    auto *l = named(new QListWidget(parent), name);
    l->resize(size);
    l->hide();
    return l;
}

} // namespace

void ContractRecordForm::buildControls()
{
    // The main area scrolls when the window is lower or narrower than the field panel (a laptop's
    // screen); the bottom bar and the status bar stay in view under it.
    Picture2 = named(new QWidget, QStringLiteral("Picture2"));
    Picture3 = named(new QWidget(Picture2), QStringLiteral("Picture3"));
    // The field panel never stretches. When the window is wider than 1000 px, the two stretches
    // around it centre it. When the window is narrower, the scroll area scrolls it sideways.
    Picture3->setFixedWidth(1000);
    // Picture2's events go to the form's eventFilter.
    Picture2->installEventFilter(this);
    // The sheet reaches every line edit and plain text edit under Picture3, including the boxes
    // later moved into Picture4 and Frame1, because those stay its descendants. A read-only box
    // gets the greyer background.
    Picture3->setStyleSheet(QStringLiteral("QLineEdit, QPlainTextEdit { background: #eaf3fb; border: 1px solid #9fbad6; }"
                                           "QLineEdit:read-only { background: #f1f5f9; }"));
    // Two equal stretches around Picture3 split any spare width evenly between its two sides.
    auto *centre = new QHBoxLayout(Picture2);
    centre->setContentsMargins(0, 2, 0, 2);
    centre->addStretch();
    centre->addWidget(Picture3);
    centre->addStretch();

    buildFieldPanel();
    // The page comes first in the focus chain (the window's first control is the contract's name,
    // not the read-only department box of the bottom bar).
    QScrollArea *page = platform::scrollingPage(Picture2, this);
    // The scroll area itself never takes the focus, so Tab goes straight to the boxes inside it.
    page->setFocusPolicy(Qt::NoFocus);
    buildBottomBar();
    buildPopups();

    StatusBar1 = named(new QStatusBar(this), QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // The list has ten entries so it can be indexed directly by panel number. Entry 0 is never
    // used, because the loop runs from 1 to 9. The captions sit in panels 1, 3 and 5, and the
    // panel after each of them starts empty.
    const QStringList panelTexts{{}, QStringLiteral("操作员"), {}, QStringLiteral("部门"), {}, QStringLiteral("岗位"), {}, {}, {}, {}};
    for (int i = 1; i <= 9; ++i) {
        StatusPanels[size_t(i)] = named(new platform::WrappingLabel(panelTexts[i], StatusBar1), QStringLiteral("StatusBar1_Panel%1").arg(i));
        StatusPanels[size_t(i)]->setContentsMargins(6, 0, 6, 0);
        // Only panel 7 stretches, taking all the spare width of the bar. Every other panel keeps
        // the width of its own text.
        StatusBar1->addWidget(StatusPanels[size_t(i)], i == 7 ? 1 : 0);
    }

    // The page gets stretch 1, so it takes all the height left over. The bottom bar, fixed at 42
    // px, and the status bar keep their heights under it.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(page, 1);
    layout->addWidget(Picture1);
    layout->addWidget(StatusBar1);
}

void ContractRecordForm::buildFieldPanel()
{
    QWidget *p = Picture3;
    auto *grid = new QGridLayout(p);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);

    // The columns that bound what can be typed (the type box holds code and name; the amount, the
    // agreed rate and the price hold no more digits than their columns).
    const QStringList columns{QStringLiteral("合同名称"), QStringLiteral("合同编号"), QStringLiteral("关联起草文件编号"),
                              {}, QStringLiteral("合同金额"), {}, {}, {}, QStringLiteral("对方签约人"), QStringLiteral("签约人"),
                              {}, {}, {}, QStringLiteral("中止原因"), QStringLiteral("对应续约合同编号"), QStringLiteral("约定税率"),
                              QStringLiteral("对方电话"), QStringLiteral("本方电话"), {}, {}, QStringLiteral("合同价")};
    // Builds one box per field index. The boxes are created here; the widgets placed around them
    // come later.
    for (int i = 0; i < FieldArray::Count; ++i) {
        QWidget *box = nullptr;
        // Index 7, the main clauses, is the only multi-line box. Every other index gets a
        // QLineEdit, which is why later code calls Text1.edit(i) only for indices other than 7.
        if (i == 7) {
            Text1.m_clauses = new QPlainTextEdit(p);
            Text1.m_clauses->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            box = Text1.m_clauses;
        } else {
            auto *e = new QLineEdit(p);
            // An empty entry in columns leaves the box without a bound. This applies, for example,
            // to the type (3), the dates (5, 6, 10, 11, 12), the stamp rate and the duty (18, 19).
            if (!columns[i].isEmpty())
                common::boundByColumn(e, QStringLiteral("合同信息"), columns[i]);
            box = e;
        }
        // The object name carries the index, so Text1_5 is field 5.
        box->setObjectName(QStringLiteral("Text1_%1").arg(i));
        // Every field box's events go through the form's eventFilter.
        box->installEventFilter(this);
        Text1.m_boxes[size_t(i)] = box;
    }
    // Design states: locked boxes and the texts they start with.
    for (int i : {1, 3, 10, 11, 12, 14, 18, 19})
        Text1.setLocked(i, true);
    // The box starts with the hand-entry placeholder. Text1_GotFocus clears either placeholder
    // when the user enters the number box of a new contract with Check1 off.
    Text1.setText(1, kNumberPlaceholder);
    // These are the numeric boxes: the amount (4), the agreed rate (15), the stamp rate (18), the
    // duty (19) and the price (20). Each is right-aligned and starts at "0", so computeStampDuty
    // reads a number even before anything is typed.
    for (int i : {4, 15, 18, 19, 20}) {
        Text1.edit(i)->setAlignment(Qt::AlignRight);
        Text1.setText(i, QStringLiteral("0"));
    }
    // Two characters at most, so the agreed rate goes from 0 to 99 as typed, for example "13".
    Text1.edit(15)->setMaxLength(2);
    // Every box in this list is 120 px wide except the two-character rate box, which is 40 px.
    for (int i : {4, 5, 6, 10, 11, 12, 15, 18, 19, 20})
        Text1.edit(i)->setFixedWidth(i == 15 ? 40 : 120);

    // All slots are cleared first, so only the labels created below are non-null. These are
    // indices 0, 1, 11, 15, 17, 18, 24, 25, 33, 34 and 40. Code touching any other index must
    // expect a null pointer.
    for (int i = 0; i < int(Label1.size()); ++i)
        Label1[size_t(i)] = nullptr;
    for (int i : {0, 1}) { // keep the rebuilt contract's number and ID
        Label1[size_t(i)] = named(new QLabel(p), QStringLiteral("Label1_%1").arg(i));
        Label1[size_t(i)]->hide();
    }

    // Starts checked: a new contract is numbered automatically unless the user unticks it.
    // Check1_Click acts on it only in new and rebuild mode.
    Check1 = named(new QCheckBox(QStringLiteral("自动编号"), p), QStringLiteral("Check1"));
    Check1->setChecked(true);
    Check8 = named(new QCheckBox(QStringLiteral("含税金额"), p), QStringLiteral("Check8"));
    // When Check9 is ticked, Check9_Click locks the amount, clears the duty and turns off the plan
    // button Command7.
    Check9 = named(new QCheckBox(QStringLiteral("开口合同"), p), QStringLiteral("Check9"));

    // Starts disabled, so the type list cannot be opened until the behaviour code enables this
    // arrow.
    Command5 = named(new QToolButton(p), QStringLiteral("Command5"));
    Command5->setArrowType(Qt::DownArrow);
    Command5->setEnabled(false);
    Command1 = button(QStringLiteral("关联文件检索"), QStringLiteral("Command1"), p);
    Command39 = button(QStringLiteral("关联文件查看"), QStringLiteral("Command39"), p);
    Command7 = button(QStringLiteral("收付款计划"), QStringLiteral("Command7"), p);
    Command32 = button(QStringLiteral("合同标的"), QStringLiteral("Command32"), p);
    Command32->hide(); // nothing in the program shows it
    Command29 = button(QStringLiteral("使用模板"), QStringLiteral("Command29"), p);

    // Calendar buttons over the right end of their date fields, hidden until the state shows them.
    auto calendarButton = [&](int field, const QString &name) { return common::addCalendarButton(Text1.edit(field), name); };
    // Text1_GotFocus shows Command13 only while field 5 has the focus, and Command14 only for
    // field 6. It shows them only in the Submit flow.
    Command13 = calendarButton(5, QStringLiteral("Command13"));
    Command14 = calendarButton(6, QStringLiteral("Command14"));

    // With stretch, the widgets pack to the left of their cell. Without it, as in the number and
    // type rows, they share the whole cell width.
    auto row = [&](std::initializer_list<QWidget *> widgets, bool stretch = true) {
        auto *h = new QHBoxLayout;
        h->setSpacing(4);
        for (QWidget *w : widgets)
            h->addWidget(w);
        if (stretch)
            h->addStretch();
        return h;
    };
    // Unit labels such as 元, % and 至 are created as children of the panel.
    auto unit = [&](const QString &text) { return new QLabel(text, p); };

    grid->addWidget(captionLabel(QStringLiteral("合同名称"), p), 0, 0);
    // The name box spans the five columns to the right of its caption.
    grid->addWidget(Text1[0], 0, 1, 1, 5);

    grid->addWidget(captionLabel(QStringLiteral("合同编号"), p), 1, 0);
    grid->addLayout(row({Text1[1], Check1}, false), 1, 1);
    grid->addWidget(captionLabel(QStringLiteral("合同类型"), p), 1, 2);
    grid->addLayout(row({Text1[3], Command5}, false), 1, 3);
    grid->addWidget(captionLabel(QStringLiteral("关联文件编号"), p), 1, 4);
    grid->addWidget(Text1[2], 1, 5);

    grid->addWidget(captionLabel(QStringLiteral("合同金额"), p), 2, 0);
    grid->addLayout(row({Text1[4], unit(QStringLiteral("元")), Check8}), 2, 1);
    grid->addWidget(captionLabel(QStringLiteral("约定税率"), p), 2, 2);
    grid->addLayout(row({Text1[15], unit(QStringLiteral("%")), Check9}), 2, 3);
    // The four buttons fill the last caption and box columns of the amount row.
    grid->addLayout(row({Command1, Command39, Command7, Command32}), 2, 4, 1, 2);

    // Starts as a bare "天". showDayCount replaces the text with the inclusive count: when start
    // and end are the same day, daysTo gives 0 and the label reads "共(1)天"; when the end is 30
    // days after the start, it reads "共(31)天".
    Label1[17] = named(new QLabel(QStringLiteral("天"), p), QStringLiteral("Label1_17"));
    if (m_profile.dayCountInDarkRed)
        Label1[17]->setStyleSheet(QStringLiteral("color: #800000;"));
    grid->addWidget(captionLabel(QStringLiteral("合同期  从"), p), 3, 0);
    grid->addLayout(row({Text1[5], unit(QStringLiteral("至")), Text1[6], Label1[17]}), 3, 1, 1, 5);

    // Without stamp duty, fields 18 to 20 are hidden but still exist. computeStampDuty and
    // applyType keep writing to them either way.
    if (m_profile.stampDuty) {
        grid->addWidget(captionLabel(QStringLiteral("印花税率"), p), 4, 0);
        grid->addLayout(row({Text1[18], unit(QStringLiteral("%"))}), 4, 1);
        grid->addWidget(captionLabel(QStringLiteral("合同价"), p), 4, 2);
        grid->addLayout(row({Text1[20]}), 4, 3);
        grid->addWidget(captionLabel(QStringLiteral("印花税额"), p), 4, 4);
        grid->addLayout(row({Text1[19]}), 4, 5);
    } else {
        for (int i : {18, 19, 20})
            Text1[i]->hide();
    }

    // This is the counterparty grid: one fixed heading row, no fixed column, and two rows, that is
    // the heading and one empty line.
    MSFlexGrid5 = named(new grid::FlexGrid(p), QStringLiteral("MSFlexGrid5"));
    MSFlexGrid5->setFixedRows(1);
    MSFlexGrid5->setFixedCols(0);
    // The string of spaces pads the heading text of the name column.
    MSFlexGrid5->setFormatString(QStringLiteral("序 |对方称谓     |<对方名称") + QString(109, QLatin1Char(' '))
                                 + QStringLiteral("|供方编号|开户银行|银行账号|税号|"));
    MSFlexGrid5->setRows(2);
    MSFlexGrid5->setFixedHeight(86);
    MSFlexGrid5->installEventFilter(this);
    // Aligned to the top so the caption sits beside the grid's heading rather than its middle.
    grid->addWidget(captionLabel(QStringLiteral("对方信息"), p), 5, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(MSFlexGrid5, 5, 1, 1, 5);

    // The caption column of the clauses row also holds the 使用模板 button (Command29). Command29
    // appends the stored template lines to the clauses.
    auto *clauseCaption = new QVBoxLayout;
    clauseCaption->addWidget(captionLabel(QStringLiteral("内容提要"), p));
    clauseCaption->addWidget(Command29);
    clauseCaption->addStretch();
    grid->addLayout(clauseCaption, 6, 0);
    grid->addWidget(Text1[7], 6, 1, 1, 5);
    Text1[7]->setMinimumHeight(44);
    // Only the clauses row stretches, so extra height goes to the clause box.
    grid->setRowStretch(6, 1);

    // The strip under the main clauses.
    Picture4 = named(new QWidget(p), QStringLiteral("Picture4"));
    auto *strip = new QHBoxLayout(Picture4);
    strip->setContentsMargins(0, 0, 0, 0);
    Command17 = button(QStringLiteral("条款保存为模板"), QStringLiteral("Command17"), Picture4);
    Command16 = button(QStringLiteral("设置履行计划"), QStringLiteral("Command16"), Picture4);
    // Off at first. Command16 opens the performance plan of a contract that is already stored.
    Command16->setEnabled(false);
    // Fields 8, 9, 16 and 17 are never put in the main grid. Moved into the strip, they take the
    // width left between their captions and the two buttons, with equal stretch.
    for (auto [index, caption] : {std::pair{8, QStringLiteral("对方经办人")}, std::pair{9, QStringLiteral("本方经办人")},
                                  std::pair{16, QStringLiteral("对方电话")}, std::pair{17, QStringLiteral("本方电话")}}) {
        Text1[index]->setParent(Picture4);
        strip->addWidget(new QLabel(caption, Picture4));
        strip->addWidget(Text1[index], 1);
    }
    strip->addWidget(Command17);
    strip->addWidget(Command16);
    grid->addWidget(Picture4, 7, 0, 1, 6);

    // Attachments.
    Frame3 = named(new QGroupBox(QStringLiteral("合同资料或附件"), p), QStringLiteral("Frame3"));
    auto *files = new QGridLayout(Frame3);
    files->setContentsMargins(8, 4, 8, 4);
    files->setVerticalSpacing(3);
    MSFlexGrid2 = named(new grid::FlexGrid(Frame3), QStringLiteral("MSFlexGrid2"));
    // Row 0 is the heading. 附件列表 and Command11_Click fill column 0 with the running number, column
    // 1 with the file name and column 2 with the blue "浏览" link that MSFlexGrid2_Click opens.
    MSFlexGrid2->setFormatString(QStringLiteral("序   |<附件文件名称") + QString(114, QLatin1Char(' ')) + QStringLiteral("|^")
                                + m_profile.attachmentOpenHeader.text() + QLatin1Char(' '));
    // The grid starts with the heading only, so Rows() <= 1 means the list is empty.
    MSFlexGrid2->setRows(1);
    // 删除资料 deletes the file of the row shown chosen, reached by a key as by a click.
    MSFlexGrid2->setRowsChosenWhole(true);
    // The heading and the files the window has room for.
    const int rowHeight = platform::twipsToPixelsY(MSFlexGrid2->RowHeight(0));
    // Worked example with 3 rows in view, 20 px rows and a 1 px frame: (1 + 3) × 20 + 2 + 2 = 84
    // px. The floor of 56 px applies only when the sum comes out smaller.
    MSFlexGrid2->setFixedHeight(std::max(56, (1 + m_profile.attachmentRowsInView) * rowHeight + 2 * MSFlexGrid2->frameWidth() + 2));
    MSFlexGrid2->installEventFilter(this);
    // The scroll bar gets its own filter, because its events do not pass through the grid's.
    MSFlexGrid2->verticalScrollBar()->installEventFilter(this);
    Command11 = button(QStringLiteral("添加资料"), QStringLiteral("Command11"), Frame3);
    Command8 = button(QStringLiteral("删除资料"), QStringLiteral("Command8"), Frame3);
    // Both buttons start off. Command8 is turned on only by a click on a file row, or after a file
    // has been added. MSFlexGrid2_Click may also make it depend on Command11 being enabled.
    Command11->setEnabled(false);
    Command8->setEnabled(false);
    auto *note = new QLabel(QStringLiteral("附件支持 WORD、PDF、Excel、图片（Jpg、Bmp）格式，建议单个文件大小控制在10M内"), Frame3);
    note->setStyleSheet(QStringLiteral("color: #555;"));
    // The grid spans rows 0 to 2 beside the two buttons. The note goes under both, in row 3.
    files->addWidget(MSFlexGrid2, 0, 0, 3, 1);
    files->addWidget(Command11, 0, 1);
    files->addWidget(Command8, 1, 1);
    files->addWidget(note, 3, 0, 1, 2);
    files->setColumnStretch(0, 1);
    grid->addWidget(Frame3, 8, 0, 1, 6);

    // Status.
    Frame1 = named(new QGroupBox(QStringLiteral("合同状态信息"), p), QStringLiteral("Frame1"));
    auto *status = new QGridLayout(Frame1);
    status->setContentsMargins(8, 4, 8, 4);
    status->setVerticalSpacing(3);
    // Label1[11] is the caption, and Label1[18] holds the status text. The profile chooses plain
    // blue for it, or bold dark red.
    Label1[11] = named(new QLabel(QStringLiteral("合同状态："), Frame1), QStringLiteral("Label1_11"));
    Label1[18] = named(new QLabel(Frame1), QStringLiteral("Label1_18"));
    Label1[18]->setStyleSheet(m_profile.statusInBlue ? QStringLiteral("color: #0000ff;")
                                                     : QStringLiteral("color: #c00000; font-weight: bold;"));
    Label1[18]->setMinimumWidth(130);
    // The status fields leave the panel grid for Frame1. Their calendar buttons are created only
    // after the move, and match calendarButtonOf's fields 10, 11 and 12.
    for (int i : {10, 11, 12, 13, 14})
        Text1[i]->setParent(Frame1);
    Command15 = calendarButton(10, QStringLiteral("Command15"));
    Command26 = calendarButton(11, QStringLiteral("Command26"));
    Command12 = calendarButton(12, QStringLiteral("Command12"));
    // Created but never shown here. Check2 still takes its place at the left of the action row.
    Check2 = named(new QCheckBox(QStringLiteral("签定即生效"), Frame1), QStringLiteral("Check2"));
    Check2->hide();
    Command18 = button(QStringLiteral("合同生效"), QStringLiteral("Command18"), Frame1);
    Command19 = button(QStringLiteral("合同中止"), QStringLiteral("Command19"), Frame1);
    Command20 = button(QStringLiteral("续签"), QStringLiteral("Command20"), Frame1);
    Command31 = button(QStringLiteral("补充"), QStringLiteral("Command31"), Frame1);
    // All four status actions start disabled.
    for (QPushButton *b : {Command18, Command19, Command20, Command31})
        b->setEnabled(false);
    status->addWidget(Label1[11], 0, 0, Qt::AlignRight);
    status->addWidget(Label1[18], 0, 1);
    status->addWidget(new QLabel(QStringLiteral("签订日期"), Frame1), 0, 2, Qt::AlignRight);
    status->addWidget(Text1[10], 0, 3);
    status->addWidget(new QLabel(QStringLiteral("生效日期"), Frame1), 0, 4, Qt::AlignRight);
    status->addWidget(Text1[11], 0, 5);
    status->addWidget(new QLabel(QStringLiteral("中止日期"), Frame1), 0, 6, Qt::AlignRight);
    status->addWidget(Text1[12], 0, 7);
    status->addWidget(new QLabel(QStringLiteral("中止原因"), Frame1), 1, 0, Qt::AlignRight);
    status->addWidget(Text1[13], 1, 1, 1, 5);
    status->addWidget(new QLabel(QStringLiteral("续签合同编号"), Frame1), 1, 6, Qt::AlignRight);
    status->addWidget(Text1[14], 1, 7);
    auto *actions = new QHBoxLayout;
    actions->addWidget(Check2);
    actions->addStretch();
    for (QPushButton *b : {Command18, Command19, Command20, Command31})
        actions->addWidget(b);
    // The action row spans all eight status columns, with the buttons pushed to the right.
    status->addLayout(actions, 2, 0, 1, 8);
    status->setColumnStretch(1, 1);
    grid->addWidget(Frame1, 9, 0, 1, 6);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 1);
}

void ContractRecordForm::buildBottomBar()
{
    // The bottom bar belongs to the form, not to the scrolling page, so it stays in view.
    Picture1 = named(new QWidget(this), QStringLiteral("Picture1"));
    Picture1->setFixedHeight(42);
    Picture1->installEventFilter(this);
    auto *bar = new QHBoxLayout(Picture1);
    bar->setContentsMargins(8, 4, 8, 4);
    Label1[15] = named(new QLabel(QStringLiteral("部门"), Picture1), QStringLiteral("Label1_15"));
    // Read-only, and it carries the department. applyType reads its code for the countersign
    // route, and the clause templates are stored and read under its text.
    Text3 = named(new QLineEdit(Picture1), QStringLiteral("Text3"));
    Text3->setReadOnly(true);
    Text3->setFixedWidth(200);
    Label2 = named(new QLabel(Picture1), QStringLiteral("Label2"));
    Label2->setMinimumWidth(120);
    Label2->setStyleSheet(QStringLiteral("color: #c00000;"));
    bar->addWidget(Label1[15]);
    bar->addWidget(Text3);
    bar->addWidget(Label2);
    bar->addStretch();

    // The button bar is centred in the bottom bar (see eventFilter).
    Picture5 = named(new QWidget(Picture1), QStringLiteral("Picture5"));
    // Picture5 is a child of Picture1 but not in the bar's layout, so its position comes from
    // eventFilter.
    Picture5->installEventFilter(this);
    auto *buttons = new QHBoxLayout(Picture5);
    buttons->setContentsMargins(0, 0, 0, 0);
    Command2 = button(QStringLiteral("确定"), QStringLiteral("Command2"), Picture5);
    Command9 = button(QStringLiteral("提交"), QStringLiteral("Command9"), Picture5);
    Command3 = button(QStringLiteral("删除"), QStringLiteral("Command3"), Picture5);
    Command10 = button(QStringLiteral("作废"), QStringLiteral("Command10"), Picture5);
    Command6 = button(QStringLiteral("退出"), QStringLiteral("Command6"), Picture5);
    for (QPushButton *b : {Command2, Command9, Command3, Command10, Command6}) {
        b->setMinimumWidth(80);
        buttons->addWidget(b);
    }
    // Only 退出 starts enabled.
    for (QPushButton *b : {Command2, Command9, Command3, Command10})
        b->setEnabled(false);
    // 作废 is created hidden.
    Command10->hide();
    // Picture5 is not managed by a layout, so it has to be given its own size from its buttons
    // here.
    Picture5->adjustSize();
}

// The header pop-ups live on Picture3 and scroll with the fields. The renewal panel, List2,
// MonthView2 and the OA number panel live on Picture2. The busy panel lives on the form itself, so
// it stays over everything.
void ContractRecordForm::buildPopups()
{
    QWidget *p = Picture3;

    // The contract types.
    List1 = popupList(QStringLiteral("List1"), p, {280, 170});

    // Party editors.
    Combo1 = popupList(QStringLiteral("Combo1"), p, {130, 110});
    // Resized by hand like every popup list, and hidden until shown.
    List3 = popupList(QStringLiteral("List3"), p, {320, 150});
    Text8 = named(new QLineEdit(p), QStringLiteral("Text8"));
    // The typed party name is bounded by the party table's unit-name column.
    common::boundByColumn(Text8, QStringLiteral("合同相关方设置"), QStringLiteral("单位名称"));
    Text8->hide();
    Command36 = named(new QToolButton(p), QStringLiteral("Command36"));
    Command36->setArrowType(Qt::DownArrow);
    Command36->hide();
    Command38 = button(QStringLiteral("名称检索"), QStringLiteral("Command38"), p);
    Command37 = button(QStringLiteral("合格供方"), QStringLiteral("Command37"), p);
    Command4 = button(QStringLiteral("资料补充"), QStringLiteral("Command4"), p);
    for (QPushButton *b : {Command38, Command37, Command4})
        b->hide();
    Picture7 = named(new QToolButton(p), QStringLiteral("Picture7"));
    // This is a red close mark, fixed at 18 × 18 px.
    Picture7->setText(QStringLiteral("✕"));
    Picture7->setStyleSheet(QStringLiteral("QToolButton { color: red; font-weight: bold; border: none; }"));
    Picture7->setFixedSize(18, 18);
    Picture7->hide();

    // The counterparty data panel.
    Picture8 = popupPanel(p, QStringLiteral("Picture8"));
    {
        // The panel holds four rows of label and box, with 确定 and 关闭 under them.
        auto *g = new QGridLayout(Picture8);
        const QStringList captions{QStringLiteral("对方单位名称"), QStringLiteral("对方开户行"), QStringLiteral("对方帐号"),
                                   QStringLiteral("对方税号")};
        const QStringList partyColumns{QStringLiteral("单位名称"), QStringLiteral("开户行"), QStringLiteral("银行账号"),
                                       QStringLiteral("税号")};
        // captions[i] and partyColumns[i] pair up by index. For example, Text4[1] is captioned
        // 对方开户行 and bounded by the 开户行 column.
        for (int i = 0; i < 4; ++i) {
            Text4[size_t(i)] = named(new QLineEdit(Picture8), QStringLiteral("Text4_%1").arg(i));
            common::boundByColumn(Text4[size_t(i)], QStringLiteral("合同相关方设置"), partyColumns[i]);
            g->addWidget(new QLabel(captions[i], Picture8), i, 0);
            g->addWidget(Text4[size_t(i)], i, 1, 1, 2);
        }
        Command21 = button(QStringLiteral("确定"), QStringLiteral("Command21"), Picture8);
        Command22 = button(QStringLiteral("关闭"), QStringLiteral("Command22"), Picture8);
        g->addWidget(Command21, 4, 1);
        g->addWidget(Command22, 4, 2);
        // This size is set by hand, because the panel floats and no layout of its parent sizes it.
        Picture8->resize(360, 180);
    }

    // The supplier picker.
    Picture9 = popupPanel(p, QStringLiteral("Picture9"));
    {
        auto *v = new QVBoxLayout(Picture9);
        auto *caption = new QLabel(QStringLiteral("合格供方"), Picture9);
        caption->setStyleSheet(QStringLiteral("font-weight: bold;"));
        v->addWidget(caption);
        // The supplier grid starts with only its heading row.
        MSFlexGrid3 = named(new grid::FlexGrid(Picture9), QStringLiteral("MSFlexGrid3"));
        MSFlexGrid3->setFormatString(QStringLiteral("序 |<供方编号  |<供方单位名称    |<开户行    |<银行帐号    |<税号    |"));
        MSFlexGrid3->setRows(1);
        // The supplier taken is the row shown chosen, reached by a key as by a click.
        MSFlexGrid3->setRowsChosenWhole(true);
        v->addWidget(MSFlexGrid3, 1);
        auto *h = new QHBoxLayout;
        // Ordering by number is the initial choice of the two options.
        Option1[0] = named(new QRadioButton(QStringLiteral("按编号排序"), Picture9), QStringLiteral("Option1_0"));
        Option1[1] = named(new QRadioButton(QStringLiteral("按名称排序"), Picture9), QStringLiteral("Option1_1"));
        Option1[0]->setChecked(true);
        Text2 = named(new QLineEdit(Picture9), QStringLiteral("Text2"));
        Text2->setReadOnly(!m_profile.suppliersTyped); // shows the supplier clicked, can be copied
        Command24 = button(QStringLiteral("确定"), QStringLiteral("Command24"), Picture9);
        Command25 = button(QStringLiteral("关闭"), QStringLiteral("Command25"), Picture9);
        h->addWidget(Option1[0]);
        h->addWidget(Option1[1]);
        h->addWidget(Text2, 1);
        h->addWidget(Command24);
        h->addWidget(Command25);
        v->addLayout(h);
        Picture9->resize(680, 300);
    }

    // The calendar of the header dates.
    MonthView1 = named(new QCalendarWidget(p), QStringLiteral("MonthView1"));

    // The subject-line panel.
    Frame2 = named(new QGroupBox(QStringLiteral("合同标的列表"), p), QStringLiteral("Frame2"));
    // Frame2 paints its own background, because it is a group box rather than a popupPanel frame.
    // Command5_Click and Text1_Click on the type box hide it.
    Frame2->setAutoFillBackground(true);
    Frame2->hide();
    {
        auto *v = new QVBoxLayout(Frame2);
        MSFlexGrid4 = named(new grid::FlexGrid(Frame2), QStringLiteral("MSFlexGrid4"));
        MSFlexGrid4->setFormatString(QStringLiteral("序  |名称            |单位    |数量      |单价      |金额        |备注              |"));
        MSFlexGrid4->setRows(1);
        v->addWidget(MSFlexGrid4, 1);
        Text6 = named(new QLineEdit(Frame2), QStringLiteral("Text6"));
        Text6->hide();
        auto *h = new QHBoxLayout;
        Label1[40] = named(new QLabel(QStringLiteral("合计"), Frame2), QStringLiteral("Label1_40"));
        // The read-only total starts at "0.00".
        Text7 = named(new QLineEdit(QStringLiteral("0.00"), Frame2), QStringLiteral("Text7"));
        Text7->setReadOnly(true);
        Text7->setFixedWidth(120);
        Command34 = button(QStringLiteral("添加标的"), QStringLiteral("Command34"), Frame2);
        Command33 = button(QStringLiteral("删除"), QStringLiteral("Command33"), Frame2);
        Command35 = button(QStringLiteral("保存"), QStringLiteral("Command35"), Frame2);
        Command42 = button(QStringLiteral("关闭"), QStringLiteral("Command42"), Frame2);
        h->addWidget(Label1[40]);
        h->addWidget(Text7);
        h->addWidget(new QLabel(QStringLiteral("提示：添加、修改后须点击保存按钮生效！"), Frame2), 1);
        for (QPushButton *b : {Command34, Command33, Command35, Command42})
            h->addWidget(b);
        v->addLayout(h);
        Frame2->resize(760, 300);
    }

    // The approval flow.
    Picture10 = popupPanel(p, QStringLiteral("Picture10"));
    {
        auto *v = new QVBoxLayout(Picture10);
        MSFlexGrid1 = named(new grid::FlexGrid(Picture10), QStringLiteral("MSFlexGrid1"));
        // This grid lists the approval steps, starting with its heading only.
        MSFlexGrid1->setFormatString(QStringLiteral("序  |审批部门        |审批人      |审批日期      |审批意见                    |结果    "));
        MSFlexGrid1->setRows(1);
        v->addWidget(MSFlexGrid1, 1);
        // The flow panel's two buttons are right-aligned beneath the grid.
        Command43 = button(QStringLiteral("重建合同"), QStringLiteral("Command43"), Picture10);
        Command27 = button(QStringLiteral("关闭"), QStringLiteral("Command27"), Picture10);
        v->addLayout(rightAlignedRow({Command43, Command27}));
        Picture10->resize(760, 280);
    }

    // The renewal and supplement panel, at the bottom of the main area.
    Picture6 = popupPanel(Picture2, QStringLiteral("Picture6"));
    {
        // The panel holds the renewal and supplement boxes: the new contract's name, number, term
        // dates, amount and type.
        auto *g = new QGridLayout(Picture6);
        Label1[24] = named(new QLabel(QStringLiteral("合同续签/补充处理"), Picture6), QStringLiteral("Label1_24"));
        Label1[24]->setStyleSheet(QStringLiteral("font-weight: bold;"));
        Label1[33] = named(new platform::WrappingLabel(Picture6), QStringLiteral("Label1_33")); // names the contract
        Label1[34] = named(new QLabel(Picture6), QStringLiteral("Label1_34"));
        Option2[0] = named(new QRadioButton(QStringLiteral("续签合同"), Picture6), QStringLiteral("Option2_0"));
        Option2[1] = named(new QRadioButton(QStringLiteral("补充合同"), Picture6), QStringLiteral("Option2_1"));
        // 续签合同 is the initial choice, with both options hidden.
        Option2[0]->setChecked(true);
        Option2[0]->hide();
        Option2[1]->hide();
        // Text5 indices work as follows: 0 is the name, 1 the number, 2 and 3 the term dates, 4
        // the amount, and 5 the type, which is hidden.
        for (int i = 0; i < 6; ++i)
            Text5[size_t(i)] = named(new QLineEdit(Picture6), QStringLiteral("Text5_%1").arg(i));
        // The new contract's name, number and amount, as its own record form bounds them.
        common::boundByColumn(Text5[0], QStringLiteral("合同信息"), QStringLiteral("合同名称"));
        common::boundByColumn(Text5[1], QStringLiteral("合同信息"), QStringLiteral("合同编号"));
        common::boundByColumn(Text5[4], QStringLiteral("合同信息"), QStringLiteral("合同金额"));
        // The amount box matches the header amount: right-aligned and starting at "0".
        Text5[4]->setAlignment(Qt::AlignRight);
        Text5[4]->setText(QStringLiteral("0"));
        Check3 = named(new QCheckBox(QStringLiteral("采用自动编号"), Picture6), QStringLiteral("Check3"));
        // Like Check1, the new contract's number is automatic by default.
        Check3->setChecked(true);
        Check4 = named(new QCheckBox(QStringLiteral("补充合同收付款计划合并"), Picture6), QStringLiteral("Check4"));
        Check4->hide();
        // The type arrow for Text5[5] is created hidden along with that box.
        Command23[0] = named(new QToolButton(Picture6), QStringLiteral("Command23_0"));
        Command23[0]->setArrowType(Qt::DownArrow);
        Command23[0]->hide();
        // The dates' calendar buttons, over their boxes as the header dates' are: the mouse's, the
        // keys open the calendar by Alt+Down in the box (Tab walks the boxes, not their buttons).
        Command23[1] = common::addCalendarButton(Text5[2], QStringLiteral("Command23_1"));
        Command23[2] = common::addCalendarButton(Text5[3], QStringLiteral("Command23_2"));
        Label1[25] = named(new QLabel(QStringLiteral("补合同类型"), Picture6), QStringLiteral("Label1_25"));
        Label1[25]->hide();
        Text5[5]->hide();
        // The note on positive and negative amounts is created hidden.
        auto *amountNote = new QLabel(QStringLiteral("正金额表示合同总金额增加，负数表示减少"), Picture6);
        amountNote->hide();
        Command28 = button(QStringLiteral("确定"), QStringLiteral("Command28"), Picture6);
        Command30 = button(QStringLiteral("取消"), QStringLiteral("Command30"), Picture6);
        g->addWidget(Label1[24], 0, 0, 1, 4);
        // The small mark in the panel's corner: closes the panel like "取消".
        Image1 = named(new QToolButton(Picture6), QStringLiteral("Image1"));
        Image1->setText(QStringLiteral("×"));
        Image1->setAutoRaise(true);
        // Without focus, Tab never stops on the mark.
        Image1->setFocusPolicy(Qt::NoFocus); // the keys close the panel by 取消 or Escape
        g->addWidget(Image1, 0, 3, Qt::AlignRight | Qt::AlignTop);
        g->addWidget(Label1[33], 1, 0, 1, 4);
        g->addWidget(new QLabel(QStringLiteral("新（补）合同名称"), Picture6), 2, 0);
        g->addWidget(Text5[0], 2, 1, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("新（补）合同编号"), Picture6), 3, 0);
        g->addWidget(Text5[1], 3, 1, 1, 2);
        g->addWidget(Check3, 3, 3);
        g->addWidget(new QLabel(QStringLiteral("新（补）合同期"), Picture6), 4, 0);
        g->addWidget(Text5[2], 4, 1);
        g->addWidget(Text5[3], 4, 2);
        g->addWidget(new QLabel(QStringLiteral("新（补）合同金额"), Picture6), 5, 0);
        g->addWidget(Text5[4], 5, 1);
        g->addWidget(amountNote, 5, 2, 1, 2);
        g->addWidget(Label1[25], 6, 0);
        g->addWidget(Text5[5], 6, 1);
        g->addWidget(Command23[0], 6, 2, Qt::AlignLeft);
        g->addWidget(Check4, 7, 0, 1, 2);
        g->addWidget(Label1[34], 7, 2);
        g->addWidget(Command28, 8, 2);
        g->addWidget(Command30, 8, 3);
        // The panel's height is the named constant kRenewalPanelHeight.
        Picture6->resize(620, kRenewalPanelHeight);
    }
    // List2 sits on Picture2 alongside the renewal panel that it serves.
    List2 = popupList(QStringLiteral("List2"), Picture2, {280, 170});
    MonthView2 = named(new QCalendarWidget(Picture2), QStringLiteral("MonthView2"));
    // Both calendars use the Chinese locale, show no week-number column, paint their own
    // background and are 300 × 200 px. calendarButton_Click uses MonthView1's size to keep it
    // inside Picture3: the term dates open it below their box, and the status dates open it 200 px
    // above theirs.
    for (QCalendarWidget *c : {MonthView1, MonthView2}) {
        c->setLocale(QLocale(QLocale::Chinese, QLocale::China));
        c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        c->setAutoFillBackground(true);
        c->resize(300, 200);
        c->hide();
    }
    // Each calendar closes when Tab leaves the date box it shows for, and opens by Alt+Down in a box
    // as its button opens it: a header date's where its button is offered, a panel date's always.
    common::closeCalendarOnTab(
        MonthView1, {Text1.edit(5), Text1.edit(6), Text1.edit(10), Text1.edit(11), Text1.edit(12)},
        [this]() -> QWidget * {
            // MonthView1's tag is the field index that calendarButton_Click stored. An unreadable
            // or out-of-range tag names no box.
            bool ok = false;
            const int index = tagOf(MonthView1).toInt(&ok);
            return ok && index >= 0 && index < FieldArray::Count ? Text1.edit(index) : nullptr;
        },
        [this](QWidget *box) {
            // Alt+Down opens the calendar only where the box's calendar button exists and is not
            // hidden. For fields 5 and 6, Text1_GotFocus hides the buttons outside the Submit
            // flow, so the keys then open nothing.
            const int index = Text1.indexOf(box);
            if (const QToolButton *button = calendarButtonOf(index); button && !button->isHidden())
                calendarButton_Click(index);
        });
    common::closeCalendarOnTab(
        MonthView2, {Text5[2], Text5[3]},
        [this]() -> QWidget * {
            // MonthView2's tag "2" or "3" names the Text5 box that it shows a date for.
            const QString tag = tagOf(MonthView2);
            return tag == QStringLiteral("2") ? Text5[2] : tag == QStringLiteral("3") ? Text5[3] : nullptr;
        },
        [this](QWidget *box) { Command23_Click(box == Text5[2] ? 1 : 2); });

    // The OA file number panel.
    Picture11 = popupPanel(Picture2, QStringLiteral("Picture11"));
    {
        // The panel has a bold title, the number-format box and the two buttons.
        auto *v = new QVBoxLayout(Picture11);
        auto *title = new QLabel(QStringLiteral("行政文件文号设置"), Picture11);
        title->setStyleSheet(QStringLiteral("font-weight: bold;"));
        v->addWidget(title);
        Picture12 = named(new QWidget(Picture11), QStringLiteral("Picture12"));
        // Picture12 is disabled, so its format choices can be seen but not changed, and Text10 and
        // Text9 are read-only as well.
        Picture12->setEnabled(false);
        auto *g = new QGridLayout(Picture12);
        Text10 = named(new QLineEdit(Picture12), QStringLiteral("Text10"));
        Text10->setReadOnly(true);
        Check5 = named(new QCheckBox(QStringLiteral("部门简称"), Picture12), QStringLiteral("Check5"));
        Check7 = named(new QCheckBox(QStringLiteral("年"), Picture12), QStringLiteral("Check7"));
        Check6 = named(new QCheckBox(QStringLiteral("月"), Picture12), QStringLiteral("Check6"));
        Text9 = named(new QLineEdit(QStringLiteral("00000000"), Picture12), QStringLiteral("Text9"));
        Text9->setReadOnly(true);
        g->addWidget(new QLabel(QStringLiteral("文号组成：文头"), Picture12), 0, 0);
        g->addWidget(Text10, 0, 1);
        g->addWidget(Check5, 0, 2);
        g->addWidget(Check7, 0, 3);
        g->addWidget(Check6, 0, 4);
        g->addWidget(new QLabel(QStringLiteral("流水号位数"), Picture12), 1, 0);
        g->addWidget(Text9, 1, 1);
        v->addWidget(Picture12);
        // applyType stores the type's countersign route number in this button's tag.
        Command41 = button(QStringLiteral("确定提交"), QStringLiteral("Command41"), Picture11);
        Command40 = button(QStringLiteral("取消"), QStringLiteral("Command40"), Picture11);
        v->addLayout(rightAlignedRow({Command41, Command40}));
        Picture11->resize(480, 160);
    }

    // The busy panel, centred on the window while long work runs.
    Picture13 = popupPanel(this, QStringLiteral("Picture13"));
    {
        auto *v = new QVBoxLayout(Picture13);
        // The label starts with the upload text. Command11_Click and MSFlexGrid2_Click pass their
        // own text to showBusy.
        Label3 = named(new QLabel(QStringLiteral("正在上传附件，请稍等......"), Picture13), QStringLiteral("Label3"));
        Label3->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
        Label3->setAlignment(Qt::AlignCenter);
        v->addWidget(Label3);
        // The busy panel is 340 × 60 px and starts hidden like every popupPanel.
        Picture13->resize(340, 60);
    }
}

} // namespace contract
