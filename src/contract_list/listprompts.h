#pragma once
// What the contract list windows tell the user with, in one place.
#include "ledger/life.h"
#include "platform/prompt.h"

#include <QString>

namespace contract_list {
inline const QString kSystemPrompt = QStringLiteral("系统提示");
inline void inform(const QString &text)
{
    platform::Prompt::show(text, kSystemPrompt, platform::PromptIcon::Information);
}

// What a click on a 签约中 contract that waits for its effect says (the list and the worklist):
// the renewal the termination dialog made waits without a route, any other was approved.
inline QString awaitingEffectText(const QString &number, const QString &oaNumber, const ledger::LifeState &life)
{
    return QStringLiteral("合同编号【") + number + QLatin1Char(' ') + oaNumber
           + (life.approved ? QStringLiteral("】审批通过！") : QStringLiteral("】是到期/中止处理生成的续签合同，处于签约中状态！"))
           + QStringLiteral("\r\n\r\n你可以去做合同生效处理！");
}
} // namespace contract_list
