/*
 * Shows the standard prompt for a window nobody registered; RegisteredOpener::open calls it before
 * returning false.
 */
#include "shell/windowopener.h"

#include "platform/prompt.h"
#include "shell/childwindows.h"

namespace shell {

void sayWindowNotAvailable(const QString &windowName)
{
    platform::Prompt::show(WindowRegistry::notAvailableText(windowName), QStringLiteral("系统提示"),
                           platform::PromptIcon::Information);
}

} // namespace shell
