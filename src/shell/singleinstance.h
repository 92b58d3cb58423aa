#pragma once
// Every window has one default instance, created on first use and destroyed when it is closed.
//   class frm甲 : public QWidget, public shell::SingleInstance<frm甲> { ... };
//   frm甲::instance()->show();
#include <QPointer>
#include <QWidget>

namespace shell {

template <class W>
class SingleInstance {
public:
    static W *instance()
    {
        if (!s_instance) {
            s_instance = new W;
            s_instance->setAttribute(Qt::WA_DeleteOnClose);
        }
        return s_instance;
    }
    static bool exists() { return !s_instance.isNull(); }

private:
    static inline QPointer<W> s_instance;
};

} // namespace shell
