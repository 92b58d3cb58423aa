#pragma once
// The data work of the OA file viewer and search: reading a file's header, body, pictures,
// attachments and approval opinions, the list of approved files, the type tree and the saved
// filter line. The OA system writes these tables; nothing here writes to the database.
#include "platform/wholefile.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

namespace oa_files {

// ---------------------------------------------------------------- file body and header

// 文件内容 as text: bytes are UTF-16LE (a leading byte-order mark is dropped); a value the
// driver already returns as text is taken as it is. Null gives an empty text.
QString decodeOaBody(const QVariant &stored);

struct OaFileHeader {
    QString deptName;
    QString drafterName;
    QString body;
    QString deptCode;      // 部门 as the file stores it
    bool deptKnown = true; // 职能部门New holds a row of that code
};
// The header row of one file (the department and the drafter may be unknown: the file is shown
// all the same); nothing when the key names no file.
std::optional<OaFileHeader> loadOaFileHeader(int fileId);
// What the viewer says of a file whose department has no row in 职能部门New.
QString unknownDeptText(const QString &deptCode);

// HTMLTemplate in the program folder (created with its fileimg folder when missing).
QString htmlTemplateFolder();
// NR.Html in HTMLTemplate.
QString nrHtmlPath();
// Writes NR.Html whole (UTF-8, the body and one CR LF), or says why not; then the file is as it was,
// and the viewer shows no body.
platform::FileWritten writeNrHtml(const QString &body);
// What the viewer says of an NR.Html that could not be written.
QString nrHtmlNotWrittenText(const platform::FileWritten &written);
// The place of a picture inside HTMLTemplate: "\" read as "/"; empty for an absolute path, a
// ".." part or an empty name, so that nothing is written outside the folder. Each part is named as
// the file system takes it (platform::fittedFileName), the same for the copy and the body's reference.
QString htmlPicturePath(const QString &imageName);
// Writes the pictures of the file beside NR.Html; returns how many were written.
int writeOaPictures(int fileId);

struct OaAttachment {
    int id = 0;
    QString fileName; // 附件标题 "." 扩展名
    bool revision = false;
};
std::vector<OaAttachment> loadOaAttachments(int fileId);

// The copy path of an attachment: Temp/OA/<key>/<附件标题>.<扩展名> reduced to a safe name.
QString oaAttachmentCopyPath(int attachmentId, const QString &title, const QString &extension);

// ---------------------------------------------------------------- approval opinions

struct OpinionRow {
    int step = 0;             // 顺序
    QVariant auxOrder;        // 附加顺序 (Null for the step's main recipient)
    QVariant replyDate;       // 回复日期
    QVariant reply;           // 回复内容
    QVariant remark;          // 备注
    QVariant mainRecipient;   // 是否主送
    QVariant sealing;         // 盖章环节
    QVariant sealRefused;     // 拒绝盖章
    bool isPublic = false;    // 公开
    bool sharedReply = false; // 统一回复
    QString writer;           // CZYDH
    QString post;             // 岗位
    QString deptName;         // 职能部门名称
    QString postName;         // 岗位名称
    QVariant readerName;      // 查阅人姓名
    QVariant holderName;      // the post holder's 姓名
};

struct OpinionViewer {
    QString userId;            // CurrentUserId
    QString postCode;          // CurrentPostCode
    std::vector<int> auxSteps; // steps in which one of the viewer's posts is an auxiliary reviewer
};

// The distinct steps of the file in which one of the posts is an auxiliary reviewer (附加顺序 > 0).
// An empty post list means none (no statement runs).
std::vector<int> auxiliarySteps(int fileId, const QStringList &posts);
// The route rows of the file with known department and post, by step; within a step the
// auxiliary reviewers first (highest 附加顺序 first) when auxFirst, else in the database's order.
std::vector<OpinionRow> loadOpinionRows(int fileId, bool auxFirst);
bool opinionVisible(const OpinionRow &row, const OpinionViewer &viewer);
QString opinionReviewerText(const OpinionRow &row);
QString opinionText(const OpinionRow &row);
// The general date form ("2025/2/20 14:10:00"): the date, then the time unless it is midnight. Of
// a date and time as the database gives it: a date-time value (SQL Server) or its stored text
// ("2025-02-20 14:10:00", also with a "T" and milliseconds); any other text stays as it is. The
// viewer shows every date of a file in it, 发送日期 whichever window opened it.
QString dateTimeText(const QVariant &stored);

// ---------------------------------------------------------------- related file

struct RelatedFile {
    int id = 0;
    QString title, number, sendDate, urgency, flowType;
    QString templateType; // shell::oaTemplateType
    QString relatedKey;   // the next related file; empty when none
};
// The related file's key as a whole number; anything else means no related file.
std::optional<int> relatedFileKey(const QString &text);
// The file (with at least one route row of a known department and post), or nothing.
std::optional<RelatedFile> loadRelatedFile(const QString &key);

// ---------------------------------------------------------------- the search list

struct OaFileListEntry {
    QString title;
    QString number;
    QString templateType; // shell::oaTemplateType
    QVariant sent;        // 发送日期 as read, for the viewer
    QString sendDateLong; // "YYYY-MM-DD HH:MM:SS"
    QString urgency;
    bool approvalFile = false;
    QString endDate;
    QString flowType;
    QString kindName;
    QString relatedFile;
    int key = 0;
};

// The filter condition: type list, and the two ranges as (on, day count).
struct OaFilter {
    QStringList types;
    bool sendOn = false;
    qint64 sendDays = 0;
    bool endOn = false;
    qint64 endDays = 0;
};
// Reads the condition text "types||flag***days||flag***days" (fields may be missing).
OaFilter parseFilterCondition(const QString &condition);

// The user's own posts (岗位信息new.工号) followed by the posts delegating 行政办公 to them.
// A user without posts: empty, and no delegation lookup runs. Errors reach the caller.
QStringList userPosts(const QString &userId);

// The finished, consented files (neither notices nor announcements) sent from one of the posts or
// drafted by the user, newest first; neighbours with the same 编号 count once. One statement; the
// date ranges are half-open days counted back from today. Errors reach the caller.
std::vector<OaFileListEntry> loadOaFileList(const QStringList &posts, const QString &userId,
                                            const OaFilter &filter, const QDate &today);

constexpr int kPageRows = 49;
int pageCount(int entries);

// ---------------------------------------------------------------- type tree and saved filter

struct FileKind {
    int id = 0;
    QString code;     // 文件编号
    QString name;     // 文件名称
    QString flowType; // 流程类型
    QString nodeText() const { return name + QLatin1Char('(') + flowType + QLatin1Char(')'); }
};
struct FileType {
    int id = 0;
    QString name; // 类型名称
    QString code; // 类型编号
    std::vector<FileKind> kinds;
};
// The types in use with the kinds the department may use (common, or assigned to it), neither
// announcements nor notices. One statement.
std::vector<FileType> loadFileTypes(const QString &deptCode);
// False only when SystemSetup holds "否" for 自定义文件.
bool customKindWanted();

struct SavedFilter {
    QString kinds;                                 // field 1 as written (node texts)
    std::optional<std::pair<bool, QString>> send;  // field 2: (ticked, day count text)
    std::optional<std::pair<bool, QString>> end;   // field 3
};
QString conditionIniPath();
// The first line of the saved file (GBK); nothing when the file is missing or unreadable.
std::optional<QString> readConditionLine();
// Reads a saved line; a malformed range field is passed over (left unset), as is one whose day
// count reaches past the dates from `today`.
SavedFilter parseSavedFilter(const QString &line, const QDate &today = QDate::currentDate());
// A day count of the panel as its box holds it is the number its text begins with (0 when it
// begins with none, "7天" is 7), its whole part. The refusal when that is not the number the text
// shows (a full-width "１５", "1,000") or today moved back by it is a date no date column holds;
// empty when the count serves.
QString dayCountRefusal(const QString &text, const QDate &today);
QString savedFilterLine(const QString &kindText, bool sendOn, const QString &sendDays, bool endOn,
                        const QString &endDays);
// Writes the line (GBK, CR LF) to screen/condition.Ini whole, creating the folder; or says why not.
platform::FileWritten writeConditionLine(const QString &line);

} // namespace oa_files
