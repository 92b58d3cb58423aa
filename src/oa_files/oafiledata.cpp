/*
 * Reads and formats the data behind the OA file viewer and its search list: a file's header and
 * body, the pictures and NR.Html the body view shows, attachments, approval opinions, the related
 * file, the file list with its filters, the type tree and the saved filter. htmlPicturePath is the
 * one rule for picture names: writeOaPictures writes pictures only at the paths it gives, and the
 * body view loads pictures only through it, so what is written and what is read always match.
 * loadOpinionRows gives the rows, auxiliarySteps gives the viewer's auxiliary steps, and
 * opinionVisible decides per row with both before the rows are turned into text. Filter strings
 * have the form "types||flag***days||flag***days" for send and end dates; savedFilterLine writes
 * it, parseFilterCondition and parseSavedFilter read it.
 */
#include "oa_files/oafiledata.h"

#include "common/attachmentcopy.h"
#include "common/blobfile.h"
#include "common/boxbounds.h"
#include "common/dataservices.h"
#include "common/datetext.h"
#include "common/numbertext.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/storedfact.h"
#include "db/sqlitedates.h"
#include "platform/filenames.h"
#include "platform/codepage.h"
#include "platform/programfolder.h"
#include "platform/walkedpath.h"
#include "platform/wholefile.h"
#include "shell/oafilesopener.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>

namespace oa_files {

namespace {

using db::textOf;

// A day count's whole part; one past the dates' range counts as far as the range reaches (the
// panel refuses such counts before they are used).
qint64 leadingWhole(const QString &text)
{
    // More than nine integer digits skips toLongLong altogether, so the conversion never
    // overflows. For example, "12.7" gives 12, "-3" gives -3, "20000000" is capped at 10,000,000,
    // and an eleven-digit count gives 10,000,000 directly.
    const common::DecimalText n = common::readLeadingNumber(text);
    constexpr qint64 beyondDates = 10'000'000; // more days than lie between any two dates a column holds
    const qint64 days = n.integerDigits.size() > 9 ? beyondDates : std::min(beyondDates, n.integerDigits.toLongLong());
    return n.negative ? -days : days;
}

// Today moved back by a day count, kept within the dates a column holds.
QDate daysBack(const QDate &today, qint64 days)
{
    // A negative count moves the date forward. Clamping keeps any count from leadingWhole inside
    // the column's storable range, so the bound value is always one the database can hold.
    const common::DateRange dates = common::storableDates();
    return std::clamp(today.addDays(-days), dates.first, dates.last);
}

} // namespace

// ---------------------------------------------------------------- file body and header

QString decodeOaBody(const QVariant &stored)
{
    // A null value gives an empty text, and a value that is not bytes is already text. Bytes are
    // read as UTF-16 little-endian with an optional FF FE mark dropped, so 41 00 42 00 gives "AB".
    if (stored.isNull())
        return {};
    if (stored.metaType().id() != QMetaType::QByteArray)
        return stored.toString();
    QByteArray bytes = stored.toByteArray();
    if (bytes.startsWith("\xFF\xFE"))
        bytes.remove(0, 2);
    // The size is halved, so an odd last byte is left out.
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(uchar(bytes[2 * i]) | (uchar(bytes[2 * i + 1]) << 8)));
    return text;
}

std::optional<OaFileHeader> loadOaFileHeader(int fileId)
{
    // Both joins are LEFT, so a file whose department or drafter has no record is still found.
    // Only an unknown file id gives nullopt.
    db::Query q = db::exec(QStringLiteral("SELECT XZ文件记录.UniqueID, XZ文件记录.文件内容, 职能部门new.职能部门名称, 员工档案.姓名,"
                                          " XZ文件记录.部门, 职能部门new.职能部门编号"
                                          " FROM XZ文件记录 LEFT JOIN 职能部门new ON %1"
                                          " LEFT JOIN 员工档案 ON XZ文件记录.拟稿人 = 员工档案.工号"
                                          " WHERE XZ文件记录.UniqueID = ?")
                               .arg(db::sameFactSql(QStringLiteral("职能部门new.职能部门编号"), QStringLiteral("XZ文件记录.部门"))),
                           {fileId});
    if (!q.next())
        return std::nullopt;
    // The last member is true only when the department join matched, since 职能部门编号 comes from the
    // joined table and is null otherwise.
    return OaFileHeader{textOf(q.value(2)), textOf(q.value(3)), decodeOaBody(q.value(1)), textOf(q.value(4)), !q.value(5).isNull()};
}

QString unknownDeptText(const QString &deptCode)
{
    return QStringLiteral("该文件的拟稿部门（编号【%1】）在职能部门中没有记录，拟稿部门无法显示！").arg(deptCode.trimmed());
}

QString htmlTemplateFolder()
{
    // mkpath also makes the folder itself, so every caller gets an existing HTMLTemplate with its
    // fileimg subfolder.
    const QString folder = platform::ProgramFolder::subFolder(QStringLiteral("HTMLTemplate"));
    QDir().mkpath(folder + QStringLiteral("/fileimg"));
    return folder;
}

QString nrHtmlPath() { return htmlTemplateFolder() + QStringLiteral("/NR.Html"); }

// The body gets a trailing CRLF and is written as UTF-8, which is the encoding showHtmlFile reads
// it back with.
platform::FileWritten writeNrHtml(const QString &body)
{
    // Made anew for each file shown: at its own name, never written through a link there.
    return platform::writeFileWhole(nrHtmlPath(), (body + QStringLiteral("\r\n")).toUtf8(), platform::AtName::Own);
}

QString nrHtmlNotWrittenText(const platform::FileWritten &written)
{
    // The path is shown with native separators, and the reason comes from the failed write.
    return QStringLiteral("正文文件“%1”无法写入（%2），正文没有显示。").arg(QDir::toNativeSeparators(nrHtmlPath()), written.reason());
}

// An empty result means the name is refused. Backslashes become slashes first, so an absolute
// path, a drive letter or any colon, a ".." segment, or a segment that fileNameSafe would change
// all give empty. Empty segments are dropped, so "img\\\\p1.png" and "img//p1.png" both land at
// HTMLTemplate/img/ followed by the fitted name.
QString htmlPicturePath(const QString &imageName)
{
    QString name = imageName.trimmed();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char(':')))
        return {};
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    QStringList fitted;
    for (const QString &p : parts) {
        // Trimming catches ".." written with spaces around it.
        if (p.trimmed() == QStringLiteral("..") || p != common::fileNameSafe(p))
            return {};
        // Written and read under the same name, one the file system takes.
        fitted << platform::fittedFileName(p);
    }
    return htmlTemplateFolder() + QLatin1Char('/') + fitted.join(QLatin1Char('/'));
}

int writeOaPictures(int fileId)
{
    // This call is made for its side effect: the folder and fileimg exist before any picture path
    // is built.
    htmlTemplateFolder();
    // Every row read before the first picture is written: a picture that cannot be written is told
    // in a box, and no statement's rows stay unread while it is up.
    std::vector<std::pair<QString, QVariant>> pictures;
    {
        // The scope closes the query before the first write.
        db::Query q = db::exec(QStringLiteral("SELECT ID, FileID, ImageName, Image FROM XZ文件记录图片 WHERE FileID = ?"), {fileId});
        while (q.next()) {
            const QString path = htmlPicturePath(textOf(q.value(2)));
            if (path.isEmpty())
                continue;
            const QVariant image = q.value(3);
            // Null images and images under eight bytes are skipped without a message, and so are
            // refused names.
            if (image.isNull() || image.toByteArray().size() < 8)
                continue;
            pictures.emplace_back(path, image);
        }
    }
    int written = 0;
    for (const auto &[path, image] : pictures) {
        // Nested names need their subfolders under HTMLTemplate made before saving. The count
        // returned covers only pictures that saved.
        common::makeOwnFolders(htmlTemplateFolder(), path);
        if (common::SaveFieldToFile(image, path))
            ++written;
    }
    return written;
}

std::vector<OaAttachment> loadOaAttachments(int fileId)
{
    // The attachment's name is its title, a dot and its extension. The flag is true when 原附件ID is
    // set.
    db::Query q = db::exec(QStringLiteral("SELECT 行政文件ID, UniqueID, 附件标题, 扩展名, 原附件ID, 修订附件ID FROM XZ文件附件"
                                          " WHERE 行政文件ID = ?"),
                           {fileId});
    std::vector<OaAttachment> out;
    while (q.next())
        out.push_back({q.value(1).toInt(), textOf(q.value(2)) + QLatin1Char('.') + textOf(q.value(3)), !q.value(4).isNull()});
    return out;
}

QString oaAttachmentCopyPath(int attachmentId, const QString &title, const QString &extension)
{
    // Copies are kept apart by attachment id under the "OA" group, so two attachments with the
    // same title do not share a copy.
    return common::attachmentCopyPath(QString::number(attachmentId), title + QLatin1Char('.') + extension, QStringLiteral("OA"));
}

// ---------------------------------------------------------------- approval opinions

namespace {
// A flow row's department and post joined to theirs, the codes as every reader reads them
// (db/storedfact.h).
QString flowDepartment() { return db::sameFactSql(QStringLiteral("职能部门new.职能部门编号"), QStringLiteral("XZ文件流转情况.部门")); }
// Both this join and flowDepartment compare through sameFactSql, so a code stored in another form
// still matches its record.
QString flowPost() { return db::sameFactSql(QStringLiteral("岗位信息new.岗位代号"), QStringLiteral("XZ文件流转情况.岗位")); }
} // namespace

std::vector<int> auxiliarySteps(int fileId, const QStringList &posts)
{
    std::vector<int> steps;
    // The posts go through forEachBatch. Each batch's posts are normalised with storedFact and
    // compared against the column normalised by storedFactSql, so both sides take the same form.
    // Only rows with 附加顺序 greater than 0 count.
    db::forEachBatch(posts, [&](const QVariantList &batch, const QString &marks) {
        // The posts as every reader reads them (db/storedfact.h), as opinionVisible compares them.
        QVariantList facts;
        for (const QVariant &post : batch)
            facts << db::storedFact(post.toString());
        db::Query q = db::exec(QStringLiteral("SELECT DISTINCT 顺序 FROM XZ文件流转情况 WHERE 文件ID = ? AND %2 IN (%1) AND 附加顺序 > 0")
                                   .arg(marks, db::storedFactSql(QStringLiteral("岗位"))),
                               QVariantList{fileId} + facts);
        // A step found in several batches is kept once, in the order it was first met.
        while (q.next())
            if (const int step = q.value(0).toInt(); std::find(steps.begin(), steps.end(), step) == steps.end())
                steps.push_back(step);
    });
    return steps;
}

std::vector<OpinionRow> loadOpinionRows(int fileId, bool auxFirst)
{
    // The joins on department and post are INNER, so a flow row whose department or post has no
    // record is left out. With auxFirst, rows of one step are ordered with the highest 附加顺序 first.
    db::Query q = db::exec(
        QStringLiteral("SELECT XZ文件流转情况.顺序, XZ文件流转情况.附加顺序, XZ文件流转情况.回复日期, XZ文件流转情况.回复内容,"
                       " XZ文件流转情况.备注, XZ文件流转情况.是否主送, XZ文件流转情况.盖章环节, XZ文件流转情况.拒绝盖章,"
                       " XZ文件流转情况.公开, XZ文件流转情况.统一回复, XZ文件流转情况.CZYDH, XZ文件流转情况.岗位,"
                       " 职能部门new.职能部门名称, 岗位信息new.岗位名称, 员工档案.姓名 AS 查阅人姓名, 员工档案_1.姓名"
                       " FROM XZ文件流转情况 INNER JOIN 职能部门new ON %2"
                       " LEFT OUTER JOIN 员工档案 ON XZ文件流转情况.查阅人 = 员工档案.工号"
                       " INNER JOIN 岗位信息new ON %3"
                       " LEFT OUTER JOIN 员工档案 AS 员工档案_1 ON 岗位信息new.工号 = 员工档案_1.工号"
                       " WHERE XZ文件流转情况.文件ID = ? ORDER BY XZ文件流转情况.顺序%1")
            .arg(auxFirst ? QStringLiteral(", XZ文件流转情况.附加顺序 DESC") : QString(), flowDepartment(), flowPost()),
        {fileId});
    std::vector<OpinionRow> rows;
    while (q.next()) {
        OpinionRow r;
        r.step = q.value(0).toInt();
        r.auxOrder = q.value(1);
        // Replied once the reply is dated, in whatever form the OA system wrote it ('' is none).
        r.replyDate = db::dateRecorded(q.value(2)) ? q.value(2) : QVariant();
        r.reply = q.value(3);
        r.remark = q.value(4);
        r.mainRecipient = q.value(5);
        r.sealing = q.value(6);
        r.sealRefused = q.value(7);
        r.isPublic = q.value(8).toBool();
        r.sharedReply = q.value(9).toBool();
        r.writer = textOf(q.value(10));
        r.post = textOf(q.value(11));
        r.deptName = textOf(q.value(12));
        r.postName = textOf(q.value(13));
        r.readerName = q.value(14);
        r.holderName = q.value(15);
        rows.push_back(std::move(r));
    }
    return rows;
}

bool opinionVisible(const OpinionRow &row, const OpinionViewer &viewer)
{
    // Main-flow rows (no 附加顺序) and public rows are shown to anyone. Otherwise the writer and the
    // holder of the row's post see it, and a shared reply is also shown to viewers whose auxiliary
    // steps include its step. For example, a step 3 row that is not public but is shared is shown
    // to a viewer with auxSteps {3}.
    if (row.auxOrder.isNull() || row.isPublic)
        return true;
    if (row.writer == viewer.userId || db::storedFact(row.post) == db::storedFact(viewer.postCode))
        return true;
    return row.sharedReply && std::find(viewer.auxSteps.begin(), viewer.auxSteps.end(), row.step) != viewer.auxSteps.end();
}

QString dateTimeText(const QVariant &stored) { return common::generalDateTimeText(stored); }

QString opinionReviewerText(const OpinionRow &row)
{
    // The date line comes first, only when replied. The name is the reader's, else the post
    // holder's, else "空".
    QString text;
    if (!row.replyDate.isNull())
        text = dateTimeText(row.replyDate) + QStringLiteral("\r\n");
    QString name = !row.readerName.isNull() ? row.readerName.toString()
                   : !row.holderName.isNull() ? row.holderName.toString()
                                              : QStringLiteral("空");
    return text + row.deptName + QLatin1Char(' ') + row.postName + QLatin1Char(' ') + name;
}

QString opinionText(const OpinionRow &row)
{
    // A null 盖章环节 counts as a sealing step. On a non-sealing step the remark is shown only once
    // replied, and a dated row with no reply text still shows the pending text: "尚未回复" for a main
    // recipient, "待阅处" otherwise.
    const bool sealing = row.sealing.isNull() || row.sealing.toBool();
    const QString remark = row.remark.isNull() ? QString() : row.remark.toString() + QStringLiteral("\r\n");
    if (!sealing) {
        const QString pending = row.mainRecipient.toBool() ? QStringLiteral("尚未回复") : QStringLiteral("待阅处");
        if (row.replyDate.isNull())
            return pending;
        return remark + (row.reply.isNull() ? pending : row.reply.toString());
    }
    // Sealing rows read "尚未盖章" until dated, then "已经盖章", unless 拒绝盖章 is set. In that case the
    // remark and reply come first, followed by "拒绝盖章".
    if (row.replyDate.isNull())
        return QStringLiteral("尚未盖章");
    if (row.sealRefused.toBool())
        return remark + (row.reply.isNull() ? QString() : row.reply.toString()) + QStringLiteral("拒绝盖章");
    return QStringLiteral("已经盖章");
}

// ---------------------------------------------------------------- related file

std::optional<int> relatedFileKey(const QString &text)
{
    // Surrounding spaces are allowed, so " 42 " gives 42, while "", "42a" or an int overflow give
    // nullopt.
    bool ok = false;
    const int key = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return key;
}

std::optional<RelatedFile> loadRelatedFile(const QString &key)
{
    const auto id = relatedFileKey(key);
    if (!id)
        return std::nullopt;
    // The file counts only if at least one flow row of it has both its department and its post on
    // record. Otherwise the related file is treated as absent.
    db::Query q = db::exec(QStringLiteral("SELECT XZ文件记录.UniqueID, XZ文件记录.文件标题, XZ文件记录.编号, XZ文件记录.发送日期,"
                                          " XZ文件记录.紧急程度, XZ文件记录.流转类型, XZ文件记录.模板类型, XZ文件记录.关联文件ID"
                                          " FROM XZ文件记录 WHERE XZ文件记录.UniqueID = ? AND EXISTS (SELECT 1 FROM XZ文件流转情况"
                                          " INNER JOIN 职能部门new ON %1"
                                          " INNER JOIN 岗位信息new ON %2"
                                          " WHERE XZ文件流转情况.文件ID = XZ文件记录.UniqueID)")
                               .arg(flowDepartment(), flowPost()),
                           {*id});
    if (!q.next())
        return std::nullopt;
    RelatedFile f;
    f.id = q.value(0).toInt();
    f.title = textOf(q.value(1));
    f.number = textOf(q.value(2));
    f.sendDate = dateTimeText(q.value(3));
    f.urgency = textOf(q.value(4));
    f.flowType = textOf(q.value(5));
    f.templateType = shell::oaTemplateType(q.value(6));
    // Trimmed so it can be passed straight to loadRelatedFile for the next related file in the
    // chain.
    f.relatedKey = textOf(q.value(7)).trimmed();
    return f;
}

// ---------------------------------------------------------------- the search list

OaFilter parseFilterCondition(const QString &condition)
{
    // For example, "A,B||1***30||0***7" gives types A and B, send on for 30 days, and end off with
    // 7 days. Missing fields keep the defaults, and a flag is on only when it is exactly "1".
    OaFilter f;
    if (condition.isEmpty())
        return f;
    const QStringList fields = condition.split(QStringLiteral("||"));
    for (const QString &t : fields.value(0).split(QLatin1Char(','), Qt::SkipEmptyParts))
        f.types << t;
    auto range = [&](int index, bool &on, qint64 &days) {
        const QString field = fields.value(index);
        if (field.isEmpty())
            return;
        const QStringList parts = field.split(QStringLiteral("***"));
        on = parts.value(0) == QStringLiteral("1");
        days = leadingWhole(parts.value(1));
    };
    range(1, f.sendOn, f.sendDays);
    range(2, f.endOn, f.endDays);
    return f;
}

// A user with no own posts gets an empty list, and delegating posts are not looked up. Otherwise
// the 行政办公 delegations are appended after the user's own posts.
QStringList userPosts(const QString &userId)
{
    QStringList posts;
    db::Query q = db::exec(QStringLiteral("SELECT 岗位代号 FROM 岗位信息new WHERE 工号 = ?"), {userId});
    while (q.next())
        posts << db::storedFact(q.value(0).toString());
    if (posts.isEmpty())
        return posts;
    posts << common::GetDelegatingPosts(QStringLiteral("行政办公"), posts);
    return posts;
}

std::vector<OaFileListEntry> loadOaFileList(const QStringList &posts, const QString &userId, const OaFilter &filter,
                                            const QDate &today)
{
    // Parameters are collected in placeholder order: factIn's post values, then the user id, then
    // the types, then the two bounds of each enabled range. Adding a condition out of that order
    // would shift every later bound value.
    const db::Dialect &d = db::DbConnection::dialect();
    // The OA system's dates: recorded in whatever form it wrote them ('' is none), read as dates
    // and times.
    const auto oaColumn = [](const QString &column) { return QStringLiteral("XZ文件记录.") + column; };
    const auto oaTime = [&](const QString &column) { return d.dateTimeOf(oaColumn(column)); };
    QVariantList params;
    QString who;
    if (!posts.isEmpty()) {
        // The files of the posts as every reader reads a post (db/storedfact.h), found through the
        // posts' index, and those the user drew up through theirs.
        QStringList facts;
        for (const QString &p : posts)
            facts << db::storedFact(p);
        who = QStringLiteral("(%1 OR XZ文件记录.拟稿人 = ?)").arg(d.factIn(QStringLiteral("XZ文件记录"), QStringLiteral("岗位"), facts, params));
    } else {
        who = QStringLiteral("XZ文件记录.拟稿人 = ?");
    }
    params << userId;
    QString sql = QStringLiteral("SELECT XZ文件记录.UniqueID, XZ文件记录.编号, XZ文件记录.关联文件ID, XZ文件记录.文件类型,"
                                 " XZ文件记录.文件标题, XZ文件记录.发送日期, XZ文件记录.流转类型, XZ文件记录.模板类型,"
                                 " XZ文件记录.紧急程度, XZ文件记录.审批文件, XZ文件记录.结束日期, XZ文件名称.文件名称"
                                 " FROM XZ文件记录 LEFT JOIN XZ文件名称 ON XZ文件记录.文件类型 = XZ文件名称.文件编号"
                                 " WHERE %1 AND %2 AND XZ文件记录.是否结束 <> 0"
                                 " AND XZ文件记录.是否通知 = 0 AND XZ文件记录.是否公告 = 0 AND %3"
                                 " AND XZ文件记录.是否同意 <> 0")
                      .arg(who, d.dateRecorded(oaColumn(QStringLiteral("发送日期"))),
                           d.dateRecorded(oaColumn(QStringLiteral("结束日期"))));
    // With no types given, the list is not narrowed by type.
    if (!filter.types.isEmpty()) {
        sql += QStringLiteral(" AND XZ文件记录.文件类型 IN (%1)").arg(db::placeholders(filter.types.size()));
        for (const QString &t : filter.types)
            params << t;
    }
    // Whole days counted back from today, as a half-open range on the stored time (a date that
    // cannot be read is kept in it).
    auto range = [&](const QString &column, bool on, qint64 days) {
        if (!on)
            return;
        sql += QStringLiteral(" AND %1 AND %2").arg(d.dateOnOrAfter(oaColumn(column)), d.dateBefore(oaColumn(column)));
        params << d.bindValue(daysBack(today, days)) << d.bindValue(today.addDays(1));
    };
    range(QStringLiteral("发送日期"), filter.sendOn, filter.sendDays);
    range(QStringLiteral("结束日期"), filter.endOn, filter.endDays);
    // The newest send time comes first, and files sent at the same time are ordered by number.
    sql += QStringLiteral(" ORDER BY %1 DESC, XZ文件记录.编号").arg(oaTime(QStringLiteral("发送日期")));

    db::Query q = db::exec(sql, params);
    std::vector<OaFileListEntry> out;
    // Only a row whose raw number equals the row just before it is skipped, so only adjacent
    // repeats collapse. The first flag keeps the first row even when its number is empty.
    QString previousNumber;
    bool first = true;
    while (q.next()) {
        const QString rawNumber = textOf(q.value(1));
        if (!first && rawNumber == previousNumber)
            continue;
        first = false;
        previousNumber = rawNumber;
        OaFileListEntry e;
        e.key = q.value(0).toInt();
        // Line breaks are removed only for display. The comparison above uses the raw number.
        e.number = QString(rawNumber).remove(QStringLiteral("\r\n"));
        e.relatedFile = textOf(q.value(2)).trimmed();
        e.title = textOf(q.value(4));
        e.sent = q.value(5);
        if (const auto dt = common::storedDateTime(e.sent))
            e.sendDateLong = dt->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        e.flowType = textOf(q.value(6));
        e.templateType = shell::oaTemplateType(q.value(7));
        e.urgency = textOf(q.value(8));
        e.approvalFile = q.value(9).toBool();
        e.endDate = dateTimeText(q.value(10));
        // Falls back to the type code when the file has no name record.
        e.kindName = !q.value(11).isNull() ? q.value(11).toString() : textOf(q.value(3));
        out.push_back(std::move(e));
    }
    return out;
}

// Rounds up, so 0 entries give 0 pages and kPageRows + 1 entries give 2.
int pageCount(int entries) { return (entries + kPageRows - 1) / kPageRows; }

// ---------------------------------------------------------------- type tree and saved filter

std::vector<FileType> loadFileTypes(const QString &deptCode)
{
    // Types without an end date, each with the kinds that are neither notices nor announcements
    // and are either public or assigned to the department. The LEFT JOIN keeps types that have no
    // kind.
    db::Query q = db::exec(QStringLiteral("SELECT XZ文件类型.id, XZ文件类型.类型名称, XZ文件类型.类型编号, XZ文件名称.ID,"
                                          " XZ文件名称.文件编号, XZ文件名称.文件名称, XZ文件名称.流程类型"
                                          " FROM XZ文件类型 LEFT JOIN XZ文件名称 ON XZ文件名称.文件类型 = XZ文件类型.类型编号"
                                          " AND XZ文件名称.是否公告 = 0 AND XZ文件名称.是否通知 = 0"
                                          " AND (XZ文件名称.公用 <> 0 OR XZ文件名称.文件编号 IN"
                                          " (SELECT 文件编号 FROM 文件使用部门设置 WHERE %2 = ?))"
                                          " WHERE %1 ORDER BY XZ文件类型.id, XZ文件名称.ID")
                               .arg(db::DbConnection::dialect().noDate(QStringLiteral("XZ文件类型.终止日期")),
                                    db::storedFactSql(QStringLiteral("部门"))),
                           {db::storedFact(deptCode)});
    std::vector<FileType> types;
    while (q.next()) {
        const int id = q.value(0).toInt();
        // Grouping relies on the ORDER BY: a new type starts whenever the id changes.
        if (types.empty() || types.back().id != id)
            types.push_back({id, textOf(q.value(1)), textOf(q.value(2)), {}});
        if (!q.value(3).isNull())
            types.back().kinds.push_back({q.value(3).toInt(), textOf(q.value(4)), textOf(q.value(5)), textOf(q.value(6))});
    }
    return types;
}

bool customKindWanted()
{
    // True unless the setting exists and is exactly "否", so a missing row means true.
    const QVariant v = db::scalar(QStringLiteral("SELECT Value FROM SystemSetup WHERE Code = ?"), {QStringLiteral("自定义文件")});
    return !(v.isValid() && v.toString() == QStringLiteral("否"));
}

QString conditionIniPath()
{
    return platform::ProgramFolder::subFolder(QStringLiteral("screen")) + QStringLiteral("/condition.Ini");
}

std::optional<QString> readConditionLine()
{
    // Only the first line is read, without its CR, and it is decoded as GBK, the encoding
    // writeConditionLine writes.
    QFile f(conditionIniPath());
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    qsizetype end = bytes.indexOf('\n');
    QByteArray line = end < 0 ? bytes : bytes.left(end);
    if (line.endsWith('\r'))
        line.chop(1);
    return platform::fromGbk(line);
}

SavedFilter parseSavedFilter(const QString &line, const QDate &today)
{
    // For example, "x||1***0||0***30" gives send (true, "15") and end (false, "30"). A range with
    // a flag other than "0" or "1", a non-integer count, or a count dayCountRefusal refuses
    // becomes nullopt. The kinds field is taken as it stands.
    static const QRegularExpression days(QStringLiteral("^-?\\d+$"));
    SavedFilter s;
    const QStringList fields = line.split(QStringLiteral("||"));
    s.kinds = fields.value(0);
    auto range = [&](int index) -> std::optional<std::pair<bool, QString>> {
        const QStringList parts = fields.value(index).split(QStringLiteral("***"));
        if (parts.size() != 2 || (parts[0] != QStringLiteral("0") && parts[0] != QStringLiteral("1"))
            || !days.match(parts[1].trimmed()).hasMatch() || !dayCountRefusal(parts[1], today).isEmpty())
            return std::nullopt;
        const QString count = parts[1].trimmed() == QStringLiteral("0") ? QStringLiteral("15") : parts[1].trimmed();
        return std::make_pair(parts[0] == QStringLiteral("1"), count);
    };
    s.send = range(1);
    s.end = range(2);
    return s;
}

QString dayCountRefusal(const QString &text, const QDate &today)
{
    // An empty result means the count is accepted. Text that does not read as a number gets the
    // "请输入正确的天数！" message, and a count that moves today out of range gets dayRangeRefusal.
    const std::optional<common::DecimalText> n = common::readLeadingNumberAsShown(text);
    if (!n)
        return QStringLiteral("请输入正确的天数！");
    if (!common::movedByDays(today, *n, true))
        return common::dayRangeRefusal();
    return {};
}

QString savedFilterLine(const QString &kindText, bool sendOn, const QString &sendDays, bool endOn, const QString &endDays)
{
    // Counts are written through leadingWhole, so "12.5" is saved as 12. This is the line format
    // both parseSavedFilter and parseFilterCondition read.
    return kindText + QStringLiteral("||") + (sendOn ? QStringLiteral("1***") : QStringLiteral("0***"))
           + QString::number(leadingWhole(sendDays)) + QStringLiteral("||") + (endOn ? QStringLiteral("1***") : QStringLiteral("0***"))
           + QString::number(leadingWhole(endDays));
}

// Written as a single GBK line, matching readConditionLine.
platform::FileWritten writeConditionLine(const QString &line) { return platform::writeGbkLines(conditionIniPath(), {line}); }

} // namespace oa_files
