/*
 * Lets the screen redraw during long work while user input waits.
 */
#include "platform/showprogress.h"

#include <QCoreApplication>

namespace platform {

void showProgress() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

} // namespace platform
