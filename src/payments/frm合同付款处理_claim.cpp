// The payment window's claim display: a stored claim with its lines, totals in figures and
// capitals, its approval steps, the cashier's return reason, and the link to its voucher.
#include "payments/frm合同付款处理.h"

#include "common/chineseamount.h"
#include "common/errors.h"
#include "common/money.h"
#include "grid/flexgrid.h"
#include "payments/claimview.h"
#include "payments/frm财务凭证打印.h"
#include "platform/dialogrunner.h"
#include "platform/prompt.h"
#include "platform/screenunits.h"
#include "platform/storedtext.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// A link of the claim panel. On, it is drawn as a link (its caption underlined in the link colour,
// the hand over it); off, it looks as a disabled label does: its caption plain, in the palette's
// disabled text, no underline, no hand. A link's colour is the document's own and stays when the
// label is disabled, so the caption is drawn as a link only while the label is on.
class ClaimLink : public QLabel {
public:
    // The caption is set once here, so a link built inside a panel that is already disabled starts
    // in its plain form, not as a link.
    ClaimLink(const QString &caption, QWidget *parent) : QLabel(parent), m_caption(caption) { showCaption(); }

protected:
    // EnabledChange also arrives when an ancestor is enabled or disabled, so a link switched off
    // with its panel loses its link look together with its own enabled state.
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange)
            showCaption();
        QLabel::changeEvent(event);
    }

private:
    // The caption is HTML-escaped before it goes into the anchor, so a caption with < or & shows
    // as typed. The href "#" is never followed: the panel connects to linkActivated and ignores
    // the address.
    void showCaption()
    {
        if (isEnabled()) {
            setTextFormat(Qt::RichText);
            setText(QStringLiteral("<a href=\"#\">%1</a>").arg(m_caption.toHtmlEscaped()));
        } else {
            setTextFormat(Qt::PlainText);
            setText(m_caption);
            unsetCursor();
        }
    }

    QString m_caption;
};

// The object name carries the same index as the link's Label3 slot, so Label3_4 is Label3[4].
QLabel *link(QWidget *parent, int index, const QString &caption)
{
    auto *l = new ClaimLink(caption, parent);
    l->setObjectName(QStringLiteral("Label3_%1").arg(index));
    return l;
}

// Overlays are positioned by setGeometry just before each show, not by a layout. Their background
// is filled so that they hide what lies beneath them.
QFrame *overlay(QWidget *parent, const QString &name)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::Box);
    f->setAutoFillBackground(true);
    f->hide();
    return f;
}

// Accepts any stored value. It reads the value as a decimal through decimalOf before ledger::money
// formats it, so no float rounding enters the sum.
QString money(const QVariant &v) { return ledger::money(common::decimalOf(v)); }

} // namespace

// Picture2 is a child of the window, while Picture5 and Picture7 are children of Picture2. Hiding
// Picture2 therefore hides both sub-panels. The Label3 slots are 0 approvals, 1 payment, 2 voucher
// print and 3 close on the main panel, and 4 and 5 are the return links of the payment and
// approval panels.
void frm合同付款处理::buildClaimPanel()
{
    Picture2 = overlay(this, QStringLiteral("Picture2"));
    auto *l2 = new QVBoxLayout(Picture2);
    auto *head = new QLabel(QStringLiteral("报销单"), Picture2);
    QFont bold = head->font();
    bold.setBold(true);
    head->setFont(bold);
    l2->addWidget(head);
    auto *fields = new QGridLayout;
    // The six fields sit three to a row. Field i goes on row i/3, with its caption in column
    // (i%3)*2 and its edit box in the next column. For example, i=4 goes on row 1, with the
    // caption in column 2 and the field in column 3.
    const std::array<const char16_t *, 6> captions{u"报销单编号", u"费用类别", u"报销类型", u"付款方式", u"报销日期", u"经办人"};
    for (int i = 0; i < 6; ++i) {
        Text11[size_t(i)] = new QLineEdit(Picture2);
        Text11[size_t(i)]->setObjectName(QStringLiteral("Text11_%1").arg(i));
        Text11[size_t(i)]->setReadOnly(true);
        fields->addWidget(new QLabel(QString::fromUtf16(captions[size_t(i)]), Picture2), i / 3, (i % 3) * 2);
        fields->addWidget(Text11[size_t(i)], i / 3, (i % 3) * 2 + 1);
    }
    // Shown until 报销单显示 writes a real claim number over it.
    Text11[0]->setText(QStringLiteral("【保存时自动生成】"));
    l2->addLayout(fields);
    MSFlexGrid5 = new grid::FlexGrid(Picture2);
    MSFlexGrid5->setObjectName(QStringLiteral("MSFlexGrid5"));
    MSFlexGrid5->setFormatString(QStringLiteral("序  |<摘要                                             |<科目代码         |<科目名称                          "
                                                "|>金额              |>税额           "));
    // Stretch 1 gives the line grid all of the panel's spare height.
    l2->addWidget(MSFlexGrid5, 1);
    auto *totals = new QHBoxLayout;
    // The capital total of an empty claim, kept until ShowClaimDetails writes the real one.
    Label1_53 = new QLabel(QStringLiteral("总计：人民币（零圆）"), Picture2);
    Label1_53->setObjectName(QStringLiteral("Label1_53"));
    Label1_54 = new QLabel(Picture2);
    Label1_54->setObjectName(QStringLiteral("Label1_54"));
    Label1_48 = new QLabel(Picture2);
    Label1_48->setObjectName(QStringLiteral("Label1_48"));
    totals->addWidget(Label1_53, 1);
    totals->addWidget(Label1_54);
    totals->addWidget(Label1_48);
    l2->addLayout(totals);
    auto *links = new QHBoxLayout;
    Label1_41 = new QLabel(QStringLiteral("非本人报销单"), Picture2);
    Label1_41->setObjectName(QStringLiteral("Label1_41"));
    Label1_41->hide();
    links->addWidget(Label1_41);
    links->addStretch(1);
    const std::array<const char16_t *, 4> linkCaptions{u"审批情况", u"支付情况", u"凭证打印", u"关闭"};
    for (int i = 0; i < 4; ++i) {
        Label3[size_t(i)] = link(Picture2, i, QString::fromUtf16(linkCaptions[size_t(i)]));
        links->addWidget(Label3[size_t(i)]);
    }
    l2->addLayout(links);

    Picture5 = overlay(Picture2, QStringLiteral("Picture5"));
    auto *l5 = new QVBoxLayout(Picture5);
    l5->addWidget(new QLabel(QStringLiteral("支付情况"), Picture5));
    Text14 = new QTextEdit(Picture5);
    Text14->setObjectName(QStringLiteral("Text14"));
    Text14->setReadOnly(true);
    l5->addWidget(Text14, 1);
    Label3[4] = link(Picture5, 4, QStringLiteral("返回"));
    l5->addWidget(Label3[4], 0, Qt::AlignRight);

    Picture7 = overlay(Picture2, QStringLiteral("Picture7"));
    auto *l7 = new QVBoxLayout(Picture7);
    l7->addWidget(new QLabel(QStringLiteral("审批情况"), Picture7));
    MSFlexGrid3 = new grid::FlexGrid(Picture7);
    MSFlexGrid3->setObjectName(QStringLiteral("MSFlexGrid3"));
    MSFlexGrid3->setFormatString(QStringLiteral("<序  |<部门                                                 |<审批人    "
                                                "|<审批意见                                                                                "
                                                "|<审批日期          |^同意 "));
    MSFlexGrid3->setRows(1);
    MSFlexGrid3->setColWordWrap(3, true); // an opinion shows its lines, wrapped, in the row made high enough
    l7->addWidget(MSFlexGrid3, 1);
    Label3[5] = link(Picture7, 5, QStringLiteral("返回"));
    l7->addWidget(Label3[5], 0, Qt::AlignRight);

    // Rectangles are taken from Picture2->rect() because both sub-panels are Picture2's children.
    // The approvals cover the whole panel.
    connect(Label3[0], &QLabel::linkActivated, this, [this] {
        Picture7->setGeometry(Picture2->rect());
        Picture7->show();
        Picture7->raise();
    });
    // The payment panel is inset 40 px at the sides and 60 px at the top and bottom. On a 760×460
    // panel it covers 680×340 from (40,60).
    connect(Label3[1], &QLabel::linkActivated, this, [this] {
        Picture5->setGeometry(Picture2->rect().adjusted(40, 60, -40, -60));
        Picture5->show();
        Picture5->raise();
    });
    connect(Label3[2], &QLabel::linkActivated, this, [this] { 凭证打印(); });
    connect(Label3[3], &QLabel::linkActivated, Picture2, &QWidget::hide);
    connect(Label3[4], &QLabel::linkActivated, Picture5, &QWidget::hide);
    connect(Label3[5], &QLabel::linkActivated, Picture7, &QWidget::hide);
}

// Column 3 holds the claim number that the list writes. A load failure is reported here and does
// not leave the event handler.
void frm合同付款处理::MSFlexGrid2_DblClick()
{
    if (MSFlexGrid2->Rows() <= 1)
        return;
    try {
        报销单显示(MSFlexGrid2->TextMatrix(MSFlexGrid2->Row(), 3));
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
}

// Column 7 carries the blue "点击查看" text, so a click there opens the claim as a double-click would.
// Each click then selects the whole row, from column 0 to the last column.
void frm合同付款处理::MSFlexGrid2_Click()
{
    grid::FlexGrid &g = *MSFlexGrid2;
    if (g.Rows() <= 1)
        return;
    if (g.Col() == 7)
        MSFlexGrid2_DblClick();
    g.setCol(0);
    g.setColSel(g.Cols() - 1);
}

// The tag and voucher link are cleared before the header is read. An unknown number therefore
// returns with no claim id left for 凭证打印 to print.
void frm合同付款处理::报销单显示(const QString &claimNumber)
{
    std::optional<payments::ClaimHeader> h;
    try {
        h = payments::loadClaimHeader(claimNumber);
        Picture2Tag.clear();
        Label3[2]->hide();
        if (!h)
            return;
        ShowClaimDetails(h->id);
    } catch (...) {
        // A claim not read shows nothing, never its number over the lines of the claim shown before.
        Picture2Tag.clear();
        Picture2->hide();
        throw;
    }
    Text11[0]->setText(h->number);
    Text11[1]->setText(h->category);
    Text11[2]->setText(h->type);
    Text11[3]->setText(h->method);
    // A missing date shows as an empty field.
    Text11[4]->setText(h->date.isValid() ? h->date.toString(QStringLiteral("yyyy-MM-dd")) : QString());
    Text11[5]->setText(h->preparer);
    ShowClaimApprovals(h->id);
    // The return reason is shown, and the payment link switched on, only for a claim that has an
    // approval date, is approved and has a return date.
    Label3[1]->setEnabled(false);
    if (h->approvalDate.isValid() && h->approved && h->returnedDate.isValid()) {
        platform::showStoredText(Text14, h->returnReason);
        Label3[1]->setEnabled(true);
    }
    // An approved claim that the cashier has not returned can have its voucher printed.
    Label3[2]->setVisible(payments::voucherAvailable(*h));
    // The claim id kept as text is what 凭证打印 hands to the voucher window.
    Picture2Tag = QString::number(h->id);
    // The panel is centred on the list when the list is shown, and on the window otherwise. It is
    // at most 760×460 and is clipped to the window. For a 1000×700 window with no list, the centre
    // is (499,349), so the panel sits at (119,119).
    const QRect area = Picture1->isVisible() ? Picture1->geometry() : rect();
    const QSize size = QSize(760, 460).boundedTo(rect().size());
    Picture2->setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size).intersected(rect()));
    // The sub-panels are closed so that each claim opens on its main view.
    Picture5->hide();
    Picture7->hide();
    Picture2->show();
    Picture2->raise();
}

// Redraw is off while rows are added. Amounts and tax are summed as decimals. The capital total is
// written from the formatted sum of amount plus tax.
void frm合同付款处理::ShowClaimDetails(int claimId)
{
    const std::vector<payments::ClaimLine> lines = payments::loadClaimLines(claimId);
    grid::FlexGrid &g = *MSFlexGrid5;
    g.setRedraw(false);
    g.setRows(1);
    common::DecimalText amount, tax;
    for (const payments::ClaimLine &l : lines) {
        const int r = g.Rows();
        g.setRows(r + 1);
        g.setTextMatrix(r, 0, QString::number(r));
        g.setTextMatrix(r, 1, l.summary);
        g.setTextMatrix(r, 2, l.subject);
        g.setTextMatrix(r, 3, l.subjectName);
        g.setTextMatrix(r, 4, money(l.amount));
        g.setTextMatrix(r, 5, money(l.tax));
        amount = common::add(amount, common::decimalOf(l.amount));
        tax = common::add(tax, common::decimalOf(l.tax));
    }
    g.setRedraw(true);
    Label1_54->setText(QStringLiteral("￥") + ledger::money(amount));
    Label1_48->setText(QStringLiteral("￥") + ledger::money(tax));
    Label1_53->setText(QStringLiteral("总计：人民币（") + common::ChineseAmount(ledger::money(common::add(amount, tax)))
                       + QStringLiteral("）"));
}

// The grid is hidden while it fills and shown only once every step is in.
void frm合同付款处理::ShowClaimApprovals(int claimId)
{
    grid::FlexGrid &g = *MSFlexGrid3;
    try {
        const std::vector<payments::ClaimApproval> steps = payments::loadClaimApprovals(claimId);
        g.hide();
        g.setRows(1);
        const QFontMetricsF fm(font());
        const double twipsPerPixel = platform::twipsPerPixelX();
        const int colWidth = g.ColWidth(3);
        const double lineTwips = fm.boundingRect(QStringLiteral("如")).height() * platform::twipsPerPixelY();
        for (const payments::ClaimApproval &s : steps) {
            const int r = g.Rows();
            g.setRows(r + 1);
            g.setTextMatrix(r, 0, QString::number(r));
            g.setTextMatrix(r, 1, s.deptName + QLatin1Char(' ') + s.postName);
            // The approver when one is recorded, otherwise the post's holder.
            g.setTextMatrix(r, 2, !s.approver.isEmpty() ? s.approver : s.holder);
            g.setTextMatrix(r, 3, s.opinion);
            g.setTextMatrix(r, 4, s.date.isValid() ? s.date.toString().left(19).replace(QLatin1Char('T'), QLatin1Char(' '))
                                                   : QStringLiteral("在审批中"));
            // √ for agreed. A dated step not agreed shows ×, and a step still in approval leaves
            // the cell blank.
            g.setTextMatrix(r, 5, s.agreed ? QStringLiteral("√") : (s.date.isValid() ? QStringLiteral("×") : QString()));
            // The row is made high enough for the opinion's lines, the wrapped ones counted.
            const QStringList pieces = s.opinion.split(QStringLiteral("\r\n"));
            // Each CRLF-separated piece counts as one line, plus one line per full column width it
            // overruns. For example, with a 5000-twip column, a 400 px piece at 15 twips per pixel
            // is 6090 twips wide and adds 1, giving 2 lines. The colWidth > 0 test keeps the
            // division safe.
            int lines = int(pieces.size());
            for (const QString &piece : pieces) {
                const double width = fm.horizontalAdvance(piece) * twipsPerPixel + 90;
                if (colWidth > 0 && width > colWidth)
                    lines += int(std::lround(width) / colWidth);
            }
            const int needed = int(std::lround(lineTwips * lines));
            // Rows only grow, never shrink below their current height.
            if (needed > g.RowHeight(r))
                g.setRowHeight(r, needed);
        }
        g.show();
    } catch (const std::exception &e) {
        // Steps not read: the grid stays hidden, never showing the steps of the claim shown before.
        g.hide();
        g.setRows(1);
        common::ErrorNumberMessage(e);
    }
}

// The shared voucher window is told it prints a claim (Tag "报销单"). The shown claim's id is passed
// through Command4_1Tag, so this needs 报销单显示 to have set Picture2Tag first.
void frm合同付款处理::凭证打印()
{
    frm财务凭证打印 *w = frm财务凭证打印::instance();
    w->Tag = QStringLiteral("报销单");
    w->Command1Tag.clear();
    w->Command4_1Tag = Picture2Tag;
    platform::DialogRunner::exec(*w);
}
