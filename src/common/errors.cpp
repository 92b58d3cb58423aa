/*
 * Turns an exception into an error number and description and shows them through platform::Prompt
 * in one of several layouts. ErrorInfo::from reads database errors first, then workbook errors
 * that carry a number, and otherwise gives "-1" with what(). The stored and not-shown-again
 * messages build a context text and pass it to ErrorCodeMessage, which puts it above the error
 * line. Two more helpers give the note for a failure log that was not written and the executable's
 * name.
 */
#include "common/errors.h"

#include "db/query.h"
#include "platform/prompt.h"
#include "platform/workbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using platform::Prompt;
using platform::PromptIcon;

namespace common {

ErrorInfo ErrorInfo::from(const std::exception &e)
{
    if (const auto *d = dynamic_cast<const db::DbError *>(&e))
        return {d->number(), d->description()};
    // A workbook error whose number is 0 falls through to "-1" and its what() text.
    if (const auto *w = dynamic_cast<const platform::WorkbookError *>(&e); w && w->number() != 0)
        return {QString::number(w->number()), w->description()};
    // The what() text is read as UTF-8.
    return {QStringLiteral("-1"), QString::fromUtf8(e.what())};
}

void ErrorNumberMessage(const ErrorInfo &e)
{
    Prompt::show(QStringLiteral("错误号：") + e.number + QStringLiteral("\n错误描述：") + e.description,
                 QStringLiteral("提示"), PromptIcon::Information);
}

void ErrorNumberMessage(const std::exception &e) { ErrorNumberMessage(ErrorInfo::from(e)); }

void ErrorCodeMessage(const QString &context, const std::exception &e)
{
    const ErrorInfo i = ErrorInfo::from(e);
    QString text = QStringLiteral("错误代码：") + i.number + QStringLiteral(" 错误描述：") + i.description;
    if (!context.isEmpty())
        text = context + QLatin1Char('\n') + text;
    Prompt::show(text, QStringLiteral("系统提示"), PromptIcon::Information);
}

void ErrorLineMessage(const std::exception &e)
{
    const ErrorInfo i = ErrorInfo::from(e);
    Prompt::show(QStringLiteral("错误号：") + i.number + QStringLiteral(" 错误描述：") + i.description,
                 QStringLiteral("系统提示"), PromptIcon::Information);
}

void ErrorDescriptionMessage(const std::exception &e)
{
    Prompt::show(ErrorInfo::from(e).description, {}, PromptIcon::Information);
}

void ErrorNumberDescriptionMessage(const std::exception &e)
{
    const ErrorInfo i = ErrorInfo::from(e);
    Prompt::show(i.number + QLatin1Char(' ') + i.description, {}, PromptIcon::Information);
}

QString notShownAgainText()
{
    return QStringLiteral("重新读取时出错，窗口中显示的还是之前的内容；回到或重新打开该窗口时将重新读取。");
}

void NotShownAgainMessage(const std::exception &e) { ErrorCodeMessage(notShownAgainText(), e); }

QString storedNotShownText(const QString &stored)
{
    // A blank line separates the stored text from the "但…" sentence: "已保存。" becomes
    // "已保存。\r\n\r\n但重新读取时出错…".
    return stored + QStringLiteral("\r\n\r\n但") + notShownAgainText();
}

void StoredNotShownMessage(const QString &stored, const std::exception &e)
{
    ErrorCodeMessage(storedNotShownText(stored), e);
}

QString storedNothingShownText(const QString &stored)
{
    return stored + QStringLiteral("\r\n\r\n但重新读取时出错，窗口中暂时没有显示相关内容；回到或重新打开该窗口时将重新读取。");
}

void StoredNothingShownMessage(const QString &stored, const std::exception &e)
{
    ErrorCodeMessage(storedNothingShownText(stored), e);
}

QString storedNotReadText(const QString &stored, const QString &what)
{
    // The what text fills %1, for example "窗口中暂不显示收款计划".
    return stored + QStringLiteral("\r\n\r\n但重新读取时出错，窗口中暂不显示%1；重新打开该窗口时将重新读取。").arg(what);
}

void StoredNotReadMessage(const QString &stored, const QString &what, const std::exception &e)
{
    ErrorCodeMessage(storedNotReadText(stored, what), e);
}

QString failureLogNotWritten(const QString &path, const platform::FileWritten &written)
{
    // An empty result when the log was written lets callers append the note unconditionally; the
    // leading "\n" starts the note on its own line.
    if (written)
        return {};
    return QStringLiteral("\n失败记录文件“%1”没有能写入（%2），这次失败没有记入日志。")
        .arg(QDir::toNativeSeparators(path), written.reason());
}

QString programFileName()
{
    const QString path = QCoreApplication::applicationFilePath();
    // completeBaseName drops only the last suffix: "contracts.exe" gives "contracts", "a.b.exe"
    // gives "a.b". The fixed name is used when Qt reports no application path.
    return path.isEmpty() ? QStringLiteral("contracts") : QFileInfo(path).completeBaseName();
}

} // namespace common
