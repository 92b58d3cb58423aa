#include "reports/reportwindows.h"

#include "reports/frm合同到期提醒.h"
#include "shell/childwindows.h"

#include <QApplication>

namespace reports {

namespace {

template <class W>
void openWindow()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    shell::ChildWindows::show(W::instance());
    QApplication::restoreOverrideCursor();
}

} // namespace

void registerWindows()
{
    using shell::WindowRegistry;
    WindowRegistry::add(QStringLiteral("Frm合同到期提醒"), [] { openWindow<Frm合同到期提醒>(); });
}

} // namespace reports
