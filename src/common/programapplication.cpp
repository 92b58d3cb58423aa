#include "common/programapplication.h"

#include "common/errors.h"

#include <stdexcept>

namespace common {

namespace {
int g_escaped = 0;
} // namespace

ProgramApplication::ProgramApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool ProgramApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        ++g_escaped;
        escaped(&e);
    } catch (...) {
        ++g_escaped;
        escaped(nullptr);
    }
    return false;
}

QString ProgramApplication::escapedContext() { return QStringLiteral("操作没有完成，请重新打开窗口核对后再试。"); }

int ProgramApplication::escapedCount() { return g_escaped; }

void ProgramApplication::escaped(const std::exception *e)
{
    // The box runs an event loop of its own; what escapes a handler while it is open is counted,
    // not told in a second box over the first.
    static bool telling = false;
    if (telling)
        return;
    telling = true;
    if (e)
        ErrorCodeMessage(escapedContext(), *e);
    else
        ErrorCodeMessage(escapedContext(), std::runtime_error("未知错误"));
    telling = false;
}

} // namespace common
