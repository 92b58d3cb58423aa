#pragma once
// Controls keep the names the windows were designed with ("Command5", "Text1_3"), so that layouts,
// tests and screen grabs find them by name.
#include <QString>

namespace platform {

// The widget, given its name.
template <class W>
W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace platform
