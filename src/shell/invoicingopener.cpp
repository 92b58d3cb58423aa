/*
 * Keeps one process-wide opener for the invoice item settings window, one for the paper VAT
 * invoice window and one print-result hand-back, each a function-local static built on first use,
 * so registering and calling may come in any order. Registering again replaces the earlier
 * function. The open functions call the registered opener and return true, or show the
 * not-available prompt and return false.
 */
#include "shell/invoicingopener.h"

#include "platform/prompt.h"
#include "shell/childwindows.h"

namespace shell {

namespace {
InvoiceItemSettingsOpener &itemOpener()
{
    static InvoiceItemSettingsOpener o;
    return o;
}
PaperVatInvoiceOpener &vatOpener()
{
    static PaperVatInvoiceOpener o;
    return o;
}
std::function<void(const PrintResult &)> &handBack()
{
    static std::function<void(const PrintResult &)> h;
    return h;
}
void notAvailable(const QString &window)
{
    platform::Prompt::show(WindowRegistry::notAvailableText(window), QStringLiteral("系统提示"),
                           platform::PromptIcon::Information);
}
} // namespace

void setInvoiceItemSettingsOpener(InvoiceItemSettingsOpener opener) { itemOpener() = std::move(opener); }

bool openInvoiceItemSettings(const QString &officeCode)
{
    if (!itemOpener()) {
        notAvailable(QStringLiteral("frm开票项目设置New"));
        return false;
    }
    itemOpener()(officeCode);
    return true;
}

void setPaperVatInvoiceOpener(PaperVatInvoiceOpener opener) { vatOpener() = std::move(opener); }

bool openPaperVatInvoice(const PaperVatInvoiceRequest &request)
{
    if (!vatOpener()) {
        notAvailable(QStringLiteral("frm百旺增值税发票打印"));
        return false;
    }
    vatOpener()(request);
    return true;
}

void setPrintResultHandBack(std::function<void(const PrintResult &)> h) { handBack() = std::move(h); }

// With no receipt window registered the result is simply dropped.
void handBackPrintResult(const PrintResult &result)
{
    if (handBack())
        handBack()(result);
}

} // namespace shell
