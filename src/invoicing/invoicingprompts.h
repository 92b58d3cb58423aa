#pragma once
// What the invoicing windows tell the user with, in one place.
#include "platform/prompt.h"

#include <QString>

namespace invoicing {
inline const QString Title = QStringLiteral("系统提示");
inline const char *const TagProperty = "tag";
inline void inform(const QString &text) { platform::Prompt::show(text, Title, platform::PromptIcon::Information); }
} // namespace invoicing
