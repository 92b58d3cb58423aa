#pragma once
// How other windows open the OA file viewer and the OA file search without linking them: the OA
// file windows register an opener and a searcher at start; the record form (and any other opener)
// fills a request or asks for a choice.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace shell {

struct OaFileViewRequest {
    int uniqueId = 0;          // XZ文件记录.UniqueID
    QString templateType;      // 模板类型: exactly "RTF" means rich text, anything else HTML
    QString title;             // 文件标题
    QString number;            // 编号
    QVariant sent;             // 发送日期 as read (a date and time, its stored text, or Null); the viewer shows it in its date-and-time form
    QString urgency;           // 紧急程度
    QString flowType;          // 流转类型
    QString kindCaption;       // "通知", "公告", "审批文件" or "传阅文件"
    QStringList postCodes;     // the viewer's own posts (each code), for the auxiliary-review rule
    QString relatedFileKey;    // 关联文件ID; empty when there is none
};

struct OaFileChoice {
    QString number;   // 编号
    QString uniqueId; // UniqueID as decimal text
};

// 模板类型 as stored, read alike by every road to the viewer: a Null is a rich-text body ("RTF");
// any text stands as it is, exactly "RTF" a rich-text body and any other (an empty one too) HTML.
QString oaTemplateType(const QVariant &stored);

// "通知" before "公告" before "审批文件"; "传阅文件" when none of the flags is set.
QString oaFileKindCaption(bool notice, bool announcement, bool approvalFile);

// The request for the OA file with this number (line breaks removed from it, nothing else), or
// nothing when no file has it. Errors reach the caller (db::DbError).
std::optional<OaFileViewRequest> oaFileViewRequestForNumber(const QString &number, const QStringList &postCodes);

using OaFileViewerOpener = std::function<void(const OaFileViewRequest &)>;
void setOaFileViewerOpener(OaFileViewerOpener opener);
// Shows the viewer modally through the registered opener. Without one, says plainly that the
// window is not available yet and returns false.
bool openOaFileViewer(const OaFileViewRequest &request);

using OaFileSearcher = std::function<std::optional<OaFileChoice>()>;
void setOaFileSearcher(OaFileSearcher searcher);
// Runs the OA file search modally; the file the user confirmed, or nothing.
std::optional<OaFileChoice> searchOaFile();

} // namespace shell
