#pragma once
// Mouse input as the desktop delivers it, where QTest differs.
#include <QPoint>

class QWidget;

namespace testing_support {

// Press, release, double-click, release (QTest::mouseDClick sends no releases).
void doubleClick(QWidget *widget, const QPoint &pos);

} // namespace testing_support
