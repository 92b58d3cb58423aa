#pragma once
// Messages answered by a key in the program's own message box, as a user answers them.
#include "platform/prompt.h"

#include <QPointer>
#include <QStringList>
#include <Qt>
#include <functional>

class QMessageBox;
class QTimer;
class QWidget;

namespace testing_support {

// When the window a box came from is active again once the box has closed: at once, or as a
// desktop's window manager makes it, once the program waits for the user again. Until then no
// window is active: what the program does right after the box runs so, and a box it shows
// meanwhile comes up in front instead.
enum class BackInFront { AtOnce, WhenIdle };

// Keeps every message as the recorder does, shows it in the message box the program shows
// (Prompt::messageBox: its buttons, its default), and presses `key` (Enter, Escape) where the box
// has the focus: the answer is the box's. The window it came from is then active again (`back`).
// Installs itself while it lives.
class PromptsAnsweredByKey : public platform::PromptRecorder {
public:
    explicit PromptsAnsweredByKey(Qt::Key key, BackInFront back = BackInFront::AtOnce) : m_key(key), m_back(back) {}
    ~PromptsAnsweredByKey() override;
    platform::PromptAnswer ask(const platform::PromptMessage &message) override;

    // Called with each box once it is up and active, before the key: what a test reads of the box
    // while it shows (where it stands).
    std::function<void(QMessageBox &)> whileUp;

private:
    Qt::Key m_key;
    BackInFront m_back;
    QPointer<QWidget> m_behind;  // the window the boxes came from (WhenIdle)
    QPointer<QTimer> m_bringBack; // its coming back, while it waits
};

// Answers every question 是 in the program's message box, as a user does: Space on its 是 button
// (the box's default is 否); a box without one takes Space on its focused button.
class PromptsAnsweredYes : public PromptsAnsweredByKey {
public:
    explicit PromptsAnsweredYes(BackInFront back = BackInFront::AtOnce);
};

// Escape pressed where the focus is, each question it raises answered by `key` in the program's
// message box (Enter: its default): the texts asked.
QStringList escapeAnsweredBy(Qt::Key key);

// Answers and keeps every message as the recorder does, and runs a statement while each box is
// up, as another window does meanwhile (the VAT print window's timer records the tax software's
// result): with the tests' refusal of what the server refuses, a window that holds a statement's
// rows unread across its box fails the test.
class PromptsWithStatementsMeanwhile : public platform::PromptRecorder {
public:
    platform::PromptAnswer ask(const platform::PromptMessage &message) override;
};

// What a window told, its questions aside: the texts of the messages that ask nothing (OK alone).
QStringList toldTexts(const platform::PromptRecorder &prompts);

} // namespace testing_support
