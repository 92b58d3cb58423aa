/*
 * Shows a custom receipt layout as an editable page, fills it from the front desk or from the data
 * an opener passes, then saves the receipt, prints it and hands the result back. 初始化 loads a
 * layout and rebuilds the canvas, with its ruling lines, fixed labels and one QLineEdit per layout
 * field, grouped by FieldSet in `boxes`. The 获取…数据 methods fill those boxes and set m_total,
 * m_lines and m_paymentMethod, and any problem sets m_printBlocked, which keeps 打印 off. With a
 * receipt type, the number comes from the picker (Picture4: book in Combo1, blank number in
 * Combo2, whose item data is the number's id). Without one, the save assigns the number. onPrint
 * judges and saves through draft(), prints canvasContent(), and asks whether the paper came out.
 * After a failed print, the picker with 作废票据 or the 重新打印 caption governs what happens next,
 * including the rules for leaving.
 */
#include "receipt_books/frm自定义票据打印.h"

#include "common/boxbounds.h"
#include "common/chineseamount.h"
#include "common/datetext.h"
#include "common/errors.h"
#include "common/money.h"
#include "common/receiptbooks.h"
#include "common/statusclock.h"
#include "db/connection.h"
#include "db/query.h"
#include "ledger/numbers.h"
#include "platform/focushandover.h"
#include "platform/printer.h"
#include "platform/printerchoice.h"
#include "platform/prompt.h"
#include "platform/screenunits.h"
#include "platform/windowkeys.h"
#include "platform/wrappinglabel.h"
#include "receipt_books/floatingpanel.h"
#include "receipt_books/receiptprint.h"
#include "shell/connection.h"
#include "shell/invoicingopener.h"
#include "shell/signin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QFontMetricsF>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QVBoxLayout>

namespace receipt_books {

using platform::Prompt;
using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

// The page: millimetres on screen, the ruling lines painted, the boxes and labels as children.
class ReceiptCanvasWidget : public QWidget {
public:
    // The canvas fills its own background with the palette's Base colour, so the page stands out
    // against the scroll area's Dark role.
    explicit ReceiptCanvasWidget(QWidget *parent) : QWidget(parent)
    {
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Base);
    }
    // Logical DPI divided by 25.4. At 96 dpi that is about 3.78 pixels per millimetre.
    double pixelsPerMm() const { return logicalDpiX() / 25.4; }
    // Rounds to the nearest pixel. At 96 dpi, px(10) = qRound(37.8) = 38.
    int px(double mm) const { return qRound(mm * pixelsPerMm()); }
    // Ruling lines in millimetres, taken from the layout by 初始化 and scaled only when painted.
    std::vector<LayoutLine> lines;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        for (const LayoutLine &l : lines) {
            p.setPen(QPen(Qt::black, l.width));
            // Both end points are in millimetres and are scaled by the same factor. The pen width
            // is the layout's own value, not scaled.
            p.drawLine(QPointF(l.x1, l.y1) * pixelsPerMm(), QPointF(l.x2, l.y2) * pixelsPerMm());
        }
    }
};

namespace {

// Dynamic property name. An item box holds its line number here, and a Text1 box holds its field
// key.
const char *const kTag = "tag";

QFont qtFont(const LayoutFont &f)
{
    QFont font(f.name);
    // A layout size of zero or less falls back to 9 points.
    font.setPointSizeF(f.size > 0 ? f.size : 9);
    font.setBold(f.bold);
    return font;
}

// The reverse of qtFont. It carries only family, point size and bold, the same three things qtFont
// reads.
LayoutFont layoutFont(const QFont &f) { return {f.family(), f.pointSizeF(), f.bold()}; }

// A currency value (four decimals) written plainly: 2 gives "2", 1.5 gives "1.5".
QString plainAmount(const QString &decimal)
{
    // Always four decimals first, so the loop below has a '.' to work from.
    QString s = common::formatNumber(decimal, QStringLiteral("0.0000"));
    // Trailing zeros go first, then the point itself. "1.5000" becomes "1.5" and "2.0000" becomes
    // "2". The '.' test stops the chopping once the point is gone, so "10.0000" ends at "10" and
    // not "1".
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
        s.chop(1);
    return s;
}

QString ratePercent(const QString &rate)
{
    // The rate goes through common::scaled with 2 and is formatted with no decimals, then a
    // percent sign is appended.
    return common::formatNumber(common::scaled(common::decimalOf(rate), 2), QStringLiteral("#0")) + QLatin1Char('%');
}

QString sumText(const QString &a, const QString &b)
{
    // Adds two decimal texts as decimals, not as doubles. Used to keep the running total of the
    // amount column.
    return common::add(common::decimalOf(a), common::decimalOf(b)).toString();
}

// The text before the first space. For a combo entry "0012 收据" this is the book number "0012".
QString leadingCode(const QString &s) { return s.section(QLatin1Char(' '), 0, 0); }

} // namespace

frm自定义票据打印::frm自定义票据打印(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("自定义票据打印"));
    buildControls();
    // Sets only the starting size. The canvas takes its real size from the layout in 初始化.
    resize(900, 560);
}

frm自定义票据打印::~frm自定义票据打印() = default;

void frm自定义票据打印::buildControls()
{
    QFont uiFont(QStringLiteral("微软雅黑"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // A scroll area holding a plain page widget, which holds the canvas. 初始化 sizes both page and
    // canvas to the layout in millimetres.
    Picture1 = new QScrollArea(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setBackgroundRole(QPalette::Dark);
    Picture1->setAlignment(Qt::AlignCenter);
    auto *page = new QWidget;
    Picture2 = new ReceiptCanvasWidget(page);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture1->setWidget(page);
    // Not resizable, so the page keeps the layout's size and scroll bars appear when it is larger
    // than the window.
    Picture1->setWidgetResizable(false);
    outer->addWidget(Picture1, 1);

    Picture3 = new QFrame(this);
    Picture3->setObjectName(QStringLiteral("Picture3"));
    auto *bar = new QHBoxLayout(Picture3);
    Label2 = new platform::WrappingLabel(Picture3); // the printer's name
    Label2->setFont(uiFont);
    bar->addWidget(Label2, 1);
    auto button = [&](const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption, Picture3);
        b->setObjectName(name);
        b->setFont(uiFont);
        bar->addWidget(b);
        return b;
    };
    Command4 = button(QStringLiteral("Command4"), QStringLiteral("票据选择"));
    Command3 = button(QStringLiteral("Command3"), QStringLiteral("选择打印机"));
    Command1 = button(QStringLiteral("Command1"), QStringLiteral("打印"));
    Command2 = button(QStringLiteral("Command2"), QStringLiteral("退出"));
    // Hidden until setReceiptType gives a type, because only then is there a number to pick.
    Command4->hide();
    // Off until activate or onConfirmNumber turns it on, and only while m_printBlocked is false.
    Command1->setEnabled(false);
    outer->addWidget(Picture3);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    const shell::SignInContext &s = shell::Session::signIn();
    StatusBar1->addWidget(new platform::WrappingLabel(QStringLiteral("部门：") + s.CurrentDeptName));
    StatusBar1->addWidget(new platform::WrappingLabel(QStringLiteral("岗位：") + s.CurrentPostName));
    auto *datePanel = new QLabel;
    auto *timePanel = new QLabel;
    StatusBar1->addWidget(datePanel);
    StatusBar1->addWidget(timePanel);
    // The date and time panels are kept current by common::keepStatusClock.
    common::keepStatusClock(datePanel, timePanel);
    typePanel = new platform::WrappingLabel; // the receipt type's code and name
    typePanel->setObjectName(QStringLiteral("StatusBar1_6"));
    StatusBar1->addPermanentWidget(typePanel);
    outer->addWidget(StatusBar1);

    // The number picker floats over the window. onPicker places it above the button bar.
    Picture4 = floatingPanel(this, QStringLiteral("Picture4"));
    auto *grid = new QGridLayout(Picture4);
    const QString captions[] = {QStringLiteral("请选择票据编号"), QStringLiteral("票据簿编号"), QStringLiteral("票据编号"),
                                QStringLiteral("票据编号")};
    for (int i = 0; i < 4; ++i) {
        Label3[i] = new QLabel(captions[i], Picture4);
        Label3[i]->setFont(uiFont);
    }
    // The second "票据编号" caption is created but kept hidden. The grid below places only the first
    // three labels.
    Label3[3]->hide();
    Combo1 = new QComboBox(Picture4);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo2 = new QComboBox(Picture4);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo1->setMinimumWidth(180);
    Command5 = new QPushButton(QStringLiteral("确定"), Picture4);
    Command5->setObjectName(QStringLiteral("Command5"));
    Command6 = new QPushButton(QStringLiteral("作废票据"), Picture4);
    Command6->setObjectName(QStringLiteral("Command6"));
    // 作废票据 appears only after a print that went wrong with a managed number (see onPrint).
    Command6->hide();
    Command6->setEnabled(false);
    grid->addWidget(Label3[0], 0, 0, 1, 2);
    grid->addWidget(Label3[1], 1, 0);
    grid->addWidget(Combo1, 1, 1);
    grid->addWidget(Label3[2], 2, 0);
    grid->addWidget(Combo2, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Command6);
    buttons->addStretch();
    buttons->addWidget(Command5);
    grid->addLayout(buttons, 3, 0, 1, 2);
    Picture4->adjustSize();
    Picture4->hide();

    Label2->setText(QStringLiteral("所选打印机：") + platform::PrinterChoice::inUse());

    // activated fires only on a user's choice, so choosing a book in code must call
    // ListBlankReceiptNumbers itself, as 票据簿列表 and reofferBooks do.
    connect(Combo1, &QComboBox::activated, this, [this] { ListBlankReceiptNumbers(); });
    // For the same reason, ListBlankReceiptNumbers calls onCombo2Chosen after choosing the first
    // number.
    connect(Combo2, &QComboBox::activated, this, [this] { onCombo2Chosen(); });
    // 作废票据 is on while the picker shows a number chosen, whatever chose it or took it away.
    connect(Combo2, &QComboBox::currentIndexChanged, this, [this](int index) { Command6->setEnabled(index >= 0); });
    connect(Command1, &QPushButton::clicked, this, [this] { onPrint(); });
    // onLeave may void a failed print or hand back an empty result before finish closes the window
    // without asking again.
    connect(Command2, &QPushButton::clicked, this, [this] {
        if (onLeave())
            finish();
    });
    connect(Command3, &QPushButton::clicked, this, [this] { onChoosePrinter(); });
    connect(Command4, &QPushButton::clicked, this, [this] { onPicker(); });
    // The number picker keeps the keys: Tab stays among its controls, Escape closes it, and the
    // focus goes back to its button.
    platform::installPopupKeys(Picture4, {.opener = [this] { return static_cast<QWidget *>(Command4); }, .keepsTab = true});
    connect(Command5, &QPushButton::clicked, this, [this] { onConfirmNumber(); });
    connect(Command6, &QPushButton::clicked, this, [this] { onVoidClicked(); });
}

void frm自定义票据打印::setReceiptType(const QString &codeAndName)
{
    // Stored as "code name". 票据簿列表 splits it at the first space.
    m_receiptType = codeAndName;
    typePanel->setText(codeAndName);
    // With a receipt type the number is chosen in the picker: its button is shown.
    Command4->setVisible(!codeAndName.isEmpty());
}

void frm自定义票据打印::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Runs activate only on the first show. Later shows, such as after a restore from minimise,
    // read nothing again.
    if (!m_activated) {
        m_activated = true;
        activate();
    }
}

void frm自定义票据打印::activate()
{
    try {
        // The book list is read first, so a front-desk contract's department is used for it;
        // m_frontDesk must be set before the window is shown.
        if (!m_receiptType.isEmpty())
            票据簿列表();
        if (m_mode == QStringLiteral("前台收款"))
            获取前台收款数据();
    } catch (const std::exception &e) {
        // A failure while listing or filling is shown. The window stays open with whatever was
        // filled.
        common::ErrorNumberMessage(e);
    }
    // Without a receipt type nothing has to be picked, so printing is allowed at once unless
    // filling blocked it. With a type, onConfirmNumber turns printing on.
    if (m_receiptType.isEmpty() && !m_printBlocked)
        Command1->setEnabled(true);
}

void frm自定义票据打印::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // An open picker is placed again, so it stays right-aligned above the 票据选择 button after the
    // bar moves.
    if (Picture4->isVisible())
        onPicker();
}

// ---------------------------------------------------------------- layout

void frm自定义票据打印::clearCanvas()
{
    // Deletes every label and box of the previous layout, including each set's member 0. The
    // canvas's ruling lines are dropped at the end.
    for (QLabel *l : Label1)
        delete l;
    Label1.clear();
    for (auto &set : boxes) {
        for (QLineEdit *b : set)
            delete b;
        set.clear();
    }
    // Member 0 of each set: the hidden design member.
    for (auto &set : boxes) {
        auto *design = new QLineEdit(Picture2);
        design->hide();
        set.push_back(design);
    }
    Label1.push_back(new QLabel(Picture2));
    Label1.front()->hide();
    Picture2->lines.clear();
}

QLineEdit *frm自定义票据打印::addBox(const LayoutField &f)
{
    // The FieldSet's value indexes both `boxes` and the names table below, so the table's order
    // must follow the enum's order.
    auto &set = boxes[size_t(f.set)];
    auto *box = new QLineEdit(Picture2);
    static const char *const names[] = {"TextXM", "TextZY", "TextDW", "TextSL", "TextDJ", "TextJE", "TextSE", "TextSLV", "Text1"};
    // The number after the underscore counts the hidden member 0, so the first box of TextXM is
    // named "TextXM_1".
    box->setObjectName(QString::fromLatin1(names[size_t(f.set)]) + QLatin1Char('_') + QString::number(set.size()));
    box->setFont(qtFont(f.font));
    box->setFrame(false);
    box->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(210, 234, 236); color: rgb(0, 0, 255); }"));
    // Quantity, unit price and amount are right-aligned. canvasContent passes the alignment on to
    // printing.
    box->setAlignment(f.set == FieldSet::SL || f.set == FieldSet::DJ || f.set == FieldSet::JE ? Qt::AlignRight
                                                                                               : Qt::AlignLeft);
    // The box is the font's line height in twips divided by 48.6, in millimetres (a
    // little taller than the line itself, 56.7 twips to the millimetre).
    const double heightMm = platform::pixelsToTwipsY(QFontMetricsF(qtFont(f.font)).height()) / 48.6;
    // Position and width come from the layout in millimetres. Width and height are at least one
    // pixel, so a zero-width field still exists and takes its text.
    box->setGeometry(Picture2->px(f.left), Picture2->px(f.top), qMax(1, Picture2->px(f.width)),
                     qMax(1, Picture2->px(heightMm)));
    // Item boxes are matched by line number and Text1 boxes by field key. setBoxes, lineText and
    // fieldTexts all compare against this property.
    box->setProperty(kTag, f.set == FieldSet::Text1 ? f.key : QString::number(f.line));
    // The payer, address and remark boxes are stored with the bill: each takes what its column holds.
    if (f.set == FieldSet::Text1
        && (f.key == QStringLiteral("付款人") || f.key == QStringLiteral("地址") || f.key == QStringLiteral("备注")))
        common::boundByColumn(box, QStringLiteral("票据"), f.key);
    // The millimetre values are kept on the box, so printing uses the layout's own geometry rather
    // than the rounded pixel geometry.
    box->setProperty("widthMm", f.width);
    box->setProperty("leftMm", f.left);
    box->setProperty("topMm", f.top);
    box->show();
    set.push_back(box);
    return box;
}

bool frm自定义票据打印::初始化(const QString &layoutName)
{
    // The third argument says whether the window works with a receipt type. The result is empty
    // when no layout of that name is found, and a LayoutError may be thrown (获取前台收款数据 catches it).
    const std::optional<CustomLayout> found =
        loadCustomLayout(layoutName, shell::Session::signIn().CurrentDeptCode, !m_receiptType.isEmpty());
    if (!found)
        return false;
    // Kept for onPrint and draft, which read managedNumbers and numberPrefix from it. It is
    // replaced only when a layout is found.
    m_layout = found;
    clearCanvas();
    Picture2->resize(Picture2->px(found->width), Picture2->px(found->height));
    // The page follows the canvas size, and the non-resizing scroll area then scrolls over it.
    Picture2->parentWidget()->resize(Picture2->size());
    Picture2->lines = found->lines;
    for (const LayoutText &t : found->texts) {
        // A fixed text is plain text, its lines where its line breaks are, as printed.
        auto *l = new QLabel(platform::printedLines(t.text).join(QLatin1Char('\n')), Picture2);
        l->setTextFormat(Qt::PlainText);
        // Named after its index in Label1, which already holds the hidden member 0, so the first
        // text is "Label1_1".
        l->setObjectName(QStringLiteral("Label1_") + QString::number(Label1.size()));
        l->setFont(qtFont(t.font));
        l->adjustSize();
        l->move(Picture2->px(t.left), Picture2->px(t.top));
        l->setProperty("leftMm", t.left);
        l->setProperty("topMm", t.top);
        l->show();
        Label1.push_back(l);
    }
    for (const LayoutField &f : found->fields)
        addBox(f);
    // Repaints the new ruling lines.
    Picture2->update();
    return true;
}

// ---------------------------------------------------------------- data steps

void frm自定义票据打印::setBoxes(FieldSet set, int line, const QString &text)
{
    const auto &list = boxes[size_t(set)];
    // Every box of the set tagged with this line gets the text, so a layout may repeat a column's
    // box for one line.
    for (size_t k = 1; k < list.size(); ++k)
        if (list[k]->property(kTag).toString() == QString::number(line))
            list[k]->setText(text);
}

bool frm自定义票据打印::setItemLine(int n, const ledger::InvoiceLine &l, bool withTax)
{
    const auto &xm = boxes[size_t(FieldSet::XM)];
    bool has = false;
    // A line exists in the layout only if some item (XM) box carries its number. Without one,
    // nothing is written and false tells the caller the layout has too few lines.
    for (size_t k = 1; k < xm.size(); ++k)
        has = has || xm[k]->property(kTag).toString() == QString::number(n);
    if (!has)
        return false;
    setBoxes(FieldSet::XM, n, l.item);
    setBoxes(FieldSet::ZY, n, l.summary);
    setBoxes(FieldSet::DW, n, l.unit);
    setBoxes(FieldSet::SL, n, l.quantity);
    setBoxes(FieldSet::DJ, n, l.unitPrice);
    setBoxes(FieldSet::JE, n, l.amount);
    // Rate and tax are written only when asked for, and only the front-desk path asks.
    if (withTax) {
        setBoxes(FieldSet::SLV, n, ratePercent(l.rate.toString()));
        setBoxes(FieldSet::SE, n, l.tax);
    }
    return true;
}

void frm自定义票据打印::fillSingleBoxes(bool frontDesk, const QString &payer)
{
    const shell::SignInContext &s = shell::Session::signIn();
    // The total is always shown with two decimals, and the amount in words is made from this same
    // text.
    const QString total = common::formatNumber(m_total, QStringLiteral("0.00"));
    const auto &text1 = boxes[size_t(FieldSet::Text1)];
    for (size_t k = 1; k < text1.size(); ++k) {
        QLineEdit *b = text1[k];
        const QString key = b->property(kTag).toString();
        if (key == QStringLiteral("付款人")) {
            b->setText(payer);
        } else if (key == QStringLiteral("合计金额")) {
            b->setText(total);
            b->setAlignment(Qt::AlignRight);
        } else if (key == QStringLiteral("大写")) {
            b->setText(common::ChineseAmount(total));
        } else if (key == QStringLiteral("备注")) {
            b->setText(frontDesk ? m_frontDesk.remark : QString());
        } else if (key == QStringLiteral("开票日期")) {
            const QDate d = frontDesk ? m_frontDesk.issueDate : QDate::currentDate();
            b->setText(common::dateText(d));
        } else if (key == QStringLiteral("票据编号")) {
            // The number is not known yet: the save assigns it. onPrint writes the assigned number
            // into this box for a layout that numbers its own receipts.
            b->setText(frontDesk ? QStringLiteral("<打印完成后自动生成>") : QStringLiteral("<打印时自动生成>"));
        } else if (key == QStringLiteral("开票人")) {
            b->setText(s.CurrentUserName);
        } else if (frontDesk && key == QStringLiteral("地址")) {
            b->setText(m_frontDesk.address);
        } else if (frontDesk && key == QStringLiteral("收款方式")) {
            // A pre-issued receipt shows no payment method and is marked "预开" in its 开票方式 box
            // instead.
            b->setText(m_frontDesk.preIssued ? QString() : m_paymentMethod);
        } else if (frontDesk && key == QStringLiteral("开票方式")) {
            b->setText(m_frontDesk.preIssued ? QStringLiteral("预开") : QString());
        }
    }
}

static const QString kTooFewLines =
    QStringLiteral("您所选择的自定义票据格式的行数少于应打票据的行数，请重新选择自定义票据格式");
static const QString kNoLayout = QStringLiteral("没有找到自定义票据格式设置");

void frm自定义票据打印::获取前台收款数据()
{
    m_total = QStringLiteral("0");
    // Resets the total and the lines, so a second call does not add onto an earlier receipt.
    m_paymentMethod = m_frontDesk.paymentMethod;
    m_lines.clear();
    bool found = false;
    try {
        found = 初始化(m_frontDesk.layoutName());
    } catch (const LayoutError &e) {
        m_printBlocked = true;
        Command1->setEnabled(false);
        Prompt::show(e.text());
        return;
    }
    if (!found) {
        m_printBlocked = true;
        Command1->setEnabled(false);
        Prompt::show(kNoLayout);
        return;
    }
    bool fits = true;
    int n = 0;
    for (const FrontDeskReceipt::Row &row : m_frontDesk.rows) {
        ++n;
        QString refusal;
        // Row n becomes line n on the page. A row that cannot be read clears every line kept so
        // far, so nothing partial could be saved.
        const std::optional<ledger::InvoiceLine> read = lineFromGridRow(row, n, &refusal);
        if (!read) {
            m_lines.clear();
            m_printBlocked = true;
            Command1->setEnabled(false);
            Prompt::show(refusal);
            return;
        }
        const ledger::InvoiceLine &l = *read;
        m_lines.push_back(l);
        m_total = sumText(m_total, l.amount);
        // Once a row does not fit, later rows are still summed and kept for the save, but nothing
        // more is written to the page, and the prompt is shown once.
        if (!fits)
            continue;
        ledger::InvoiceLine shown = l;
        // The page shows plain amounts and a two-decimal tax, while m_lines keeps the values as
        // read.
        shown.quantity = plainAmount(l.quantity);
        shown.unitPrice = plainAmount(l.unitPrice);
        shown.amount = plainAmount(l.amount);
        shown.tax = common::formatNumber(l.tax, QStringLiteral("#0.00"));
        if (!setItemLine(n, shown, true)) {
            fits = false;
            m_printBlocked = true;
            Command1->setEnabled(false);
            Prompt::show(kTooFewLines);
        }
    }
    fillSingleBoxes(true, m_frontDesk.payer);
}

void frm自定义票据打印::获取装修票据数据(const QString &layoutName)
{
    m_total = QStringLiteral("0");
    m_paymentMethod = QStringLiteral("现金");
    // Loads the layout only. No lines are filled and the total stays "0". On a missing layout
    // printing is blocked, though Command1 is not switched off here as in the other paths.
    if (!初始化(layoutName)) {
        m_printBlocked = true;
        Prompt::show(kNoLayout);
    }
}

void frm自定义票据打印::获取内换票处理数据(const QString &layoutName, const QList<QStringList> &rows, const QString &payer)
{
    m_total = QStringLiteral("0");
    m_paymentMethod = QStringLiteral("现金");
    if (!初始化(layoutName)) {
        m_printBlocked = true;
        Prompt::show(kNoLayout);
        return;
    }
    bool fits = true;
    // Row 0 is skipped. Row r fills line r from columns 1 to 6, and a missing cell becomes empty
    // text.
    for (int r = 1; r < rows.size(); ++r) {
        const QStringList &row = rows.at(r);
        auto cell = [&](int c) { return c < row.size() ? row.at(c) : QString(); };
        // The total is summed even for rows past the layout's last line.
        m_total = sumText(m_total, cell(6));
        ledger::InvoiceLine l;
        l.item = cell(1);
        l.summary = cell(2);
        l.unit = cell(3);
        l.quantity = cell(4);
        l.unitPrice = cell(5);
        l.amount = cell(6);
        if (fits && !setItemLine(r, l, false)) {
            fits = false;
            m_printBlocked = true;
            Command1->setEnabled(false);
            Prompt::show(kTooFewLines);
        }
    }
    fillSingleBoxes(false, payer);
}

void frm自定义票据打印::获取调换票处理数据(const QStringList &row, const QString &payer)
{
    m_total = QStringLiteral("0");
    m_paymentMethod = QStringLiteral("现金");
    // Cell 0 names the layout. The receipt's lines follow from cell 9 in groups of eight.
    if (!初始化(row.value(0))) {
        m_printBlocked = true;
        Prompt::show(kNoLayout);
        return;
    }
    bool fits = true;
    int n = 0;
    // A group is read only when all eight cells exist and its first cell is not empty. For
    // example, with 25 cells, groups start at 9 and 17, then 25 + 8 > 25 ends the loop with two
    // lines. Only the first six cells of a group are used.
    for (int start = 9; start + 8 <= row.size() && !row.at(start).isEmpty(); start += 8) {
        ++n;
        m_total = sumText(m_total, row.at(start + 5));
        ledger::InvoiceLine l;
        l.item = row.at(start);
        l.summary = row.at(start + 1);
        l.unit = row.at(start + 2);
        l.quantity = row.at(start + 3);
        l.unitPrice = row.at(start + 4);
        l.amount = row.at(start + 5);
        if (fits && !setItemLine(n, l, false)) {
            fits = false;
            m_printBlocked = true;
            Command1->setEnabled(false);
            Prompt::show(kTooFewLines);
        }
    }
    fillSingleBoxes(false, payer);
}

QStringList frm自定义票据打印::fieldTexts(const QString &key) const
{
    QStringList out;
    const auto &text1 = boxes[size_t(FieldSet::Text1)];
    // Every Text1 box with this key, in layout order. draft takes only the first, and an empty
    // list means the layout has no such box.
    for (size_t k = 1; k < text1.size(); ++k)
        if (text1[k]->property(kTag).toString() == key)
            out << text1[k]->text();
    return out;
}

QString frm自定义票据打印::lineText(FieldSet set, int line) const
{
    const auto &list = boxes[size_t(set)];
    for (size_t k = 1; k < list.size(); ++k)
        if (list[k]->property(kTag).toString() == QString::number(line))
            return list[k]->text();
    return {};
}

// ---------------------------------------------------------------- books and numbers

void frm自定义票据打印::票据簿列表()
{
    const QString code = leadingCode(m_receiptType);
    // Everything after the first space is the type's name and is appended to each book number
    // offered.
    const QString name = m_receiptType.section(QLatin1Char(' '), 1);
    Combo1->clear();
    // Clears both combos, so numbers from a book no longer offered are never kept.
    Combo2->clear();
    // A receipt for a contract is written in the books of the contract's department, which issues it.
    QString dept = shell::Session::signIn().CurrentDeptCode;
    // Applies only in front-desk mode with a contract number. Otherwise the signed-in department's
    // books are offered.
    if (m_mode == QStringLiteral("前台收款") && !m_frontDesk.contractNumber.isEmpty())
        dept = contractDepartment(m_frontDesk.contractNumber);
    for (const common::ReceiptBook &b : common::openReceiptBooks(dept, code))
        Combo1->addItem(b.bookNumber + QLatin1Char(' ') + name);
    if (Combo1->count() > 0) {
        // The first book is chosen and its numbers listed. With no open books both combos stay
        // empty, and 作废票据 stays off.
        Combo1->setCurrentIndex(0);
        ListBlankReceiptNumbers();
    }
}

void frm自定义票据打印::reofferBooks()
{
    const QString chosen = Combo1->currentText();
    票据簿列表();
    // Index 0 is already chosen and listed by 票据簿列表, so only a different surviving book needs
    // choosing again. A book no longer offered leaves the first one chosen.
    if (const int i = Combo1->findText(chosen); i > 0) {
        Combo1->setCurrentIndex(i);
        ListBlankReceiptNumbers();
    }
}

void frm自定义票据打印::ListBlankReceiptNumbers(const QString &stored)
{
    // The wait cursor is restored on both the failure and the success path before any prompt.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Combo2->clear();
    try {
        // Each number's id is kept as item data. 票据作废 and draft read it back with currentData.
        for (const common::ReceiptNumber &n : common::blankReceiptNumbers(leadingCode(Combo1->currentText())))
            Combo2->addItem(n.number, n.id);
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        // No number of the book chosen before stays offered under this one.
        Combo2->setCurrentIndex(-1);
        if (stored.isEmpty())
            Prompt::show(QString::fromStdString(e.what()));
        else // after a void: it stands, whatever the reading
            common::StoredNotReadMessage(stored, QStringLiteral("空白票据号码"), e);
        return;
    }
    QApplication::restoreOverrideCursor();
    if (Combo2->count() == 0) {
        Combo2->setCurrentIndex(-1);
    } else {
        // The first blank number is chosen. onCombo2Chosen is called because setCurrentIndex does
        // not emit activated.
        Combo2->setCurrentIndex(0);
        onCombo2Chosen();
    }
}

void frm自定义票据打印::onCombo2Chosen()
{
    // Keeps the chosen number's text. onPrint replaces it with the number a save returns.
    m_receiptNumber = Combo2->currentText();
}

bool frm自定义票据打印::票据作废(bool *numberMoved)
{
    // Returns false with nothing chosen, without touching the database.
    if (Combo2->currentIndex() < 0)
        return false;
    const int id = Combo2->currentData().toInt();
    const QString userId = shell::Session::signIn().CurrentUserId;
    // The attempt count only limits retries after a lost connection. Any refusal or success
    // returns on the first pass.
    for (int attempt = 1;; ++attempt) {
        try {
            // A blank number, or the one this window just wrote for a print that went wrong.
            const ledger::Done voided = ledger::voidSpoiledPrint(id, m_receiptId, userId, QDateTime::currentDateTime());
            if (!voided) {
                Prompt::show(voided.refusal().text);
                if (numberMoved)
                    *numberMoved = voided.refusal().kind == ledger::Refusal::Kind::NumberTaken;
            }
            // A refusal has already been shown. numberMoved is written only on a refusal, so the
            // caller's false stands on success and on errors.
            return bool(voided);
        } catch (const db::DbError &e) {
            // An error with the connection still open is not retried.
            if (db::DbConnection::isOpen()) {
                Prompt::show(e.description());
                return false;
            }
            // The connection is lost: open it again and try once more, three times in all.
            try {
                // A failed reconnect is ignored here. The next attempt fails again and counts
                // toward the three.
                shell::Reconnect();
            } catch (const std::exception &) {
            }
            if (attempt >= 3) {
                Prompt::show(QStringLiteral("由于无法登录服务器，收款数据将不能保存。\r\n请记住本票据的编号，等本系统恢复运行后作废该票据，切记！"));
                return false;
            }
        }
    }
}

void frm自定义票据打印::onVoidClicked()
{
    // A number used, voided or written off elsewhere since the list was read is told before the
    // question, and the list is read again; any other refusal (the post's right) leaves the number
    // chosen as it stands.
    if (Combo2->currentIndex() >= 0) {
        try {
            // The number and the receipt this window wrote (m_receiptId) are judged together, the
            // same pair the void writes.
            if (const ledger::Done judged = ledger::judgeVoidSpoiledPrint(Combo2->currentData().toInt(), m_receiptId); !judged) {
                Prompt::show(judged.refusal().text);
                if (judged.refusal().kind == ledger::Refusal::Kind::NumberTaken) {
                    // Keeps the focus in the picker while reading the list may clear the number
                    // and switch 作废票据 off.
                    const platform::FocusParked parked({Command6}, Combo2, {Combo1});
                    ListBlankReceiptNumbers();
                }
                return;
            }
        } catch (const std::exception &) {
            // Not judged (the connection lost): the void, which opens it again, judges as it writes.
        }
    }
    if (Prompt::show(QStringLiteral("确认要作废") + Combo2->currentText() + QStringLiteral(" 这张单据"), {},
                     PromptIcon::Question, PromptButtons::YesNo)
        == PromptAnswer::No)
        return;
    // With the book's last number voided the button goes off: the focus stays in the picker, on
    // the book list, to choose another book.
    const platform::FocusParked parked({Command6}, Combo2, {Combo1});
    // Taken before the void, because the list is read again afterwards and the chosen text
    // changes.
    const QString number = Combo2->currentText();
    bool numberMoved = false;
    const bool voided = 票据作废(&numberMoved);
    // The numbers are read again after the void, or where the number was refused; any other
    // refusal or failure (the post's right, the database held) leaves the number chosen.
    if (voided || numberMoved)
        ListBlankReceiptNumbers(voided ? QStringLiteral("票据 %1 已作废。").arg(number) : QString());
}

void frm自定义票据打印::onPicker()
{
    Picture4->adjustSize();
    // Command4's geometry is relative to the bar, so it is moved by the bar's position into window
    // coordinates.
    const QRect c = Command4->geometry().translated(Picture3->pos());
    // The picker's right edge lines up with the button's right edge, and its bottom sits on the
    // top of the bar.
    Picture4->move(c.right() + 1 - Picture4->width(), Picture3->y() - Picture4->height());
    Picture4->show();
    Picture4->raise();
}

void frm自定义票据打印::onConfirmNumber()
{
    // A confirm needs a chosen number. Closing the picker by Escape leaves 打印 as it was.
    if (Combo2->currentIndex() < 0) {
        Prompt::show(QStringLiteral("请确定票据编号"));
        return;
    }
    Picture4->hide();
    // Printing stays off when filling blocked it, even after a number is confirmed.
    if (!m_printBlocked)
        Command1->setEnabled(true);
}

void frm自定义票据打印::onChoosePrinter()
{
    if (platform::PrinterChoice::choose(this))
        Label2->setText(QStringLiteral("选择打印机：") + platform::PrinterChoice::inUse());
}

// ---------------------------------------------------------------- printing

double frm自定义票据打印::mmWidth(const QString &text) const
{
    // Measured with the canvas font, not each box's own font. printReceipt uses it to lay out the
    // text it prints.
    return QFontMetricsF(Picture2->font()).horizontalAdvance(text) / Picture2->pixelsPerMm();
}

ReceiptCanvas frm自定义票据打印::canvasContent() const
{
    ReceiptCanvas c;
    c.lines = Picture2->lines;
    // Starts at 1, skipping the hidden member 0 of Label1, as the box loop below does.
    for (size_t k = 1; k < Label1.size(); ++k) {
        const QLabel *l = Label1[k];
        c.labels.push_back({l->text(), l->property("leftMm").toDouble(), l->property("topMm").toDouble(), 0,
                            layoutFont(l->font()), false});
    }
    // Same order as FieldSet and as the object-name table in addBox, so boxes[s] lands in the
    // matching list.
    std::vector<CanvasBox> *targets[] = {&c.xm, &c.zy, &c.dw, &c.sl, &c.dj, &c.je, &c.se, &c.slv, &c.text1};
    for (size_t s = 0; s < boxes.size(); ++s)
        for (size_t k = 1; k < boxes[s].size(); ++k) {
            const QLineEdit *b = boxes[s][k];
            // The text as the box shows it, on one line.
            targets[s]->push_back({b->displayText(), b->property("leftMm").toDouble(), b->property("topMm").toDouble(),
                                   b->property("widthMm").toDouble(), layoutFont(b->font()),
                                   (b->alignment() & Qt::AlignRight) != 0});
        }
    return c;
}

void frm自定义票据打印::票据打印()
{
    platform::Printer printer(QStringLiteral("自定义票据打印"));
    CanvasMetrics m;
    m.textWidth = [this](const QString &t) { return mmWidth(t); };
    // One line of the canvas font in millimetres, for the printing routine.
    m.lineHeight = QFontMetricsF(Picture2->font()).height() / Picture2->pixelsPerMm();
    printReceipt(canvasContent(), printer, m);
}

// The receipt as the window holds it: the front desk's choices in mode "前台收款", today and cash
// otherwise; the layout's boxes as they stand (a number-less layout's receipt takes the front
// desk's address); the chosen book and number, or the layout's 编号字.
ledger::CustomReceipt frm自定义票据打印::draft() const
{
    const shell::SignInContext &s = shell::Session::signIn();
    const bool frontDesk = m_mode == QStringLiteral("前台收款");
    ledger::CustomReceipt r;
    r.department = s.CurrentDeptCode;
    r.userId = s.CurrentUserId;
    r.invoiceDate = frontDesk ? m_frontDesk.issueDate : QDate::currentDate();
    r.receiptDate = frontDesk ? m_frontDesk.collectionDate : QDate::currentDate();
    r.preIssued = frontDesk && m_frontDesk.preIssued;
    auto first = [this](const QString &key, bool *has) {
        const QStringList t = fieldTexts(key);
        *has = !t.isEmpty();
        // value(0) gives empty text when the layout has no box for the key, and *has records that
        // absence for the save.
        return t.value(0);
    };
    r.buyerName = first(QStringLiteral("付款人"), &r.payerBox);
    r.address = first(QStringLiteral("地址"), &r.addressBox);
    r.remark = first(QStringLiteral("备注"), &r.remarkBox);
    // A layout that numbers its own receipts takes the address from the front desk (or none), even
    // if it has an address box.
    if (m_layout && !m_layout->managedNumbers)
        r.address = frontDesk ? m_frontDesk.address : QString();
    r.totalText = m_total;
    r.paymentMethod = m_paymentMethod;
    r.contractNumber = frontDesk ? m_frontDesk.contractNumber : QString();
    r.officeCode = frontDesk ? m_frontDesk.officeCode : QString();
    r.lines = m_lines;
    // A managed number names the chosen book and number, and carries m_receiptId so the save can
    // take over a receipt this window already wrote for a print that went wrong. Otherwise the
    // layout's prefix stands in the book's place and the save gives the number.
    if (m_layout && m_layout->managedNumbers) {
        r.bookNumber = leadingCode(Combo1->currentText());
        r.number = {Combo2->currentText(), Combo2->currentData().toInt()};
        r.writtenId = m_receiptId;
    } else if (m_layout) {
        r.bookNumber = m_layout->numberPrefix;
    }
    return r;
}

void frm自定义票据打印::onPrint()
{
    if (!m_layout || m_printBlocked)
        return;
    const bool managed = m_layout->managedNumbers;
    // The caption records the state: "打印" saves before printing, while "重新打印" prints again the
    // receipt already saved under m_receiptNumber.
    const bool saving = Command1->text() == QStringLiteral("打印");
    // A number taken elsewhere meanwhile (or its book closed): the books offered again to choose another.
    const auto refused = [this](const ledger::Refusal &refusal) {
        Prompt::show(refusal.text, refusal.title);
        if (refusal.kind == ledger::Refusal::Kind::NumberTaken) {
            // Printing goes off and the picker opens, so a newly chosen number has to be confirmed
            // before the next print.
            reofferBooks();
            Command1->setEnabled(false);
            onPicker();
        }
    };
    // What the save would refuse as the rows stand is told before the question of a chosen
    // printer that is gone; the save judges again.
    if (saving) {
        if (managed && Combo2->currentIndex() < 0) {
            Prompt::show(QStringLiteral("请确定票据编号"));
            return;
        }
        try {
            // A refusal here returns before the printer question, so nothing is asked for a
            // receipt that could not be saved.
            if (const ledger::Done judged = ledger::judgeCustomReceipt(draft(), managed); !judged)
                return refused(judged.refusal());
        } catch (const std::exception &e) {
            common::ErrorNumberMessage(e);
            return;
        }
    }
    // A chosen printer that is gone: asked before the receipt is saved, so that No writes nothing.
    if (!platform::PrinterChoice::confirmPrinterInUse())
        return;
    if (saving) {
        try {
            if (managed) {
                // The number's text and id come back from the save and replace what the picker
                // chose.
                const ledger::Result<common::ReceiptNumber> r = ledger::saveOnBlankNumber(draft());
                if (!r)
                    return refused(r.refusal());
                m_receiptNumber = r->number;
                m_receiptId = r->id;
            } else {
                const ledger::Result<common::ReceiptNumber> r = ledger::saveUnderNewNumber(draft());
                if (!r) {
                    Prompt::show(r.refusal().text, r.refusal().title);
                    return;
                }
                m_receiptNumber = r->number;
                m_receiptId = r->id;
                // The assigned number goes into every 票据编号 box before printing, replacing the
                // "<打印时自动生成>" placeholder, so the paper bears it.
                const auto &text1 = boxes[size_t(FieldSet::Text1)];
                for (size_t k = 1; k < text1.size(); ++k)
                    if (text1[k]->property(kTag).toString() == QStringLiteral("票据编号"))
                        text1[k]->setText(m_receiptNumber);
            }
        } catch (const std::exception &e) {
            common::ErrorNumberMessage(e);
            return;
        }
    }
    bool printed = true;
    try {
        票据打印();
    } catch (const platform::PrinterError &e) {
        printed = false;
        Prompt::show(QString::fromStdString(e.what()), {}, PromptIcon::Exclamation);
    }
    // Only a print that raised no error and is confirmed by the user counts as done. A No is
    // handled like a printer error.
    if (printed && Prompt::show(QStringLiteral("是否正常打印票据了？"), {}, PromptIcon::Question, PromptButtons::YesNo)
                       == PromptAnswer::Yes) {
        if (managed)
            handBackConfirmed(leadingCode(Combo1->currentText()), Combo2->currentText());
        else
            handBackConfirmed(m_layout->numberPrefix, m_receiptNumber);
        return;
    }
    // A managed number stays saved: the picker opens with 作废票据, so the spoiled number can be
    // voided and the number on the paper chosen before printing again.
    if (managed) {
        Prompt::show(QStringLiteral("请确认打印机处于正常，并处理作废的票据后，根据打印机上的票据编号选择票据，然后进行打印"));
        Command6->show();
        Command1->setEnabled(false);
        Picture4->show();
        Picture4->raise();
    } else {
        Prompt::show(QStringLiteral("请确认打印机处于正常,然后按[重新打印]按钮"));
        // The caption change makes the next click reprint without saving, and makes leaving ask to
        // void the saved receipt.
        Command1->setText(QStringLiteral("重新打印"));
    }
}

void frm自定义票据打印::handBackConfirmed(const QString &book, const QString &number)
{
    try {
        // Touches the server once more after a confirmed print; its rows are not used.
        db::exec(QStringLiteral("SELECT FWXZ_ID FROM FWXZK WHERE FWXZ_ID = 0"));
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
    if (m_mode == QStringLiteral("前台收款")) {
        // The front desk receives the book, the number and the saved receipt's id, and the window
        // closes.
        shell::handBackPrintResult(shell::PrintResult::bill(book, number, m_receiptId));
        finish();
    } else if (m_mode == QStringLiteral("内换票处理") || m_mode == QStringLiteral("调换票处理")) {
        if (m_openerHandBack)
            m_openerHandBack(m_layout->numberPrefix + QLatin1Char(',') + m_receiptNumber);
        // In any other mode nothing is handed back and the window stays open after a confirmed
        // print.
        finish();
    }
}

// The leaving rules of 退出 (and of the close box): true when the window may close.
bool frm自定义票据打印::onLeave()
{
    // Only a saved receipt whose print failed needs a void before leaving. In any other state
    // leaving is always allowed.
    if (Command1->text() == QStringLiteral("重新打印")) {
        // What would keep the void from being made is told before the question; the window stays.
        try {
            // Judged for the signed-in user alone, before the question, so a refusal never follows
            // a Yes.
            if (const ledger::Done judged = ledger::judgeVoidFailedPrint(shell::Session::signIn().CurrentUserId); !judged) {
                Prompt::show(judged.refusal().text, judged.refusal().title);
                return false;
            }
        } catch (const std::exception &e) {
            common::ErrorNumberMessage(e);
            return false;
        }
        if (Prompt::show(QStringLiteral("确认不再重新打印票据？\r\n如果您选择[是]，系统将自动作废该票据"), {},
                         PromptIcon::Question, PromptButtons::YesNo)
            != PromptAnswer::Yes)
            return false;
        try {
            // A receipt voided or written off meanwhile needs no void: the window closes all the same.
            // Any other refusal voided nothing: it is shown and the window stays.
            const ledger::Done voided = ledger::voidFailedPrint(m_layout->numberPrefix, m_receiptNumber,
                                                                shell::Session::signIn().CurrentUserId,
                                                                QDateTime::currentDateTime());
            // A NumberTaken refusal counts as done and lets the window close.
            if (!voided && voided.refusal().kind != ledger::Refusal::Kind::NumberTaken) {
                Prompt::show(voided.refusal().text, voided.refusal().title);
                return false;
            }
        } catch (const std::exception &e) {
            common::ErrorNumberMessage(e);
            return false;
        }
    }
    if (m_mode == QStringLiteral("前台收款"))
        shell::handBackPrintResult({});
    return true;
}

void frm自定义票据打印::finish()
{
    // Marks the close as already decided, so closeEvent does not run the leaving rules a second
    // time.
    m_closing = true;
    close();
}

void frm自定义票据打印::closeEvent(QCloseEvent *e)
{
    // The close box runs onLeave only while a reprint is pending. In that state a refusal, an
    // error or a No keeps the window open.
    if (!m_closing && Command1->text() == QStringLiteral("重新打印") && !onLeave()) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

} // namespace receipt_books
