#pragma once
// Small helpers the plan windows share while building their controls.
#include <QString>

namespace plans {

// The control with the name it was designed under (tests and the layout find it by that name).
template<typename W>
W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

} // namespace plans
