#include <QScrollArea>
#include "contract/contractrecordform.h"

#include "common/datetext.h"
#include "common/statusclock.h"
#include "common/errors.h"
#include "common/money.h"
#include "shell/childactivation.h"
#include "db/schema.h"
#include "grid/flexgrid.h"
#include "platform/programfolder.h"
#include "contract/recordform_shared.h"
#include "platform/screenunits.h"
#include "platform/screenfit.h"
#include "shell/childwindows.h"
#include "shell/signin.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateTime>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QFontMetrics>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>


namespace contract {

using shell::ChildActivation;

namespace {

const QString kNew = QStringLiteral("新增");
const QString kEdit = QStringLiteral("修改");
const QString kView = QStringLiteral("查看");
const QString kRebuild = QStringLiteral("重建合同");
const QString kNamePlaceholder = QStringLiteral("<请输入合同名称>");
const QString kNumberPlaceholder = QStringLiteral("<请输入合同编号>");
const QString kAutoNumberPlaceholder = QStringLiteral("<保存时自动生成编号>");
const QString kPayable = QStringLiteral("付款合同");
const QString kNoPartyFound = QStringLiteral("无合同相关方设置");

QString money(const QVariant &stored) { return common::formatNumber(common::decimalOf(stored), QStringLiteral("0.00")); }
// A stored number in a format, or the empty text when it is Null.
QString formattedOrEmpty(const QVariant &stored, const QString &pattern)
{
    return stored.isNull() ? QString() : common::formatNumber(common::decimalOf(stored), pattern);
}
QString textOf(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }
bool flag(const QVariant &v) { return !v.isNull() && v.toInt() != 0; }

// The length a column of 合同信息 (or another table) allows, for the boxes that edit it; 0 when
// it has no bound.
int columnLength(const QString &table, const QString &column)
{
    const db::SchemaTable *t = db::Schema::table(table);
    const db::SchemaColumn *c = t ? t->column(column) : nullptr;
    if (!c || !c->type.startsWith(QStringLiteral("text(")))
        return 0;
    return c->type.mid(5, c->type.size() - 6).toInt();
}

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

QLabel *captionLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

template <class W>
W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

QPushButton *button(const QString &caption, const QString &name, QWidget *parent)
{
    return named(new QPushButton(caption, parent), name);
}

QHBoxLayout *rightAlignedRow(std::initializer_list<QWidget *> widgets)
{
    auto *h = new QHBoxLayout;
    h->addStretch();
    for (QWidget *w : widgets)
        h->addWidget(w);
    return h;
}

QListWidget *popupList(const QString &name, QWidget *parent, QSize size)
{
    auto *l = named(new QListWidget(parent), name);
    l->resize(size);
    l->hide();
    return l;
}

} // namespace

// ================================================================ control helpers

QString tagOf(const QObject *control) { return control->property("Tag").toString(); }

void setTag(QObject *control, const QVariant &value) { control->setProperty("Tag", value); }

QLineEdit *FieldArray::edit(int index) const { return index == 7 ? nullptr : static_cast<QLineEdit *>(m_boxes[size_t(index)]); }

QString FieldArray::text(int index) const
{
    return index == 7 ? m_clauses->toPlainText() : edit(index)->text();
}

void FieldArray::setText(int index, const QString &text)
{
    if (index == 7)
        m_clauses->setPlainText(text);
    else
        edit(index)->setText(text);
}

bool FieldArray::locked(int index) const { return index == 7 ? m_clauses->isReadOnly() : edit(index)->isReadOnly(); }

void FieldArray::setLocked(int index, bool locked)
{
    if (index == 7)
        m_clauses->setReadOnly(locked);
    else
        edit(index)->setReadOnly(locked);
}

int FieldArray::indexOf(const QObject *box) const
{
    for (int i = 0; i < Count; ++i)
        if (m_boxes[size_t(i)] == box)
            return i;
    return -1;
}

// ================================================================ building the window

ContractRecordForm::ContractRecordForm(ContractFormProfile profile, QWidget *parent)
    : QWidget(parent), m_profile(std::move(profile))
{
    setObjectName(m_profile.windowName);
    setWindowTitle(m_profile.caption);
    buildControls();
    connectHandlers();
    for (const QString &name : m_profile.hiddenAtDesign)
        if (QWidget *w = findChild<QWidget *>(name))
            w->hide();
    for (const QString &name : m_profile.disabledAtDesign)
        if (QWidget *w = findChild<QWidget *>(name))
            w->setEnabled(false);
    ChildActivation::watch(this, [this] { Form_Activate(); });
    resize(1200, 860);
    Form_Load();
}

ContractRecordForm::~ContractRecordForm() = default;

void ContractRecordForm::buildControls()
{
    // The main area scrolls when the window is lower or narrower than the field panel (a laptop's
    // screen); the bottom bar and the status bar stay in view under it.
    Picture2 = named(new QWidget, QStringLiteral("Picture2"));
    Picture3 = named(new QWidget(Picture2), QStringLiteral("Picture3"));
    Picture3->setFixedWidth(1000);
    Picture2->installEventFilter(this);
    Picture3->setStyleSheet(QStringLiteral("QLineEdit, QPlainTextEdit { background: #eaf3fb; border: 1px solid #9fbad6; }"
                                           "QLineEdit:read-only { background: #f1f5f9; }"));
    auto *centre = new QHBoxLayout(Picture2);
    centre->setContentsMargins(0, 2, 0, 2);
    centre->addStretch();
    centre->addWidget(Picture3);
    centre->addStretch();

    buildFieldPanel();
    buildBottomBar();
    buildPopups();

    StatusBar1 = named(new QStatusBar(this), QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    const QStringList panelTexts{{}, QStringLiteral("操作员"), {}, QStringLiteral("部门"), {}, QStringLiteral("岗位"), {}, {}, {}, {}};
    for (int i = 1; i <= 9; ++i) {
        StatusPanels[size_t(i)] = named(new QLabel(panelTexts[i], StatusBar1), QStringLiteral("StatusBar1_Panel%1").arg(i));
        StatusPanels[size_t(i)]->setContentsMargins(6, 0, 6, 0);
        StatusBar1->addWidget(StatusPanels[size_t(i)], i == 7 ? 1 : 0);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(platform::scrollingPage(Picture2, this), 1);
    layout->addWidget(Picture1);
    layout->addWidget(StatusBar1);
}

void ContractRecordForm::buildFieldPanel()
{
    QWidget *p = Picture3;
    auto *grid = new QGridLayout(p);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(5);

    // The columns whose length bounds what can be typed (the type box holds code and name).
    const QStringList columns{QStringLiteral("合同名称"), QStringLiteral("合同编号"), QStringLiteral("关联起草文件编号"),
                              {}, {}, {}, {}, {}, QStringLiteral("对方签约人"), QStringLiteral("签约人"),
                              {}, {}, {}, QStringLiteral("中止原因"), QStringLiteral("对应续约合同编号"), {},
                              QStringLiteral("对方电话"), QStringLiteral("本方电话"), {}, {}, {}};
    for (int i = 0; i < FieldArray::Count; ++i) {
        QWidget *box = nullptr;
        if (i == 7) {
            Text1.m_clauses = new QPlainTextEdit(p);
            Text1.m_clauses->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            box = Text1.m_clauses;
        } else {
            auto *e = new QLineEdit(p);
            if (const int n = columnLength(QStringLiteral("合同信息"), columns[i]); n > 0)
                e->setMaxLength(n);
            box = e;
        }
        box->setObjectName(QStringLiteral("Text1_%1").arg(i));
        box->installEventFilter(this);
        Text1.m_boxes[size_t(i)] = box;
    }
    // Design states: locked boxes and the texts they start with.
    for (int i : {1, 3, 10, 11, 12, 14, 18, 19})
        Text1.setLocked(i, true);
    Text1.setText(1, kNumberPlaceholder);
    for (int i : {4, 15, 18, 19, 20}) {
        Text1.edit(i)->setAlignment(Qt::AlignRight);
        Text1.setText(i, QStringLiteral("0"));
    }
    Text1.edit(15)->setMaxLength(2);
    for (int i : {4, 5, 6, 10, 11, 12, 15, 18, 19, 20})
        Text1.edit(i)->setFixedWidth(i == 15 ? 40 : 120);

    for (int i = 0; i < int(Label1.size()); ++i)
        Label1[size_t(i)] = nullptr;
    for (int i : {0, 1}) { // keep the rebuilt contract's number and ID
        Label1[size_t(i)] = named(new QLabel(p), QStringLiteral("Label1_%1").arg(i));
        Label1[size_t(i)]->hide();
    }

    Check1 = named(new QCheckBox(QStringLiteral("自动编号"), p), QStringLiteral("Check1"));
    Check1->setChecked(true);
    Check8 = named(new QCheckBox(QStringLiteral("含税金额"), p), QStringLiteral("Check8"));
    Check9 = named(new QCheckBox(QStringLiteral("开口合同"), p), QStringLiteral("Check9"));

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
    auto calendarButton = [&](int field, const QString &name) {
        auto *b = named(new QToolButton(Text1.edit(field)), name);
        b->setArrowType(Qt::DownArrow);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::ArrowCursor);
        b->hide();
        return b;
    };
    Command13 = calendarButton(5, QStringLiteral("Command13"));
    Command14 = calendarButton(6, QStringLiteral("Command14"));

    auto row = [&](std::initializer_list<QWidget *> widgets, bool stretch = true) {
        auto *h = new QHBoxLayout;
        h->setSpacing(4);
        for (QWidget *w : widgets)
            h->addWidget(w);
        if (stretch)
            h->addStretch();
        return h;
    };
    auto unit = [&](const QString &text) { return new QLabel(text, p); };

    grid->addWidget(captionLabel(QStringLiteral("合同名称"), p), 0, 0);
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
    grid->addLayout(row({Command1, Command39, Command7, Command32}), 2, 4, 1, 2);

    Label1[17] = named(new QLabel(QStringLiteral("天"), p), QStringLiteral("Label1_17"));
    grid->addWidget(captionLabel(QStringLiteral("合同期  从"), p), 3, 0);
    grid->addLayout(row({Text1[5], unit(QStringLiteral("至")), Text1[6], Label1[17]}), 3, 1, 1, 5);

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

    MSFlexGrid5 = named(new grid::FlexGrid(p), QStringLiteral("MSFlexGrid5"));
    MSFlexGrid5->setFixedRows(1);
    MSFlexGrid5->setFixedCols(0);
    MSFlexGrid5->setFormatString(QStringLiteral("序 |对方称谓     |<对方名称") + QString(109, QLatin1Char(' '))
                                 + QStringLiteral("|供方编号|开户银行|银行账号|税号|"));
    MSFlexGrid5->setRows(2);
    MSFlexGrid5->setFixedHeight(112);
    MSFlexGrid5->installEventFilter(this);
    grid->addWidget(captionLabel(QStringLiteral("对方信息"), p), 5, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(MSFlexGrid5, 5, 1, 1, 5);

    auto *clauseCaption = new QVBoxLayout;
    clauseCaption->addWidget(captionLabel(QStringLiteral("内容提要"), p));
    clauseCaption->addWidget(Command29);
    clauseCaption->addStretch();
    grid->addLayout(clauseCaption, 6, 0);
    grid->addWidget(Text1[7], 6, 1, 1, 5);
    Text1[7]->setMinimumHeight(60);
    grid->setRowStretch(6, 1);

    // The strip under the main clauses.
    Picture4 = named(new QWidget(p), QStringLiteral("Picture4"));
    auto *strip = new QHBoxLayout(Picture4);
    strip->setContentsMargins(0, 0, 0, 0);
    Command17 = button(QStringLiteral("条款保存为模板"), QStringLiteral("Command17"), Picture4);
    Command16 = button(QStringLiteral("设置履行计划"), QStringLiteral("Command16"), Picture4);
    Command16->setEnabled(false);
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
    MSFlexGrid2 = named(new grid::FlexGrid(Frame3), QStringLiteral("MSFlexGrid2"));
    MSFlexGrid2->setFormatString(QStringLiteral("序   |<附件文件名称") + QString(114, QLatin1Char(' ')) + QStringLiteral("|^操作 "));
    MSFlexGrid2->setRows(1);
    MSFlexGrid2->setFixedHeight(74);
    MSFlexGrid2->installEventFilter(this);
    Command11 = button(QStringLiteral("添加资料"), QStringLiteral("Command11"), Frame3);
    Command8 = button(QStringLiteral("删除资料"), QStringLiteral("Command8"), Frame3);
    Command11->setEnabled(false);
    Command8->setEnabled(false);
    auto *note = new QLabel(QStringLiteral("附件支持 WORD、PDF、Excel、图片（Jpg、Bmp）格式，建议单个文件大小控制在10M内"), Frame3);
    note->setStyleSheet(QStringLiteral("color: #555;"));
    files->addWidget(MSFlexGrid2, 0, 0, 3, 1);
    files->addWidget(Command11, 0, 1);
    files->addWidget(Command8, 1, 1);
    files->addWidget(note, 3, 0, 1, 2);
    files->setColumnStretch(0, 1);
    grid->addWidget(Frame3, 8, 0, 1, 6);

    // Status.
    Frame1 = named(new QGroupBox(QStringLiteral("合同状态信息"), p), QStringLiteral("Frame1"));
    auto *status = new QGridLayout(Frame1);
    Label1[11] = named(new QLabel(QStringLiteral("合同状态："), Frame1), QStringLiteral("Label1_11"));
    Label1[18] = named(new QLabel(Frame1), QStringLiteral("Label1_18"));
    Label1[18]->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    Label1[18]->setMinimumWidth(130);
    for (int i : {10, 11, 12, 13, 14})
        Text1[i]->setParent(Frame1);
    Command15 = calendarButton(10, QStringLiteral("Command15"));
    Command26 = calendarButton(11, QStringLiteral("Command26"));
    Command12 = calendarButton(12, QStringLiteral("Command12"));
    Check2 = named(new QCheckBox(QStringLiteral("签定即生效"), Frame1), QStringLiteral("Check2"));
    Check2->hide();
    Command18 = button(QStringLiteral("合同生效"), QStringLiteral("Command18"), Frame1);
    Command19 = button(QStringLiteral("合同中止"), QStringLiteral("Command19"), Frame1);
    Command20 = button(QStringLiteral("续签"), QStringLiteral("Command20"), Frame1);
    Command31 = button(QStringLiteral("补充"), QStringLiteral("Command31"), Frame1);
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
    status->addLayout(actions, 2, 0, 1, 8);
    status->setColumnStretch(1, 1);
    grid->addWidget(Frame1, 9, 0, 1, 6);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 1);
}

void ContractRecordForm::buildBottomBar()
{
    Picture1 = named(new QWidget(this), QStringLiteral("Picture1"));
    Picture1->setFixedHeight(42);
    Picture1->installEventFilter(this);
    auto *bar = new QHBoxLayout(Picture1);
    bar->setContentsMargins(8, 4, 8, 4);
    Label1[15] = named(new QLabel(QStringLiteral("部门"), Picture1), QStringLiteral("Label1_15"));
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
    for (QPushButton *b : {Command2, Command9, Command3, Command10})
        b->setEnabled(false);
    Command10->hide();
    Picture5->adjustSize();
}

void ContractRecordForm::buildPopups()
{
    QWidget *p = Picture3;

    // The contract types.
    List1 = popupList(QStringLiteral("List1"), p, {280, 170});

    // Party editors.
    Combo1 = popupList(QStringLiteral("Combo1"), p, {130, 110});
    List3 = popupList(QStringLiteral("List3"), p, {320, 150});
    Text8 = named(new QLineEdit(p), QStringLiteral("Text8"));
    Text8->setMaxLength(columnLength(QStringLiteral("合同相关方设置"), QStringLiteral("单位名称")));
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
    Picture7->setText(QStringLiteral("✕"));
    Picture7->setStyleSheet(QStringLiteral("QToolButton { color: red; font-weight: bold; border: none; }"));
    Picture7->setFixedSize(18, 18);
    Picture7->hide();

    // The counterparty data panel.
    Picture8 = popupPanel(p, QStringLiteral("Picture8"));
    {
        auto *g = new QGridLayout(Picture8);
        const QStringList captions{QStringLiteral("对方单位名称"), QStringLiteral("对方开户行"), QStringLiteral("对方帐号"),
                                   QStringLiteral("对方税号")};
        const QStringList partyColumns{QStringLiteral("单位名称"), QStringLiteral("开户行"), QStringLiteral("银行账号"),
                                       QStringLiteral("税号")};
        for (int i = 0; i < 4; ++i) {
            Text4[size_t(i)] = named(new QLineEdit(Picture8), QStringLiteral("Text4_%1").arg(i));
            Text4[size_t(i)]->setMaxLength(columnLength(QStringLiteral("合同相关方设置"), partyColumns[i]));
            g->addWidget(new QLabel(captions[i], Picture8), i, 0);
            g->addWidget(Text4[size_t(i)], i, 1, 1, 2);
        }
        Command21 = button(QStringLiteral("确定"), QStringLiteral("Command21"), Picture8);
        Command22 = button(QStringLiteral("关闭"), QStringLiteral("Command22"), Picture8);
        g->addWidget(Command21, 4, 1);
        g->addWidget(Command22, 4, 2);
        Picture8->resize(360, 180);
    }

    // The supplier picker.
    Picture9 = popupPanel(p, QStringLiteral("Picture9"));
    {
        auto *v = new QVBoxLayout(Picture9);
        auto *caption = new QLabel(QStringLiteral("合格供方"), Picture9);
        caption->setStyleSheet(QStringLiteral("font-weight: bold;"));
        v->addWidget(caption);
        MSFlexGrid3 = named(new grid::FlexGrid(Picture9), QStringLiteral("MSFlexGrid3"));
        MSFlexGrid3->setFormatString(QStringLiteral("序 |<供方编号  |<供方单位名称    |<开户行    |<银行帐号    |<税号    |"));
        MSFlexGrid3->setRows(1);
        v->addWidget(MSFlexGrid3, 1);
        auto *h = new QHBoxLayout;
        Option1[0] = named(new QRadioButton(QStringLiteral("按编号排序"), Picture9), QStringLiteral("Option1_0"));
        Option1[1] = named(new QRadioButton(QStringLiteral("按名称排序"), Picture9), QStringLiteral("Option1_1"));
        Option1[0]->setChecked(true);
        Text2 = named(new QLineEdit(Picture9), QStringLiteral("Text2"));
        Text2->setReadOnly(true);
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
        MSFlexGrid1->setFormatString(QStringLiteral("序  |审批部门        |审批人      |审批日期      |审批意见                    |结果    "));
        MSFlexGrid1->setRows(1);
        v->addWidget(MSFlexGrid1, 1);
        Command43 = button(QStringLiteral("重建合同"), QStringLiteral("Command43"), Picture10);
        Command27 = button(QStringLiteral("关闭"), QStringLiteral("Command27"), Picture10);
        v->addLayout(rightAlignedRow({Command43, Command27}));
        Picture10->resize(760, 280);
    }

    // The renewal and supplement panel, at the bottom of the main area.
    Picture6 = popupPanel(Picture2, QStringLiteral("Picture6"));
    {
        auto *g = new QGridLayout(Picture6);
        Label1[24] = named(new QLabel(QStringLiteral("合同续签/补充处理"), Picture6), QStringLiteral("Label1_24"));
        Label1[24]->setStyleSheet(QStringLiteral("font-weight: bold;"));
        Label1[33] = named(new QLabel(Picture6), QStringLiteral("Label1_33"));
        Label1[34] = named(new QLabel(Picture6), QStringLiteral("Label1_34"));
        Option2[0] = named(new QRadioButton(QStringLiteral("续签合同"), Picture6), QStringLiteral("Option2_0"));
        Option2[1] = named(new QRadioButton(QStringLiteral("补充合同"), Picture6), QStringLiteral("Option2_1"));
        Option2[0]->setChecked(true);
        Option2[0]->hide();
        Option2[1]->hide();
        for (int i = 0; i < 6; ++i)
            Text5[size_t(i)] = named(new QLineEdit(Picture6), QStringLiteral("Text5_%1").arg(i));
        Text5[4]->setAlignment(Qt::AlignRight);
        Text5[4]->setText(QStringLiteral("0"));
        Check3 = named(new QCheckBox(QStringLiteral("采用自动编号"), Picture6), QStringLiteral("Check3"));
        Check3->setChecked(true);
        Check4 = named(new QCheckBox(QStringLiteral("补充合同收付款计划合并"), Picture6), QStringLiteral("Check4"));
        Check4->hide();
        for (int i = 0; i < 3; ++i) {
            Command23[size_t(i)] = named(new QToolButton(Picture6), QStringLiteral("Command23_%1").arg(i));
            Command23[size_t(i)]->setArrowType(Qt::DownArrow);
            Command23[size_t(i)]->hide();
        }
        Label1[25] = named(new QLabel(QStringLiteral("补合同类型"), Picture6), QStringLiteral("Label1_25"));
        Label1[25]->hide();
        Text5[5]->hide();
        auto *amountNote = new QLabel(QStringLiteral("正金额表示合同总金额增加，负数表示减少"), Picture6);
        amountNote->hide();
        Command28 = button(QStringLiteral("确定"), QStringLiteral("Command28"), Picture6);
        Command30 = button(QStringLiteral("取消"), QStringLiteral("Command30"), Picture6);
        g->addWidget(Label1[24], 0, 0, 1, 4);
        // The small mark in the panel's corner: closes the panel like "取消".
        Image1 = named(new QToolButton(Picture6), QStringLiteral("Image1"));
        Image1->setText(QStringLiteral("×"));
        Image1->setAutoRaise(true);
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
        Picture6->resize(620, 300);
    }
    List2 = popupList(QStringLiteral("List2"), Picture2, {280, 170});
    MonthView2 = named(new QCalendarWidget(Picture2), QStringLiteral("MonthView2"));
    for (QCalendarWidget *c : {MonthView1, MonthView2}) {
        c->setLocale(QLocale(QLocale::Chinese, QLocale::China));
        c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        c->setAutoFillBackground(true);
        c->resize(300, 200);
        c->hide();
    }

    // The OA file number panel.
    Picture11 = popupPanel(Picture2, QStringLiteral("Picture11"));
    {
        auto *v = new QVBoxLayout(Picture11);
        auto *title = new QLabel(QStringLiteral("行政文件文号设置"), Picture11);
        title->setStyleSheet(QStringLiteral("font-weight: bold;"));
        v->addWidget(title);
        Picture12 = named(new QWidget(Picture11), QStringLiteral("Picture12"));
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
        Command41 = button(QStringLiteral("确定提交"), QStringLiteral("Command41"), Picture11);
        Command40 = button(QStringLiteral("取消"), QStringLiteral("Command40"), Picture11);
        v->addLayout(rightAlignedRow({Command41, Command40}));
        Picture11->resize(480, 160);
    }

    // The busy panel, centred on the window while long work runs.
    Picture13 = popupPanel(this, QStringLiteral("Picture13"));
    {
        auto *v = new QVBoxLayout(Picture13);
        Label3 = named(new QLabel(QStringLiteral("正在上传附件，请稍等......"), Picture13), QStringLiteral("Label3"));
        Label3->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
        Label3->setAlignment(Qt::AlignCenter);
        v->addWidget(Label3);
        Picture13->resize(340, 60);
    }
}

void ContractRecordForm::connectHandlers()
{
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command5, &QToolButton::clicked, this, [this] { Command5_Click(); });
    connectListClick(List1, &ContractRecordForm::List1_Click);
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
    connect(Check8, &QCheckBox::toggled, this, [this] { Check8_Click(); });
    connect(Check9, &QCheckBox::toggled, this, [this] { Check9_Click(); });
    connect(Command13, &QToolButton::clicked, this, [this] { calendarButton_Click(5); });
    connect(Command14, &QToolButton::clicked, this, [this] { calendarButton_Click(6); });
    connect(Command15, &QToolButton::clicked, this, [this] { calendarButton_Click(10); });
    connect(Command26, &QToolButton::clicked, this, [this] { calendarButton_Click(11); });
    connect(Command12, &QToolButton::clicked, this, [this] { calendarButton_Click(12); });
    connect(MonthView1, &QCalendarWidget::clicked, this, [this](QDate d) { MonthView1_DateClick(d); });

    connect(MSFlexGrid5, &grid::FlexGrid::Click, this, [this] { MSFlexGrid5_Click(); });
    connect(MSFlexGrid5, &grid::FlexGrid::Scroll, this, [this] { MSFlexGrid5_Scroll(); });
    connect(Command36, &QToolButton::clicked, this, [this] { Command36_Click(); });
    connectListClick(Combo1, &ContractRecordForm::Combo1_Click);
    connect(Text8, &QLineEdit::textChanged, this, [this] { Text8_Change(); });
    connect(Command38, &QPushButton::clicked, this, [this] { Command38_Click(); });
    connect(List3, &QListWidget::itemClicked, this, [this] { List3_Click(); });
    connect(Command37, &QPushButton::clicked, this, [this] { Command37_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command21, &QPushButton::clicked, this, [this] { Command21_Click(); });
    connect(Command22, &QPushButton::clicked, this, [this] { Command22_Click(); });
    connect(Picture7, &QToolButton::clicked, this, [this] { Picture7_Click(); });

    connect(MSFlexGrid3, &grid::FlexGrid::Click, this, [this] { MSFlexGrid3_Click(); });
    connect(Text2, &QLineEdit::textChanged, this, [this] { Text2_Change(); });
    connect(Command24, &QPushButton::clicked, this, [this] { Command24_Click(); });
    connect(Command25, &QPushButton::clicked, this, [this] { Command25_Click(); });
    for (int i = 0; i < 2; ++i)
        connect(Option1[size_t(i)], &QRadioButton::clicked, this, [this, i] { LoadSupplierList(i); });

    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    connect(Command18, &QPushButton::clicked, this, [this] { Command18_Click(); });
    connect(Command19, &QPushButton::clicked, this, [this] { Command19_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(MSFlexGrid2, &grid::FlexGrid::Click, this, [this] { MSFlexGrid2_Click(); });
    connect(Command17, &QPushButton::clicked, this, [this] { Command17_Click(); });
    connect(Command29, &QPushButton::clicked, this, [this] { Command29_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command16, &QPushButton::clicked, this, [this] { Command16_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command39, &QPushButton::clicked, this, [this] { Command39_Click(); });
    connect(Command32, &QPushButton::clicked, this, [this] { Command32_Click(); });
    connect(Command20, &QPushButton::clicked, this, [this] { Command20_Click(); });
    connect(Command31, &QPushButton::clicked, this, [this] { Command31_Click(); });
    connect(Command28, &QPushButton::clicked, this, [this] { Command28_Click(); });
    connect(Command30, &QPushButton::clicked, this, [this] { Command30_Click(); });
    connect(Image1, &QToolButton::clicked, this, [this] { Picture6->hide(); });
    Text5[2]->installEventFilter(this);
    Text5[3]->installEventFilter(this);
    for (int i = 0; i < 3; ++i)
        connect(Command23[size_t(i)], &QToolButton::clicked, this, [this, i] { Command23_Click(i); });
    for (QRadioButton *o : Option2)
        connect(o, &QRadioButton::toggled, this, [this] { Option2_Click(); });
    connectListClick(List2, &ContractRecordForm::List2_Click);
    connect(MonthView2, &QCalendarWidget::clicked, this, [this](QDate d) { MonthView2_DateClick(d); });
    connect(Command42, &QPushButton::clicked, this, [this] { Command32_Click(); });
    connect(Command33, &QPushButton::clicked, this, [this] { Command33_Click(); });
    connect(Command34, &QPushButton::clicked, this, [this] { Command34_Click(); });
    connect(Command35, &QPushButton::clicked, this, [this] { Command35_Click(); });
    connect(MSFlexGrid4, &grid::FlexGrid::Click, this, [this] { MSFlexGrid4_Click(); });
    connect(MSFlexGrid4, &grid::FlexGrid::Scroll, this, [this] { Text6->hide(); });
    connect(Text6, &QLineEdit::textChanged, this, [this] { Text6_Change(); });
    connect(Text6, &QLineEdit::returnPressed, this, [this] { Text6_KeyEnter(); });
    Text6->installEventFilter(this);

    connectSubmissionHandlers();
}

void ContractRecordForm::connectListClick(QListWidget *list, void (ContractRecordForm::*handler)())
{
    // A pop-up list's click: a new entry chosen (by the user or by code), or a click on the entry
    // that is already chosen while the list is open (the handler hides the list).
    connect(list, &QListWidget::currentRowChanged, this, [this, handler](int row) {
        if (row >= 0)
            (this->*handler)();
    });
    connect(list, &QListWidget::itemClicked, this, [this, list, handler] {
        if (list->isVisible())
            (this->*handler)();
    });
}

void ContractRecordForm::notAvailableYet(const QString &function)
{
    Prompt::show(QStringLiteral("“%1”功能在本版本中尚未提供。").arg(function), kSystemTitle, PromptIcon::Information);
}

// ================================================================ opening, start-up, activation, closing

void ContractRecordForm::open(const shell::ContractFormRequest &request)
{
    Tag = request.mode;
    Text3->setText(entryText(request.deptCode, request.deptName));
    setTag(Text3, request.deptCode);
    if (!request.contractNumber.isEmpty()) {
        Text1.setText(1, request.contractNumber);
        Text1.setTag(1, request.contractId > 0 ? QString::number(request.contractId) : QString());
        Text1.setLocked(1, true);
    }
    Text1.setTag(3, request.permittedTypes);
    m_newContractPending = request.mode == kNew;

    const int before = m_activations;
    ChildActivation::followArea();
    shell::ChildWindows::show(this);
    if (m_activations == before) { // already the active child: activate it as the opener means to
        ChildActivation::markActive(this);
        Form_Activate();
    }
}

void ContractRecordForm::Form_Load()
{
    try {
        const shell::SignInContext &s = shell::Session::signIn();
        StatusPanels[2]->setText(s.CurrentUserName);
        StatusPanels[4]->setText(s.CurrentDeptName);
        StatusPanels[6]->setText(s.CurrentPostName);
        common::keepStatusClock(StatusPanels[8], StatusPanels[9]);
        if (m_profile.suppliersAtStart)
            LoadSupplierList(0);
        LoadPartyAttributes();
        platform::ProgramFolder::subFolder(QStringLiteral("Temp"));
        for (grid::FlexGrid *g : {MSFlexGrid1, MSFlexGrid2, MSFlexGrid3, MSFlexGrid4})
            for (int c = 0; c < g->Cols(); ++c)
                g->setFixedAlignment(c, 4);
        MSFlexGrid1->setRows(1);
        MSFlexGrid2->setRows(1);
        MSFlexGrid3->setColWidth(MSFlexGrid3->Cols() - 1, 0);
        MSFlexGrid4->setRows(1);
        MSFlexGrid4->setColWidth(MSFlexGrid4->Cols() - 1, 0);
        MSFlexGrid5->setRows(2);
        for (int c = 3; c < MSFlexGrid5->Cols(); ++c)
            MSFlexGrid5->setColWidth(c, 0);
        MonthView1->setSelectedDate(QDate::currentDate());
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
}

void ContractRecordForm::Form_Activate()
{
    ++m_activations;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        maximiseInMainWindow();
        common::keepStatusClock(StatusPanels[8], StatusPanels[9]);
        合同类型列表();
        if (Tag == kNew) {
            if (m_newContractPending)
                newContractSetUp();
        } else if (Tag == kRebuild && Text1.tag(1).isEmpty()) {
            // A rebuilt contract not saved yet has no row to show: what the user typed stays.
        } else {
            ShowContract();
        }
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
    QApplication::restoreOverrideCursor();
}

void ContractRecordForm::newContractSetUp()
{
    m_newContractPending = false;
    Picture6->hide(); // the renewal and supplement panel of the contract shown before
    if (m_profile.newContractDefaults) {
        m_profile.newContractDefaults(*this);
        return;
    }
    Check1->setChecked(true);
    Text1.setText(0, kNamePlaceholder);
    Check1->setChecked(true);
    Text1.setText(1, Check1->isChecked() ? kAutoNumberPlaceholder : QString());
    Text1.setTag(1, QString());
    Frame1->setEnabled(false);
    Frame3->setEnabled(false);
    Command2->setEnabled(true);
    Command5->setEnabled(true);
    Frame2->hide();
    Command32->setEnabled(false);
    Command7->setEnabled(false);
    Label2->setText(QStringLiteral("新合同"));
    Command16->setEnabled(false);
    Check8->setChecked(true);
    Check9->setChecked(false);
    Text1.setLocked(15, false);
    Text1.setText(15, QString());
    setStampDutyRate(QString(), QString());
    Text1.setText(19, QString());
    Text1.setText(20, QString());
}

void ContractRecordForm::maximiseInMainWindow()
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->showMaximized();
}

void ContractRecordForm::Command6_Click()
{
    if (Tag != kView && m_profile.listRefresh)
        m_profile.listRefresh();
    close();
}

// ================================================================ look-ups of the window

QString ContractRecordForm::显示对应部门名称(const QString &deptCode) { return departmentEntry(deptCode); }

QString ContractRecordForm::LoadStampDutyRate(const QString &typeText) { return stampDutyRate(typeText); }

QString ContractRecordForm::获取字(const QString &typeName) { return numberPrefix(typeName); }

void ContractRecordForm::LoadPartyAttributes()
{
    const QStringList roles = partyRoles();
    Combo1->blockSignals(true);
    Combo1->clear();
    Combo1->addItems(roles);
    Combo1->blockSignals(false);
    if (!roles.isEmpty())
        selectListEntry(Combo1, 0, &ContractRecordForm::Combo1_Click);
}

void ContractRecordForm::selectListEntry(QListWidget *list, int row, void (ContractRecordForm::*handler)())
{
    list->blockSignals(true);
    list->setCurrentRow(row);
    list->blockSignals(false);
    (this->*handler)();
}

void ContractRecordForm::合同类型列表()
{
    const shell::SignInContext &s = shell::Session::signIn();
    const std::vector<ContractType> types =
        usableContractTypes(s.CurrentDeptCode, s.CurrentPostCode, Text1[3]->property("Tag").toStringList());
    List1->blockSignals(true);
    List1->clear();
    List2->clear();
    ContractTypeCategories.clear();
    for (const ContractType &t : types) {
        List1->addItem(entryText(t.code, t.name));
        List2->addItem(entryText(t.code, t.name));
        ContractTypeCategories << t.category;
    }
    List1->setCurrentRow(-1);
    List1->blockSignals(false);
}

// ================================================================ showing a contract

void ContractRecordForm::ShowContract()
{
    // The pop-ups of the previous contract's rows and fields go.
    for (QWidget *w : std::initializer_list<QWidget *>{List1, List3, Combo1, Text8, Command36, Command37, Command38,
                                                      Command4, Picture7, Picture8, Picture9, MonthView1})
        w->hide();
    // The renewal and supplement panel belongs to the contract it was opened for.
    if (Text1.text(1) != m_followUpOf)
        Picture6->hide();
    const std::optional<StoredContract> found = loadContract(Text1.text(1));
    if (!found) {
        clearShownContract();
        Prompt::show(QStringLiteral("没有找到编号为【%1】的合同，该合同可能已被删除！").arg(Text1.text(1)), kSystemTitle,
                     PromptIcon::Information);
    } else {
        const StoredContract &c = *found;
        LoadedCounterpartyName = textOf(c.counterparty);
        m_loadedStatus = c.status.isNull() ? QVariant(QString()) : QVariant(c.status.toString());
        m_loadedSubmitted = c.submitted;
        m_storedCounterparty = Party{QStringLiteral("甲方"), LoadedCounterpartyName, textOf(c.supplierCode),
                                     textOf(c.counterpartyBank), textOf(c.counterpartyAccount),
                                     textOf(c.counterpartyTaxNumber), QString()};
        Text3->setText(c.department.isNull() ? QString() : 显示对应部门名称(c.department.toString()));
        Text1.setText(0, textOf(c.name));
        Text1.setTag(1, textOf(c.id));

        // The type: the matching entry of the list is picked; a type the list does not offer still
        // shows as the contract's own.
        const QString typeCode = textOf(c.typeCode);
        int entry = -1;
        for (int i = 0; !typeCode.isEmpty() && i < List1->count() && entry < 0; ++i)
            if (codeOfEntry(List1->item(i)->text()) == typeCode)
                entry = i;
        if (entry >= 0) {
            selectListEntry(List1, entry, &ContractRecordForm::List1_Click);
        } else if (!typeCode.isEmpty()) {
            const std::optional<ContractType> t = contractType(typeCode);
            applyType(t ? entryText(t->code, t->name) : typeCode, t ? t->category : QString());
        } else {
            Text1.setText(3, QString());
            setTag(Command5, QString());
            setTag(Command41, QString());
            setStampDutyRate(QString(), QString());
        }

        Text1.setText(2, textOf(c.linkedFile));
        Text1.setText(4, money(c.amount));
        Text1.setTag(4, money(c.amount));
        Check8->setChecked(flag(c.includesTax));
        Text1.setText(15, formattedOrEmpty(c.agreedTaxRate, QStringLiteral("0")));
        Text1.setLocked(15, !Check8->isChecked());
        Check9->setChecked(flag(c.openContract));
        Text1.setText(5, common::dateText(c.startDate));
        Text1.setText(6, common::dateText(c.endDate));
        if (!Text1.text(5).isEmpty() && !Text1.text(6).isEmpty())
            showDayCount();
        Text1.setText(7, textOf(c.clauses));
        Text1.setText(8, textOf(c.theirSigner));
        Text1.setText(9, textOf(c.ourSigner));
        Text1.setText(10, common::dateText(c.signingDate));
        Text1.setText(11, common::dateText(c.effectiveDate));
        Text1.setText(12, common::dateText(c.suspensionDate));
        Text1.setText(13, textOf(c.suspensionReason));
        Text1.setText(14, textOf(c.renewalNumber));
        Text1.setText(16, textOf(c.theirPhone));
        Text1.setText(17, textOf(c.ourPhone));
        setStampDutyRate(formattedOrEmpty(c.stampDutyRate, QStringLiteral("0.00")),
                         c.stampDutyRate.isNull() ? QString() : common::decimalOf(c.stampDutyRate).toString());
        Text1.setText(19, formattedOrEmpty(c.stampDuty, QStringLiteral("0.00")));
        Text1.setText(20, formattedOrEmpty(c.price, QStringLiteral("0.00")));

        resetActions();
        Label1[18]->setText(textOf(c.status));
        Label2->setText(textOf(c.status));
        MSFlexGrid5->setEnabled(false);
        if (Tag != kView) {
            if (m_profile.loadState)
                m_profile.loadState(*this, c);
            else
                stateSettings(c);
            lifeButtons(c);
        }
        if (m_profile.everyModeState)
            m_profile.everyModeState(*this, c);

        刷新合同相关方(Text1.tag(1));
        LoadSubjectLines(Text1.text(1));
        附件列表(Text1.tag(1).toInt());
    }
    if (Tag == kView && m_profile.viewFinish)
        m_profile.viewFinish(*this);
    if (m_profile.loadFinish)
        m_profile.loadFinish(*this);
}

void ContractRecordForm::ClearContractForm()
{
    for (int i = 0; i < FieldArray::Count; ++i)
        Text1.setText(i, QString());
    for (QLineEdit *e : {Text2, Text3, Text6, Text7, Text8, Text9, Text10})
        e->clear();
    for (QLineEdit *e : Text4)
        e->clear();
    for (QLineEdit *e : Text5)
        e->clear();
    Label1[18]->clear();
    Label2->clear();
    for (QWidget *w : std::initializer_list<QWidget *>{Picture8, Picture9, MonthView1, Command12, Command15, Command26})
        w->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{Command3, Command5, Command8, Command9, Command10, Command16,
                                                      Command18, Command19, Command20})
        w->setEnabled(false);
    Command11->setEnabled(m_profile.clearedFormAddsAttachments);
    Command21->show();
    setFlowButton(FlowButton::Submit);
}

void ContractRecordForm::setFlowButton(FlowButton role)
{
    m_flowButton = role;
    Command9->setText(role == FlowButton::Submit ? QStringLiteral("提交") : QStringLiteral("流转情况"));
}

void ContractRecordForm::setSigningStep(SigningStep step)
{
    m_signingStep = step;
    if (step != SigningStep::None)
        Command18->setText(step == SigningStep::Sign ? QStringLiteral("合同签订") : QStringLiteral("合同生效"));
}

void ContractRecordForm::clearShownContract()
{
    LoadedCounterpartyName.clear();
    m_storedCounterparty = Party{};
    for (int i = 0; i < FieldArray::Count; ++i)
        if (i != 1)
            Text1.setText(i, QString());
    Text1.setTag(1, QString());
    Text1.setTag(4, QString());
    setStampDutyRate(QString(), QString());
    setTag(Command5, QString());
    setTag(Command41, QString());
    Label1[17]->setText(QStringLiteral("天"));
    Label1[18]->clear();
    Label2->clear();
    resetActions();
    Command7->setEnabled(false);
    MSFlexGrid5->setRows(1);
    MSFlexGrid5->setEnabled(false);
    MSFlexGrid4->setRows(1);
    MSFlexGrid2->setRows(1);
}

void ContractRecordForm::resetActions()
{
    for (QWidget *w : std::initializer_list<QWidget *>{Command1, Command5, Command17, Command11, Command18, Command19,
                                                      Command20, Command31, Command29, Command2, Command3, Command9,
                                                      Command10, Command16, Command33, Command34, Command35})
        w->setEnabled(false);
    Frame1->setEnabled(false);
    Command32->setEnabled(true);
    setSigningStep(SigningStep::None);
}

void ContractRecordForm::stateSettings(const StoredContract &c)
{
    const QString status = textOf(c.status);
    const QString running = QStringLiteral("履行中");
    const QString suspended = QStringLiteral("已中止");
    const QString voided = QStringLiteral("已作废");

    // A. By status (renewal, supplement and suspension follow the life table: lifeButtons).
    if (status == running) {
        Command12->show();
        Command12->setEnabled(true);
        Frame1->setEnabled(true);
        Command33->setEnabled(false);
        Command34->setEnabled(false);
        Command35->setEnabled(false);
        MSFlexGrid4->setEnabled(false);
        const QString end = Text1.text(6).remove(QLatin1Char('-'));
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        Label1[18]->setText(end <= today ? status + QStringLiteral("(已到期)") : status);
        Label2->setText(Label1[18]->text());
    } else if (status == suspended) {
        Frame1->setEnabled(true);
    }

    // B. The submit/flow button and editing.
    auto flowButton = [&] {
        setTag(Command9, textOf(c.oaFileNumber));
        Command9->setEnabled(true);
        setFlowButton(FlowButton::Flow);
    };
    if (!c.status.isNull() && status != running && status != suspended && status != voided) {
        if (c.submitted.isNull()) {
            for (QWidget *w : std::initializer_list<QWidget *>{Command33, Command34, Command35})
                w->setEnabled(true);
            setFlowButton(FlowButton::Submit);
            Command9->setEnabled(true);
            for (QWidget *w : std::initializer_list<QWidget *>{Command1, Command4, Command5, Command29, Command17,
                                                              Command11, Command2, Command16, Command7})
                w->setEnabled(true);
            // Only a contract never submitted can be deleted (the delete itself checks again).
            Command3->show();
            Command3->setEnabled(true);
            Command10->show();
            Frame2->setEnabled(true);
            MSFlexGrid5->setEnabled(true);
        } else if (c.flowEnded.isNull()) {
            flowButton();
        } else if (flag(c.flowPassed)) {
            flowButton();
            Frame1->setEnabled(true);
            if (!Text1.text(10).isEmpty()) {
                setSigningStep(SigningStep::TakeEffect);
                if (!Text1.text(11).isEmpty()) {
                    Command18->setEnabled(false);
                    if (Text1.text(12).isEmpty())
                        Command12->show();
                } else {
                    Command26->show();
                    Command18->setEnabled(true);
                }
                Command18->hide();
            } else {
                setSigningStep(SigningStep::Sign);
                Command15->show();
                Command18->setEnabled(true);
                Command10->setEnabled(true);
                Command18->show();
                Command18->hide();
            }
        } else {
            flowButton();
        }
    } else {
        flowButton();
    }

    // C. Open contracts have no plan.
    Check9->setEnabled(false);
    Command7->setEnabled(!Check9->isChecked());
}

void ContractRecordForm::刷新合同相关方(const QString &contractId)
{
    bool ok = false;
    const int id = contractId.toInt(&ok);
    const std::vector<Party> parties = ok ? contractParties(id) : std::vector<Party>{};
    grid::FlexGrid *g = MSFlexGrid5;
    const int last = g->Cols() - 1;
    g->setRedraw(false);
    g->setRows(1);
    auto append = [&](const Party &p, int number) {
        g->setRows(g->Rows() + 1);
        const int r = g->Rows() - 1;
        g->setTextMatrix(r, 0, QString::number(number));
        setPartyCells(r, 1, {p.role, p.name, p.supplierNumber, p.bank, p.account, p.taxNumber});
        g->setTextMatrix(r, last, p.id);
    };
    int number = 0;
    for (const Party &p : parties)
        append(p, ++number);
    // A contract stored without party rows shows its counterparty, with the bank data it has.
    if (parties.empty() && !LoadedCounterpartyName.isEmpty()) {
        Party counterparty = m_storedCounterparty;
        counterparty.role = QStringLiteral("甲方");
        counterparty.name = LoadedCounterpartyName;
        counterparty.id.clear();
        append(counterparty, 1);
    }
    if (Label2->text() == QStringLiteral("未提交") || Label2->text() == QStringLiteral("新合同"))
        g->setRows(g->Rows() + 1);
    g->setRedraw(true);
}

void ContractRecordForm::LoadSubjectLines(const QString &contractNumber)
{
    fillSubjectLines(subjectLines(contractNumber), true);
}

void ContractRecordForm::附件列表(int contractId)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    grid::FlexGrid *g = MSFlexGrid2;
    g->setRedraw(false);
    g->setRows(1);
    int number = 0;
    try {
        for (const AttachmentEntry &a : contractAttachments(contractId)) {
            g->setRows(g->Rows() + 1);
            const int r = g->Rows() - 1;
            g->setRow(r);
            g->setTextMatrix(r, 0, QString::number(++number));
            g->setTextMatrix(r, 1, a.name);
            g->setTextMatrix(r, 2, QStringLiteral("浏览"));
            g->setCol(2);
            g->setCellForeColor(Qt::blue);
            g->setRowData(r, a.id);
        }
    } catch (...) {
        g->setRedraw(true);
        QApplication::restoreOverrideCursor();
        throw;
    }
    g->setRedraw(true);
    QApplication::restoreOverrideCursor();
}

// ================================================================ type choice and switches

void ContractRecordForm::Command5_Click()
{
    Frame2->hide();
    List1->resize(Command5->geometry().right() - Text1[3]->x() + 1, List1->height());
    placeUnder(List1, Text1[3], false);
    List1->setVisible(!List1->isVisible());
    List1->raise();
}

void ContractRecordForm::List1_Click()
{
    const int index = List1->currentRow();
    if (index < 0)
        return;
    try {
        applyType(List1->item(index)->text(), index < ContractTypeCategories.size() ? ContractTypeCategories[index] : QString());
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
}

void ContractRecordForm::applyType(const QString &entry, const QString &category)
{
    Text1.setText(3, entry);
    const QString rate = LoadStampDutyRate(entry);
    setStampDutyRate(rate, rate);
    const QString dept = m_profile.routeBySignedInDepartment ? shell::Session::signIn().CurrentDeptCode
                                                             : codeOfEntry(Text3->text());
    const CountersignRoute route = countersignRoute(codeOfEntry(entry), dept);
    setTag(Command41, route.routeNumber);
    setTag(Command5, route.sealName);
    List1->hide();
    Command7->setText(category == kPayable ? QStringLiteral("付款计划") : QStringLiteral("收款计划"));
    if (Tag != kNew)
        Command7->setEnabled(true);
    // The duty follows the new rate at once (and is worked out again when the contract is saved).
    if (!Text1.text(20).isEmpty())
        computeStampDuty();
}

void ContractRecordForm::setStampDutyRate(const QString &shown, const QString &full)
{
    Text1.setText(18, shown);
    Text1.setTag(18, full);
}

QString ContractRecordForm::fullStampDutyRate() const
{
    const QString full = Text1.tag(18);
    return full.isEmpty() ? Text1.text(18) : full;
}

void ContractRecordForm::computeStampDuty()
{
    using namespace common;
    const DecimalText duty = scaled(multiply(readLeadingNumber(fullStampDutyRate()), readLeadingNumber(Text1.text(20))), -2);
    Text1.setText(19, formatNumber(duty, QStringLiteral("0.00")));
}

void ContractRecordForm::Check1_Click()
{
    if (Tag != kNew && Tag != kRebuild)
        return;
    if (Check1->isChecked()) {
        Text1.setText(1, kAutoNumberPlaceholder);
        Text1.setLocked(1, true);
    } else {
        Text1.setText(1, kNumberPlaceholder);
        Text1.setLocked(1, false);
    }
}

void ContractRecordForm::Check8_Click()
{
    if (Command2->isEnabled()) {
        if (Check8->isChecked()) {
            Text1.setLocked(15, false);
            Text1.setText(15, QStringLiteral("0"));
        } else {
            Text1.setText(15, QString());
            Text1.setLocked(15, true);
        }
    } else {
        Text1.setLocked(15, true);
    }
}

void ContractRecordForm::Check9_Click()
{
    if (Check9->isChecked()) {
        Text1.setLocked(4, true);
        Command7->setEnabled(false);
        Text1.setText(19, QString());
    } else {
        Text1.setLocked(4, false);
        Command7->setEnabled(true);
    }
    const QString loaded = Text1.tag(4);
    Text1.setText(4, common::readLeadingNumber(loaded).isZero() ? QStringLiteral("0") : loaded);
    if (Tag == kNew)
        Command7->setEnabled(false);
}

void ContractRecordForm::calendarButton_Click(int fieldIndex)
{
    QWidget *field = Text1[fieldIndex];
    const QPoint topLeft = field->mapTo(Picture3, QPoint(0, 0));
    const int left = std::clamp(topLeft.x(), 0, std::max(0, Picture3->width() - MonthView1->width()));
    if (fieldIndex == 5 || fieldIndex == 6)
        MonthView1->move(left, topLeft.y() + field->height());
    else // the status dates open the calendar above their box
        MonthView1->move(left, topLeft.y() - MonthView1->height());
    MonthView1->setVisible(!MonthView1->isVisible());
    setTag(MonthView1, QString::number(fieldIndex));
    MonthView1->raise();
}

void ContractRecordForm::MonthView1_DateClick(const QDate &date)
{
    bool ok = false;
    const int index = tagOf(MonthView1).toInt(&ok);
    if (ok && index >= 0 && index < FieldArray::Count)
        Text1.setText(index, common::dateText(date));
    MonthView1->hide();
}

void ContractRecordForm::showDayCount()
{
    const auto start = common::readDate(Text1.text(5));
    const auto end = common::readDate(Text1.text(6));
    if (start && end)
        Label1[17]->setText(QStringLiteral("共(%1)天").arg(start->daysTo(*end) + 1));
}

void ContractRecordForm::Text1_Click(int index)
{
    if (index == 3)
        Frame2->hide();
    else if (index == 5 || index == 6)
        showDayCount();
}

void ContractRecordForm::Text1_GotFocus(int index)
{
    if (m_flowButton != FlowButton::Submit) {
        Command13->hide();
        Command14->hide();
        return;
    }
    Command13->setVisible(index == 5);
    Command14->setVisible(index == 6);
    if (index == 5 || index == 6)
        placeCalendarButton(index == 5 ? Command13 : Command14);
    // Entering the number of a new contract numbered by hand clears the placeholder; a number
    // already typed stays.
    if (Tag == kNew && index == 1 && !Check1->isChecked()
        && (Text1.text(1) == kNumberPlaceholder || Text1.text(1) == kAutoNumberPlaceholder))
        Text1.setText(1, QString());
}

void ContractRecordForm::Text1_LostFocus(int index)
{
    if (index == 4) {
        if (common::readLeadingNumber(Text1.text(4)).negative) {
            Prompt::show(QStringLiteral("合同金额不能是负数！"), kSystemTitle, PromptIcon::Information);
            QMetaObject::invokeMethod(Text1[4], [box = Text1[4]] { box->setFocus(); }, Qt::QueuedConnection);
        }
    } else if (index == 20) {
        computeStampDuty();
    }
}

void ContractRecordForm::placeCalendarButton(QToolButton *button)
{
    auto *field = static_cast<QWidget *>(button->parent());
    const int h = field->height() - 4;
    button->setGeometry(field->width() - h - 2, 2, h, h);
    button->raise();
}

bool ContractRecordForm::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == Picture1 && event->type() == QEvent::Resize)
        || (watched == Picture5 && event->type() == QEvent::LayoutRequest)) {
        // Buttons shown or hidden change the bar's width: it is sized and centred again.
        Picture5->resize(Picture5->sizeHint());
        Picture5->move((Picture1->width() - Picture5->width()) / 2, (Picture1->height() - Picture5->height()) / 2);
        return false;
    }
    if (watched == Picture2 && event->type() == QEvent::Resize && Picture6) {
        // The renewal panel sits at the bottom of the main area, left-aligned with the field panel.
        Picture6->move(Picture3->x(), std::max(0, Picture2->height() - Picture6->height()));
        return false;
    }
    if ((watched == MSFlexGrid5 || watched == MSFlexGrid2) && event->type() == QEvent::Resize) {
        // The name column takes the width the other columns leave.
        auto *g = static_cast<grid::FlexGrid *>(watched);
        const int nameCol = g == MSFlexGrid5 ? 2 : 1;
        double others = 0;
        for (int c = 0; c < g->Cols(); ++c)
            if (c != nameCol)
                others += g->ColWidth(c);
        const int scrollBar = g->verticalScrollBar()->isVisible() ? g->verticalScrollBar()->width() : 0;
        const double available = platform::pixelsToTwipsX(g->width() - 2 * g->frameWidth() - scrollBar - 2) - others;
        g->setColWidth(nameCol, std::max(600, int(available)));
        return false;
    }
    if ((watched == Text5[2] || watched == Text5[3]) && event->type() == QEvent::FocusIn) {
        Text5_GotFocus(watched == Text5[2] ? 2 : 3);
        return false;
    }
    if (watched == Text6 && event->type() == QEvent::FocusOut) {
        Text6_LostFocus();
        return false;
    }
    const int index = Text1.indexOf(watched);
    if (index >= 0) {
        switch (event->type()) {
        case QEvent::FocusIn:
            Text1_GotFocus(index);
            break;
        case QEvent::FocusOut:
            Text1_LostFocus(index);
            break;
        case QEvent::MouseButtonPress:
            Text1_Click(index);
            break;
        case QEvent::Resize:
            for (QToolButton *b : {Command12, Command13, Command14, Command15, Command26})
                if (b->parent() == watched)
                    placeCalendarButton(b);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}


// ================================================================ the save

int ContractRecordForm::currentContractId() const
{
    bool ok = false;
    const int id = Text1.tag(1).toInt(&ok);
    return ok ? id : 0;
}

Party ContractRecordForm::partyRow(int row) const
{
    const grid::FlexGrid *g = MSFlexGrid5;
    return Party{g->TextMatrix(row, 1), g->TextMatrix(row, 2), g->TextMatrix(row, 3), g->TextMatrix(row, 4),
                 g->TextMatrix(row, 5), g->TextMatrix(row, 6), g->TextMatrix(row, g->Cols() - 1)};
}

void ContractRecordForm::setPartyCells(int row, int fromCol, const QStringList &texts)
{
    for (int i = 0; i < texts.size(); ++i)
        MSFlexGrid5->setTextMatrix(row, fromCol + i, texts[i]);
}

bool ContractRecordForm::checkFields()
{
    using common::readLeadingNumber;
    auto refuse = [&](const QString &text, int focus, const QString &title = QStringLiteral("系统提示")) {
        Prompt::show(text, title, PromptIcon::Information);
        if (focus >= 0)
            Text1[focus]->setFocus();
        return false;
    };
    if (Text1.text(0).isEmpty() || Text1.text(0) == kNamePlaceholder)
        return refuse(QStringLiteral("合同名称不能为空，请填写合同名称！"), 0);
    if (Text1.text(1) == kNumberPlaceholder)
        return refuse(QStringLiteral("请输入合同编号！"), 1);
    if ((Tag == kNew || Tag == kRebuild) && !Check1->isChecked()) {
        const QString number = typedContractNumber(Text1.text(1));
        if (const QString problem = contractNumberProblem(number); !problem.isEmpty())
            return refuse(problem, 1);
        Text1.setText(1, number);
    } else if (Text1.text(1).isEmpty()) {
        return refuse(QStringLiteral("请输入合同编号！"), 1);
    }
    if (Text1.text(3).isEmpty())
        return refuse(QStringLiteral("请选择合同类型！"), 3);

    const bool closed = !Check9->isChecked();
    if (m_profile.stampDuty && !stampDutyChecked(closed))
        return false;
    const auto start = common::readDate(Text1.text(5));
    const auto end = common::readDate(Text1.text(6));
    if (!start || !end)
        return refuse(QStringLiteral("请输入正确合同的起止日期！"), -1, QStringLiteral("系统日期"));
    if (*end < *start)
        return refuse(QStringLiteral("合同终止日期不能小于合同开始日期！"), 6);
    if (closed || m_profile.taxQuestionAlways) {
        const bool taxIncluded = Check8->isChecked();
        const QString question = taxIncluded ? QStringLiteral("合同金额被设置为含税金额，请确定是否为含税金额？")
                                             : QStringLiteral("合同金额被设置为不含税金额，请确定是否为不含税金额？");
        if (Prompt::show(question, kSystemTitle, PromptIcon::Question, PromptButtons::YesNo) == PromptAnswer::No)
            return false;
        if (!taxIncluded && m_profile.taxQuestionAlways) {
            Text1.setText(15, QString());
        } else if (Text1.text(15).trimmed().isEmpty()) {
            Text1.setLocked(15, false);
            return refuse(taxIncluded ? QStringLiteral("合同金额为含税金额，约定税率为必填项！")
                                      : QStringLiteral("合同金额为不含税金额，约定税率为必填项！"),
                          15);
        }
    }
    if (!closed) {
        Command7->setEnabled(true);
        return true;
    }
    if (!m_profile.amountChecks)
        return true;
    const QString amount = Text1.text(4).trimmed();
    if (readLeadingNumber(amount).isZero())
        return refuse(QStringLiteral("请输入合同金额！"), 4);
    if (readLeadingNumber(amount).negative)
        return refuse(QStringLiteral("合同金额不能是负数！"), 4);
    static const QRegularExpression plainNumber(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!plainNumber.match(amount).hasMatch())
        return refuse(QStringLiteral("请输入正确的合同金额！"), 4);
    return true;
}

// The stamp-duty checks of the save: a type without a rate is confirmed; a closed contract with
// a rate needs a price and a duty.
bool ContractRecordForm::stampDutyChecked(bool closed)
{
    using common::readLeadingNumber;
    computeStampDuty(); // from the full-precision rate and the price as they stand now
    const bool noRate = readLeadingNumber(fullStampDutyRate()).isZero();
    if (noRate) {
        const QString question = QStringLiteral("合同类型【") + Text1.text(3) + QStringLiteral("】的印花税率没有设置！")
                                 + QStringLiteral("\r\n\r\n您确定该合同无需缴纳印花税吗？");
        if (Prompt::show(question, kSystemTitle, PromptIcon::Question, PromptButtons::YesNo) == PromptAnswer::No) {
            Text1[3]->setFocus();
            return false;
        }
    }
    if (closed && !noRate) {
        if (readLeadingNumber(Text1.text(20)).isZero()) {
            Prompt::show(QStringLiteral("合同价必须输入！"), kSystemTitle, PromptIcon::Information);
            Text1[20]->setFocus();
            return false;
        }
        if (readLeadingNumber(Text1.text(19)).isZero()) {
            Prompt::show(QStringLiteral("印花税金额不能为零！"), kSystemTitle, PromptIcon::Information);
            Text1[20]->setFocus();
            return false;
        }
    }
    return true;
}

void ContractRecordForm::showBusy(const QString &text)
{
    if (!m_profile.busyPanel)
        return;
    Label3->setText(text);
    Picture13->move((width() - Picture13->width()) / 2, (height() - Picture13->height()) / 2);
    Picture13->show();
    Picture13->raise();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ContractRecordForm::hideBusy() { Picture13->hide(); }

void ContractRecordForm::Command2_Click()
{
    if (m_saving || !Command2->isEnabled())
        return;
    m_saving = true;
    Command2->setEnabled(false); // one save at a time
    struct Done {
        ContractRecordForm *f;
        ~Done()
        {
            f->m_saving = false;
            f->Command2->setEnabled(true);
        }
    } done{this};
    if (!checkFields())
        return;

    const bool addNew = Tag == kNew || Tag == kRebuild;
    SaveRequest r;
    r.addNew = addNew;
    r.autoNumber = addNew && Check1->isChecked();
    r.number = Text1.text(1);
    r.numbering.prefix = 获取字(nameOfEntry(Text1.text(3)));
    r.numbering.deptCode = tagOf(Text3);
    r.numbering.deptText = Text3->text();
    r.deptCode = tagOf(Text3);
    ContractFields &f = r.fields;
    f.name = Text1.text(0);
    f.linkedFile = Text1.text(2);
    f.typeCode = codeOfEntry(Text1.text(3));
    f.amount = Text1.text(4);
    f.startDate = Text1.text(5);
    f.endDate = Text1.text(6);
    f.clauses = Text1.text(7);
    f.theirSigner = Text1.text(8);
    f.ourSigner = Text1.text(9);
    f.includesTax = Check8->isChecked();
    f.agreedTaxRate = Text1.text(15);
    f.theirPhone = Text1.text(16);
    f.ourPhone = Text1.text(17);
    f.openContract = Check9->isChecked();
    f.stampDutyRate = fullStampDutyRate();
    f.stampDuty = Text1.text(19);
    f.price = Text1.text(20);
    f.withStampDuty = m_profile.stampDuty;
    f.withOpenFlag = m_profile.writesOpenFlag;
    if (MSFlexGrid5->Rows() > 1)
        r.firstParty = partyRow(1);
    for (int row = 1; row < MSFlexGrid5->Rows(); ++row) {
        const Party p = partyRow(row);
        if (!p.role.isEmpty() && !p.name.isEmpty())
            r.parties.push_back(p);
    }
    r.userId = shell::Session::signIn().CurrentUserId;
    r.postDeptCode = shell::Session::signIn().CurrentDeptCode;
    r.postCode = shell::Session::signIn().CurrentPostCode;
    r.checkLoaded = !addNew;
    r.loadedStatus = m_loadedStatus;
    r.loadedSubmitted = m_loadedSubmitted;

    showBusy(QStringLiteral("正在保存合同，请稍等......"));
    try {
        const SaveResult saved = saveContract(r, m_profile.numbering);
        if (saved.numberTaken) {
            hideBusy();
            Prompt::show(QStringLiteral("【") + saved.number + QStringLiteral("】编号的合同已经存在，请重新输入合同编号！"),
                         kSystemTitle, PromptIcon::Information);
            Text1[1]->setFocus();
            return;
        }
        if (saved.notPermitted) {
            hideBusy();
            Prompt::show(QStringLiteral("您所在的岗位没有起草该部门【") + Text1.text(3)
                             + QStringLiteral("】类合同的权限，本次保存没有写入任何内容！"),
                         kSystemTitle, PromptIcon::Exclamation);
            return;
        }
        if (saved.changedElsewhere) {
            hideBusy();
            Prompt::show(QStringLiteral("合同【") + saved.number
                             + QStringLiteral("】在本窗口打开后已在别处被修改（提交、作废、签订等），本次修改没有保存。\r\n\r\n将重新显示该合同的当前内容。"),
                         kSystemTitle, PromptIcon::Exclamation);
            ShowContract();
            return;
        }
        if (addNew) {
            m_loadedStatus = QStringLiteral("未提交");
            m_loadedSubmitted = QVariant();
        }
        Text1.setText(1, saved.number);
        Text1.setTag(1, QString::number(saved.id));
        if (saved.partiesWritten)
            刷新合同相关方(Text1.tag(1));
        Frame3->setEnabled(true);
        for (QWidget *w : std::initializer_list<QWidget *>{Command11, Command7, Command16, Command5, Command3, Command10, Command9})
            w->setEnabled(true);
        hideBusy();
        if (Tag == kNew) {
            Tag = kEdit;
            Command32->setEnabled(true);
            Command7->setEnabled(true);
            Command16->setEnabled(true);
            MSFlexGrid4->setEnabled(true);
            Prompt::show(QStringLiteral("新增合同已保存！"), kSystemTitle, PromptIcon::Information);
        } else {
            Prompt::show(QStringLiteral("修改合同已保存！"), kSystemTitle, PromptIcon::Information);
        }
        if (Tag == kRebuild) {
            LoadSubjectLines(saved.number);
            附件列表(saved.id);
            Frame2->setEnabled(true);
            for (QWidget *w : std::initializer_list<QWidget *>{Command33, Command34, Command35})
                w->setEnabled(true);
            // The rebuilt contract is the form's contract from now on: a second save updates it.
            Tag = kEdit;
        }
    } catch (const std::exception &e) {
        hideBusy();
        common::ErrorCodeMessage(QString(), e);
    }
}

// ================================================================ related parties

void ContractRecordForm::placeUnder(QWidget *popup, const QWidget *anchor, bool rightAligned)
{
    const QPoint a = anchor->mapTo(popup->parentWidget(), QPoint(0, 0));
    const int left = rightAligned ? a.x() + anchor->width() - popup->width() : a.x();
    popup->move(std::max(0, left), a.y() + anchor->height() + 1);
}

void ContractRecordForm::MSFlexGrid5_Click()
{
    grid::FlexGrid *g = MSFlexGrid5;
    if (g->Rows() <= 1 || !m_profile.partyEditing)
        return;
    for (QWidget *w : std::initializer_list<QWidget *>{Command36, Command4, Command37, Command38, Picture7, Text8, List3})
        w->hide();
    const int row = g->Row();
    const QPoint origin = g->mapTo(Picture3, QPoint(0, 0));
    const QRect cell = g->cellRect(row, g->Col()).translated(origin);
    switch (g->Col()) {
    case 1:
        Command36->setGeometry(cell.right() - cell.height() + 1, cell.top(), cell.height(), cell.height());
        Command36->show();
        Command36->raise();
        break;
    case 2: {
        const int top = cell.top();
        Command4->adjustSize();
        Command37->adjustSize();
        Command38->adjustSize();
        const int h = cell.height();
        const int right = origin.x() + g->width() - platform::twipsToPixelsX(300);
        Command4->setGeometry(right - Command4->width(), top, Command4->width(), h);
        Command37->setGeometry(Command4->x() - 2 - Command37->width(), top, Command37->width(), h);
        Command38->setGeometry(Command37->x() - 2 - Command38->width(), top, Command38->width(), h);
        Text8->setGeometry(cell);
        Text8->setText(g->TextMatrix(row, 2));
        for (QWidget *w : std::initializer_list<QWidget *>{Text8, Command38, Command37, Command4}) {
            w->show();
            w->raise();
        }
        Text8->setFocus();
        Text8->selectAll();
        break;
    }
    case 0:
        if (!g->TextMatrix(row, 1).isEmpty() && !g->TextMatrix(row, 2).isEmpty()) {
            Picture7->move(origin.x() + 2, cell.top() + (cell.height() - Picture7->height()) / 2);
            Picture7->show();
            Picture7->raise();
        }
        break;
    default:
        break;
    }
}

void ContractRecordForm::MSFlexGrid5_Scroll()
{
    for (QWidget *w : std::initializer_list<QWidget *>{Picture7, Command4, Command36, Command37, Command38, Combo1, Text8})
        w->hide();
}

void ContractRecordForm::Command36_Click()
{
    Combo1->setVisible(!Combo1->isVisible());
    const QPoint origin = MSFlexGrid5->mapTo(Picture3, QPoint(0, 0));
    const QRect roleColumn = MSFlexGrid5->cellRect(0, 1).translated(origin);
    Combo1->move(roleColumn.left(), Command36->y() + Command36->height() + 1);
    Combo1->raise();
    setTag(Combo1, QStringLiteral("lieb"));
    const QString role = MSFlexGrid5->TextMatrix(MSFlexGrid5->Row(), 1);
    if (!role.isEmpty()) {
        const QList<QListWidgetItem *> same = Combo1->findItems(role, Qt::MatchExactly);
        if (!same.isEmpty())
            selectListEntry(Combo1, Combo1->row(same.first()), &ContractRecordForm::Combo1_Click);
    }
    setTag(Combo1, QString());
}

void ContractRecordForm::Combo1_Click()
{
    if (!tagOf(Combo1).isEmpty() || Combo1->currentRow() < 0)
        return;
    grid::FlexGrid *g = MSFlexGrid5;
    const int row = g->Row();
    if (row < 1 || row >= g->Rows())
        return;
    g->setTextMatrix(row, 1, Combo1->currentItem()->text());
    Combo1->hide();
    g->setCol(0);
    g->setCellBackColor(g->BackColorFixed());
    if (row == g->Rows() - 1)
        g->setRows(g->Rows() + 1);
}

void ContractRecordForm::Text8_Change()
{
    grid::FlexGrid *g = MSFlexGrid5;
    const int row = g->Row();
    if (row < 1 || row >= g->Rows() || g->TextMatrix(row, 2) == Text8->text())
        return;
    g->setTextMatrix(row, 2, Text8->text());
    // Another name is another unit: the number, bank, account and tax number of the unit the row
    // named before go (a supplier or a name picked again fills them anew).
    setPartyCells(row, 3, {QString(), QString(), QString(), QString()});
}

void ContractRecordForm::Command38_Click()
{
    try {
        PartyNameMatches = partyNameMatches(Text8->text());
    } catch (const std::exception &e) {
        common::ErrorCodeMessage(QString(), e);
        return;
    }
    List3->clear();
    List3->hide();
    for (const Party &p : PartyNameMatches)
        List3->addItem(p.name);
    for (QWidget *w : std::initializer_list<QWidget *>{Combo1, Picture8, Picture9})
        w->hide();
    placeUnder(List3, Command38, true);
    List3->show();
    List3->raise();
    if (List3->count() == 0)
        List3->addItem(kNoPartyFound);
}

void ContractRecordForm::List3_Click()
{
    const int i = List3->currentRow();
    if (i >= 0 && List3->item(i)->text() != kNoPartyFound && i < int(PartyNameMatches.size())) {
        const Party &p = PartyNameMatches[size_t(i)];
        Text8->setText(List3->item(i)->text());
        if (MSFlexGrid5->Row() >= 1)
            setPartyCells(MSFlexGrid5->Row(), 4, {p.bank, p.account, p.taxNumber});
    }
    List3->hide();
}

void ContractRecordForm::Command37_Click()
{
    for (QWidget *w : std::initializer_list<QWidget *>{List3, Combo1, Picture8})
        w->hide();
    if (!m_profile.suppliersAtStart && MSFlexGrid3->Rows() <= 1)
        LoadSupplierList(0);
    placeUnder(Picture9, Command37, true);
    Picture9->show();
    Picture9->raise();
}

void ContractRecordForm::Command4_Click()
{
    const int row = MSFlexGrid5->Row();
    if (row >= 1 && row < MSFlexGrid5->Rows()) {
        Text4[0]->setText(MSFlexGrid5->TextMatrix(row, 2));
        Text4[1]->setText(MSFlexGrid5->TextMatrix(row, 4));
        Text4[2]->setText(MSFlexGrid5->TextMatrix(row, 5));
        Text4[3]->setText(MSFlexGrid5->TextMatrix(row, 6));
    }
    for (QWidget *w : std::initializer_list<QWidget *>{List3, Combo1, Picture9})
        w->hide();
    placeUnder(Picture8, Command4, true);
    Picture8->show();
    Picture8->raise();
    Text4[0]->setFocus();
}

void ContractRecordForm::Command21_Click()
{
    Text8->setText(Text4[0]->text());
    const int row = MSFlexGrid5->Row();
    if (row >= 1 && row < MSFlexGrid5->Rows())
        setPartyCells(row, 2, {Text4[0]->text(), QStringLiteral("否"), Text4[1]->text(), Text4[2]->text(), Text4[3]->text()});
    Picture8->hide();
}

void ContractRecordForm::Command22_Click() { Picture8->hide(); }

void ContractRecordForm::Picture7_Click()
{
    grid::FlexGrid *g = MSFlexGrid5;
    const int row = g->Row();
    if (row < 1 || row >= g->Rows())
        return;
    const QString question = QStringLiteral("确认要删除【") + g->TextMatrix(row, 1) + QLatin1Char(' ') + g->TextMatrix(row, 2)
                             + QStringLiteral("】这个合同相关方吗？");
    if (Prompt::show(question, kSystemTitle, PromptIcon::None, PromptButtons::YesNo) != PromptAnswer::Yes)
        return;
    try {
        const int contractId = currentContractId();
        const QString partyId = g->TextMatrix(row, g->Cols() - 1);
        // Only a party of the saved contract itself is deleted from the database.
        if (contractId > 0 && !partyId.isEmpty())
            deleteParty(contractId, partyId.toInt());
        // Only the row goes: rows added or changed but not saved yet stay as they are.
        if (g->Rows() == 2) {
            g->setRows(1);
        } else {
            g->RemoveItem(row);
            for (int r = 1; r < g->Rows(); ++r)
                if (!g->TextMatrix(r, 0).isEmpty())
                    g->setTextMatrix(r, 0, QString::number(r));
        }
    } catch (const std::exception &e) {
        common::ErrorCodeMessage(QString(), e);
    }
    Picture7->hide();
}

void ContractRecordForm::保存对方资料()
{
    saveCounterpartyData(Text1.text(1), Text4[0]->text(), Text4[1]->text(), Text4[2]->text(), Text4[3]->text());
}

// ================================================================ supplier picker

void ContractRecordForm::LoadSupplierList(int order)
{
    grid::FlexGrid *g = MSFlexGrid3;
    g->setRedraw(false);
    g->setRows(1);
    try {
        const QFontMetrics metrics(font());
        const int lastCol = g->Cols() - 1;
        int number = 0;
        for (const Supplier &s : currentSuppliers(order)) {
            g->setRows(g->Rows() + 1);
            const int r = g->Rows() - 1;
            g->setRow(r);
            const QStringList cells{QString::number(++number), s.number, s.name, s.bank, s.account, s.taxNumber,
                                    s.qualified ? QStringLiteral("1") : QStringLiteral("0")};
            for (int c = 0; c <= lastCol; ++c) {
                g->setTextMatrix(r, c, cells[c]);
                if (c < lastCol) {
                    const int wanted = int(platform::pixelsToTwipsX(metrics.horizontalAdvance(cells[c]))) + 90;
                    if (wanted > g->ColWidth(c))
                        g->setColWidth(c, wanted);
                }
            }
        }
    } catch (const std::exception &e) {
        common::ErrorDescriptionMessage(e);
    }
    g->setRedraw(true);
    // The panel is as wide as the table (every column shows without scrolling), within the form.
    int tableWidth = 2 * g->frameWidth() + g->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, g) + 4;
    for (int c = 0; c < g->Cols(); ++c)
        tableWidth += platform::twipsToPixelsX(g->ColWidth(c));
    const QMargins margins = Picture9->layout() ? Picture9->layout()->contentsMargins() : QMargins();
    int panelWidth = std::max(680, tableWidth + margins.left() + margins.right());
    if (const QWidget *host = Picture9->parentWidget(); host && host->width() > 0)
        panelWidth = std::min(panelWidth, host->width());
    Picture9->resize(panelWidth, Picture9->height());
}

void ContractRecordForm::Text2_Change()
{
    grid::FlexGrid *g = MSFlexGrid3;
    const QString typed = Text2->text();
    const qsizetype n = typed.size();
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        const QString name = g->TextMatrix(r, 2);
        if (!name.startsWith(typed, Qt::CaseSensitive))
            continue;
        g->setRow(r);
        g->setCol(0);
        g->setColSel(g->Cols() - 1);
        if (!g->RowIsVisible(r))
            g->setTopRow(std::max(g->FixedRows(), r - 10));
        if (Text2->text() != name)
            Text2->setText(name);
        Text2->setSelection(int(n), int(name.size() - n));
        return;
    }
}

void ContractRecordForm::MSFlexGrid3_Click()
{
    grid::FlexGrid *g = MSFlexGrid3;
    if (g->Rows() <= g->FixedRows())
        return;
    const int clicked = g->Row();
    // The clicked supplier is the choice, also when another name begins with the same text: the
    // box takes the clicked name without searching the list for the first name that begins so.
    {
        const QSignalBlocker quiet(Text2);
        Text2->setText(g->TextMatrix(clicked, 2));
    }
    setTag(Text2, g->TextMatrix(clicked, 1));
    ChosenSupplier = {g->TextMatrix(clicked, 1), g->TextMatrix(clicked, 3), g->TextMatrix(clicked, 4),
                      g->TextMatrix(clicked, 5)};
    setTag(Command24, QString::number(clicked));
    g->setRow(clicked);
    g->setCol(0);
    g->setColSel(g->Cols() - 1);
}

void ContractRecordForm::Command24_Click()
{
    const int row = MSFlexGrid5->Row();
    if (row >= 1 && row < MSFlexGrid5->Rows()) {
        setPartyCells(row, 2, {Text2->text(), ChosenSupplier.number, ChosenSupplier.bank, ChosenSupplier.account,
                               ChosenSupplier.taxNumber});
        Text8->setText(Text2->text());
    }
    Picture9->hide();
}

void ContractRecordForm::Command25_Click() { Picture9->hide(); }

} // namespace contract
