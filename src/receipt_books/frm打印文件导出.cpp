/*
 * Fills in one receipt form, or in batch mode a grid of receipts, and writes it from an Excel
 * template into an export folder for separate receipt-printing software. The template path, the
 * export folder and six default values of the form are kept as GBK lines in a settings file in the
 * program folder, and exporting is enabled only once both paths are set. After an export, 处理结束
 * opens the completion panel: the user picks one of the department's receipt books that still has
 * blank numbers, may void a number, and confirms the printed one. Completion goes through
 * completeSingleReceipt or completeBatch, then deletes the export file, hands the result back in
 * 前台收款 mode and closes. In batch mode each receipt takes five grid rows; its payer and number
 * panels are drawn into the cells as pictures, edited through floating editors and numbered in
 * order from the chosen book's blank list.
 */
#include "receipt_books/frm打印文件导出.h"

#include "common/attachmentcopy.h"
#include "common/boxbounds.h"
#include "common/errors.h"
#include "common/receiptbooks.h"
#include "grid/flexgrid.h"
#include "ledger/numbers.h"
#include "platform/focushandover.h"
#include "platform/codepage.h"
#include "platform/desktop.h"
#include "platform/dialogrunner.h"
#include "platform/listchoice.h"
#include "platform/filedialogs.h"
#include "platform/programfolder.h"
#include "platform/settingsstore.h"
#include "platform/typedwork.h"
#include "platform/prompt.h"
#include "platform/windowkeys.h"
#include "receipt_books/floatingpanel.h"
#include "receipt_books/printfilecompletion.h"
#include "shell/invoicingopener.h"
#include "shell/signin.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace receipt_books {

using platform::Prompt;
using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

namespace {

// readSettings and saveSettings both use this file, one value per line in a fixed order of eight
// boxes.
QString settingsPath() { return platform::ProgramFolder::file(QStringLiteral("票据模板文件.ini")); }

// Text up to the first space, or the whole string when there is none; Combo1 entries are "book
// number, space, type text", so "A001 收据" gives "A001".
QString firstWord(const QString &s) { return s.section(QLatin1Char(' '), 0, 0); }

// List1's entries, taken whole into Text4 (发票种类) on a click.
const QStringList kInvoiceKinds{QStringLiteral("10000004 广东省地方税收通用发票（电子-单联平推式）"),
                                QStringLiteral("10000005 广东省地方税收通用发票（电子-两联打孔式）")};
// List3's entries: they go into Text7 on the form or into Text15[3] in the payer editor, as
// List3's "tag" property decides.
const QStringList kCertificates{QStringLiteral("1 护照"),         QStringLiteral("2 通行证"), QStringLiteral("3 回乡证"),
                                QStringLiteral("4 台胞证"),       QStringLiteral("5 组织机构代码"),
                                QStringLiteral("6 身份证"),       QStringLiteral("7 军官证"),
                                QStringLiteral("8 纳税人识别号"), QStringLiteral("9 其他")};
// One string joined by '|', split into List2's entries when the list is built.
const char *const kItems =
    "0104 管道运输|0106 装卸搬运|0107 公共交通|0197 客运旅游包车业务|0199 交运相关业务|0301 银行业|0303 证券业|"
    "0309 其他金融业|0399 典当业|0401 邮政业|0402 电信业|0501 文化业|0502 体育业|0602 酒吧（音乐茶座）|0603 台球|"
    "0604 高尔夫球|0605 保龄球|0606 游艺|0651 网吧|0652 舞厅|0653 歌厅|0654 卡拉OK、夜总会|0699 其他娱乐业|0701 代理业|"
    "0702 旅店业|0703 饮食业|0704 旅游业|0705 仓储业|0706 租赁业|0707 广告业|0708 美容美发|0709 沐浴、桑拿|0710 教育业|"
    "0711 卫生医疗业|0751 计算机服务和软件服务|0787 个人出租住宅收入|0788 个人出租非住宅收入|0789 支付个人劳务收入|"
    "0797 拍卖业|0799 其他服务业|0801 转让土地使用权|0802 转让商标权|0803 转让专利权|0804 转让非专利权|0805 转让著作权|"
    "0806 转让商誉|0899 其他转让无形资产";

// The list is a hidden child of the window, not of a box, so togglePicker can place it over any
// part of the form in window coordinates.
QListWidget *picker(QWidget *parent, const QString &name, const QStringList &entries)
{
    auto *l = new QListWidget(parent);
    l->setObjectName(name);
    l->addItems(entries);
    l->hide();
    return l;
}

} // namespace

// readSettings comes after buildControls because it fills the boxes and may show the settings
// panel, and both must already exist.
frm打印文件导出::frm打印文件导出(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("打印文件导出"));
    buildControls();
    readSettings();
    resize(900, 640);
}

frm打印文件导出::~frm打印文件导出() = default;

void frm打印文件导出::buildControls()
{
    // Set on the window, so every control created below inherits this font.
    QFont uiFont(QStringLiteral("微软雅黑"));
    setFont(uiFont);
    auto *outer = new QVBoxLayout(this);

    // The receipt form.
    face = new QFrame(this);
    face->setObjectName(QStringLiteral("face"));
    face->setFrameShape(QFrame::Box);
    auto *g = new QGridLayout(face);
    // Boxes, captions and arrows made by these helpers belong to the form frame, which setBatch
    // hides as a whole in batch mode.
    auto box = [this](const QString &name) {
        auto *e = new QLineEdit(face);
        e->setObjectName(name);
        return e;
    };
    auto caption = [this](const QString &text) { return new QLabel(text, face); };
    auto arrow = [this](const QString &name) {
        auto *b = new QToolButton(face);
        b->setObjectName(name);
        b->setArrowType(Qt::DownArrow);
        return b;
    };
    // The date is fixed when the window is built and is not refreshed later.
    Label1[3] = caption(QStringLiteral("开票日期：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    g->addWidget(Label1[3], 0, 4, 1, 2);
    g->addWidget(caption(QStringLiteral("开票项目")), 1, 0);
    Text3 = box(QStringLiteral("Text3"));
    Picture4 = arrow(QStringLiteral("Picture4"));
    g->addWidget(Text3, 1, 1);
    g->addWidget(Picture4, 1, 2);
    g->addWidget(caption(QStringLiteral("发票种类")), 1, 3);
    Text4 = box(QStringLiteral("Text4"));
    Picture3 = arrow(QStringLiteral("Picture3"));
    g->addWidget(Text4, 1, 4);
    g->addWidget(Picture3, 1, 5);
    g->addWidget(caption(QStringLiteral("付款方类型")), 2, 0);
    auto *kinds = new QHBoxLayout;
    Option1[0] = new QRadioButton(QStringLiteral("单位"), face);
    Option1[1] = new QRadioButton(QStringLiteral("个人"), face);
    Option1[0]->setChecked(true);
    kinds->addWidget(Option1[0]);
    kinds->addWidget(Option1[1]);
    g->addLayout(kinds, 2, 1);
    g->addWidget(caption(QStringLiteral("付款方手机号码")), 2, 3);
    Text5 = box(QStringLiteral("Text5"));
    g->addWidget(Text5, 2, 4);
    g->addWidget(caption(QStringLiteral("付款方名称")), 3, 0);
    Text6 = box(QStringLiteral("Text6"));
    g->addWidget(Text6, 3, 1);
    g->addWidget(caption(QStringLiteral("付款方证件号码")), 3, 3);
    auto *cert = new QHBoxLayout;
    Text7 = box(QStringLiteral("Text7"));
    Picture5 = arrow(QStringLiteral("Picture5"));
    Text8 = box(QStringLiteral("Text8"));
    cert->addWidget(Text7);
    cert->addWidget(Picture5);
    cert->addWidget(Text8);
    g->addLayout(cert, 3, 4, 1, 2);
    g->addWidget(caption(QStringLiteral("收款方名称")), 4, 0);
    Text9 = box(QStringLiteral("Text9"));
    g->addWidget(Text9, 4, 1);
    g->addWidget(caption(QStringLiteral("收款方证件号码")), 4, 3);
    Text10 = box(QStringLiteral("Text10"));
    g->addWidget(Text10, 4, 4);
    g->addWidget(caption(QStringLiteral("主管税务机关")), 5, 0);
    Text11 = box(QStringLiteral("Text11"));
    g->addWidget(Text11, 5, 1);
    g->addWidget(caption(QStringLiteral("开票项目说明")), 6, 0, 1, 2);
    g->addWidget(caption(QStringLiteral("金额")), 6, 3);
    g->addWidget(caption(QStringLiteral("备注")), 6, 4);
    // Text12 holds three columns of five: 0–4 the item description, 5–9 the amount, 10–14 the
    // remark; row k shows k, k+5 and k+10, the same triples singleReceipt reads.
    for (int i = 0; i < 15; ++i)
        Text12[size_t(i)] = box(QStringLiteral("Text12_%1").arg(i));
    for (int k = 0; k < 5; ++k) {
        g->addWidget(Text12[size_t(k)], 7 + k, 0, 1, 3);
        g->addWidget(Text12[size_t(k + 5)], 7 + k, 3);
        g->addWidget(Text12[size_t(k + 10)], 7 + k, 4, 1, 2);
    }
    g->addWidget(caption(QStringLiteral("合计金额(元)")), 12, 3);
    Text14 = box(QStringLiteral("Text14"));
    g->addWidget(Text14, 12, 4);
    g->addWidget(caption(QStringLiteral("附注")), 13, 0);
    Text13 = box(QStringLiteral("Text13"));
    g->addWidget(Text13, 13, 1, 1, 5);
    outer->addWidget(face, 1);

    // The batch grid covers the form in batch mode.
    Picture7 = new QFrame(this);
    Picture7->setObjectName(QStringLiteral("Picture7"));
    auto *gridLayout = new QVBoxLayout(Picture7);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    MSFlexGrid1 = new grid::FlexGrid(Picture7);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setCols(6);
    MSFlexGrid1->setRows(1);
    const QStringList heads{QStringLiteral("序") + QString(2, QLatin1Char(' ')), QStringLiteral("开票信息") + QString(47, QLatin1Char(' ')),
                            QStringLiteral("项目") + QString(29, QLatin1Char(' ')), QStringLiteral("金额") + QString(21, QLatin1Char(' ')),
                            QStringLiteral("备注") + QString(34, QLatin1Char(' ')), QStringLiteral("票据信息") + QString(15, QLatin1Char(' '))};
    // Widths in twips, the unit panelPicture converts with logicalDpiX/1440: 4200 twips at 96 dpi
    // come to 280 pixels.
    const int widths[] = {500, 4200, 2600, 1400, 2200, 2600};
    for (int c = 0; c < 6; ++c) {
        MSFlexGrid1->setTextMatrix(0, c, heads.at(c));
        MSFlexGrid1->setColWidth(c, widths[c]);
    }
    // Columns 0, 1 and 5 merge equal neighbouring cells; buildBatchGrid writes the same text down
    // each receipt's five rows so they join into one tall cell.
    MSFlexGrid1->setMergeCells(3);
    for (int c : {0, 1, 5})
        MSFlexGrid1->setMergeCol(c, true);
    gridLayout->addWidget(MSFlexGrid1);
    outer->addWidget(Picture7, 1);
    Picture7->hide();

    // The button bar.
    Picture1 = new QFrame(this);
    auto *bar = new QHBoxLayout(Picture1);
    auto button = [](QWidget *parent, const QString &name, const QString &text) {
        auto *b = new QPushButton(text, parent);
        b->setObjectName(name);
        return b;
    };
    Command13 = button(Picture1, QStringLiteral("Command13"), QStringLiteral("批打印票据完成"));
    Command9 = button(Picture1, QStringLiteral("Command9"), QStringLiteral("取消打印"));
    Command8 = button(Picture1, QStringLiteral("Command8"), QStringLiteral("设置"));
    Command5 = button(Picture1, QStringLiteral("Command5"), QStringLiteral("浏览导出文件"));
    Command4 = button(Picture1, QStringLiteral("Command4"), QStringLiteral("生成导出文件"));
    Command1 = button(Picture1, QStringLiteral("Command1"), QStringLiteral("处理结束"));
    for (QPushButton *b : {Command13, Command9, Command8})
        bar->addWidget(b);
    bar->addStretch();
    for (QPushButton *b : {Command5, Command4, Command1})
        bar->addWidget(b);
    // Export waits for both paths (readSettings or saveSettings enables it); browsing and
    // completion wait for a successful export (onExport).
    Command5->setEnabled(false);
    Command4->setEnabled(false);
    Command1->setEnabled(false);
    outer->addWidget(Picture1);

    // The settings panel.
    Picture2 = floatingPanel(this, QStringLiteral("Picture2"));
    auto *s = new QGridLayout(Picture2);
    Label1[0] = new QLabel(QStringLiteral("模板文件路径及文件名"), Picture2);
    Label1[1] = new QLabel(QStringLiteral("导出文件保存文件夹"), Picture2);
    Text1[0] = new QLineEdit(Picture2);
    Text1[1] = new QLineEdit(Picture2);
    Text1[0]->setMinimumWidth(360);
    Command6 = button(Picture2, QStringLiteral("Command6"), QStringLiteral("浏览"));
    Command3 = button(Picture2, QStringLiteral("Command3"), QStringLiteral("浏览"));
    Command7 = button(Picture2, QStringLiteral("Command7"), QStringLiteral("保存"));
    Command2 = button(Picture2, QStringLiteral("Command2"), QStringLiteral("取消"));
    s->addWidget(Label1[0], 0, 0);
    s->addWidget(Text1[0], 0, 1);
    s->addWidget(Command6, 0, 2);
    s->addWidget(Label1[1], 1, 0);
    s->addWidget(Text1[1], 1, 1);
    s->addWidget(Command3, 1, 2);
    auto *sb = new QHBoxLayout;
    sb->addStretch();
    sb->addWidget(Command7);
    sb->addWidget(Command2);
    s->addLayout(sb, 2, 0, 1, 3);
    Picture2->adjustSize();
    Picture2->hide();

    // The completion panel.
    Picture6 = floatingPanel(this, QStringLiteral("Picture6"));
    auto *c = new QGridLayout(Picture6);
    Label1[4] = new QLabel(QStringLiteral("票据打印完成处理"), Picture6);
    Label1[5] = new QLabel(QStringLiteral("票据簿"), Picture6);
    Combo1 = new QComboBox(Picture6);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setMinimumWidth(200);
    Label1[7] = new QLabel(QStringLiteral("票据张数："), Picture6);
    Label1[6] = new QLabel(QStringLiteral("票据"), Picture6);
    Text16 = new QLineEdit(Picture6);
    Text16->setObjectName(QStringLiteral("Text16"));
    Text16->setReadOnly(true);
    Command11 = button(Picture6, QStringLiteral("Command11"), QStringLiteral("▼"));
    Command12 = button(Picture6, QStringLiteral("Command12"), QStringLiteral("票据作废"));
    // Voiding needs a chosen number; chooseNumber enables the button and every re-listing disables
    // it again.
    Command12->setEnabled(false);
    Label1[2] = new QLabel(QStringLiteral("输入打印完成的票据编号"), Picture6);
    Text2 = new QLineEdit(Picture6);
    Text2->setObjectName(QStringLiteral("Text2"));
    common::boundByColumn(Text2, QStringLiteral("票据"), QStringLiteral("实际票据编号"));
    Command10 = button(Picture6, QStringLiteral("Command10"), QStringLiteral("确定"));
    c->addWidget(Label1[4], 0, 0, 1, 3);
    c->addWidget(Label1[5], 1, 0);
    c->addWidget(Combo1, 1, 1);
    c->addWidget(Label1[7], 1, 2);
    c->addWidget(Label1[6], 2, 0);
    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(Text16);
    numberRow->addWidget(Command11);
    c->addLayout(numberRow, 2, 1);
    c->addWidget(Command12, 2, 2);
    c->addWidget(Label1[2], 3, 0);
    c->addWidget(Text2, 3, 1);
    c->addWidget(Command10, 3, 2);
    Picture6->adjustSize();
    Picture6->hide();
    Label1[2]->hide();
    Text2->hide();

    // The payer and number editors of the batch grid.
    Picture8 = floatingPanel(this, QStringLiteral("Picture8"));
    auto *p8 = new QGridLayout(Picture8);
    const QStringList payerCaptions{QStringLiteral("付款方式"), QStringLiteral("手机"), QStringLiteral("付款方"), QStringLiteral("证件")};
    // Text15 is the payer editor's five boxes: kind, mobile, name, certificate type, certificate
    // number, in the order DataToPicture8 fills them.
    for (int i = 0; i < 5; ++i) {
        Text15[size_t(i)] = new QLineEdit(Picture8);
        Text15[size_t(i)]->setObjectName(QStringLiteral("Text15_%1").arg(i));
    }
    for (int i = 0; i < 7; ++i) {
        // Picture9[0]–[3] belong to the payer editor; [4]–[6] are created without a parent and
        // moved into the number editor once it exists.
        Picture9[size_t(i)] = new QToolButton(i < 4 ? Picture8 : nullptr);
        Picture9[size_t(i)]->setObjectName(QStringLiteral("Picture9_%1").arg(i));
    }
    for (int i = 0; i < 4; ++i)
        p8->addWidget(new QLabel(payerCaptions.at(i), Picture8), i, 0);
    p8->addWidget(Text15[0], 0, 1);
    p8->addWidget(Picture9[2], 0, 2);
    p8->addWidget(Text15[1], 1, 1, 1, 2);
    p8->addWidget(Text15[2], 2, 1, 1, 2);
    p8->addWidget(Text15[3], 3, 1);
    p8->addWidget(Picture9[3], 3, 2);
    p8->addWidget(Text15[4], 3, 3);
    Picture9[0]->setText(QStringLiteral("确定"));
    Picture9[1]->setText(QStringLiteral("取消"));
    Picture9[2]->setArrowType(Qt::DownArrow);
    Picture9[3]->setArrowType(Qt::DownArrow);
    p8->addWidget(Picture9[0], 4, 1);
    p8->addWidget(Picture9[1], 4, 2);
    Picture8->adjustSize();
    Picture8->hide();
    // Payer kinds for the batch editor's first box.
    List5 = picker(this, QStringLiteral("List5"), {QStringLiteral("0 个人"), QStringLiteral("1 单位")});

    Picture11 = floatingPanel(this, QStringLiteral("Picture11"));
    auto *p11 = new QGridLayout(Picture11);
    Text17[0] = new QLineEdit(Picture11);
    Text17[0]->setObjectName(QStringLiteral("Text17_0"));
    Text17[0]->setReadOnly(true);
    Text17[1] = new QLineEdit(Picture11);
    Text17[1]->setObjectName(QStringLiteral("Text17_1"));
    common::boundByColumn(Text17[1], QStringLiteral("票据"), QStringLiteral("实际票据编号"));
    for (int i = 4; i < 7; ++i)
        Picture9[size_t(i)]->setParent(Picture11);
    Picture9[4]->setArrowType(Qt::DownArrow);
    Picture9[5]->setText(QStringLiteral("确定"));
    Picture9[6]->setText(QStringLiteral("取消"));
    p11->addWidget(new QLabel(QStringLiteral("票据编号："), Picture11), 0, 0);
    p11->addWidget(Text17[0], 0, 1);
    p11->addWidget(Picture9[4], 0, 2);
    p11->addWidget(new QLabel(QStringLiteral("实际票据编号："), Picture11), 1, 0);
    p11->addWidget(Text17[1], 1, 1, 1, 2);
    p11->addWidget(Picture9[5], 2, 1);
    p11->addWidget(Picture9[6], 2, 2);
    Picture11->adjustSize();
    Picture11->hide();
    // Each tracker watches its editor for typing; onGridClick reads typed() to decide whether to
    // ask before loading another receipt, and markSaved() after loading.
    m_payerWork = std::make_unique<platform::TypedWork>(std::vector<QWidget *>{Picture8});
    m_numberWork = std::make_unique<platform::TypedWork>(std::vector<QWidget *>{Picture11});

    List1 = picker(this, QStringLiteral("List1"), kInvoiceKinds);
    List2 = picker(this, QStringLiteral("List2"), QString::fromUtf8(kItems).split(QLatin1Char('|')));
    List3 = picker(this, QStringLiteral("List3"), kCertificates);
    List4 = picker(this, QStringLiteral("List4"), {});
    List6 = picker(this, QStringLiteral("List6"), {});

    connect(Picture3, &QToolButton::clicked, this, [this] { togglePicker(List1, Text4); });
    connect(Picture4, &QToolButton::clicked, this, [this] { togglePicker(List2, Text3); });
    // An empty tag sends List3's choice to Text7 on the form; the payer editor's arrow sets "pcl"
    // instead.
    connect(Picture5, &QToolButton::clicked, this, [this] {
        List3->setProperty("tag", QString());
        togglePicker(List3, Text7);
    });
    connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem *i) {
        Text4->setText(i->text());
        List1->hide();
    });
    connect(List2, &QListWidget::itemClicked, this, [this](QListWidgetItem *i) {
        Text3->setText(i->text());
        List2->hide();
    });
    connect(List3, &QListWidget::itemClicked, this, [this](QListWidgetItem *i) {
        (List3->property("tag").toString() == QStringLiteral("pcl") ? Text15[3] : Text7)->setText(i->text());
        List3->hide();
    });
    connect(List5, &QListWidget::itemClicked, this, [this](QListWidgetItem *i) {
        Text15[0]->setText(i->text());
        List5->hide();
    });
    connect(List4, &QListWidget::itemClicked, this, [this](QListWidgetItem *i) {
        chooseNumber(i);
        List4->hide();
    });
    // A number already given to another receipt of the same book is refused; otherwise its id and
    // the book whose list produced it travel with the text for confirmNumber.
    connect(List6, &QListWidget::itemClicked, this, [this](QListWidgetItem *i) {
        if (票据冲突(i->text(), m_editing))
            return;
        Text17[0]->setText(i->text());
        Text17[0]->setProperty("tag", i->data(Qt::UserRole).toString());
        Text17[0]->setProperty("book", m_listedBook);
        List6->hide();
    });
    connect(Command8, &QPushButton::clicked, this, [this] {
        List1->hide();
        List2->hide();
        List3->hide();
        // Settings panel centred in the window, with the drop-down lists closed so none shows over
        // it.
        Picture2->move((width() - Picture2->width()) / 2, (height() - Picture2->height()) / 2);
        Picture2->show();
        Picture2->raise();
    });
    connect(Command6, &QPushButton::clicked, this, [this] {
        // The dialog opens in the folder of the template path typed so far.
        QFileDialog d(this, QStringLiteral("模板文件"), QString(), QStringLiteral("Excel 文件 (*.xlsx);;所有文件 (*)"));
        platform::startFileDialog(d, platform::FileDialogStart::Documents,
                                  QFileInfo(QDir::fromNativeSeparators(Text1[0]->text().trimmed())).path());
        if (platform::DialogRunner::exec(d) == QDialog::Accepted && !d.selectedFiles().isEmpty())
            Text1[0]->setText(QDir::toNativeSeparators(d.selectedFiles().first()));
    });
    connect(Command3, &QPushButton::clicked, this, [this] {
        QFileDialog d(this, QStringLiteral("导出文件保存文件夹"));
        d.setFileMode(QFileDialog::Directory);
        platform::startFileDialog(d, platform::FileDialogStart::Output, Text1[1]->text());
        if (platform::DialogRunner::exec(d) == QDialog::Accepted && !d.selectedFiles().isEmpty())
            Text1[1]->setText(QDir::toNativeSeparators(d.selectedFiles().first() + QLatin1Char('/')));
    });
    connect(Command7, &QPushButton::clicked, this, [this] { saveSettings(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Picture2->hide(); });
    connect(Command4, &QPushButton::clicked, this, [this] { onExport(); });
    connect(Command5, &QPushButton::clicked, this, [this] {
        // The export moved or deleted since, or one the desktop cannot open, is told.
        if (!QFile::exists(m_exportFilePath))
            Prompt::show(QStringLiteral("文件【%1】已不存在，不能打开！").arg(QDir::toNativeSeparators(m_exportFilePath)));
        else if (!platform::Desktop::openWithApplication(m_exportFilePath))
            Prompt::show(common::copyNotOpenedText());
    });
    connect(Command9, &QPushButton::clicked, this, [this] { close(); });
    // Books are read afresh each time the panel opens, so counts and choices from an earlier
    // opening do not carry over.
    connect(Command1, &QPushButton::clicked, this, [this] {
        ListReceiptBooksWithCounts();
        Picture6->move((width() - Picture6->width()) / 2, Picture1->y() - Picture6->height());
        Picture6->show();
        Picture6->raise();
    });
    connect(Combo1, &QComboBox::activated, this, [this] { onBookChosen(); });
    connect(Command11, &QPushButton::clicked, this, [this] {
        // The list opens on the number the panel names, not where keys left it before.
        if (!List4->isVisible())
            for (int r = 0; r < List4->count(); ++r)
                if (List4->item(r)->data(Qt::UserRole).toInt() == m_chosenNumber.id)
                    List4->setCurrentRow(r);
        togglePicker(List4, Text16);
    });
    connect(Command12, &QPushButton::clicked, this, [this] { onVoid(); });
    connect(Command10, &QPushButton::clicked, this, [this] { onComplete(); });
    connect(Command13, &QPushButton::clicked, this, [this] { onBatchComplete(); });
    connect(MSFlexGrid1, &grid::FlexGrid::Click, this, [this] { onGridClick(); });
    // The editors and lists were placed over cells when they opened; after a scroll they would sit
    // over other rows, so they close.
    connect(MSFlexGrid1, &grid::FlexGrid::Scroll, this, [this] {
        for (QWidget *w : {static_cast<QWidget *>(Picture8), static_cast<QWidget *>(Picture11),
                           static_cast<QWidget *>(List3), static_cast<QWidget *>(List5), static_cast<QWidget *>(List6)})
            w->hide();
    });
    connect(Picture9[0], &QToolButton::clicked, this, [this] { confirmPayer(); });
    connect(Picture9[1], &QToolButton::clicked, this, [this] { Picture8->hide(); });
    connect(Picture9[2], &QToolButton::clicked, this, [this] {
        List3->hide();
        togglePicker(List5, Text15[0]);
    });
    connect(Picture9[3], &QToolButton::clicked, this, [this] {
        List5->hide();
        togglePicker(List3, Text15[3]);
        List3->setProperty("tag", QStringLiteral("pcl"));
    });
    connect(Picture9[4], &QToolButton::clicked, this, [this] { togglePicker(List6, Text17[0]); });
    connect(Picture9[5], &QToolButton::clicked, this, [this] { confirmNumber(); });
    connect(Picture9[6], &QToolButton::clicked, this, [this] {
        Picture11->hide();
        List6->hide();
    });
    // The panels keep the keys: Tab stays among their own controls, Escape closes them (as their
    // close button does) and the focus goes back to what opened them.
    platform::installPopupKeys(Picture2, {.opener = [this] { return static_cast<QWidget *>(Command8); }, .keepsTab = true});
    platform::installPopupKeys(Picture6, {.opener = [this] { return static_cast<QWidget *>(Command1); }, .keepsTab = true});
    platform::installPopupKeys(Picture8, {.opener = [this] { return static_cast<QWidget *>(MSFlexGrid1); },
                                          .close = [this] { Picture9[1]->click(); }, .keepsTab = true});
    platform::installPopupKeys(Picture11, {.opener = [this] { return static_cast<QWidget *>(MSFlexGrid1); },
                                           .close = [this] { Picture9[6]->click(); }, .keepsTab = true});
    // The drop-down lists open by Alt+Down in their box as by their button; opened, the arrows
    // move, Enter takes the chosen entry as a click does (one merely framed, as the list takes the
    // focus with none chosen, is none), Escape closes the list.
    using Drop = std::pair<QWidget *, QAbstractButton *>; // a box and the button that drops the list under it
    // Wires keys for one drop-down list; a list may drop from more than one box and button pair,
    // as List3 does.
    const auto keyedPicker = [](QListWidget *list, const QList<Drop> &drops) {
        QList<QWidget *> from;
        for (const Drop &d : drops)
            from << d.first << d.second;
        platform::installPopupKeys(list, {.choose = [list] {
                                              // Enter goes through the same itemClicked handler as
                                              // a mouse click, so both paths set the same boxes
                                              // and properties.
                                              if (QListWidgetItem *i = platform::chosenItem(list))
                                                  emit list->itemClicked(i);
                                          },
                                          .dropsFrom = from,
                                          .open = [drops] {
                                              // Alt+Down opens the list only from the pair that
                                              // has the focus, and only through a visible, enabled
                                              // button, so a disabled arrow cannot be bypassed by
                                              // keys.
                                              const QWidget *focus = QApplication::focusWidget();
                                              for (const Drop &d : drops)
                                                  if ((focus == d.first || focus == d.second) && d.second->isVisible()
                                                      && d.second->isEnabled())
                                                      d.second->click();
                                          }});
    };
    keyedPicker(List1, {{Text4, Picture3}});
    keyedPicker(List2, {{Text3, Picture4}});
    keyedPicker(List3, {{Text7, Picture5}, {Text15[3], Picture9[3]}});
    keyedPicker(List4, {{Text16, Command11}});
    keyedPicker(List5, {{Text15[0], Picture9[2]}});
    keyedPicker(List6, {{Text17[0], Picture9[4]}});
}

// Toggles: a visible list closes; a hidden one opens under the box. For a box at (100, 50), 24
// pixels high and 150 wide, the list goes to (100, 75), 220 × 160.
void frm打印文件导出::togglePicker(QListWidget *list, QWidget *under)
{
    if (list->isVisible()) {
        list->hide();
        return;
    }
    // The lists are children of the window, so the box's corner is mapped into window coordinates.
    const QPoint at = under->mapTo(this, QPoint(0, under->height() + 1));
    list->setGeometry(at.x(), at.y(), qMax(under->width(), 220), 160);
    list->show();
    list->raise();
}

// The code selects the books ListReceiptBooksWithCounts reads; the text follows each book number
// in Combo1's entries.
void frm打印文件导出::setReceiptType(const QString &code, const QString &text)
{
    m_typeCode = code;
    m_typeText = text;
}

// The marker "批处理" is replaced by "pclok" once assignNumbers runs, and onGridClick picks its
// editor from that marker.
void frm打印文件导出::setBatch(const std::vector<PrintBatchReceipt> &batch)
{
    m_batch = batch;
    m_batchMarker = QStringLiteral("批处理");
    // The grid covers the receipt form.
    face->hide();
    Picture7->show();
}

// The batch grid is rebuilt on every show from m_batch.
void frm打印文件导出::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (batchMode())
        buildBatchGrid();
}

void frm打印文件导出::mouseReleaseEvent(QMouseEvent *e)
{
    // A click on the window's face (the form, the receipt's frame or a caption printed on it)
    // closes the drop-down lists.
    const QWidget *at = childAt(e->position().toPoint());
    // A release over no child counts as a click on the face too.
    if (!at || at == face || (qobject_cast<const QLabel *>(at) && at->parentWidget() == face)) {
        List1->hide();
        List2->hide();
        List3->hide();
    }
    QWidget::mouseReleaseEvent(e);
}

// ---------------------------------------------------------------- settings

void frm打印文件导出::readSettings()
{
    // A missing or unreadable file leaves the boxes as built, which then leaves the settings panel
    // open.
    QFile f(settingsPath());
    if (f.open(QIODevice::ReadOnly)) {
        // The file is GBK; lines are split on '\n' and a trailing '\r' is cut below, so CRLF files
        // read the same.
        QStringList lines = platform::fromGbk(f.readAll()).split(QLatin1Char('\n'));
        QLineEdit *boxes[] = {Text1[0], Text1[1], Text3, Text4, Text9, Text10, Text11, Text7};
        // A file with fewer than eight lines fills only the first boxes; lines past the eighth are
        // ignored.
        for (int i = 0; i < 8 && i < lines.size(); ++i) {
            QString line = lines.at(i);
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            boxes[i]->setText(line);
        }
    }
    // Both paths are needed to export; when either is empty the settings panel opens at the top
    // left for the user to fill.
    if (!Text1[0]->text().isEmpty() && !Text1[1]->text().isEmpty()) {
        Command4->setEnabled(true);
    } else {
        Picture2->move(20, 20);
        Picture2->show();
        Picture2->raise();
    }
}

void frm打印文件导出::saveSettings()
{
    // A non-empty result names a value that cannot be written in the file's encoding; nothing is
    // written then.
    const QString lacking = platform::gbkRefusal(
        {{QStringLiteral("模板文件路径及文件名"), Text1[0]->text()}, {QStringLiteral("导出文件保存文件夹"), Text1[1]->text()},
         {QStringLiteral("开票项目"), Text3->text()}, {QStringLiteral("发票种类"), Text4->text()},
         {QStringLiteral("收款方名称"), Text9->text()}, {QStringLiteral("收款方证件号码"), Text10->text()},
         {QStringLiteral("主管税务机关"), Text11->text()}, {QStringLiteral("付款方证件类型"), Text7->text()}},
        QStringLiteral("设置文件存不下它，设置没有保存！"));
    if (!lacking.isEmpty()) {
        Prompt::show(lacking);
        return;
    }
    if (const platform::FileWritten written =
            platform::writeGbkLines(settingsPath(), {Text1[0]->text(), Text1[1]->text(), Text3->text(), Text4->text(),
                                                     Text9->text(), Text10->text(), Text11->text(), Text7->text()});
        !written)
        Prompt::show(QStringLiteral("设置文件无法写入：") + QDir::toNativeSeparators(settingsPath()) + QStringLiteral("\r\n")
                     + written.reason());
    // The export button follows the two boxes' contents.
    if (!Text1[0]->text().isEmpty() && !Text1[1]->text().isEmpty())
        Command4->setEnabled(true);
}

// ---------------------------------------------------------------- checks and export

SingleReceipt frm打印文件导出::singleReceipt() const
{
    // The form as typed, with the amount column's three-per-row layout turned into five lines of
    // description, amount and remark.
    SingleReceipt r;
    r.invoiceKind = Text4->text();
    r.itemText = Text3->text();
    r.payerIsCompany = Option1[0]->isChecked();
    r.mobile = Text5->text();
    r.payerName = Text6->text();
    r.certificateType = Text7->text();
    r.certificateNumber = Text8->text();
    for (int k = 0; k < 5; ++k)
        r.lines << QStringList{Text12[size_t(k)]->text(), Text12[size_t(k + 5)]->text(), Text12[size_t(k + 10)]->text()};
    r.total = Text14->text();
    r.note = Text13->text();
    return r;
}

// checkSingleReceipt returns empty text when the form passes; any other text is shown and the
// export stops.
bool frm打印文件导出::数据合法性检查()
{
    const QString problem = checkSingleReceipt(singleReceipt());
    if (!problem.isEmpty())
        Prompt::show(problem);
    return problem.isEmpty();
}

// The invoice kind and item on the form apply to the whole batch, so they are checked with it.
bool frm打印文件导出::P数据合法性检查()
{
    const QString problem = checkBatch(Text4->text(), Text3->text(), m_batch);
    if (!problem.isEmpty())
        Prompt::show(problem);
    return problem.isEmpty();
}

// Builds rows and target path by mode and writes the workbook; m_exportFilePath changes only on
// success, so browsing and deletion always refer to the last file actually written.
bool frm打印文件导出::导出文件()
{
    std::vector<SheetRow> rows;
    QString path;
    if (batchMode()) {
        if (!P数据合法性检查())
            return false;
        rows = batchRows(Text4->text(), m_batch);
        path = batchExportPath(Text1[1]->text(), Text1[0]->text(), QDateTime::currentDateTime());
    } else {
        if (!数据合法性检查())
            return false;
        rows = singleRows(singleReceipt());
        if (rows.empty()) {
            Prompt::show(QStringLiteral("没有填写发票明细，未生成打印文件"));
            return false;
        }
        // The path is derived from the payer name; empty means the name cannot form a file name.
        path = singleExportPath(Text1[1]->text(), Text6->text(), Text1[0]->text());
        if (path.isEmpty()) {
            Prompt::show(QStringLiteral("付款方名称不能用作文件名，请核对"));
            return false;
        }
    }
    // The last argument is true for a single receipt and false for a batch.
    const QString problem = writeReceiptWorkbook(Text1[0]->text(), path, rows, !batchMode());
    if (!problem.isEmpty()) {
        Prompt::show(problem);
        return false;
    }
    m_exportFilePath = path;
    return true;
}

// Closes the lists and settings panel and takes open batch editors first, so the file holds what
// the user sees.
void frm打印文件导出::onExport()
{
    List1->hide();
    List2->hide();
    List3->hide();
    Picture2->hide();
    takeOpenEditors();
    const QString templ = Text1[0]->text();
    // The template must be an existing file; the path may be typed with native separators.
    if (!QFileInfo(QDir::fromNativeSeparators(templ)).isFile()) {
        Prompt::show(QStringLiteral("未找到 ") + templ + QStringLiteral(" 模板文件，请核对"));
        return;
    }
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QDir::fromNativeSeparators(Text1[1]->text()))) {
        Prompt::show(QStringLiteral("导出文件夹 ") + Text1[1]->text() + QStringLiteral(" 无法建立，请核对"));
        return;
    }
    if (!导出文件())
        return;
    Prompt::show(QStringLiteral("打印文件已保存为：") + QDir::toNativeSeparators(m_exportFilePath) + QStringLiteral("\r\n\r\n")
                 + QStringLiteral("您可以在票据打印软件中用该文件打印票据了"));
    Command5->setEnabled(true);
    Command1->setEnabled(true);
    // The printed-number box appears only now, once a file has been exported.
    Label1[2]->show();
    Text2->show();
}

// ---------------------------------------------------------------- books and completion

void frm打印文件导出::ListReceiptBooksWithCounts()
{
    // Only books of the signed-in department and the chosen type with at least one blank receipt
    // are offered; a read error is shown and leaves whatever was added before it.
    Combo1->clear();
    try {
        for (const common::ReceiptBook &b :
             common::openReceiptBooks(shell::Session::signIn().CurrentDeptCode, m_typeCode, true))
            if (b.blankCount > 0)
                Combo1->addItem(b.bookNumber + QLatin1Char(' ') + m_typeText);
    } catch (const std::exception &e) {
        common::ErrorNumberDescriptionMessage(e);
    }
    // Nothing is chosen, so the user must pick a book; onComplete refuses while the index is -1.
    Combo1->setCurrentIndex(-1);
    // No book chosen: none of the numbers of the book chosen before, nor their count.
    List4->clear();
    List6->clear();
    m_chosenNumber = {};
    m_listedBook.clear();
    Text16->clear();
    Command12->setEnabled(false);
    Label1[7]->setText(QStringLiteral("票据张数："));
}

// Reads one book's blank numbers into both List4 (single completion and voiding) and List6 (batch
// editor); each item's data is the number's id. On failure both lists stay empty and false is
// returned.
bool frm打印文件导出::ListBlankReceiptNumbersForCompletion(const QString &stored)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    List4->clear();
    List6->clear();
    m_chosenNumber = {};
    // The book is recorded before the read, so a number later picked from List6 carries this book
    // even if Combo1 changes afterwards.
    m_listedBook = firstWord(Combo1->currentText());
    try {
        for (const common::ReceiptNumber &n : common::blankReceiptNumbers(m_listedBook)) {
            (new QListWidgetItem(n.number, List4))->setData(Qt::UserRole, n.id);
            (new QListWidgetItem(n.number, List6))->setData(Qt::UserRole, n.id);
        }
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        // No number of the book chosen before stays under this one, nor a count of numbers the
        // list does not hold.
        Text16->clear();
        Command12->setEnabled(false);
        Label1[7]->setText(QStringLiteral("票据张数："));
        if (stored.isEmpty())
            Prompt::show(QString::fromStdString(e.what()));
        else // the list was emptied before it was read: it shows no number, not the numbers before
            common::StoredNotReadMessage(stored, QStringLiteral("空白票据号码"), e);
        return false;
    }
    QApplication::restoreOverrideCursor();
    // The count is of the numbers listed.
    Label1[7]->setText(QStringLiteral("票据剩余张数：") + QString::number(List4->count()));
    Text16->clear();
    Command12->setEnabled(false);
    // The first blank number is chosen automatically, so completion has a number without a pick.
    if (List4->count() > 0) {
        List4->setCurrentRow(0);
        chooseNumber(List4->item(0));
    }
    return true;
}

void frm打印文件导出::chooseNumber(QListWidgetItem *item)
{
    // The id is the list item's data; an id of 0 means no number chosen, as onVoid and onComplete
    // test.
    m_chosenNumber = {item->text(), item->data(Qt::UserRole).toInt()};
    Text16->setText(item->text());
    Command12->setEnabled(true);
}

// The chosen book is kept by its text; when it has no blanks left it is no longer listed, findText
// gives -1, and nothing is chosen.
void frm打印文件导出::reofferBooks()
{
    const QString chosen = Combo1->currentText();
    ListReceiptBooksWithCounts();
    Combo1->setCurrentIndex(Combo1->findText(chosen));
    if (Combo1->currentIndex() >= 0)
        onBookChosen();
}

void frm打印文件导出::refused(const ledger::Refusal &refusal)
{
    // The refusal's text is always shown; only its kind decides whether books are listed again.
    Prompt::show(refusal.text);
    // A number taken elsewhere meanwhile, or its book closed: the books offered again, to choose
    // another. Any other refusal leaves the books and the numbers chosen as they stand.
    if (refusal.kind == ledger::Refusal::Kind::NumberTaken)
        reofferBooks();
}

void frm打印文件导出::onBookChosen()
{
    // The count shown is that of the numbers as the list reads them (none when they cannot be
    // read).
    ListBlankReceiptNumbersForCompletion();
}

void frm打印文件导出::onVoid()
{
    // The number Text16 names, never another the list's keys moved to.
    const common::ReceiptNumber chosen = m_chosenNumber;
    // After a void Text16 is cleared while m_chosenNumber still holds the first number left, so a
    // second void needs a fresh pick even though completion does not.
    if (chosen.id == 0 || Text16->text() != chosen.number) {
        Prompt::show(QStringLiteral("请选择票据"));
        return;
    }
    const shell::SignInContext &s = shell::Session::signIn();
    // A number used, voided or written off elsewhere since the list was read (or its book closed)
    // is told before the question; the list is read again as after the void. Any other refusal
    // (the post's right) is told and leaves the number chosen as it stands.
    const auto toldNumberMoved = [](const ledger::Done &done) {
        Prompt::show(done.refusal().text, done.refusal().title);
        return done.refusal().kind == ledger::Refusal::Kind::NumberTaken;
    };
    // judged becomes false when the check reports the number already moved; then there is no
    // question and no void, only the re-read below.
    bool judged = true;
    bool voidedHere = false;
    try {
        // The check runs before the question, so the user is not asked to confirm a void that
        // would be refused.
        if (const ledger::Done done = ledger::judgeVoidBlankNumbers({chosen.id}, s.CurrentDeptCode); !done) {
            if (!toldNumberMoved(done))
                return;
            judged = false;
        }
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
        return;
    }
    if (judged) {
        if (Prompt::show(QStringLiteral("确定要作废 ") + Text16->text() + QStringLiteral(" 这张票据？"), {}, PromptIcon::Question,
                         PromptButtons::YesNo)
            != PromptAnswer::Yes)
            return;
        try {
            const ledger::Done voided = ledger::voidBlankNumbers({chosen.id}, s.CurrentDeptCode, QStringLiteral("打印错误"),
                                                                 s.CurrentUserId, QDateTime::currentDateTime());
            // A NumberTaken refusal falls through to the re-read with voidedHere false; any other
            // refusal stops here with the list unchanged.
            if (!voided && !toldNumberMoved(voided))
                return;
            voidedHere = bool(voided);
        } catch (const std::exception &e) {
            common::ErrorNumberMessage(e);
            return;
        }
    }
    // 票据作废 waits for the next number chosen: the focus goes to the number's drop-down first, not
    // on to 确定.
    platform::handFocusOver({Command12}, Command11);
    // A list not read again after the void tells the void as stored. The count follows the list
    // read again; a list not read shows none.
    if (!ListBlankReceiptNumbersForCompletion(voidedHere ? QStringLiteral("票据 %1 已作废。").arg(chosen.number) : QString()))
        return;
    // Clears the box that chooseNumber filled with the first number left; m_chosenNumber keeps it
    // for 确定.
    Text16->clear();
    Command12->setEnabled(false);
}

void frm打印文件导出::removeExportFile()
{
    // Only the file this window exported: never the template or a file of another name.
    if (m_exportFilePath.isEmpty() || !QFile::exists(m_exportFilePath) || !isOwnExport(m_exportFilePath))
        return;
    // Removal fails while another program holds the file open; the user is asked to close it, and
    // the record is left in place.
    if (!QFile::remove(m_exportFilePath)) {
        Prompt::show(QStringLiteral("导出的打印文件打开之中，无法删除，请先关闭") + QDir::toNativeSeparators(m_exportFilePath));
        return;
    }
    // After deletion the file is also removed from the program's settings record; a failure there
    // is reported with the store's location.
    if (const platform::FileWritten forgotten = forgetExport(m_exportFilePath); !forgotten)
        Prompt::show(QStringLiteral("导出的打印文件已删除，但它的记录没有能从设置文件“%1”中去掉：%2")
                         .arg(QDir::toNativeSeparators(platform::SettingsStore::location()), forgotten.reason()));
}

void frm打印文件导出::onComplete()
{
    if (Combo1->currentIndex() < 0) {
        Prompt::show(QStringLiteral("请选择票据簿"));
        return;
    }
    // In batch mode 确定 only hands out numbers from the chosen book; nothing is stored until
    // 批打印票据完成.
    if (batchMode()) {
        assignNumbers();
        return;
    }
    // The number the panel names (after a void, the first one left, as the list chooses it).
    const common::ReceiptNumber chosen = m_chosenNumber;
    if (chosen.id == 0) {
        Prompt::show(QStringLiteral("请选择票据"));
        return;
    }
    // Book and id are copied before the call, since a refusal can re-list books and reset the
    // members.
    const QString book = m_listedBook;
    const int id = chosen.id;
    try {
        const ledger::Done completed =
            completeSingleReceipt(id, book, chosen.number, Text2->text().trimmed(), shell::Session::signIn().CurrentDeptCode);
        if (!completed) {
            refused(completed.refusal());
            return;
        }
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
        return;
    }
    removeExportFile();
    // Only in 前台收款 mode does the receipt window get the book, number and id back.
    if (m_mode == QStringLiteral("前台收款"))
        shell::handBackPrintResult(shell::PrintResult::bill(book, chosen.number, id));
    Prompt::show(QStringLiteral("打印处理完成！"));
    close();
}

// ---------------------------------------------------------------- batch

void frm打印文件导出::buildBatchGrid()
{
    // The resume row stays: a number assignment interrupted by a used-up book goes on from there.
    // The receipts' panels are drawn through the editors' boxes: an editor open over its receipt
    // keeps what it shows, typed or not, over the rows in view as before.
    std::vector<QLineEdit *> editorBoxes(Text15.begin(), Text15.end());
    // DataToPicture8 and DataToPicture11 overwrite the editor boxes to draw each receipt, so their
    // texts are saved here and restored after the loop.
    editorBoxes.insert(editorBoxes.end(), Text17.begin(), Text17.end());
    QStringList editorTexts;
    for (QLineEdit *box : editorBoxes)
        editorTexts << box->text();
    // The number editor's id and book properties are kept the same way.
    const QVariant numberId = Text17[0]->property("tag"), numberBook = Text17[0]->property("book");
    const int topRow = MSFlexGrid1->TopRow();
    MSFlexGrid1->setRedraw(false);
    // Back to the heading row; each receipt appends five rows, so receipt n occupies rows 5n-4 to
    // 5n: receipt 1 rows 1–5, receipt 2 rows 6–10.
    MSFlexGrid1->setRows(1);
    for (size_t i = 0; i < m_batch.size(); ++i) {
        const int n = int(i + 1);
        const int b = MSFlexGrid1->Rows();
        MSFlexGrid1->setRows(b + 5);
        const QList<QStringList> lines = m_batch[i].lines();
        for (int r = b; r < b + 5; ++r) {
            // Only a receipt's first five lines are shown; fewer leave the remaining rows blank in
            // columns 2–4.
            if (r - b < lines.size())
                for (int c = 0; c < 3; ++c)
                    MSFlexGrid1->setTextMatrix(r, 2 + c, lines.at(r - b).at(c));
            MSFlexGrid1->setTextMatrix(r, 0, QString::number(n));
            // The run of spaces is as long as the block's first row number, so neighbouring blocks
            // differ and do not merge: block 1 gets 1 space, block 2 gets 6.
            MSFlexGrid1->setTextMatrix(r, 1, QString(b, QLatin1Char(' ')));
            MSFlexGrid1->setTextMatrix(r, 5, QString(b, QLatin1Char(' ')));
        }
        // The picture is drawn from the boxes, so they are filled with this receipt's values
        // first.
        DataToPicture8(n);
        MSFlexGrid1->setCellPictureAt(b, 1, PrintTopicture10(), 1);
        // Only a receipt already holding a number id gets a number picture.
        if (!m_batch[i].ReceiptId.isEmpty()) {
            DataToPicture11(n);
            MSFlexGrid1->setCellPictureAt(b, 5, PrintTopicture12(), 1);
        }
    }
    for (size_t i = 0; i < editorBoxes.size(); ++i)
        editorBoxes[i]->setText(editorTexts.at(qsizetype(i)));
    Text17[0]->setProperty("tag", numberId);
    Text17[0]->setProperty("book", numberBook);
    {
        const QSignalBlocker quiet(MSFlexGrid1); // the rows in view again: no scroll of the user's
        // The earlier top row is clamped into the new grid: with 3 receipts there are 16 rows, so
        // the top row goes at most to 15, and never below 1.
        MSFlexGrid1->setTopRow(std::min(topRow, std::max(1, MSFlexGrid1->Rows() - 1)));
    }
    MSFlexGrid1->setRedraw(true);
}

void frm打印文件导出::DataToPicture8(int n)
{
    // n is the 1-based receipt number shown in column 0.
    const PrintBatchReceipt &b = m_batch[size_t(n - 1)];
    const QString v[] = {b.PayerKind, b.Mobile, b.PayerName, b.CertificateType, b.CertificateNumber};
    for (int i = 0; i < 5; ++i)
        Text15[size_t(i)]->setText(v[i]);
}

void frm打印文件导出::DataToPicture11(int n)
{
    // The id and book go into properties so confirmNumber can write them back with the texts.
    const PrintBatchReceipt &b = m_batch[size_t(n - 1)];
    Text17[0]->setText(b.ReceiptNumber);
    Text17[1]->setText(b.ActualReceiptNumber);
    Text17[0]->setProperty("tag", b.ReceiptId);
    Text17[0]->setProperty("book", b.BookNumber);
}

namespace {

// The picture of an editor panel for a receipt's block of the grid: captions in the text colour,
// values in teal, one row per caption.
QPixmap panelPicture(grid::FlexGrid *grid, int col, const QList<QPair<QString, QString>> &rows)
{
    const double k = grid->logicalDpiX() / 1440.0; // pixels per twip
    // Column width and five data rows in pixels, less 6, at least 40: a 4200-twip column at 96 dpi
    // gives 280 − 6 = 274 pixels.
    const QSize size(qMax(40, int(grid->ColWidth(col) * k) - 6), qMax(40, int(grid->RowHeight(1) * 5 * k) - 6));
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setFont(grid->font());
    // Rows share the height equally; the payer picture has four rows, the number picture two.
    const int step = size.height() / qMax(1, int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const QRect line(2, i * step, size.width() - 4, step);
        p.setPen(grid->palette().color(QPalette::WindowText));
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, rows.at(i).first);
        // The value starts after the caption and one space.
        const int captionWidth = p.fontMetrics().horizontalAdvance(rows.at(i).first + QLatin1Char(' '));
        p.setPen(QColor(0, 128, 128));
        p.drawText(line.adjusted(captionWidth, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, rows.at(i).second);
    }
    return pm;
}

} // namespace

QPixmap frm打印文件导出::PrintTopicture10()
{
    // Drawn from the payer editor's current text, so DataToPicture8 or the user's typing decides
    // what it shows.
    return panelPicture(MSFlexGrid1, 1,
                        {{QStringLiteral("付款方式"), Text15[0]->text()},
                         {QStringLiteral("手机"), Text15[1]->text()},
                         {QStringLiteral("付款方"), Text15[2]->text()},
                         {QStringLiteral("证件"), Text15[3]->text() + QLatin1Char(' ') + Text15[4]->text()}});
}

QPixmap frm打印文件导出::PrintTopicture12()
{
    // Drawn from the number editor's boxes, as DataToPicture11 or the user left them.
    return panelPicture(MSFlexGrid1, 5,
                        {{QStringLiteral("票据编号："), Text17[0]->text()},
                         {QStringLiteral("实际票据编号："), Text17[1]->text()}});
}

void frm打印文件导出::onGridClick()
{
    List3->hide();
    List5->hide();
    List6->hide();
    const int row = MSFlexGrid1->Row(), col = MSFlexGrid1->Col();
    // Row 0 is the heading.
    if (row < 1)
        return;
    bool ok = false;
    const int n = MSFlexGrid1->TextMatrix(row, 0).toInt(&ok);
    // Column 0 holds the receipt number on all five rows of its block, so any row of a block leads
    // to the same receipt.
    if (!ok || n < 1 || n > int(m_batch.size()))
        return;
    // Before numbers are assigned only the payer column opens an editor; afterwards only the
    // number column does.
    const bool numbered = m_batchMarker == QStringLiteral("pclok");
    QFrame *editor = nullptr;
    if (col == 1 && !numbered)
        editor = Picture8;
    else if (col == 5 && numbered)
        editor = Picture11;
    if (!editor)
        return;
    // What is typed into the editor open for a receipt goes only by the user's word: a click on
    // its own receipt's cell keeps the editor as it stands, one on another's asks first.
    platform::TypedWork &work = editor == Picture8 ? *m_payerWork : *m_numberWork;
    if (!editor->isHidden() && m_editing > 0 && work.typed()) {
        if (n == m_editing
            || !platform::untakenWorkMayGo(platform::untakenWorkQuestion(
                   editor == Picture8 ? QStringLiteral("付款方") : QStringLiteral("票据编号")))) {
            editor->raise();
            return;
        }
    }
    if (editor == Picture8)
        DataToPicture8(n);
    else
        DataToPicture11(n);
    // The freshly loaded values count as untyped, so leaving this receipt later asks only if the
    // user types.
    work.markSaved();
    m_editing = n;
    // The editor opens over the first row of the receipt's block, where its picture sits.
    const QRect cell = MSFlexGrid1->cellRect(5 * n - 4, col);
    editor->move(MSFlexGrid1->mapTo(this, cell.topLeft()));
    editor->show();
    editor->raise();
}

void frm打印文件导出::confirmPayer()
{
    // m_editing is set by onGridClick before an editor shows, so it always names the receipt the
    // editor was opened for.
    PrintBatchReceipt &b = m_batch[size_t(m_editing - 1)];
    b.PayerKind = Text15[0]->text();
    b.Mobile = Text15[1]->text();
    b.PayerName = Text15[2]->text();
    b.CertificateType = Text15[3]->text();
    b.CertificateNumber = Text15[4]->text();
    // Only this receipt's payer picture is redrawn, from the boxes just stored.
    MSFlexGrid1->setCellPictureAt(5 * m_editing - 4, 1, PrintTopicture10(), 1);
    Picture8->hide();
}

void frm打印文件导出::confirmNumber()
{
    PrintBatchReceipt &b = m_batch[size_t(m_editing - 1)];
    b.ReceiptNumber = Text17[0]->text();
    b.ActualReceiptNumber = Text17[1]->text();
    b.ReceiptId = Text17[0]->property("tag").toString();
    // The book of the number shown: the receipt's own, or the one whose list gave a new number.
    b.BookNumber = Text17[0]->property("book").toString();
    MSFlexGrid1->setCellPictureAt(5 * m_editing - 4, 5, PrintTopicture12(), 1);
    Picture11->hide();
}

void frm打印文件导出::takeOpenEditors()
{
    // What an editor shows over its receipt is what the export or the completion works on: a
    // button that writes the batch takes it first, never the receipt as it was before.
    if (!Picture8->isHidden())
        confirmPayer();
    if (!Picture11->isHidden())
        confirmNumber();
}

bool frm打印文件导出::票据冲突(const QString &number, int receipt)
{
    // Conflicts count only inside the book chosen in Combo1; the same number text in another book
    // is allowed.
    const QString book = firstWord(Combo1->currentText());
    for (size_t i = 0; i < m_batch.size(); ++i)
        if (int(i + 1) != receipt && m_batch[i].ReceiptNumber == number && m_batch[i].BookNumber == book) {
            Prompt::show(QStringLiteral("票据 %1 已经分配给第%2份票据，请另选").arg(number).arg(i + 1));
            return true;
        }
    return false;
}

void frm打印文件导出::assignNumbers()
{
    // From here onGridClick opens the number editor and no longer the payer one.
    m_batchMarker = QStringLiteral("pclok");
    Picture6->hide();
    const QString book = firstWord(Combo1->currentText());
    int k = 0;
    // Steps over each block's first row from the resume row. With 7 receipts, the resume row at 1
    // and a book of 3 numbers, rows 1, 6 and 11 get numbers; at row 16 the list is used up and 16
    // is kept.
    for (int r = m_resumeRow; r <= MSFlexGrid1->Rows() - 1; r += 5) {
        const int n = MSFlexGrid1->TextMatrix(r, 0).toInt();
        if (n < 1 || n > int(m_batch.size()))
            continue;
        // k has passed the last List6 entry; an empty list stops at once.
        if (k > List6->count() - 1) {
            m_resumeRow = r;
            Prompt::show(Combo1->currentText() + QStringLiteral(" 的票据已经用完，请选择另外的票据簿"));
            Picture6->show();
            Picture6->raise();
            // The next book is chosen in code, and activated fires only on user action, so
            // onBookChosen is called directly to list its numbers.
            if (Combo1->currentIndex() < Combo1->count() - 1) {
                Combo1->setCurrentIndex(Combo1->currentIndex() + 1);
                onBookChosen();
            }
            return;
        }
        PrintBatchReceipt &b = m_batch[size_t(n - 1)];
        b.ReceiptNumber = List6->item(k)->text();
        // A new number clears any actual number entered for the old one.
        b.ActualReceiptNumber.clear();
        // The id goes into the receipt as text, which is what confirmNumber and buildBatchGrid's
        // check use.
        b.ReceiptId = QString::number(List6->item(k)->data(Qt::UserRole).toInt());
        b.BookNumber = book;
        DataToPicture11(n);
        MSFlexGrid1->setCellPictureAt(r, 5, PrintTopicture12(), 1);
        ++k;
    }
    // Past the last row, so a later 确定 hands out nothing more.
    m_resumeRow = MSFlexGrid1->Rows();
}

void frm打印文件导出::onBatchComplete()
{
    // Open editors are taken first, so the batch stored is the one shown.
    takeOpenEditors();
    if (m_batch.empty()) {
        Prompt::show(QStringLiteral("没有需要处理的批打印票据"));
        return;
    }
    try {
        // completeBatch stores the whole batch under the signed-in department; a refusal of a
        // number taken elsewhere lists the books again to choose from.
        const ledger::Done completed = completeBatch(m_batch, shell::Session::signIn().CurrentDeptCode);
        if (!completed) {
            refused(completed.refusal());
            return;
        }
    } catch (const std::exception &e) {
        common::ErrorNumberDescriptionMessage(e);
        return;
    }
    removeExportFile();
    if (m_mode == QStringLiteral("前台收款"))
        shell::handBackPrintResult(shell::PrintResult::batch());
    Prompt::show(QStringLiteral("打印处理完成！"));
    close();
}

} // namespace receipt_books
