#pragma once
// What the record form's source files share: the message box names, the title of its notices, the
// number box's placeholder and the flow grid's headers of the effectiveness and view forms.
#include "common/money.h"
#include "db/query.h"
#include "platform/prompt.h"

#include <QString>
#include <QStringList>

namespace contract {
using platform::Prompt;
using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

inline const QString kSystemTitle = QStringLiteral("系统提示");

// The form's modes (its Tag).
inline const QString kNewMode = QStringLiteral("新增");
inline const QString kEditMode = QStringLiteral("修改");
inline const QString kViewMode = QStringLiteral("查看");
inline const QString kRebuildMode = QStringLiteral("重建合同");
inline const QString kNamePlaceholder = QStringLiteral("<请输入合同名称>");
inline const QString kAutoNumberPlaceholder = QStringLiteral("<保存时自动生成编号>");
inline const QString kPayable = QStringLiteral("付款合同");

// A stored amount as the form shows it: "0.00" (Null as 0.00).
inline QString storedMoney(const QVariant &stored)
{
    return common::formatNumber(common::decimalOf(stored), QStringLiteral("0.00"));
}
// A stored number in a format, or the empty text when it is Null.
inline QString formattedOrEmpty(const QVariant &stored, const QString &pattern)
{
    return stored.isNull() ? QString() : common::formatNumber(common::decimalOf(stored), pattern);
}
// A stored flag: set when not Null and not 0.
inline bool storedFlag(const QVariant &v) { return !v.isNull() && v.toInt() != 0; }
// A question answered Yes.
inline bool confirmed(const QString &question, PromptIcon icon = PromptIcon::None, const QString &title = {})
{
    return Prompt::show(question, title, icon, PromptButtons::YesNo) == PromptAnswer::Yes;
}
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
