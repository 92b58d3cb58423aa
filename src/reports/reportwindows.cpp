/*
 * Binds the names of four report windows in the shell's registry to launchers; each launcher
 * fetches the window's instance and shows it as a child window.
 */
#include "reports/reportwindows.h"

#include "reports/frm合同到期提醒.h"
#include "reports/frm合同印花税明细表.h"
#include "reports/frm合同收付款统计.h"
#include "reports/frm合同汇总统计.h"
#include "shell/childwindows.h"

#include <QApplication>

namespace reports {

namespace {

template <class W>
void openWindow()
{
    // The wait cursor covers both fetching the instance and showing it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    shell::ChildWindows::show(W::instance());
    QApplication::restoreOverrideCursor();
}

} // namespace

void registerWindows()
{
    using shell::WindowRegistry;
    WindowRegistry::add(QStringLiteral("Frm合同到期提醒"), [] { openWindow<Frm合同到期提醒>(); });
    WindowRegistry::add(QStringLiteral("frm合同收付款统计"), [] { openWindow<frm合同收付款统计>(); });
    WindowRegistry::add(QStringLiteral("frm合同汇总统计"), [] { openWindow<frm合同汇总统计>(); });
    WindowRegistry::add(QStringLiteral("frm合同印花税明细表"), [] { openWindow<frm合同印花税明细表>(); });
}

} // namespace reports
