/*
 * Holds the registered OA file viewer opener and searcher as function-local statics, and builds a
 * viewer request from an XZ文件记录 row so every caller reads the row the same way. Opening or
 * searching without a registration shows the not-available prompt and returns false or nothing.
 */
#include "shell/oafilesopener.h"

#include "db/query.h"
#include "platform/prompt.h"
#include "shell/childwindows.h"

#include <QSqlQuery>

namespace shell {

namespace {
OaFileViewerOpener &viewer()
{
    static OaFileViewerOpener o;
    return o;
}
OaFileSearcher &searcher()
{
    static OaFileSearcher s;
    return s;
}
void sayNotAvailable(const QString &windowName)
{
    platform::Prompt::show(WindowRegistry::notAvailableText(windowName), QStringLiteral("系统提示"),
                           platform::PromptIcon::Information);
}
} // namespace

QString oaTemplateType(const QVariant &stored) { return stored.isNull() ? QStringLiteral("RTF") : stored.toString(); }

QString oaFileKindCaption(bool notice, bool announcement, bool approvalFile)
{
    if (notice)
        return QStringLiteral("通知");
    if (announcement)
        return QStringLiteral("公告");
    return approvalFile ? QStringLiteral("审批文件") : QStringLiteral("传阅文件");
}

std::optional<OaFileViewRequest> oaFileViewRequestForNumber(const QString &number, const QStringList &postCodes)
{
    QString key = number;
    // Only "\r\n" pairs are removed; a lone "\r" or "\n" stays in the key.
    key.remove(QStringLiteral("\r\n"));
    db::Query q = db::exec(QStringLiteral("SELECT UniqueID, 文件标题, 编号, 发送日期, 紧急程度, 流转类型, 是否通知, 是否公告,"
                                          " 审批文件, 关联文件ID, 模板类型 FROM XZ文件记录 WHERE 编号 = ?"),
                           {key});
    // With several files under one number, only the first row returned is used.
    if (!q.next())
        return std::nullopt;
    OaFileViewRequest r;
    r.uniqueId = q.value(0).toInt();
    r.title = q.value(1).toString();
    r.number = q.value(2).toString();
    // The send date stays the raw value, Null or text included, for the viewer to format.
    r.sent = q.value(3);
    r.urgency = q.value(4).toString();
    r.flowType = q.value(5).toString();
    r.kindCaption = oaFileKindCaption(q.value(6).toBool(), q.value(7).toBool(), q.value(8).toBool());
    // A Null key becomes empty; stored text is trimmed, so a blank key is empty too.
    r.relatedFileKey = q.value(9).isNull() ? QString() : q.value(9).toString().trimmed();
    r.templateType = oaTemplateType(q.value(10));
    r.postCodes = postCodes;
    return r;
}

void setOaFileViewerOpener(OaFileViewerOpener o) { viewer() = std::move(o); }

bool openOaFileViewer(const OaFileViewRequest &request)
{
    if (!viewer()) {
        sayNotAvailable(QStringLiteral("frm行政文件浏览"));
        return false;
    }
    viewer()(request);
    return true;
}

void setOaFileSearcher(OaFileSearcher s) { searcher() = std::move(s); }

std::optional<OaFileChoice> searchOaFile()
{
    if (!searcher()) {
        sayNotAvailable(QStringLiteral("frm合同关联文件检索"));
        return std::nullopt;
    }
    // The searcher's own result is returned as it is.
    return searcher()();
}

} // namespace shell
