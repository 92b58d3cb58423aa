#pragma once
// What the record form's source files share: the message box names and the title of its notices.
#include "platform/prompt.h"

#include <QString>

namespace contract {
using platform::Prompt;
using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

inline const QString kSystemTitle = QStringLiteral("系统提示");
} // namespace contract
