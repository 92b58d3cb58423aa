#pragma once
// The routing windows name their controls as they were designed ("Command5_0"), so that tests and
// screen grabs find them.
#include <QString>

namespace routing {

template <typename W>
W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

} // namespace routing
