#pragma once
// The one shape of an opener through which a window of another folder is opened without linking
// it: the window's folder registers a function at start; unregistered, the open says plainly that
// the window is not available yet and returns false.
#include <QString>
#include <functional>

namespace shell {

// Shows "window not available yet" for a window nobody registered (by its registered name).
void sayWindowNotAvailable(const QString &windowName);

template <typename Request>
class RegisteredOpener {
public:
    using Function = std::function<void(const Request &)>;
    explicit RegisteredOpener(QString windowName) : name_(std::move(windowName)) {}
    void set(Function f) { fn_ = std::move(f); }
    bool open(const Request &request) const
    {
        if (!fn_) {
            sayWindowNotAvailable(name_);
            return false;
        }
        fn_(request);
        return true;
    }

private:
    QString name_;
    Function fn_;
};

} // namespace shell
