// The data work of the OA file viewer and search: body decoding, picture paths, opinion rules,
// the list of approved files, the type tree and the saved filter line.
#include "common/dataservices.h"
#include "oafixture.h"
#include "oa_files/oafiledata.h"
#include "platform/codepage.h"
#include "platform/programfolder.h"
#include "support/storedcodes.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace oa_files;

namespace {
// Keeps the list's order, so a comparison against the result checks both which files are listed
// and in what sequence.
QStringList numbers(const std::vector<OaFileListEntry> &list)
{
    QStringList out;
    for (const auto &e : list)
        out << e.number;
    return out;
}
} // namespace

// Slots that read or write rows or files declare an OaFixture first. The checks of pure functions
// (body decoding, date text, opinion text and visibility, filter parsing) run without one.
class TestOaFileData : public QObject {
    Q_OBJECT
private slots:
    // Covers each input form decodeOaBody takes: raw UTF-16 bytes, the same bytes after a leading
    // byte-order mark that is dropped, a value that is already text, NULL giving an empty string,
    // and an odd byte count.
    void bodyDecoding()
    {
        QCOMPARE(decodeOaBody(QVariant(OaFixture::utf16(QStringLiteral("<p>正文</p>")))), QStringLiteral("<p>正文</p>"));
        QCOMPARE(decodeOaBody(QVariant(QByteArray("\xFF\xFE") + OaFixture::utf16(QStringLiteral("甲")))), QStringLiteral("甲"));
        QCOMPARE(decodeOaBody(QVariant(QStringLiteral("已是文本"))), QStringLiteral("已是文本"));
        QCOMPARE(decodeOaBody(QVariant()), QString());
        QCOMPARE(decodeOaBody(QVariant(QByteArray("a\0b", 3))), QStringLiteral("a")); // odd byte dropped
    }

    // Stored dates are shown as year/month/day without leading zeros, and a midnight time is left
    // off. A QDateTime value is formatted like stored text. Text that is no valid date, such as
    // 2025-02-30, comes back unchanged.
    void generalDateForm_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("text");
        QTest::newRow("time") << QVariant(QStringLiteral("2025-03-02 09:30:05")) << QStringLiteral("2025/3/2 9:30:05");
        QTest::newRow("midnight") << QVariant(QStringLiteral("2025-03-02 00:00:00")) << QStringLiteral("2025/3/2");
        QTest::newRow("date only") << QVariant(QStringLiteral("2025-12-31")) << QStringLiteral("2025/12/31");
        QTest::newRow("date time value") << QVariant(QDateTime(QDate(2025, 1, 2), QTime(13, 4))) << QStringLiteral("2025/1/2 13:04:00");
        QTest::newRow("not a date") << QVariant(QStringLiteral("明天")) << QStringLiteral("明天");
        QTest::newRow("impossible date") << QVariant(QStringLiteral("2025-02-30")) << QStringLiteral("2025-02-30");
        QTest::newRow("null") << QVariant() << QString();
    }
    void generalDateForm()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, text);
        QCOMPARE(dateTimeText(stored), text);
    }

    // inside is the expected path below htmlTemplateFolder, with backslashes turned into slashes.
    // A name that climbs out with .., is absolute, starts with a drive, or is empty yields an
    // empty path.
    void picturePaths_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("inside"); // empty: refused
        QTest::newRow("plain") << QStringLiteral("a.png") << QStringLiteral("a.png");
        QTest::newRow("backslash folder") << QStringLiteral("fileimg\\a.png") << QStringLiteral("fileimg/a.png");
        QTest::newRow("parent") << QStringLiteral("..\\evil.png") << QString();
        QTest::newRow("parent inside") << QStringLiteral("fileimg/../../evil.png") << QString();
        QTest::newRow("absolute") << QStringLiteral("/tmp/evil.png") << QString();
        QTest::newRow("drive") << QStringLiteral("C:\\evil.png") << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void picturePaths()
    {
        QFETCH(QString, name);
        QFETCH(QString, inside);
        OaFixture f;
        const QString path = htmlPicturePath(name);
        QCOMPARE(path, inside.isEmpty() ? QString() : htmlTemplateFolder() + QLatin1Char('/') + inside);
    }

    // Of three stored pictures only one is written, so writeOaPictures returns 1. The name with ..
    // is refused, and the four-byte image is not written either.
    void picturesStayInsideTheTemplateFolder()
    {
        OaFixture f;
        const int id = OaFixture::file({QStringLiteral("F1")});
        const QByteArray png("\x89PNG\r\n\x1a\n-picture-");
        for (const QString &name : {QStringLiteral("fileimg\\p1.png"), QStringLiteral("..\\escape.png"), QStringLiteral("short.png")})
            OaFixture::TestDb::insert(QStringLiteral("XZ文件记录图片"), {{QStringLiteral("FileID"), id},
                                                                      {QStringLiteral("ImageName"), name},
                                                                      {QStringLiteral("Image"), name == QStringLiteral("short.png") ? QByteArray("1234") : png}});
        QCOMPARE(writeOaPictures(id), 1);
        QFile written(htmlTemplateFolder() + QStringLiteral("/fileimg/p1.png"));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), png);
        // The refused name would resolve one folder above the template folder, which is checked
        // here as the program folder.
        QVERIFY(!QFile::exists(platform::ProgramFolder::path() + QStringLiteral("/escape.png")));
        QVERIFY(!QFile::exists(htmlTemplateFolder() + QStringLiteral("/short.png")));
        // NR.Html: the body in UTF-8 and one CR LF.
        QVERIFY(writeNrHtml(QStringLiteral("<p>正文</p>")));
        QFile nr(nrHtmlPath());
        QVERIFY(nr.open(QIODevice::ReadOnly));
        // Exactly one CR LF is appended, and nothing is written before the UTF-8 bytes.
        QCOMPARE(nr.readAll(), QStringLiteral("<p>正文</p>\r\n").toUtf8());
    }

    // The pictures and the body the viewer writes into HTMLTemplate are copies of its own, made anew
    // for each file shown: a link at a copy's name or at a folder of its pictures is never followed.
    // What it leads to stays byte for byte and nothing is made there; the copy takes the link's place.
    void aLinkAtACopysNameIsNeverFollowed_data()
    {
        QTest::addColumn<QString>("at");      // the copy's name below HTMLTemplate
        QTest::addColumn<QString>("linked");  // the name below HTMLTemplate that is a link
        QTest::addColumn<QString>("leadsTo"); // below the folder outside
        QTest::newRow("a picture's name a link to another program's file") << "fileimg/p1.png" << "fileimg/p1.png" << "会议纪要.txt";
        // The link dangles: its target does not exist outside, and the write must not create it
        // there.
        QTest::newRow("a picture's name a link to no file") << "fileimg/p1.png" << "fileimg/p1.png" << "新图片.png";
        // Here the folder pics itself is the link, aimed at the outside folder, which already
        // holds a p1.png that the copy must leave untouched.
        QTest::newRow("a folder of pictures a link to another folder") << "pics/p1.png" << "pics" << ".";
        QTest::newRow("the body's name a link to another program's file") << "NR.Html" << "NR.Html" << "会议纪要.txt";
    }
    // The link is made first, then the viewer's write runs, and then both sides are checked: the
    // copy is a real file at the expected name, and the outside folder is exactly as made.
    void aLinkAtACopysNameIsNeverFollowed()
    {
        QFETCH(QString, at);
        QFETCH(QString, linked);
        QFETCH(QString, leadsTo);
        OaFixture f;
        QTemporaryDir outside;
        const QByteArray minutes("minutes\r\n");
        // Both outside files get the same bytes, so after the write each can be compared with
        // minutes.
        for (const QString &name : {QStringLiteral("会议纪要.txt"), QStringLiteral("p1.png")}) {
            QFile other(outside.filePath(name));
            QVERIFY(other.open(QIODevice::WriteOnly) && other.write(minutes) == minutes.size());
        }
        const QString folder = htmlTemplateFolder();
        const QString link = folder + QLatin1Char('/') + linked;
        // A real folder is removed whole, while a file or a link is removed with QFile::remove.
        // Either way the name is free for the link.
        if (QFileInfo(link).isDir() && !QFileInfo(link).isSymLink()) // an earlier copy
            QVERIFY(QDir(link).removeRecursively());
        else
            QFile::remove(link);
        // Makes the link's parent folder, the template folder or fileimg, so the link can be
        // placed in it.
        QVERIFY(QDir().mkpath(QFileInfo(folder + QLatin1Char('/') + linked).absolutePath()));
        // cleanPath turns the target of the "." row into the outside folder itself.
        QVERIFY(QFile::link(QDir::cleanPath(outside.filePath(leadsTo)), folder + QLatin1Char('/') + linked));
        const QByteArray png("\x89PNG\r\n\x1a\n-picture-");
        if (at == QLatin1String("NR.Html")) {
            QVERIFY(writeNrHtml(QStringLiteral("<p>正文</p>")));
        } else {
            const int id = OaFixture::file({QStringLiteral("F1")});
            OaFixture::TestDb::insert(QStringLiteral("XZ文件记录图片"),
                                      {{QStringLiteral("FileID"), id}, {QStringLiteral("ImageName"), at}, {QStringLiteral("Image"), png}});
            QCOMPARE(writeOaPictures(id), 1);
        }
        const QFileInfo copy(folder + QLatin1Char('/') + at);
        // Neither the copy nor its folder may be a link, so in the pics row the link must have
        // been replaced by a real folder.
        QVERIFY(copy.isFile() && !copy.isSymLink() && !QFileInfo(copy.absolutePath()).isSymLink());
        QFile written(copy.filePath());
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), at == QLatin1String("NR.Html") ? QStringLiteral("<p>正文</p>\r\n").toUtf8() : png);
        // Listing every entry, hidden and system ones included, shows nothing new was made
        // outside. The loop below shows the two files kept their bytes.
        QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("p1.png"), QStringLiteral("会议纪要.txt")}));
        for (const QString &name : {QStringLiteral("会议纪要.txt"), QStringLiteral("p1.png")}) {
            QFile other(outside.filePath(name));
            QVERIFY(other.open(QIODevice::ReadOnly));
            QCOMPARE(other.readAll(), minutes);
        }
    }

    // Columns run: sealing flag, reply date, main-recipient flag, reply, remark, refused flag,
    // expected text. A remark always comes first, followed by CR LF. Sealing 0 marks an ordinary
    // step, answered by the reply or by 尚未回复 or 待阅处. NULL sealing with no reply date gives 尚未盖章.
    // With sealing set, the seal state decides the text, and a refusal adds 拒绝盖章 after any reply.
    void opinionTexts_data()
    {
        QTest::addColumn<QVariant>("sealing");
        QTest::addColumn<QVariant>("replyDate");
        QTest::addColumn<QVariant>("main");
        QTest::addColumn<QVariant>("reply");
        QTest::addColumn<QVariant>("remark");
        QTest::addColumn<QVariant>("refused");
        QTest::addColumn<QString>("text");
        const QVariant null, yes(1), no(0), when(QStringLiteral("2025-03-01 10:00:00"));
        QTest::newRow("main addressee pending") << no << null << yes << null << null << null << QStringLiteral("尚未回复");
        QTest::newRow("copy pending") << no << null << null << null << null << null << QStringLiteral("待阅处");
        QTest::newRow("reply with remark") << no << when << yes << QVariant(QStringLiteral("同意")) << QVariant(QStringLiteral("注"))
                                           << null << QStringLiteral("注\r\n同意");
        // A reply date with no reply still leaves a copy recipient's text at 待阅处 after the remark.
        QTest::newRow("remark, reply null, copy") << no << when << no << null << QVariant(QStringLiteral("注")) << null
                                                  << QStringLiteral("注\r\n待阅处");
        QTest::newRow("seal pending (null flag)") << null << null << yes << null << null << null << QStringLiteral("尚未盖章");
        QTest::newRow("sealed whatever the reply") << yes << when << yes << QVariant(QStringLiteral("好")) << null << no
                                                   << QStringLiteral("已经盖章");
        QTest::newRow("refused, nothing else") << yes << when << yes << null << null << yes << QStringLiteral("拒绝盖章");
        QTest::newRow("refused with remark and reply") << yes << when << yes << QVariant(QStringLiteral("缺页")) << QVariant(QStringLiteral("注"))
                                                       << yes << QStringLiteral("注\r\n缺页拒绝盖章");
    }
    // Copies each data column into an OpinionRow and compares opinionText with the expected text.
    void opinionTexts()
    {
        QFETCH(QVariant, sealing);
        QFETCH(QVariant, replyDate);
        QFETCH(QVariant, main);
        QFETCH(QVariant, reply);
        QFETCH(QVariant, remark);
        QFETCH(QVariant, refused);
        QFETCH(QString, text);
        OpinionRow r;
        r.sealing = sealing;
        r.replyDate = replyDate;
        r.mainRecipient = main;
        r.reply = reply;
        r.remark = remark;
        r.sealRefused = refused;
        QCOMPARE(opinionText(r), text);
    }

    // Each row changes one thing from a hidden auxiliary reply by writer 9 on post PX at step 2,
    // seen by 1001 on P01. A NULL aux order marks the main recipient, which is shown. Any aux
    // value, 0 included, hides the reply. It is shown again when it is public, written by the
    // viewer, on the viewer's post, or a shared reply seen by a viewer who is auxiliary on the
    // same step.
    void opinionVisibility_data()
    {
        QTest::addColumn<QVariant>("aux");
        QTest::addColumn<bool>("isPublic");
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("post");
        QTest::addColumn<bool>("shared");
        QTest::addColumn<bool>("viewerIsAuxOfStep");
        QTest::addColumn<bool>("visible");
        QTest::newRow("main recipient") << QVariant() << false << "9" << "PX" << false << false << true;
        QTest::newRow("auxiliary, hidden") << QVariant(1) << false << "9" << "PX" << false << false << false;
        QTest::newRow("auxiliary 0 still auxiliary") << QVariant(0) << false << "9" << "PX" << false << false << false;
        QTest::newRow("public") << QVariant(1) << true << "9" << "PX" << false << false << true;
        QTest::newRow("own reply") << QVariant(1) << false << "1001" << "PX" << false << false << true;
        QTest::newRow("own post") << QVariant(1) << false << "9" << "P01" << false << false << true;
        QTest::newRow("shared with fellow reviewer") << QVariant(1) << false << "9" << "PX" << true << true << true;
        QTest::newRow("shared, viewer not a reviewer") << QVariant(1) << false << "9" << "PX" << true << false << false;
    }
    void opinionVisibility()
    {
        QFETCH(QVariant, aux);
        QFETCH(bool, isPublic);
        QFETCH(QString, writer);
        QFETCH(QString, post);
        QFETCH(bool, shared);
        QFETCH(bool, viewerIsAuxOfStep);
        QFETCH(bool, visible);
        OpinionRow r;
        r.step = 2;
        r.auxOrder = aux;
        r.isPublic = isPublic;
        r.writer = writer;
        r.post = post;
        r.sharedReply = shared;
        // The viewer's auxiliary steps are either {2}, the row's own step, or {5}, a step the row
        // is not on.
        OpinionViewer v{QStringLiteral("1001"), QStringLiteral("P01"), viewerIsAuxOfStep ? std::vector<int>{2} : std::vector<int>{5}};
        QCOMPARE(opinionVisible(r, v), visible);
    }

    // Five route rows on one file. P02 is the main recipient at step 1, and P01 and P03 are
    // auxiliary at step 1 with orders 1 and 2. P03 appears again at step 2 with order 0, and PX
    // has no post record.
    void opinionRowsAndAuxiliarySteps()
    {
        OaFixture f;
        const int id = OaFixture::file({QStringLiteral("F1")});
        OaFixture::route(id, QStringLiteral("P02"), {{QStringLiteral("顺序"), 1}});
        OaFixture::route(id, QStringLiteral("P01"), {{QStringLiteral("顺序"), 1}, {QStringLiteral("附加顺序"), 1}});
        OaFixture::route(id, QStringLiteral("P03"), {{QStringLiteral("顺序"), 1}, {QStringLiteral("附加顺序"), 2}});
        OaFixture::route(id, QStringLiteral("P03"), {{QStringLiteral("顺序"), 2}, {QStringLiteral("附加顺序"), 0}});
        OaFixture::route(id, QStringLiteral("PX"), {{QStringLiteral("顺序"), 0}}); // unknown post: not listed
        const auto rows = loadOpinionRows(id, true);
        QCOMPARE(int(rows.size()), 4);
        QCOMPARE(rows[0].post, QStringLiteral("P03")); // highest 附加顺序 first within the step
        QCOMPARE(rows[1].post, QStringLiteral("P01"));
        QCOMPARE(rows[2].post, QStringLiteral("P02")); // the main recipient last
        // The reviewer text joins department name, post name and holder name with spaces. P03 has
        // no holder, so its text ends in 空.
        QCOMPARE(opinionReviewerText(rows[2]), QStringLiteral("财务部 财务主管 李华"));
        QCOMPARE(opinionReviewerText(rows[0]), QStringLiteral("财务部 出纳 空"));
        // auxiliarySteps returns the steps where the given posts have a nonzero 附加顺序. An empty
        // post list, or a code holding SQL text, gives no steps.
        QCOMPARE(auxiliarySteps(id, {QStringLiteral("P01")}), std::vector<int>{1});
        QCOMPARE(auxiliarySteps(id, {QStringLiteral("P03")}), std::vector<int>{1}); // 附加顺序 0 makes no step
        QCOMPARE(auxiliarySteps(id, {}), std::vector<int>{});
        QCOMPARE(auxiliarySteps(id, {QStringLiteral("x' OR 1=1 --")}), std::vector<int>{});
        // More posts than one statement binds: each step once.
        QStringList many{QStringLiteral("P01")};
        // 2200 filler codes put P01 and P03 at the two ends of the list, so both ends must be
        // searched. Both are auxiliary at step 1, and that step comes back once.
        for (int i = 0; i < 2200; ++i)
            many << QStringLiteral("Q%1").arg(i);
        many << QStringLiteral("P03");
        QCOMPARE(auxiliarySteps(id, many), std::vector<int>{1});
        // GetDelegatingPosts takes the same long list without failing. With no delegation rows it
        // returns none.
        QCOMPARE(common::GetDelegatingPosts(QStringLiteral("行政办公"), many), QStringList{});
    }

    // The posts and departments the OA system stores with its files, flows and delegations, and
    // the departments of the file kinds: a code with blanks around it is the post or department to
    // every reader, statement or code; one with a tab or a full-width space after it, or in another
    // case or width, another.
    void postsAndDepartmentsAreReadAsEveryReaderReadsThem_data()
    {
        // Each entry names a table, a column holding a post or department code, and the code the
        // setup stores there. addStoredCodeRows turns these into the table, column, stored and
        // itsCode columns fetched below.
        testing_support::addStoredCodeRows({{"XZ文件记录", "岗位", "P01"},
                                            {"权限委托设置", "受委托岗位", "P01"},
                                            {"权限委托设置", "岗位", "P03"},
                                            {"XZ文件流转情况", "岗位", "P01"},
                                            {"XZ文件流转情况", "部门", "D01"},
                                            {"文件使用部门设置", "部门", "D01"}});
    }
    // Each run rewrites one stored code to a variant, then checks every reader that depends on
    // that column. Each check should see the code only when itsCode is set; the readers of the
    // other tables are unaffected.
    void postsAndDepartmentsAreReadAsEveryReaderReadsThem()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(bool, itsCode);
        OaFixture f;
        const QDate today = QDate::currentDate();
        // The signed-in user's file (P01) and one of P03 delegated to P01, both drafted by another.
        const int own = OaFixture::file({.number = QStringLiteral("own"), .drafter = QStringLiteral("1002")});
        OaFixture::file({.number = QStringLiteral("delegated"), .post = QStringLiteral("P03"), .drafter = QStringLiteral("1002")});
        OaFixture::TestDb::insert(QStringLiteral("权限委托设置"), {{QStringLiteral("岗位"), QStringLiteral("P03")},
                                                               {QStringLiteral("受委托岗位"), QStringLiteral("P01")},
                                                               {QStringLiteral("委托类型"), QStringLiteral("行政办公")},
                                                               {QStringLiteral("委托开始日期"), today.addDays(-1).toString(Qt::ISODate)},
                                                               {QStringLiteral("委托结束日期"), today.addDays(5).toString(Qt::ISODate)}});
        // P01 reviewing step 1 of the file beside its main recipient P02, the review not public.
        OaFixture::route(own, QStringLiteral("P02"), {{QStringLiteral("顺序"), 1}});
        OaFixture::route(own, QStringLiteral("P01"), {{QStringLiteral("顺序"), 1}, {QStringLiteral("附加顺序"), 1}, {QStringLiteral("公开"), 0}});
        OaFixture::TestDb::insert(QStringLiteral("XZ文件类型"), {{QStringLiteral("类型编号"), QStringLiteral("T1")}, {QStringLiteral("类型名称"), QStringLiteral("行政")}});
        OaFixture::TestDb::insert(QStringLiteral("XZ文件名称"), {{QStringLiteral("文件编号"), QStringLiteral("mine")}, {QStringLiteral("文件名称"), QStringLiteral("mine")},
                                                             {QStringLiteral("文件类型"), QStringLiteral("T1")}, {QStringLiteral("是否公告"), 0},
                                                             {QStringLiteral("是否通知"), 0}, {QStringLiteral("公用"), 0}});
        OaFixture::TestDb::insert(QStringLiteral("文件使用部门设置"), {{QStringLiteral("部门"), QStringLiteral("D01")}, {QStringLiteral("文件编号"), QStringLiteral("mine")}});
        // original is the code the setup wrote to that column. It is P03 only for the delegating
        // 岗位 of 权限委托设置, P01 for every other post column, and D01 for the department columns.
        const QString original = table == QStringLiteral("权限委托设置") && column == QStringLiteral("岗位") ? QStringLiteral("P03")
                                 : column.endsWith(QStringLiteral("岗位"))                                   ? QStringLiteral("P01")
                                                                                                           : QStringLiteral("D01");
        // In the route table only the P01 review row is rewritten. The main recipient's row keeps
        // its codes.
        const QString onlyTheReview = table == QStringLiteral("XZ文件流转情况") ? QStringLiteral(" AND 附加顺序 = 1") : QString();
        // Swaps the setup's code for the variant under test. Table and column come from the data
        // rows and are spliced in; the two codes are bound.
        db::execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?%3").arg(table, column, onlyTheReview), {stored, original});
        // read(t) is what each check expects: true when the variant still is its code, or when the
        // changed column belongs to a table other than t.
        const auto read = [&](const char *where) { return itsCode || table != QString::fromUtf8(where); };

        const QStringList listed = numbers(loadOaFileList(userPosts(QStringLiteral("1001")), QStringLiteral("1001"), {}, today));
        QCOMPARE(listed.contains(QStringLiteral("own")), read("XZ文件记录"));
        QCOMPARE(listed.contains(QStringLiteral("delegated")), read("权限委托设置"));
        // The review: listed beside the main recipient's, its step P01's, its opinion shown to P01.
        const std::vector<OpinionRow> rows = loadOpinionRows(own, true);
        // When the review row's code no longer reads as P01 or D01, only the main recipient's row
        // is listed.
        QCOMPARE(int(rows.size()), read("XZ文件流转情况") ? 2 : 1);
        // Changing only the review row's 部门 leaves its post P01, so step 1 is still found.
        QCOMPARE(auxiliarySteps(own, {QStringLiteral("P01")}),
                 (read("XZ文件流转情况") || column == QStringLiteral("部门") ? std::vector<int>{1} : std::vector<int>{}));
        // Seen by 1002 on P01 with no auxiliary steps, the review at the front shows through the
        // viewer's post, although 公开 is 0.
        if (rows.size() == 2)
            QVERIFY(opinionVisible(rows.front(), {QStringLiteral("1002"), QStringLiteral("P01"), {}}));
        // The department's file kinds.
        QStringList kinds;
        for (const FileType &t : loadFileTypes(QStringLiteral("D01")))
            for (const auto &k : t.kinds)
                kinds << k.code;
        // mine is listed for D01 only while its 文件使用部门设置 row still reads as D01. T1 is the only
        // type and mine is not common.
        QCOMPARE(kinds, read("文件使用部门设置") ? QStringList{QStringLiteral("mine")} : QStringList{});
    }

    // relatedFileKey accepts only a whole number, with blanks around it allowed. Any other text,
    // or empty text, gives no key.
    void relatedKeys()
    {
        QCOMPARE(relatedFileKey(QStringLiteral(" 12 ")), std::optional<int>(12));
        QCOMPARE(relatedFileKey(QStringLiteral("1 OR 1=1")), std::optional<int>());
        QCOMPARE(relatedFileKey(QString()), std::optional<int>());
        OaFixture f;
        const int lone = OaFixture::file({QStringLiteral("F1")});
        // F2 stores a NULL 模板类型 and points at F1 through 关联文件ID. Only F2 gets a route row.
        const int routed = OaFixture::file({.number = QStringLiteral("F2"), .templateType = QVariant(), .related = lone});
        OaFixture::route(routed, QStringLiteral("P02"));
        // F1 exists but has no route row, and loadRelatedFile returns nothing for it.
        QVERIFY(!loadRelatedFile(QString::number(lone))); // no route row
        const auto r = loadRelatedFile(QString::number(routed));
        QVERIFY(r);
        QCOMPARE(r->templateType, QStringLiteral("RTF")); // Null counts as RTF
        // relatedKey is the stored 关联文件ID as text.
        QCOMPARE(r->relatedKey, QString::number(lone));
    }

    // Files A to H each differ from the defaults in one way. The list keeps A (own post), B
    // (drafted by 1001 on P02) and D (P03, delegated to P01), newest first. It drops C (another
    // post and drafter), the unfinished file, the refused one, the notice and the unsent one.
    void listRules()
    {
        OaFixture f;
        OaFixture::file({.number = QStringLiteral("A-own-post"), .sent = QStringLiteral("2025-03-05 10:00:00")});
        OaFixture::file({.number = QStringLiteral("B-drafted"), .post = QStringLiteral("P02"), .sent = QStringLiteral("2025-03-04 10:00:00")});
        OaFixture::file({.number = QStringLiteral("C-other"), .post = QStringLiteral("P02"), .drafter = QStringLiteral("1002"),
                         .sent = QStringLiteral("2025-03-03 10:00:00")});
        OaFixture::file({.number = QStringLiteral("D-delegated"), .post = QStringLiteral("P03"), .drafter = QStringLiteral("1002"),
                         .sent = QStringLiteral("2025-03-02 10:00:00")});
        OaFixture::file({.number = QStringLiteral("E-running"), .finished = false});
        OaFixture::file({.number = QStringLiteral("F-refused"), .consented = false});
        OaFixture::file({.number = QStringLiteral("G-notice"), .notice = true});
        OaFixture::file({.number = QStringLiteral("H-unsent"), .sent = QString()});
        // Two neighbours with one number count once; the same number further apart twice.
        OaFixture::file({.number = QStringLiteral("Z"), .sent = QStringLiteral("2025-02-01 10:00:00")});
        OaFixture::file({.number = QStringLiteral("Z"), .sent = QStringLiteral("2025-02-01 10:00:00")});
        const QDate today = QDate::currentDate();
        // The delegation runs from yesterday to five days ahead, so it covers today, and userPosts
        // adds P03 to 1001's own P01.
        OaFixture::TestDb::insert(QStringLiteral("权限委托设置"), {{QStringLiteral("岗位"), QStringLiteral("P03")},
                                                               {QStringLiteral("受委托岗位"), QStringLiteral("P01")},
                                                               {QStringLiteral("委托类型"), QStringLiteral("行政办公")},
                                                               {QStringLiteral("委托开始日期"), today.addDays(-1).toString(Qt::ISODate)},
                                                               {QStringLiteral("委托结束日期"), today.addDays(5).toString(Qt::ISODate)}});
        const QStringList posts = userPosts(QStringLiteral("1001"));
        QCOMPARE(posts, (QStringList{QStringLiteral("P01"), QStringLiteral("P03")}));
        const auto list = loadOaFileList(posts, QStringLiteral("1001"), {}, today);
        QCOMPARE(numbers(list), (QStringList{QStringLiteral("A-own-post"), QStringLiteral("B-drafted"), QStringLiteral("D-delegated"),
                                             QStringLiteral("Z")}));
        // sendDateLong keeps the stored text down to the seconds.
        QCOMPARE(list[0].sendDateLong, QStringLiteral("2025-03-05 10:00:00"));
        // A user without posts sees what he drafted; no statement fails.
        QVERIFY(userPosts(QStringLiteral("1002")).contains(QStringLiteral("P02")));
        QVERIFY(userPosts(QStringLiteral("9999")).isEmpty());
        // With no posts, 1002 sees only his drafts C and D. B lies on P02, which 1002 holds, but
        // no posts are passed.
        QCOMPARE(numbers(loadOaFileList({}, QStringLiteral("1002"), {}, today)),
                 (QStringList{QStringLiteral("C-other"), QStringLiteral("D-delegated")}));
        // Quotes in a post code are bound, not spliced.
        QCOMPARE(numbers(loadOaFileList({QStringLiteral("P01' OR '1'='1")}, QStringLiteral("x"), {}, today)), QStringList{});
    }

    // today is fixed at 2025-03-10, so the day counts are exact. A send range of 5 days runs from
    // 03-05 00:00:00 to the end of 03-10, so it drops 03-04 23:59:59 and 03-11.
    void listFilters()
    {
        OaFixture f;
        const QDate today(2025, 3, 10);
        OaFixture::file({.number = QStringLiteral("today-late"), .sent = QStringLiteral("2025-03-10 23:59:59"), .kind = QStringLiteral("K1")});
        OaFixture::file({.number = QStringLiteral("tomorrow"), .sent = QStringLiteral("2025-03-11 00:00:00"), .kind = QStringLiteral("K1")});
        OaFixture::file({.number = QStringLiteral("five-days"), .sent = QStringLiteral("2025-03-05 00:00:00"), .kind = QStringLiteral("K2")});
        OaFixture::file({.number = QStringLiteral("six-days"), .sent = QStringLiteral("2025-03-04 23:59:59"), .kind = QStringLiteral("K2")});
        // The numbers are sorted because these checks concern which files pass, not their order.
        auto run = [&](const QString &condition) {
            QStringList n = numbers(loadOaFileList({QStringLiteral("P01")}, QStringLiteral("1001"), parseFilterCondition(condition), today));
            n.sort();
            return n;
        };
        QCOMPARE(run(QStringLiteral("||1***5||0***0")), (QStringList{QStringLiteral("five-days"), QStringLiteral("today-late")}));
        QCOMPARE(run(QStringLiteral("||1***abc||0***0")), QStringList{QStringLiteral("today-late")}); // no number: today only
        QCOMPARE(run(QStringLiteral("||0***5||0***0")).size(), 4);                                   // flag not "1"
        // A leading kind list keeps only those 文件类型. K2 keeps both K2 files, since the send range
        // flag is 0.
        QCOMPARE(run(QStringLiteral("K2||0***5||0***0")), (QStringList{QStringLiteral("five-days"), QStringLiteral("six-days")}));
        // The quoted 'x' matches nothing and does not break the list. The end range is ticked with
        // 0 days, so it keeps today-late, whose 结束日期 is its send time on 03-10, and drops
        // tomorrow.
        QCOMPARE(run(QStringLiteral("K1,K2,'x'||0***5||1***0")), QStringList{QStringLiteral("today-late")});
        // Zero rows make zero pages, 49 rows fit one page, and 50 need two.
        QCOMPARE(pageCount(49), 1);
        QCOMPARE(pageCount(50), 2);
        QCOMPARE(pageCount(0), 0);
    }

    // T1 holds four kinds, T2 none, and T3 has a past 终止日期. For D01 the tree shows T1 and T2, and
    // T1 lists the common kind and D01's own kind. It leaves out D02's theirs and the notice kind,
    // although the latter is common.
    void typeTree()
    {
        OaFixture f;
        auto type = [](const QString &code, const QString &name, const QVariant &ended) {
            OaFixture::TestDb::insert(QStringLiteral("XZ文件类型"), {{QStringLiteral("类型编号"), code}, {QStringLiteral("类型名称"), name},
                                                                 {QStringLiteral("终止日期"), ended}});
        };
        auto kind = [](const QString &code, const QString &type, int common, int notice) {
            OaFixture::TestDb::insert(QStringLiteral("XZ文件名称"), {{QStringLiteral("文件编号"), code}, {QStringLiteral("文件名称"), code},
                                                                 {QStringLiteral("文件类型"), type}, {QStringLiteral("流程类型"), QStringLiteral("多级")},
                                                                 {QStringLiteral("是否公告"), 0}, {QStringLiteral("是否通知"), notice},
                                                                 {QStringLiteral("公用"), common}});
        };
        type(QStringLiteral("T1"), QStringLiteral("行政"), QVariant());
        type(QStringLiteral("T2"), QStringLiteral("空类型"), QVariant());
        type(QStringLiteral("T3"), QStringLiteral("旧"), QStringLiteral("2020-01-01"));
        kind(QStringLiteral("common"), QStringLiteral("T1"), 1, 0);
        kind(QStringLiteral("mine"), QStringLiteral("T1"), 0, 0);
        kind(QStringLiteral("theirs"), QStringLiteral("T1"), 0, 0);
        kind(QStringLiteral("notice"), QStringLiteral("T1"), 1, 1);
        kind(QStringLiteral("old"), QStringLiteral("T3"), 1, 0);
        OaFixture::TestDb::insert(QStringLiteral("文件使用部门设置"), {{QStringLiteral("部门"), QStringLiteral("D01")}, {QStringLiteral("文件编号"), QStringLiteral("mine")}});
        OaFixture::TestDb::insert(QStringLiteral("文件使用部门设置"), {{QStringLiteral("部门"), QStringLiteral("D02")}, {QStringLiteral("文件编号"), QStringLiteral("theirs")}});
        const auto types = loadFileTypes(QStringLiteral("D01"));
        QCOMPARE(int(types.size()), 2);
        QStringList kinds;
        for (const auto &k : types[0].kinds)
            kinds << k.code;
        QCOMPARE(kinds, (QStringList{QStringLiteral("common"), QStringLiteral("mine")}));
        // nodeText is the kind's text followed by its 流程类型 in parentheses.
        QCOMPARE(types[0].kinds[0].nodeText(), QStringLiteral("common(多级)"));
        // A type with no kinds is still listed, after T1.
        QVERIFY(types[1].kinds.empty());
        // A type whose 终止日期 the OA system left '' is current.
        db::execute(QStringLiteral("UPDATE XZ文件类型 SET 终止日期 = '' WHERE 类型编号 = 'T3'"));
        // With an empty 终止日期, T3 counts as current and is listed, making three types.
        QCOMPARE(int(loadFileTypes(QStringLiteral("D01")).size()), 3);

        // customKindWanted holds with no 自定义文件 row and with an empty value, and turns false once
        // the value is 否.
        QVERIFY(customKindWanted());
        OaFixture::TestDb::insert(QStringLiteral("SystemSetup"), {{QStringLiteral("Code"), QStringLiteral("自定义文件")}, {QStringLiteral("Value"), QString("")}});
        QVERIFY(customKindWanted());
        db::execute(QStringLiteral("UPDATE SystemSetup SET Value = ? WHERE Code = ?"), {QStringLiteral("否"), QStringLiteral("自定义文件")});
        QVERIFY(!customKindWanted());
    }

    // send and end are shown as flag/days. A zero day count comes back as 15, and a missing or
    // unparsable range, or a count beyond what dates allow, yields no range.
    void savedLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<QString>("send"); // "ticked/days" or "-" when passed over
        QTest::addColumn<QString>("end");
        QTest::newRow("written form") << QStringLiteral("请示(单级),报告(多级)||1***7||0***30") << QStringLiteral("请示(单级),报告(多级)")
                                      << QStringLiteral("1/7") << QStringLiteral("0/30");
        QTest::newRow("zero restores 15") << QStringLiteral("||0***0||0***0") << QString() << QStringLiteral("0/15") << QStringLiteral("0/15");
        QTest::newRow("missing fields") << QStringLiteral("报告(多级)") << QStringLiteral("报告(多级)") << QStringLiteral("-") << QStringLiteral("-");
        QTest::newRow("garbage ranges") << QStringLiteral("||x***y||1***") << QString() << QStringLiteral("-") << QStringLiteral("-");
        // As an earlier build wrote a count of 99999999999: no range of dates.
        QTest::newRow("counts past the dates") << QStringLiteral("||1***-2147483648||0***99999999999") << QString()
                                               << QStringLiteral("-") << QStringLiteral("-");
        QTest::newRow("empty") << QString() << QString() << QStringLiteral("-") << QStringLiteral("-");
    }
    void savedLines()
    {
        QFETCH(QString, line);
        QFETCH(QString, kinds);
        QFETCH(QString, send);
        QFETCH(QString, end);
        // The lambda prints "-" for a range that parsed to nothing, so one string column checks
        // both presence and content.
        const SavedFilter s = parseSavedFilter(line);
        auto text = [](const std::optional<std::pair<bool, QString>> &r) {
            return r ? QString::number(r->first ? 1 : 0) + QLatin1Char('/') + r->second : QStringLiteral("-");
        };
        QCOMPARE(s.kinds, kinds);
        QCOMPARE(text(s.send), send);
        QCOMPARE(text(s.end), end);
    }

    void savedFileIsOneGbkLine()
    {
        OaFixture f;
        // Ranges are written as flag***days. The days text 7天 gives 7, and abc, which holds no
        // number, gives 0.
        const QString line = savedFilterLine(QStringLiteral("请示(单级)"), true, QStringLiteral("7天"), false, QStringLiteral("abc"));
        QCOMPARE(line, QStringLiteral("请示(单级)||1***7||0***0"));
        QVERIFY(writeConditionLine(line));
        QFile file(conditionIniPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file holds the line in GBK followed by one CR LF, and reading it back returns the
        // same line.
        QCOMPARE(file.readAll(), platform::toGbk(line) + "\r\n");
        QCOMPARE(readConditionLine(), std::optional<QString>(line));
    }
};

REGISTER_TEST(TestOaFileData);
#include "tst_oafiledata.moc"
