#pragma once
// Messages answered by a key in the program's own message box, as a user answers them.
#include "platform/prompt.h"

#include <Qt>

namespace testing_support {

// Keeps every message as the recorder does, shows it in the message box the program shows
// (Prompt::messageBox: its buttons, its default), and presses `key` (Enter, Escape) where the box
// has the focus: the answer is the box's. The window it came from is then active again. Installs
// itself while it lives.
class PromptsAnsweredByKey : public platform::PromptRecorder {
public:
    explicit PromptsAnsweredByKey(Qt::Key key) : m_key(key) {}
    platform::PromptAnswer ask(const platform::PromptMessage &message) override;

private:
    Qt::Key m_key;
};

} // namespace testing_support
