#include "invoicing/frm百旺增值税发票打印.h"

#include "ledger/rowversions.h"

#include "common/boxbounds.h"
#include "invoicing/invoicingprompts.h"

#include "db/connection.h"
#include "common/numbertext.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "grid/rowtools.h"
#include "ledger/contractwrite.h"
#include "ledger/paperinvoice.h"
#include "ledger/rowversions.h"
#include "platform/codepage.h"
#include "platform/focushandover.h"
#include "platform/printerchoice.h"
#include "platform/prompt.h"
#include "platform/screenfit.h"
#include "platform/textentry.h"
#include "shell/childactivation.h"
#include "shell/childwindows.h"
#include "shell/signin.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using platform::Prompt;
using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

namespace invoicing {

namespace {


bool askYes(const QString &text, const QString &title = QStringLiteral("系统提示"))
{
    return Prompt::show(text, title, PromptIcon::Question, PromptButtons::YesNo) == PromptAnswer::Yes;
}

// A total cell as a number: empty is 0; nullopt for a text that is not a number.
std::optional<common::DecimalText> totalValue(const QString &text)
{
    if (text.trimmed().isEmpty())
        return common::DecimalText{};
    return common::readTypedNumber(text);
}

// The grid shows all its cells without scrolling.
void fitGrid(grid::FlexGrid *g)
{
    int width = 0, height = 0;
    for (int c = 0; c < g->Cols(); ++c)
        width += g->ColWidth(c);
    for (int r = 0; r < g->Rows(); ++r)
        height += g->RowHeight(r);
    g->setFixedSize(width / 15 + 2 * g->frameWidth() + 2, height / 15 + 2 * g->frameWidth() + 2);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

grid::FlexGrid *partyGrid(QWidget *parent, const QString &name, const QString &side)
{
    auto *g = new grid::FlexGrid(parent);
    g->setObjectName(name);
    g->setRows(4);
    g->setCols(3);
    g->setFixedRows(0);
    g->setFixedCols(0);
    const QStringList labels{QStringLiteral("名称"), QStringLiteral("纳税人识别号"), QStringLiteral("地址及电话"),
                             QStringLiteral("开户行及账号")};
    for (int r = 0; r < 4; ++r) {
        g->setTextMatrix(r, 0, side);
        g->setTextMatrix(r, 1, labels.at(r));
    }
    g->setMergeCells(1);
    g->setMergeCol(0, true);
    g->setColAlignment(0, 4);
    g->setColWidth(0, 600);
    g->setColWidth(1, 2000);
    g->setColWidth(2, 8000);
    g->setColAlignment(2, 1);
    fitGrid(g);
    return g;
}

// What the window stores of the key's request once the key has answered: the buyer, in the request
// row and in the buyer library (row r of the buyer grid in each), and the issuer, as 票据.开票人 at
// the issue and as 作废人 of the request row and of the bill at the void.
const QString RequestTable = QStringLiteral("发票请求流水号");
struct ColumnOf {
    QString table, column;
};
const std::vector<ColumnOf> BuyerColumns[] = {
    {{RequestTable, QStringLiteral("购方名称")}, {QStringLiteral("发票抬头库"), QStringLiteral("纳税人名称")}},
    {{RequestTable, QStringLiteral("购方税号")}, {QStringLiteral("发票抬头库"), QStringLiteral("纳税人识别号")}},
    {{RequestTable, QStringLiteral("购方地址电话")}, {QStringLiteral("发票抬头库"), QStringLiteral("地址电话")}},
    {{RequestTable, QStringLiteral("购方银行账号")}, {QStringLiteral("发票抬头库"), QStringLiteral("银行账号")}},
};
const std::vector<ColumnOf> IssuerColumns = {
    {QStringLiteral("票据"), QStringLiteral("开票人")}, {RequestTable, QStringLiteral("作废人")}, {QStringLiteral("票据"), QStringLiteral("作废人")}};

// What every one of the columns holds: the narrowest's length (0: none bounds the text).
int narrowest(const std::vector<ColumnOf> &columns)
{
    int length = 0;
    for (const ColumnOf &c : columns)
        if (const int l = common::columnLength(c.table, c.column); l > 0 && (length == 0 || l < length))
            length = l;
    return length;
}

const char *const ColumnLength = "columnLength";

// Bounds a box by what its columns hold. A text the window puts in that is longer (showWhole: a
// name of 开票人配置.ini, a buyer as the opener handed it) is shown whole, the bound widened while it
// stands, and told when it would be stored (tooLongToStore); an edit that brings the text within
// the columns bounds the box by them again.
void boundShowingWhole(QLineEdit *box, int length)
{
    const bool watched = box->property(ColumnLength).isValid();
    box->setProperty(ColumnLength, length);
    common::boundLength(box, length);
    if (watched)
        return;
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString &text) {
        const int bound = box->property(ColumnLength).toInt();
        if (bound > 0 && box->maxLength() > bound && text.size() <= bound) {
            const int cursor = box->cursorPosition();
            common::boundLength(box, bound);
            box->setCursorPosition(cursor);
        }
    });
}

void showWhole(QLineEdit *box, const QString &text)
{
    if (const int length = box->property(ColumnLength).toInt(); length > 0)
        common::boundLength(box, std::max<int>(length, int(text.size())));
    box->setText(text);
}

// The activation's value put into a box or cell unless the person typed there since the last fill.
void fillUntyped(platform::TypedWork &filled, const std::function<void()> &fill)
{
    if (filled.typed())
        return;
    fill();
    filled.markSaved();
}
} // namespace

frm百旺增值税发票打印::frm百旺增值税发票打印(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frm百旺增值税发票打印"));
    setWindowTitle(QStringLiteral("百旺增值税发票打印"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The invoice panel stays centred in the window above the button bar, across and top to
    // bottom; in a window smaller than the panel it starts at the top left corner, never above or
    // left of it, and scrolls, the button bar staying in view under it.
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("Picture1_page"));
    auto *centred = new QVBoxLayout(page);
    m_picture1 = new QFrame(page);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->setFrameShape(QFrame::Box);
    centred->addWidget(m_picture1, 0, Qt::AlignCenter);
    auto *panel = new QVBoxLayout(m_picture1);
    auto *title = new QLabel(QStringLiteral("开  票  信  息"), m_picture1);
    title->setObjectName(QStringLiteral("Label1_0"));
    title->setAlignment(Qt::AlignCenter);
    QFont tf = title->font();
    tf.setPointSize(tf.pointSize() + 4);
    tf.setBold(true);
    title->setFont(tf);
    panel->addWidget(title);

    const QStringList captions{QStringLiteral("发票类型"), QStringLiteral("发票代码"), QStringLiteral("发票号码"),
                               QStringLiteral("开票日期"), QStringLiteral("收款人"), QStringLiteral("复核人"),
                               QStringLiteral("开票人"), QStringLiteral("备注"), QStringLiteral("价税合计"),
                               QStringLiteral("开票类型")};
    for (int i = 0; i < 10; ++i) {
        m_text1[i] = new QLineEdit(m_picture1);
        m_text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
    }
    const auto labelled = [&](QGridLayout *g, int row, int col, int index) {
        g->addWidget(new QLabel(captions.at(index), m_picture1), row, col);
        g->addWidget(m_text1[index], row, col + 1);
    };
    auto *head = new QGridLayout;
    labelled(head, 0, 0, 9);
    labelled(head, 0, 2, 0);
    labelled(head, 1, 0, 1);
    labelled(head, 1, 2, 2);
    labelled(head, 1, 4, 3);
    panel->addLayout(head);

    m_grid1 = partyGrid(m_picture1, QStringLiteral("MSFlexGrid1"), QStringLiteral("购买方"));
    panel->addWidget(m_grid1);

    m_grid2 = new grid::FlexGrid(m_picture1);
    m_grid2->setObjectName(QStringLiteral("MSFlexGrid2"));
    m_grid2->setRows(7);
    m_grid2->setCols(9);
    m_grid2->setFixedCols(0);
    const QStringList headers{QStringLiteral("项目"), QStringLiteral("规格型号"), QStringLiteral("单位"),
                              QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("金额"),
                              QStringLiteral("税率"), QStringLiteral("税额"), QString()};
    const int widths[] = {2600, 1400, 800, 1000, 1200, 1400, 800, 1400, 0};
    const int aligns[] = {1, 1, 4, 7, 7, 7, 7, 7, 1};
    for (int c = 0; c < 9; ++c) {
        m_grid2->setTextMatrix(0, c, headers.at(c));
        m_grid2->setColWidth(c, widths[c]);
        m_grid2->setColAlignment(c, aligns[c]);
        m_grid2->setFixedAlignment(c, 4);
    }
    m_grid2->setRowChoosable(6, false); // the total row
    fitGrid(m_grid2);
    panel->addWidget(m_grid2);

    auto *totals = new QGridLayout;
    labelled(totals, 0, 0, 7);
    labelled(totals, 0, 2, 8);
    panel->addLayout(totals);

    m_grid3 = partyGrid(m_picture1, QStringLiteral("MSFlexGrid3"), QStringLiteral("销售方"));
    panel->addWidget(m_grid3);

    auto *people = new QGridLayout;
    labelled(people, 0, 0, 4);
    labelled(people, 0, 2, 5);
    labelled(people, 0, 4, 6);
    panel->addLayout(people);
    auto *notice = new QLabel(QStringLiteral("重要提示：在打印发票过程中请仔细阅读弹出对话框的提示内容，并根据实际情况做出正确的操作！"),
                              m_picture1);
    notice->setObjectName(QStringLiteral("Label3"));
    notice->setStyleSheet(QStringLiteral("color: red"));
    panel->addWidget(notice);

    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("Picture2"));
    auto *barLayout = new QHBoxLayout(bar);
    const QList<QPair<int, QString>> buttons{{4, QStringLiteral("打印机设置")}, {5, QStringLiteral("打印页边距设置")},
                                             {2, QStringLiteral("发票打印")},   {3, QStringLiteral("发票重打")},
                                             {8, QStringLiteral("发票作废")},   {1, QStringLiteral("取消打印")}};
    for (const auto &[index, caption] : buttons) {
        m_commands[index] = new QPushButton(caption, bar);
        m_commands[index]->setObjectName(QStringLiteral("Command%1").arg(index));
        barLayout->addWidget(m_commands[index]);
    }
    auto *body = new QWidget(this);
    platform::panelPage(body, page);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(body, 1);
    outer->addWidget(bar, 0, Qt::AlignHCenter);

    m_text5 = new QLineEdit(m_picture1);
    m_text5->setObjectName(QStringLiteral("Text5"));
    m_text6 = new QLineEdit(m_picture1);
    m_text6->setObjectName(QStringLiteral("Text6"));
    // An editor selects its whole text as it is entered, by a click as by Tab.
    for (QLineEdit *e : {m_text5, m_text6}) {
        e->hide();
        e->installEventFilter(this);
        platform::selectWholeTextOnEntry(e);
    }

    // The margin panel, hidden until 打印页边距设置 opens it.
    m_picture3 = new QFrame(this);
    m_picture3->setObjectName(QStringLiteral("Picture3"));
    m_picture3->setFrameShape(QFrame::Box);
    m_picture3->setAutoFillBackground(true);
    auto *mp = new QGridLayout(m_picture3);
    mp->addWidget(new QLabel(QStringLiteral("打印页边距设置"), m_picture3), 0, 0, 1, 2);
    // The panel's picture: a click on it closes the panel as 关闭 does.
    auto *image1 = new QToolButton(m_picture3);
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setText(QStringLiteral("×"));
    image1->setAutoRaise(true);
    image1->setFocusPolicy(Qt::NoFocus);
    mp->addWidget(image1, 0, 2, Qt::AlignRight | Qt::AlignTop);
    const auto marginRow = [&](int row, const QString &caption, QLineEdit *&edit, const QString &name,
                               const QString &hint) {
        edit = new QLineEdit(m_picture3);
        edit->setObjectName(name);
        mp->addWidget(new QLabel(caption, m_picture3), row, 0);
        mp->addWidget(edit, row, 1);
        if (!hint.isEmpty())
            mp->addWidget(new QLabel(hint, m_picture3), row, 2);
    };
    marginRow(1, QStringLiteral("开票部门"), m_text4[0], QStringLiteral("Text4_0"), {});
    marginRow(2, QStringLiteral("开票终端地点"), m_text4[1], QStringLiteral("Text4_1"), {});
    marginRow(3, QStringLiteral("当前打印机"), m_text2, QStringLiteral("Text2"), {});
    marginRow(4, QStringLiteral("打印页上边距"), m_text3[0], QStringLiteral("Text3_0"), QStringLiteral("（整数，可正负）"));
    marginRow(5, QStringLiteral("打印页左边距"), m_text3[1], QStringLiteral("Text3_1"), QStringLiteral("（整数，可正负）"));
    for (QLineEdit *e : {m_text4[0], m_text4[1], m_text2})
        e->setReadOnly(true);
    m_command6 = new QPushButton(QStringLiteral("保存"), m_picture3);
    m_command6->setObjectName(QStringLiteral("Command6"));
    m_command7 = new QPushButton(QStringLiteral("关闭"), m_picture3);
    m_command7->setObjectName(QStringLiteral("Command7"));
    mp->addWidget(m_command6, 6, 1);
    mp->addWidget(m_command7, 6, 2);
    m_picture3->adjustSize();
    m_picture3->hide();
    m_marginWork = platform::TypedWork({m_text3[0], m_text3[1]});

    // When the window loads.
    for (QLineEdit *t : m_text1) {
        t->clear();
        t->setReadOnly(true);
    }
    for (int i : {4, 5, 6, 7})
        m_text1[i]->setReadOnly(false);
    boundShowingWhole(m_text1[6], narrowest(IssuerColumns));
    setInvoiceButtons(false, false, false);
    for (int i : {4, 5, 6})
        m_peopleFilled.emplace_back(std::vector<QWidget *>{m_text1[i]});
    for (int r = 0; r < 4; ++r)
        m_sellerFilled.emplace_back(std::vector<QWidget *>{}, [this, r] { return QStringList{m_grid3->TextMatrix(r, 2)}; });
    for (auto *fills : {&m_peopleFilled, &m_sellerFilled})
        for (platform::TypedWork &filled : *fills)
            filled.markSaved(); // as loaded: empty

    connect(m_commands[1], &QPushButton::clicked, this, &QWidget::close);
    connect(m_commands[2], &QPushButton::clicked, this, [this] { issueAndPrint(); });
    connect(m_commands[3], &QPushButton::clicked, this, [this] { reprint(); });
    connect(m_commands[8], &QPushButton::clicked, this, [this] { voidInvoice(); });
    connect(m_commands[4], &QPushButton::clicked, this, [this] { printerSetup(); });
    connect(m_commands[5], &QPushButton::clicked, this, [this] { openMarginPanel(); });
    connect(m_command6, &QPushButton::clicked, this, [this] { saveMargins(); });
    connect(m_command7, &QPushButton::clicked, this, [this] { closeMarginPanel(); });
    connect(image1, &QToolButton::clicked, this, [this] { closeMarginPanel(); });
    connect(m_grid1, &grid::FlexGrid::Click, this, [this] { buyerGridClick(m_grid1->Row(), m_grid1->Col()); });
    connect(m_grid3, &grid::FlexGrid::Click, this, [this] { sellerGridClick(m_grid3->Row(), m_grid3->Col()); });
    // Each editor goes when the keys (or a scroll) take its grid's current row from under it.
    grid::hideWhenRowLeaves(m_grid1, {m_text5});
    grid::hideWhenRowLeaves(m_grid3, {m_text6});

    shell::ChildActivation::watch(this, [this] { activate(); });
}

QPushButton *frm百旺增值税发票打印::button(int index) const
{
    return index == 6 ? m_command6 : index == 7 ? m_command7 : m_commands[index];
}

void frm百旺增值税发票打印::setRequest(const shell::PaperVatInvoiceRequest &r)
{
    m_mode = r.mode;
    m_contractNumber = r.contractNumber;
    m_picture1->setProperty(TagProperty, r.deptCode + QLatin1Char(' ') + r.deptName);
    m_officeCode = r.officeCode;
    m_grid3->setProperty(TagProperty, r.officeCode);
    m_text1[0]->setText(r.invoiceKind);
    m_text1[3]->setText(r.issueDate);
    m_text1[7]->setText(r.remark);
    m_text1[8]->setText(r.totalWithTax);
    m_issue = r.issue;
    m_text1[9]->setText(issueTypeText(m_issue == shell::PaperVatIssue::Negative));
    m_reversedTag = r.reversedInvoice;
    for (int i = 0; i < 4; ++i)
        m_grid1->setTextMatrix(i, 2, i < r.buyer.size() ? r.buyer.at(i) : QString());
    for (int row = 1; row <= 5; ++row)
        for (int c = 0; c < 9; ++c) {
            const int k = row - 1;
            m_grid2->setTextMatrix(row, c, k < r.lines.size() && c < r.lines.at(k).size() ? r.lines.at(k).at(c) : QString());
        }
    m_grid2->setTextMatrix(6, 0, QStringLiteral("合计"));
    m_grid2->setTextMatrix(6, 5, r.totalAmount);
    m_grid2->setTextMatrix(6, 7, r.totalTax);
}

void frm百旺增值税发票打印::open(const shell::PaperVatInvoiceRequest &request)
{
    auto *w = instance();
    w->setRequest(request);
    shell::ChildWindows::show(w);
}

void frm百旺增值税发票打印::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

void frm百旺增值税发票打印::closeEvent(QCloseEvent *event)
{
    if (!m_picture3->isHidden() && !marginsMayGo()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void frm百旺增值税发票打印::setInvoiceButtons(bool print, bool reprintOn, bool voidOn)
{
    m_commands[2]->setEnabled(print);
    m_commands[3]->setEnabled(reprintOn);
    m_commands[8]->setEnabled(voidOn);
}

void frm百旺增值税发票打印::fillSellerGrid()
{
    const DeviceState &s = m_device.s;
    const QString values[] = {s.SellerName, s.SellerTaxId, s.SellerAddressPhone, s.SellerBankAccount};
    for (int r = 0; r < 4; ++r)
        fillUntyped(m_sellerFilled[size_t(r)], [&] { m_grid3->setTextMatrix(r, 2, values[r]); });
}

void frm百旺增值税发票打印::activate()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    // An issued invoice stays in hand until it is confirmed, reprinted or voided: coming back to
    // the window neither asks the key again nor replaces it.
    if (m_issuePending)
        return;
    const QString tag = m_picture1->property(TagProperty).toString();
    const qsizetype blank = tag.indexOf(QLatin1Char(' '));
    DeviceState &s = m_device.s;
    s.InvoicingDeptCode = blank < 0 ? tag : tag.left(blank);
    s.InvoicingDeptName = blank < 0 ? QString() : tag.mid(blank + 1);
    m_device.officeCode = m_officeCode;
    const auto &signIn = shell::Session::signIn();
    m_device.userDeptCode = signIn.CurrentDeptCode;
    m_device.userDeptName = signIn.CurrentDeptName;

    const bool server = m_device.LoadInvoiceServerSettings();
    fillSellerGrid();
    m_device.LoadIssuerIni();
    // The defaults are read again at every activation; a name the person typed stays.
    const QString people[] = {s.DefaultPayee, s.DefaultReviewer, s.DefaultIssuer};
    for (int i = 0; i < 3; ++i)
        fillUntyped(m_peopleFilled[size_t(i)], [&] {
            if (people[i].isEmpty())
                return;
            showWhole(m_text1[4 + i], people[i]);
        });
    if (!server) {
        setInvoiceButtons(false, false, false);
        return;
    }
    const TaxKeyDevice::KeyRead key = m_device.ReadTaxKeySettings();
    fillSellerGrid();
    if (key != TaxKeyDevice::KeyRead::Read) {
        // A row not usable, or a read that failed, was told as what it was.
        if (key == TaxKeyDevice::KeyRead::NoRow)
            inform(QStringLiteral("开票部门【") + s.InvoicingDeptName + QStringLiteral("】\n对应的税控钥匙没有设置！\n请与系统管理员联系！"));
        setInvoiceButtons(false, false, false);
        return;
    }
    if (s.SellerAddressPhone.isEmpty() || s.SellerBankAccount.isEmpty()) {
        inform(QStringLiteral("开票部门的营业地址或开户银行信息没有设置！"));
        setInvoiceButtons(false, false, false);
        return;
    }
    if (!m_device.QueryTaxKeyInfo()) {
        setInvoiceButtons(false, false, false);
        return;
    }
    setInvoiceButtons(true, false, false);
    if (m_device.QueryNextInvoiceNumber(m_text1[0]->text())) {
        m_text1[1]->setText(s.CurrentInvoiceCode);
        m_text1[2]->setText(s.CurrentInvoiceNumber);
        setInvoiceButtons(true, false, false);
    } else {
        m_text1[1]->clear();
        m_text1[2]->clear();
        setInvoiceButtons(false, false, false);
    }
}

IssueInput frm百旺增值税发票打印::issueInput() const
{
    IssueInput in;
    in.negative = m_issue == shell::PaperVatIssue::Negative;
    in.reversedTag = m_reversedTag;
    for (int r = 0; r < 4; ++r)
        in.buyer << m_grid1->TextMatrix(r, 2);
    for (int r = 0; r < m_grid2->Rows(); ++r) {
        QStringList row;
        for (int c = 0; c < m_grid2->Cols(); ++c)
            row << m_grid2->TextMatrix(r, c);
        in.lines << row;
    }
    in.totalWithTax = m_text1[8]->text();
    in.remark = m_text1[7]->text();
    in.payee = m_text1[4]->text();
    in.reviewer = m_text1[5]->text();
    in.issuer = m_text1[6]->text();
    return in;
}

std::vector<ledger::PaperInvoiceLine> frm百旺增值税发票打印::invoiceLines() const
{
    std::vector<ledger::PaperInvoiceLine> lines;
    for (int r = 1; r <= 5; ++r)
        if (!m_grid2->TextMatrix(r, 0).trimmed().isEmpty())
            lines.push_back({m_grid2->TextMatrix(r, 5), m_grid2->TextMatrix(r, 7)});
    return lines;
}

bool frm百旺增值税发票打印::recordIssue(ledger::Refusal *refusal)
{
    const DeviceState &s = m_device.s;
    ledger::PaperInvoiceIssue in;
    in.contractNumber = m_contractNumber;
    in.deptCode = s.InvoicingDeptCode;
    in.requestSerial = s.CurrentRequestSerial;
    in.invoiceCode = s.CurrentInvoiceCode;
    in.invoiceNumber = s.CurrentInvoiceNumber;
    in.negative = m_issue == shell::PaperVatIssue::Negative;
    if (in.negative)
        splitReversedInvoice(m_reversedTag, &in.reversedCode, &in.reversedNumber);
    // The buyer and the issuer the key issued the invoice to and by, whatever the boxes show since.
    in.buyer = m_issued.buyer;
    in.lines = invoiceLines();
    in.totalAmountText = m_grid2->TextMatrix(6, 5);
    in.totalTaxText = m_grid2->TextMatrix(6, 7);
    in.issuer = m_issued.issuer;
    in.at = QDateTime::currentDateTime();
    // The number the key issued is the one recorded and handed back, with its own row.
    m_blank = {};
    try {
        const ledger::Result<ledger::IssuedPaperInvoice> issued = ledger::recordPaperInvoiceIssue(in);
        if (issued) {
            m_blank.id = issued->id;
            m_blank.batchNo = issued->batchNo;
            m_text1[2]->setProperty(TagProperty, issued->batchNo);
            return true;
        }
        *refusal = issued.refusal();
    } catch (const db::DbError &e) {
        refusal->text = QStringLiteral("错误代码：") + e.number() + QStringLiteral(" 错误描述：") + e.description();
    }
    m_text1[2]->setProperty(TagProperty, QString());
    return false;
}

// What the opener asked for must be issuable before anything goes to the key: a negative invoice
// names the invoice it reverses ("code|number", each within its column), the totals are numbers.
bool frm百旺增值税发票打印::requestIssuable()
{
    if (m_issue == shell::PaperVatIssue::Negative) {
        QString code, number;
        if (!splitReversedInvoice(m_reversedTag, &code, &number)) {
            inform(QStringLiteral("负数发票的原发票代码和号码【") + m_reversedTag
                   + QStringLiteral("】不是“发票代码|发票号码”的形式，不能开具负数发票！"));
            return false;
        }
        // Stored in the request row once the key has issued the negative invoice.
        for (const auto &[field, text] : {std::pair{QStringLiteral("原发票代码"), code}, std::pair{QStringLiteral("原发票号码"), number}})
            if (const QString tooLong = common::lengthRefusal(field, text, RequestTable, field); !tooLong.isEmpty()) {
                inform(tooLong + QStringLiteral("\n发票没有开具！"));
                return false;
            }
    }
    const std::pair<int, QString> totals[] = {{5, QStringLiteral("合计金额")}, {7, QStringLiteral("合计税额")}};
    for (const auto &[column, name] : totals) {
        if (!totalValue(m_grid2->TextMatrix(6, column))) {
            inform(name + QStringLiteral("【") + m_grid2->TextMatrix(6, column) + QStringLiteral("】不是数字，不能开具发票！"));
            return false;
        }
    }
    // The totals are those of the lines, as the recording will check again.
    const ledger::Result<ledger::PaperInvoiceTotals> sum =
        ledger::paperInvoiceTotals(invoiceLines(), m_grid2->TextMatrix(6, 5), m_grid2->TextMatrix(6, 7));
    if (!sum) {
        inform(sum.message());
        return false;
    }
    return true;
}

void frm百旺增值税发票打印::issueAndPrint()
{
    DeviceState &s = m_device.s;
    m_blank = {};
    // What an editor still shows over its cell is what goes out: its text is taken as Enter takes
    // it, never dropped for the text the grid held before.
    for (auto [editor, g] : {std::pair{m_text5, m_grid1}, std::pair{m_text6, m_grid3}})
        if (writeEditorText(editor, g))
            editor->hide();
    // The key reads its request in GBK: a character GBK lacks would reach the invoice as "?". It
    // is told before anything else; the text can be corrected and 发票打印 pressed again.
    const QString lacking = platform::gbkRefusal(IssueRequestTexts(s, issueInput()),
                                                 QStringLiteral("不能发送给税控钥匙，发票没有开具！"));
    if (!lacking.isEmpty()) {
        inform(lacking);
        return;
    }
    if (const QString tooLong = tooLongToStore(true); !tooLong.isEmpty()) {
        inform(tooLong);
        return;
    }
    if (!requestIssuable()) {
        setInvoiceButtons(false, false, false);
        return;
    }
    const QString number = m_text1[2]->text();
    bool found = false;
    try {
        found = common::findBlankPaperInvoice(number, s.InvoicingDeptCode, &m_blank);
    } catch (const db::DbError &e) {
        inform(QStringLiteral("错误代码：") + e.number() + QStringLiteral(" 错误描述：") + e.description());
        return;
    }
    if (!found) {
        try {
            Prompt::show(ledger::whyNoBlankPaperInvoice(number, s.InvoicingDeptCode));
        } catch (const db::DbError &e) {
            inform(QStringLiteral("错误代码：") + e.number() + QStringLiteral(" 错误描述：") + e.description());
        }
        setInvoiceButtons(false, false, false);
        return;
    }
    m_text1[2]->setProperty(TagProperty, m_blank.batchNo);
    // An invoice kind the key does not print is told before the questions.
    const QString type = deviceTypeCode(m_text1[0]->text());
    if (type.isEmpty()) {
        inform(QStringLiteral("发票类型不正确！\n程序只支持百旺金赋增值税发票打印!"));
        return;
    }
    Prompt::show(QStringLiteral("请检查打印机是否已连接，并且电源已打开！"), Title, PromptIcon::Exclamation);
    if (!askYes(QStringLiteral("请检查当前打印的发票\n【代码：") + m_text1[1]->text() + QStringLiteral(" ， 号码：") + number
                + QStringLiteral("】\n是否与打印机中的第一张发票号码一致？")))
        return;
    if (!askYes(QStringLiteral("您确定要打印发票吗？")))
        return;
    if (!m_device.SetDeviceParameters()) {
        inform(m_device.serverFailureText());
        return;
    }
    if (!m_device.SetPrintMargins(m_text1[0]->text())) {
        inform(QStringLiteral("打印页边距设置失败！请重新设置打印页边距！"));
        return;
    }
    s.CurrentRequestSerial = m_device.NewInvoiceRequestSerial(type);
    if (s.CurrentRequestSerial.isEmpty()) {
        inform(QStringLiteral("发票请求流水号生成失败，请重新打印！"));
        return;
    }
    // The invoice as it goes to the key: what is recorded of it, also by a later 发票重打.
    m_issued = issueInput();
    const ExchangeResult issued = TaxDeviceExchange(BuildIssueInvoiceRequest(s, type, m_issued));
    const QString requested = s.CurrentRequestSerial;
    if (!issued.ok || !ParseIssuedInvoiceNumber(issued.reply, s)) {
        inform(errorDisplay(QStringLiteral("发票开具报文返回错误信息："), issued.ok ? ParseReturnMsg(QString()) : issued.error,
                            QStringLiteral("\n\n发票【") + number + QStringLiteral("】开具失败！")));
        try {
            // A row that holds an invoice meanwhile is not given up; nothing to tell then.
            (void)ledger::dropUnusedRequestSerial(requested, m_contractNumber);
        } catch (const db::DbError &e) {
            inform(QStringLiteral("错误代码：") + e.number() + QStringLiteral(" 错误描述：") + e.description());
        }
        return;
    }
    m_issuePending = true;
    m_text1[1]->setText(s.CurrentInvoiceCode);
    m_text1[2]->setText(s.CurrentInvoiceNumber);
    if (recordOrTell())
        printAndConfirm(type);
}

bool frm百旺增值税发票打印::recordOrTell()
{
    const DeviceState &s = m_device.s;
    ledger::Refusal refusal;
    if (recordIssue(&refusal))
        return true;
    if (refusal.kind == ledger::Refusal::Kind::Changed) {
        // The bill was voided or written off elsewhere: it is not printed again; the key's
        // invoice can still be voided.
        Prompt::show(refusal.text, refusal.title, PromptIcon::Information);
        setInvoiceButtons(false, false, true);
        return false;
    }
    inform(QStringLiteral("发票【代码：") + s.CurrentInvoiceCode + QStringLiteral(" ， 号码：") + s.CurrentInvoiceNumber
           + QStringLiteral("】已在税控钥匙开具，但开票记录没有保存：\n") + refusal.text
           + QStringLiteral("\n请选择【发票重打】或者【发票作废】操作！"));
    setInvoiceButtons(false, true, true);
    return false;
}

void frm百旺增值税发票打印::printAndConfirm(const QString &type)
{
    const DeviceState &s = m_device.s;
    const ExchangeResult printed =
        TaxDeviceExchange(BuildPrintInvoiceRequest(s, type, s.CurrentInvoiceCode, s.CurrentInvoiceNumber));
    if (!printed.ok) {
        inform(errorDisplay(QStringLiteral("发票打印报文返回错误信息："), printed.error,
                            QStringLiteral("\n\n发票【") + m_text1[2]->text()
                                + QStringLiteral("】打印失败！\n请选择【发票重打】或者【发票作废】操作！")));
        setInvoiceButtons(false, true, true);
        return;
    }
    if (!askYes(QStringLiteral("请检查发票打印是否正确？\n如果正确，程序将继续做票据最终处理！\n如果不正确，请选择【发票重打】或者【发票作废】操作！"),
                QString())) {
        setInvoiceButtons(false, true, true);
        return;
    }
    finish(QStringLiteral("打印成功"));
}

shell::PrintResult frm百旺增值税发票打印::handBackResult(const QString &outcome) const
{
    shell::PrintResult r = shell::PrintResult::bill(m_blank.batchNo, m_text1[2]->text(), m_blank.id);
    r.outcome = outcome;
    r.invoiceCode = m_text1[1]->text();
    return r;
}

void frm百旺增值税发票打印::finish(const QString &outcome)
{
    m_issuePending = false;
    m_blank.batchNo = m_text1[2]->property(TagProperty).toString();
    if (m_mode == QStringLiteral("合同收款"))
        shell::handBackPrintResult(handBackResult(outcome));
    close();
}

void frm百旺增值税发票打印::reprint()
{
    const QString type = deviceTypeCode(m_text1[0]->text());
    if (type.isEmpty()) {
        inform(QStringLiteral("发票类型不正确！"));
        return;
    }
    if (!askYes(QStringLiteral("【发票重打】说明：\n重新打印发票是指在【发票打印】过程中出现打印机等故障\n但是与发票号码对应的纸质发票是完好的，\n"
                               "这种情况下可以使用【发票重打】，否则使用【发票作废】！\n\n您确定要重新打印发票吗？")))
        return;
    // An issue whose recording failed is recorded first (a recorded one is found again as it is):
    // the printout and the hand-back name the number the key issued with its own row.
    if (recordOrTell())
        printAndConfirm(type);
}

void frm百旺增值税发票打印::voidInvoice()
{
    const QString lacking = platform::gbkRefusal(VoidRequestTexts(m_grid2->TextMatrix(6, 5), m_text1[6]->text()),
                                                 QStringLiteral("不能发送给税控钥匙，发票没有作废！"));
    if (!lacking.isEmpty()) {
        inform(lacking);
        return;
    }
    if (const QString tooLong = tooLongToStore(false); !tooLong.isEmpty()) {
        inform(tooLong);
        return;
    }
    const QString type = deviceTypeCode(m_text1[0]->text());
    if (type.isEmpty()) {
        inform(QStringLiteral("发票类型不正确！"));
        return;
    }
    if (!askYes(QStringLiteral("【发票作废】说明：\n发票作废是指在【发票打印】过程中出现卡纸等故障，\n导致当前发票号码的纸质发票打印作废！\n"
                               "这种情况下可以使用【发票作废】，否则使用【发票重打】！\n\n您确定要作废当前发票吗？")))
        return;
    const QString which = QStringLiteral("当前已开具发票：\n【代码：") + m_text1[1]->text() + QStringLiteral(" ， 号码：")
                          + m_text1[2]->text() + QStringLiteral("】");
    if (!askYes(which + QStringLiteral("\n\n您确定要作废当前已开具的发票吗？")))
        return;
    const DeviceState &s = m_device.s;
    const ExchangeResult r = TaxDeviceExchange(BuildVoidInvoiceRequest(s, type, s.CurrentInvoiceCode, s.CurrentInvoiceNumber,
                                                                       m_grid2->TextMatrix(6, 5), m_text1[6]->text()));
    if (!r.ok) {
        inform(errorDisplay(QStringLiteral("发票作废报文返回错误信息："), r.error,
                            QStringLiteral("\n\n") + which + QStringLiteral("作废失败！\n请重新操作！")));
        setInvoiceButtons(false, false, true);
        return;
    }
    inform(which + QStringLiteral("已作废成功！"));
    try {
        // The request row and the 票据 row its issue marked take the void.
        const ledger::Result<ledger::PaperInvoiceVoid> voided =
            ledger::voidPaperInvoice(s.CurrentRequestSerial, m_text1[6]->text(), QDateTime::currentDateTime());
        if (!voided)
            inform(voided.message());
        else if (voided->billTookReceipt)
            inform(QStringLiteral("票据【") + voided->invoiceNumber
                   + QStringLiteral("】已有收款记录，票据的作废没有记录！\n请在票据查询中作废该票据及其收款。"));
        else if (!voided->invoiceNumber.isEmpty() && voided->billId == 0)
            inform(QStringLiteral("票据【") + voided->invoiceNumber + QStringLiteral("】已不是已开具的票据，票据的作废没有记录！"));
    } catch (const db::DbError &e) {
        inform(QStringLiteral("作废记录没有保存：\n错误代码：") + e.number() + QStringLiteral(" 错误描述：") + e.description());
    }
    finish(QStringLiteral("发票作废"));
}

void frm百旺增值税发票打印::printerSetup()
{
    if (!platform::PrinterChoice::choose(this))
        inform(QStringLiteral("取消打印机设置!"));
}

bool frm百旺增值税发票打印::openMarginPanel()
{
    m_text2->clear();
    for (QLineEdit *e : {m_text3[0], m_text3[1], m_text4[0], m_text4[1]})
        e->clear();
    m_picture3->adjustSize();
    m_picture3->move(qMax(0, (width() - m_picture3->width()) / 2), qMax(0, (height() - m_picture3->height()) / 2));
    m_picture3->show();
    m_picture3->raise();
    // The invoice panel and its buttons are disabled under the margin panel: the focus goes to the
    // top margin first.
    QWidget *bar = findChild<QWidget *>(QStringLiteral("Picture2"));
    platform::handFocusOver({m_picture1, bar}, m_text3[0]);
    m_picture1->setEnabled(false);
    bar->setEnabled(false);
    m_text2->setText(GetDeviceName());
    const auto &signIn = shell::Session::signIn();
    try {
        // Every row of the department and office: the first is shown, each is compared at 保存.
        m_marginRows = readMarginRows(signIn.CurrentDeptCode, m_officeCode);
        m_command6->setEnabled(!m_marginRows.isEmpty());
        if (!m_marginRows.isEmpty()) {
            const MarginRow &shown = m_marginRows.first();
            m_text4[0]->setText(shown.deptName);
            m_text4[1]->setText(shown.place);
            const QVariant margins[] = {shown.top, shown.left};
            for (int i = 0; i < 2; ++i) {
                m_marginTexts[i] = db::textOf(margins[i]);
                m_text3[i]->setText(m_marginTexts[i]);
            }
        }
    } catch (const db::DbError &e) {
        m_command6->setEnabled(false);
        m_marginWork.markSaved();
        inform(QStringLiteral("错误代码：") + e.number() + QStringLiteral(" 错误描述：") + e.description());
        return false;
    }
    // The margins as read: nothing typed yet.
    m_marginWork.markSaved();
    return true;
}

void frm百旺增值税发票打印::saveMargins()
{
    int top = 0, left = 0;
    bool topNull = false, leftNull = false;
    for (int i = 0; i < 2; ++i) {
        if (!parseMargin(m_text3[i]->text(), i == 0 ? &top : &left, i == 0 ? &topNull : &leftNull)) {
            inform(QStringLiteral("必须输入数字！"));
            m_text3[i]->setFocus();
            return;
        }
    }
    // The printer's name as the system gives it: told, never cut, when its column cannot hold it.
    if (const QString tooLong = common::lengthRefusal(QStringLiteral("当前打印机"), m_text2->text(), QStringLiteral("开票部门对应税控钥匙设置"),
                                                      QStringLiteral("打印机名称"));
        !tooLong.isEmpty()) {
        inform(tooLong);
        return;
    }
    const auto &signIn = shell::Session::signIn();
    const QVariant nullInt{QMetaType(QMetaType::Int)};
    // The printer's name is stored at every save; the margins only when typed here, and then only
    // while every row of the department and office holds the margins the panel read of it: another
    // workstation's margins are never written over.
    const bool typed = m_marginWork.typed();
    std::optional<Margins> margins;
    if (typed)
        margins = Margins{topNull ? nullInt : QVariant(top), leftNull ? nullInt : QVariant(left)};
    try {
        const ledger::Done saved = saveMarginRows(signIn.CurrentDeptCode, m_officeCode, m_text2->text(), margins, m_marginRows);
        if (!saved) {
            // The stored margins, what was typed here put back into the boxes typed in; read before
            // the refusal is told, which says the rows were read again (a reading that fails is
            // told first, and the refusal then says nothing of it).
            const QString typedTexts[] = {m_text3[0]->text(), m_text3[1]->text()};
            const QString readTexts[] = {m_marginTexts[0], m_marginTexts[1]};
            const bool reread = openMarginPanel();
            if (saved.refusal().kind == ledger::Refusal::Kind::Changed)
                for (int i = 0; i < 2; ++i)
                    if (typedTexts[i] != readTexts[i])
                        m_text3[i]->setText(typedTexts[i]);
            inform(ledger::refusalAfterReading(saved.message(), reread));
            return;
        }
    } catch (const db::DbError &e) {
        inform(QStringLiteral("错误代码：") + e.number() + QStringLiteral(" 错误描述：") + e.description());
        return;
    }
    if (typed) { // what is stored now in every row is what the panel shows
        for (MarginRow &row : m_marginRows) {
            row.top = margins->top;
            row.left = margins->left;
        }
        for (int i = 0; i < 2; ++i)
            m_marginTexts[i] = m_text3[i]->text();
    }
    m_marginWork.markSaved();
    inform(QStringLiteral("打印页边距设置已保存！"));
}

bool frm百旺增值税发票打印::marginsMayGo()
{
    return !m_marginWork.typed()
           || platform::untakenWorkMayGo(platform::untakenWorkQuestion(QStringLiteral("打印页边距设置")), QStringLiteral("系统提示"));
}

void frm百旺增值税发票打印::closeMarginPanel()
{
    // 否 keeps the panel with its margins, the focus where it was.
    if (!marginsMayGo())
        return;
    // The invoice panel takes the keys again before the margin panel hides, its button the focus.
    m_picture1->setEnabled(true);
    findChild<QWidget *>(QStringLiteral("Picture2"))->setEnabled(true);
    platform::handFocusOver({m_picture3}, m_commands[5]);
    m_picture3->hide();
}

QString frm百旺增值税发票打印::tooLongToStore(bool issue) const
{
    static const QString parts[] = {QStringLiteral("名称"), QStringLiteral("纳税人识别号"), QStringLiteral("地址及电话"),
                                    QStringLiteral("开户行及账号")};
    struct Stored {
        QString field, text;
        int length;
    };
    std::vector<Stored> texts;
    if (issue)
        for (int r = 0; r < 4; ++r)
            texts.push_back({QStringLiteral("购买方") + parts[r], m_grid1->TextMatrix(r, 2), narrowest(BuyerColumns[r])});
    texts.push_back({QStringLiteral("开票人"), m_text1[6]->text(), narrowest(IssuerColumns)});
    const QString consequence = issue ? QStringLiteral("\n发票没有开具！") : QStringLiteral("\n发票没有作废！");
    for (const Stored &t : texts)
        if (const QString tooLong = common::lengthRefusal(t.field, t.text, t.length); !tooLong.isEmpty()) {
            const bool fromSettings = t.field == QStringLiteral("开票人") && !m_peopleFilled[2].typed()
                                      && t.text == m_device.s.DefaultIssuer;
            return tooLong + (fromSettings ? QStringLiteral("\n（【开票人】中是开票人配置.ini设置的默认开票人）") : QString())
                   + consequence;
        }
    return {};
}

void frm百旺增值税发票打印::placeEditor(QLineEdit *editor, grid::FlexGrid *g, int row, int col)
{
    const QRect cell = g->cellRect(row, col);
    const QPoint topLeft = g->viewport()->mapTo(m_picture1, cell.topLeft());
    editor->setGeometry(QRect(topLeft, cell.size()));
    // The buyer's rows are stored with the invoice request and in the buyer library: each takes
    // what its columns hold.
    if (editor == m_text5 && row >= 0 && row < 4)
        boundShowingWhole(editor, narrowest(BuyerColumns[row]));
    // The editor belongs to the cell it is laid over: Enter writes there.
    editor->setProperty("row", row);
    editor->setProperty("col", col);
    showWhole(editor, g->TextMatrix(row, col));
    editor->show();
    editor->raise();
    editor->setFocus();
    editor->selectAll();
}

void frm百旺增值税发票打印::buyerGridClick(int row, int col)
{
    m_text6->hide();
    if (col != 2)
        return;
    m_grid1->setRow(row);
    m_grid1->setCol(col);
    placeEditor(m_text5, m_grid1, row, col);
}

void frm百旺增值税发票打印::sellerGridClick(int row, int col)
{
    m_text5->hide();
    if (row == 0 || row == 1) {
        m_text6->hide();
        return;
    }
    if (col != 2)
        return;
    m_grid3->setRow(row);
    m_grid3->setCol(col);
    placeEditor(m_text6, m_grid3, row, col);
}

bool frm百旺增值税发票打印::writeEditorText(QLineEdit *editor, grid::FlexGrid *g)
{
    const int row = editor->property("row").toInt(), col = editor->property("col").toInt();
    if (editor->isHidden() || row < 0 || row >= g->Rows())
        return false;
    g->setTextMatrix(row, col, editor->text());
    return true;
}

void frm百旺增值税发票打印::editorEnter(bool buyer)
{
    QLineEdit *editor = buyer ? m_text5 : m_text6;
    grid::FlexGrid *g = buyer ? m_grid1 : m_grid3;
    if (!writeEditorText(editor, g))
        return;
    const int row = editor->property("row").toInt();
    if (row == g->Rows() - 1) {
        editor->hide();
        return;
    }
    g->setRow(row + 1);
    g->setCol(2);
    placeEditor(editor, g, row + 1, 2);
}

bool frm百旺增值税发票打印::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_text5 || watched == m_text6) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            editorEnter(watched == m_text5);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace invoicing
