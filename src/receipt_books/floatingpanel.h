#pragma once
// A raised panel that floats over a window (pickers and editors shown in front on demand).
#include <QFrame>

namespace receipt_books {

inline QFrame *floatingPanel(QWidget *parent, const QString &name)
{
    auto *p = new QFrame(parent);
    p->setObjectName(name);
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Raised);
    p->setAutoFillBackground(true);
    p->hide();
    return p;
}

} // namespace receipt_books
