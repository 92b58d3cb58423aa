#pragma once
// What the record form's source files share: the message box names, the title of its notices, the
// number box's placeholder and the flow grid's headers of the effectiveness and view forms.
#include "platform/prompt.h"

#include <QString>
#include <QStringList>

namespace contract {
using platform::Prompt;
using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

inline const QString kSystemTitle = QStringLiteral("系统提示");
// The contract number box's text while a number is to be typed.
inline const QString kNumberPlaceholder = QStringLiteral("<请输入合同编号>");

// 序/部门/审批人/日期/意见/结果, widened by their trailing blanks; "^" centres the result column.
inline QString departmentFlowFormat()
{
    auto header = [](const QString &text, int blanks) { return text + QString(blanks, QLatin1Char(' ')); };
    return QStringList{header(QStringLiteral("序"), 2),     header(QStringLiteral("部门"), 24),
                       header(QStringLiteral("审批人"), 3), header(QStringLiteral("日期"), 21),
                       header(QStringLiteral("意见"), 60),  header(QStringLiteral("^结果"), 7)}
        .join(QLatin1Char('|'));
}
} // namespace contract
