#pragma once
// The voucher window: the accounting vouchers of one or more expense claims in a full-size preview,
// one claim per page (a claim of more than seven lines shows its further sheets below), page
// buttons, print setup, and printing every page as one job, after which the claims are stamped.
#include "payments/claimview.h"
#include "payments/voucherpage.h"
#include "shell/singleinstance.h"

#include <QDialog>
#include <array>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;

class frm财务凭证打印 : public QDialog, public shell::SingleInstance<frm财务凭证打印> {
public:
    frm财务凭证打印();

    // ---- set by the opener before showing the window
    QString Tag;               // mode: "报销单", "支付确认清单" or "报销支付确认"
    QString Command1Tag;       // "报销支付确认": the payment kind of the list
    QString Command4_1Tag;     // "报销单" and "支付确认清单": the claim id
    std::vector<int> VoucherClaimIds; // "报销支付确认": the ticked claims, in order

    int currentPage() const { return m_page; }
    int pageCount() const { return m_pageCount; }

    void Form_Activate();
    void ShowCertificate();
    void Command4_Click(int index);
    void Command1_Click();
    void Command2_Click();
    // Draws the page (from 1) on the printer; the caller ends the job.
    void PrintCertificate(platform::Printer &printer, const int &page);

    QLabel *Picture1 = nullptr;
    QScrollArea *Picture1Area = nullptr;
    std::array<QPushButton *, 4> Command4{};
    QLabel *Label1 = nullptr;
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showCounter();
    void reportError(const std::exception &e);
    bool m_loaded = false;
    int m_page = 1;
    int m_pageCount = 0;
    // While a print job runs: the vouchers of every page, read before the first page is drawn.
    std::vector<payments::VoucherData> m_printing;
};
