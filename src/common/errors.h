#pragma once
// The error reports of the program. Handlers catch what went wrong at their end and report it in
// one of these forms; the window stays usable. Passwords and connection texts never reach them.
#include "platform/wholefile.h"

#include <QString>
#include <exception>

namespace common {

struct ErrorInfo {
    QString number;      // "-1" when the error carries no number
    QString description;
    static ErrorInfo from(const std::exception &e);
};

// "错误号：" n, line break, "错误描述：" d; title "提示", information icon.
void ErrorNumberMessage(const ErrorInfo &e);
void ErrorNumberMessage(const std::exception &e);
// context, line break, "错误代码：" n " 错误描述：" d; title "系统提示", information icon.
// An empty context leaves out the context line.
void ErrorCodeMessage(const QString &context, const std::exception &e);
// "错误号：" n " 错误描述：" d on one line; title "系统提示", information icon.
void ErrorLineMessage(const std::exception &e);
// The description alone; the program's title, information icon.
void ErrorDescriptionMessage(const std::exception &e);
// n, one blank, d; the program's title, information icon.
void ErrorNumberDescriptionMessage(const std::exception &e);

// A write the database took, after which the window could not read what it shows again: what was
// stored (`stored`, as the window says it when all goes well), that the window still shows what it
// showed before and reads it again when it is back, then ErrorCodeMessage's error line.
void StoredNotShownMessage(const QString &stored, const std::exception &e);
QString storedNotShownText(const QString &stored);
// The same where the window, having emptied what the reading fills, shows nothing of it meanwhile.
void StoredNothingShownMessage(const QString &stored, const std::exception &e);
QString storedNothingShownText(const QString &stored);
// The same where what the window showed would stand for the rows as they were before the write
// (their versions, ticks made for the write): the window shows none of it (`what`, "收款计划")
// until it is opened again.
void StoredNotReadMessage(const QString &stored, const QString &what, const std::exception &e);
QString storedNotReadText(const QString &stored, const QString &what);
// A window that could not read again what it shows (nothing was written): that it shows what it
// showed before and reads it again when it is back, then ErrorCodeMessage's error line.
void NotShownAgainMessage(const std::exception &e);
QString notShownAgainText();

// What a window adds to the failure it tells when the failure log meant to keep it (the e-invoice
// replies, the OA outcome copy) could not be written: a line naming the log file and the cause;
// empty when the log was written.
QString failureLogNotWritten(const QString &path, const platform::FileWritten &written);

// The program's executable file name (the source the grid sort class names in its errors; never a
// message's title: messages carry the program's title, platform::Prompt::applicationTitle).
QString programFileName();

} // namespace common
