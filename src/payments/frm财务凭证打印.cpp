/*
 * Shows the accounting vouchers of one or more expense claims as a scrollable preview, one claim
 * per page, and prints every page as one job. The opener sets Tag and either Command4_1Tag or
 * VoucherClaimIds before showing the window. The first show runs Form_Activate, which sets the
 * page count, enables or disables the page buttons and draws the current page through
 * ShowCertificate. Printing reads every page's voucher into m_printing, draws each page through
 * PrintCertificate, and only after endDoc stamps the printed claims. Exceptions in these handlers
 * are shown in a message box.
 */
#include "payments/frm财务凭证打印.h"

#include "grid/windowhelpers.h"
#include "platform/dialogrunner.h"
#include "platform/printer.h"
#include "platform/printerchoice.h"
#include "platform/prompt.h"
#include "shell/signin.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Sheet width and height in millimetres. The code turns them into pixels at 96 per inch: 191 × 96
// / 25.4 ≈ 721.9 and 119 × 96 / 25.4 ≈ 449.8.
constexpr double kPreviewWidth = 191;
constexpr double kSheetHeight = 119;

// The button gets the window as its Qt parent, so the window deletes it. The caller puts it in a
// layout.
QPushButton *printButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

frm财务凭证打印::frm财务凭证打印()
{
    setObjectName(QStringLiteral("frm财务凭证打印"));
    setWindowTitle(QStringLiteral("财务凭证打印"));
    auto *root = new QVBoxLayout(this);
    Picture1Area = new QScrollArea(this);
    Picture1Area->setObjectName(QStringLiteral("Picture1Area"));
    Picture1 = new QLabel;
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture1->setStyleSheet(QStringLiteral("background: white"));
    Picture1Area->setWidget(Picture1);
    Picture1Area->setWidgetResizable(false);
    root->addWidget(Picture1Area, 1);

    const QFont small(QStringLiteral("微软雅黑"), 9);
    auto *foot = new QHBoxLayout;
    // The captions are indexed as Command4_Click reads the index: 0 previous, 1 next, 2 first, 3
    // last.
    const std::array<const char16_t *, 4> captions{u"<", u">", u"|<", u">|"};
    for (int i = 0; i < 4; ++i)
        Command4[size_t(i)] = printButton(this, QStringLiteral("Command4_%1").arg(i), QString::fromUtf16(captions[size_t(i)]));
    // Laid out left to right as first, previous, next, last. Each lambda still passes the array
    // index, so the switch in Command4_Click matches the caption.
    for (int i : {2, 0, 1, 3}) {
        Command4[size_t(i)]->setFont(small);
        Command4[size_t(i)]->setMaximumWidth(40);
        foot->addWidget(Command4[size_t(i)]);
        connect(Command4[size_t(i)], &QPushButton::clicked, this, [this, i] { Command4_Click(i); });
    }
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(small);
    foot->addWidget(Label1, 1);
    Command2 = printButton(this, QStringLiteral("Command2"), QStringLiteral("打印设置"));
    Command1 = printButton(this, QStringLiteral("Command1"), QStringLiteral("打印"));
    Command3 = printButton(this, QStringLiteral("Command3"), QStringLiteral("取消"));
    for (QPushButton *b : {Command2, Command1, Command3}) {
        b->setFont(small);
        foot->addWidget(b);
    }
    root->addLayout(foot);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);

    // Truncated here to 721 × 449. ShowCertificate rounds up to 722 × 450 for the drawn sheet, so
    // the label is resized again once a page is drawn.
    const QSize page(int(kPreviewWidth * 96 / 25.4), int(kSheetHeight * 96 / 25.4));
    Picture1->resize(page);
    resize(page.width() + 40, page.height() + 90);
    grid::CenterInMDI(this);
}

void frm财务凭证打印::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Prepared once when the window is shown: a message box closing over it prepares nothing again.
    if (!m_loaded) {
        m_loaded = true;
        Form_Activate();
    }
}

void frm财务凭证打印::Form_Activate()
{
    try {
        // The single-claim modes show one page: the page buttons are disabled and the counter is
        // hidden.
        if (Tag == QStringLiteral("报销单") || Tag == QStringLiteral("支付确认清单")) {
            m_page = 1;
            for (QPushButton *b : Command4)
                b->setEnabled(false);
            m_pageCount = 1;
            Label1->hide();
            bool ok = false;
            // The id is read as a number and rounded, so "12.0" gives 12. A text that is not a
            // number gives id 0.
            const double id = Command4_1Tag.toDouble(&ok);
            VoucherClaimIds = {ok ? int(std::lround(id)) : 0};
            ShowCertificate();
        } else if (Tag == QStringLiteral("报销支付确认")) {
            // The confirmation list hands its ticked claims over in VoucherClaimIds.
            if (VoucherClaimIds.empty())
                return;
            m_page = 1;
            // One page per ticked claim, in the order the list gave them. With no claims the
            // method returned above and nothing is drawn.
            m_pageCount = int(VoucherClaimIds.size());
            for (QPushButton *b : Command4)
                b->setEnabled(true);
            Label1->show();
            showCounter();
            ShowCertificate();
        }
    } catch (const std::exception &e) {
        reportError(e);
    }
}

void frm财务凭证打印::showCounter()
{
    // With 5 claims on page 2 this reads "第 2 张 共 5 张".
    Label1->setText(QStringLiteral("第 %1 张 共 %2 张").arg(m_page).arg(m_pageCount));
}

void frm财务凭证打印::reportError(const std::exception &e)
{
    platform::Prompt::show(QString::fromStdString(e.what()));
}

void frm财务凭证打印::ShowCertificate()
{
    // The preview is cleared first, so a page outside 1..the claim count leaves it blank rather
    // than showing the previous claim.
    Picture1->clear();
    if (m_page < 1 || m_page > int(VoucherClaimIds.size()))
        return;
    const payments::VoucherData v = payments::loadVoucher(VoucherClaimIds[size_t(m_page - 1)]);
    const int sheets = payments::voucherSheets(v);
    // Each sheet is 722 × 450 pixels. A claim of 3 sheets gives one 722 × 1350 image with the
    // sheets stacked.
    const QSize sheetSize(int(std::ceil(kPreviewWidth * 96 / 25.4)), int(std::ceil(kSheetHeight * 96 / 25.4)));
    QImage all(sheetSize.width(), sheetSize.height() * sheets, QImage::Format_RGB32);
    all.fill(Qt::white);
    const QString organisation = shell::Session::organisationName();
    for (int s = 0; s < sheets; ++s) {
        // Each further sheet is drawn below the one before.
        payments::PictureVoucherSurface sheet(kPreviewWidth, kSheetHeight);
        payments::drawVoucherSheet(sheet, v, s, organisation);
        const QImage &drawn = sheet.image();
        QPainter p(&all);
        p.drawImage(0, s * drawn.height(), drawn);
    }
    Picture1->setPixmap(QPixmap::fromImage(all));
    Picture1->resize(all.size());
    // The throw comes after the preview is set, so whatever was drawn stays visible while the
    // caller's catch reports the missing claim.
    if (!v.found)
        throw std::runtime_error(QStringLiteral("报销单【%1】不存在或其部门已不存在！").arg(VoucherClaimIds[size_t(m_page - 1)]).toStdString());
}

// Previous stops at page 1 and next stops at m_pageCount. Any other index returns without
// redrawing.
void frm财务凭证打印::Command4_Click(int index)
{
    try {
        switch (index) {
        case 0:
            if (m_page > 1)
                --m_page;
            break;
        case 1:
            if (m_pageCount > m_page)
                ++m_page;
            break;
        case 2:
            m_page = 1;
            break;
        case 3:
            m_page = m_pageCount;
            break;
        default:
            return;
        }
        showCounter();
        ShowCertificate();
    } catch (const std::exception &e) {
        reportError(e);
    }
}

// The voucher read by Command1_Click is reused only while that job's list matches VoucherClaimIds
// in size and in the claim id at this page. Otherwise the voucher is read afresh. at() throws
// std::out_of_range for a page outside 1..size.
void frm财务凭证打印::PrintCertificate(platform::Printer &printer, const int &page)
{
    const int claimId = VoucherClaimIds.at(size_t(page - 1));
    const payments::VoucherData v = m_printing.size() == VoucherClaimIds.size() && m_printing[size_t(page - 1)].claimId == claimId
                                        ? m_printing[size_t(page - 1)]
                                        : payments::loadVoucher(claimId);
    if (!v.found)
        throw std::runtime_error(QStringLiteral("报销单【%1】不存在或其部门已不存在！").arg(claimId).toStdString());
    payments::PrinterVoucherSurface surface(printer);
    const QString organisation = shell::Session::organisationName();
    const int sheets = payments::voucherSheets(v);
    for (int s = 0; s < sheets; ++s) {
        // No new page is requested before the job has started, so the job's first sheet goes on
        // its first page. Every later sheet, of this claim or the next, begins a new page.
        if (printer.started())
            printer.newPage();
        payments::drawVoucherSheet(surface, v, s, organisation);
    }
}

void frm财务凭证打印::Command1_Click()
{
    // Nothing to print: returns without asking anything.
    if (m_pageCount < 1 || VoucherClaimIds.empty())
        return;
    try {
        // The pages' vouchers are read together, before anything is asked: a claim gone meanwhile
        // is told before the question of the printer. They are let go however the job ends.
        m_printing = payments::loadVouchers(VoucherClaimIds);
        // The guard empties m_printing on every exit: return, throw or normal end. A later
        // PrintCertificate call outside a job therefore reads the voucher afresh.
        const auto release = qScopeGuard([this] { m_printing.clear(); });
        for (const payments::VoucherData &v : m_printing)
            if (!v.found)
                throw std::runtime_error(QStringLiteral("报销单【%1】不存在或其部门已不存在！").arg(v.claimId).toStdString());
        // A chosen printer that is gone: printed elsewhere only when the user says so.
        if (!platform::PrinterChoice::confirmPrinterInUse())
            return;
        // One job: the claims are stamped only once the printer took every page.
        platform::Printer printer(QStringLiteral("财务凭证"));
        // Claim ids in page order. If a page throws, the loop stops before endDoc and before
        // stamping, so no claim is stamped.
        std::vector<int> printed;
        for (int page = 1; page <= m_pageCount; ++page) {
            PrintCertificate(printer, page);
            printed.push_back(VoucherClaimIds.at(size_t(page - 1)));
        }
        printer.endDoc();
        // The pages have already been printed here. A refused stamp is only shown to the user; it
        // does not undo the print.
        if (const ledger::Done done = ledger::stampVoucherPrinted(printed, QDate::currentDate()); !done)
            platform::Prompt::show(done.refusal().text, done.refusal().title);
    } catch (const std::exception &e) {
        reportError(e);
    }
}

void frm财务凭证打印::Command2_Click()
{
    // The printer chosen here serves the following prints; cancelling changes nothing.
    platform::PrinterChoice::choose(this);
}
