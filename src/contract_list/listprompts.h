#pragma once
// What the contract list windows tell the user with, in one place.
#include "platform/prompt.h"

#include <QString>

namespace contract_list {
inline const QString kSystemPrompt = QStringLiteral("系统提示");
inline void inform(const QString &text)
{
    platform::Prompt::show(text, kSystemPrompt, platform::PromptIcon::Information);
}
} // namespace contract_list
