#pragma once
// Mouse input as the desktop delivers it, where QTest differs.
#include <QPoint>
#include <QString>

class QAbstractButton;
class QWidget;

namespace testing_support {

// Press, release, double-click, release (QTest::mouseDClick sends no releases).
void doubleClick(QWidget *widget, const QPoint &pos);

// A left click where a user presses the button: on the mark of a tick box or an option button
// (their label need not fill the widget, and a click beside it does nothing), in the middle of any
// other button.
void clickButton(QAbstractButton *button);

// Grabs the widget's window (which proves that it paints) and, when the environment names a
// folder (CONTRACTS_SCREENSHOTS), saves the picture there as <name>.png. False when either fails.
bool saveScreenshot(QWidget *widget, const QString &name);

} // namespace testing_support
