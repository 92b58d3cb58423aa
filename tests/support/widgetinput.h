#pragma once
// Mouse input as the desktop delivers it, where QTest differs.
#include <QPoint>
#include <QString>

class QWidget;

namespace testing_support {

// Press, release, double-click, release (QTest::mouseDClick sends no releases).
void doubleClick(QWidget *widget, const QPoint &pos);

// Grabs the widget's window (which proves that it paints) and, when the environment names a
// folder (CONTRACTS_SCREENSHOTS), saves the picture there as <name>.png. False when either fails.
bool saveScreenshot(QWidget *widget, const QString &name);

} // namespace testing_support
