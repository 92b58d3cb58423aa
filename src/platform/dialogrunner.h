#pragma once
// Modal dialogs are started through this runner. Tests install a handler that plays the dialog
// (sets its fields, presses its buttons) and returns its result instead of blocking in exec().
#include <functional>

class QDialog;

namespace platform {

class DialogRunner {
public:
    using Handler = std::function<int(QDialog &)>;
    static int exec(QDialog &dialog);
    // Returns the handler that was in force; an empty handler restores exec().
    static Handler setHandler(Handler handler);
};

// Installs a handler while it lives.
class ScopedDialogHandler {
public:
    explicit ScopedDialogHandler(DialogRunner::Handler h) : m_previous(DialogRunner::setHandler(std::move(h))) {}
    ~ScopedDialogHandler() { DialogRunner::setHandler(m_previous); }
private:
    DialogRunner::Handler m_previous;
};

} // namespace platform
