// The receipt window's rent entries: the WYZJ updates of the receivables a receipt covers.
#include "receipts/frm合同收款.h"

#include "grid/flexgrid.h"
#include "platform/prompt.h"
#include "shell/signin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>

// Row 0 is the bill grid's header, so only rows from 1 up to the last entry of RentEntryLinks are
// accepted; that row's column 15 text is shared over the link's entry ids and stored as
// incomeShares.
bool frm合同收款::税额分摊(int row)
{
    if (row < 1 || row >= int(RentEntryLinks.size()))
        return false;
    receipts::RentEntryLink &link = RentEntryLinks[size_t(row)];
    link.incomeShares = receipts::税额分摊(MSFlexGrid2->TextMatrix(row, 15), int(link.entryIds.size()));
    return true;
}

// Gathers the receipt's options from the controls and hands them with the invoice lines to
// receipts::处理WYZJ数据; the links it returns replace RentEntryLinks even when a message is shown and
// no updates come back.
std::vector<receipts::RentUpdate> frm合同收款::处理WYZJ数据(const std::vector<receipts::Receivable> &receivables,
                                                        const QString &printedBook, const QString &printedNumber)
{
    receipts::RentEntryOptions o;
    o.preIssued = Check2->isChecked();
    o.withoutPrinting = Check6->isChecked();
    o.receiptDate = DTPicker1->date();
    o.today = QDate::currentDate();
    o.paymentMethod = Combo1->currentText();
    o.payee = shell::Session::signIn().CurrentUserName;
    // Without printing, the book and number come from the book and bill lists and are left unset
    // when no book is chosen; otherwise the printed ones passed in are used.
    if (o.withoutPrinting) {
        if (Combo5->currentIndex() >= 0) {
            o.bookNumber = receipts::firstWord(Combo5->currentText());
            o.receiptNumber = Combo8->currentText();
        }
    } else {
        o.bookNumber = printedBook;
        o.receiptNumber = printedNumber;
    }
    const receipts::RentEntryResult r = receipts::处理WYZJ数据(receivables, invoiceLines(), o);
    RentEntryLinks = r.links;
    if (!r.message.isEmpty()) {
        platform::Prompt::show(r.message);
        return {};
    }
    return r.updates;
}
