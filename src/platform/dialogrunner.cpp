/*
 * Runs modal dialogs through one replaceable handler that, when set, answers in place of
 * QDialog::exec; setHandler returns the replaced one.
 */
#include "platform/dialogrunner.h"

#include <QDialog>

namespace platform {

namespace {
DialogRunner::Handler g_handler;
}

int DialogRunner::exec(QDialog &dialog)
{
    if (g_handler)
        return g_handler(dialog);
    return dialog.exec();
}

DialogRunner::Handler DialogRunner::setHandler(Handler handler)
{
    Handler previous = std::move(g_handler);
    g_handler = std::move(handler);
    return previous;
}

} // namespace platform
