// The OA file viewer and search windows driven offscreen: body, pictures, attachments, opinions,
// the related pane, paging, choosing, and the saved filter.
#include "oafixture.h"
#include "grid/flexgrid.h"
#include "oa_files/frm合同关联文件检索.h"
#include "oa_files/frm行政文件浏览.h"
#include "oa_files/oabodyview.h"
#include "platform/desktop.h"
#include "platform/dialogrunner.h"
#include "platform/programfolder.h"
#include "platform/prompt.h"
#include "platform/screenunits.h"
#include "shell/oafilesopener.h"
#include "support/fulldisk.h"
#include "support/promptkeys.h"
#include "support/queuedinput.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QBuffer>
#include <QPixmap>
#include <QUrl>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QTextDocument>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace oa_files;
using platform::ScopedDialogHandler;

namespace {

struct OpenRecorder {
    QStringList opened;
    bool answer = true;
    platform::Desktop::Hooks previous;
    OpenRecorder()
    {
        platform::Desktop::Hooks h;
        h.openWithApplication = [this](const QString &p) {
            opened << p;
            return answer;
        };
        previous = platform::Desktop::setHooks(h);
    }
    ~OpenRecorder() { platform::Desktop::setHooks(previous); }
};

shell::OaFileViewRequest request(int id, const QString &format, const QString &related = {})
{
    shell::OaFileViewRequest r;
    r.uniqueId = id;
    r.templateType = format;
    r.title = QStringLiteral("标题");
    r.number = QStringLiteral("N-") + QString::number(id);
    r.kindCaption = QStringLiteral("审批文件");
    r.postCodes = {QStringLiteral("P01")};
    r.relatedFileKey = related;
    return r;
}

void grab(QWidget &w, const QString &name)
{
    if (qEnvironmentVariableIsSet("OA_SHOTS"))
        w.grab().save(qEnvironmentVariable("OA_SHOTS") + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The picture a resource answer holds, whichever form it takes (null: none).
QImage pictureOf(const QVariant &v)
{
    if (v.userType() == QMetaType::QImage)
        return v.value<QImage>();
    if (v.userType() == QMetaType::QPixmap)
        return v.value<QPixmap>().toImage();
    if (v.userType() == QMetaType::QByteArray)
        return QImage::fromData(v.toByteArray());
    return {};
}

// What the view answers for a picture it refuses or cannot find: a picture of its own (so that
// Qt does not go and read the name itself), never the file named.
QImage missingSign(OaBodyView &view)
{
    return pictureOf(view.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("fileimg/none.png"))));
}

QByteArray pngOf(const QColor &colour)
{
    QImage picture(24, 24, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    picture.save(&b, "PNG");
    return png;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool holdsColour(const QImage &image, const QColor &colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

// The viewer shown on the file with its attachment list open, as a click on 附件 opens it.
void showAttachments(frm行政文件浏览 &w, int fileId)
{
    w.setRequest(request(fileId, QStringLiteral("HTML")));
    w.Form_Activate();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.label(141), Qt::LeftButton);
}

} // namespace

class TestOaWindows : public QObject {
    Q_OBJECT
private slots:
    void viewerShowsHtmlBodyPicturesAttachmentsAndOpinions()
    {
        OaFixture f;
        platform::PromptRecorder prompts;
        const int id = OaFixture::file({.number = QStringLiteral("F1"),
                                        .body = OaFixture::utf16(QStringLiteral("<h3>报告正文</h3><img src=\"fileimg/p.png\">"))});
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::green);
        QByteArray png;
        {
            QBuffer b(&png);
            b.open(QIODevice::WriteOnly);
            picture.save(&b, "PNG");
        }
        OaFixture::TestDb::insert(QStringLiteral("XZ文件记录图片"),
                                  {{QStringLiteral("FileID"), id}, {QStringLiteral("ImageName"), QStringLiteral("fileimg\\p.png")}, {QStringLiteral("Image"), png}});
        const int text = OaFixture::attachment(id, QStringLiteral("合同文本"), QStringLiteral("txt"), QByteArray("contract text"));
        const int program = OaFixture::attachment(id, QStringLiteral("setup"), QStringLiteral("exe"), QByteArray("MZ......"));
        const int empty = OaFixture::attachment(id, QStringLiteral("空"), QStringLiteral("doc"), QVariant());
        OaFixture::route(id, QStringLiteral("P02"), {{QStringLiteral("顺序"), 1}, {QStringLiteral("是否主送"), 1}, {QStringLiteral("盖章环节"), 0}});
        OaFixture::route(id, QStringLiteral("P03"), {{QStringLiteral("顺序"), 1}, {QStringLiteral("附加顺序"), 1}, {QStringLiteral("盖章环节"), 0}});
        OaFixture::route(id, QStringLiteral("P02"), {{QStringLiteral("顺序"), 2}, {QStringLiteral("盖章环节"), 1},
                                                     {QStringLiteral("回复日期"), QStringLiteral("2025-03-02 09:30:00")}});

        frm行政文件浏览 w;
        w.setRequest(request(id, QStringLiteral("HTML")));
        w.Form_Activate();
        OaFilePane &p = *w.Picture12;
        QCOMPARE(p.Text[3]->text(), QStringLiteral("合同管理部"));
        QCOMPARE(p.Text[4]->text(), QStringLiteral("张明"));
        QVERIFY(p.web->toPlainText().contains(QStringLiteral("报告正文")));
        QVERIFY(QFile::exists(htmlTemplateFolder() + QStringLiteral("/fileimg/p.png")));
        QVERIFY(!p.web->document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("fileimg/p.png"))).isNull());
        // Nothing is fetched from outside HTMLTemplate.
        const QImage missing = missingSign(*p.web);
        QCOMPARE(pictureOf(p.web->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("http://example.com/a.png")))), missing);
        QCOMPARE(pictureOf(p.web->loadResource(QTextDocument::ImageResource,
                                               QUrl::fromLocalFile(htmlTemplateFolder() + QStringLiteral("/fileimg/p.png")))),
                 missing);
        QVERIFY(p.web->loadResource(QTextDocument::StyleSheetResource, QUrl(QStringLiteral("fileimg/p.png"))).toByteArray().isEmpty());
        QVERIFY(p.attachPanel->isHidden());
        QVERIFY(p.opinionPanel->isHidden());
        QCOMPARE(p.bodyPanel->y(), p.attachPanel->y());

        grid::FlexGrid &a = *p.attachGrid;
        QCOMPARE(a.Rows(), 3);
        QCOMPARE(a.TextMatrix(0, 0), QStringLiteral("合同文本.txt"));
        QCOMPARE(a.TextMatrix(0, 1), QStringLiteral("原始附件"));
        QVERIFY(a.cellFontUnderline(0, 2));
        QCOMPARE(a.cellForeColor(0, 2), QColor(0, 0, 255));
        QCOMPARE(p.countLabel->text(), QStringLiteral("3件"));
        QVERIFY(p.linkAttach->isEnabled());

        // The auxiliary reviewer's private reply is hidden; rows are numbered without gaps.
        grid::FlexGrid &o = *p.opinionGrid;
        QCOMPARE(o.Rows(), 3);
        QCOMPARE(o.TextMatrix(1, 2), QStringLiteral("尚未回复"));
        QCOMPARE(o.TextMatrix(2, 0), QStringLiteral("2"));
        QCOMPARE(o.TextMatrix(2, 2), QStringLiteral("已经盖章"));
        QCOMPARE(o.TextMatrix(2, 1), QStringLiteral("2025/3/2 9:30:00\r\n财务部 财务主管 李华"));

        QTest::mouseClick(w.label(141), Qt::LeftButton);
        QVERIFY(p.attachPanel->isVisibleTo(&w));
        QCOMPARE(p.bodyPanel->y(), p.attachPanel->y() + p.attachPanel->height());
        QTest::mouseClick(w.label(136), Qt::LeftButton);
        QVERIFY(p.opinionPanel->isVisibleTo(&w));
        grab(w, QStringLiteral("viewer_html"));
        QTest::mouseClick(w.label(122), Qt::LeftButton);
        QVERIFY(p.opinionPanel->isHidden());

        // Attachments: a click on 浏览 opens a complete copy in Temp/OA/<key>; column 0 does nothing.
        OpenRecorder opens;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        testing_support::clickCell(&a, 0, 0);
        QVERIFY(opens.opened.isEmpty());
        testing_support::clickCell(&a, 0, 2);
        QCOMPARE(opens.opened.size(), 1);
        QCOMPARE(QDir::cleanPath(opens.opened[0]),
                 QDir::cleanPath(platform::ProgramFolder::path() + QStringLiteral("/Temp/OA/%1/合同文本.txt").arg(text)));
        QFile copy(opens.opened[0]);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("contract text"));

        w.OpenOaAttachment(program);
        QCOMPARE(opens.opened.size(), 1);
        QVERIFY(prompts.texts().last().contains(QStringLiteral("程序文件")));
        w.OpenOaAttachment(empty);
        QCOMPARE(prompts.texts().last(), QStringLiteral("附件内容为空"));
        opens.answer = false;
        w.OpenOaAttachment(text);
        QCOMPARE(prompts.texts().last(), QStringLiteral("没有能够打开所选附件文件，可能您的电脑上没有安装相应的软件"));
        const qsizetype before = prompts.texts().size();
        w.OpenOaAttachment(99999); // vanished: nothing
        QCOMPARE(prompts.texts().size(), before);

        QTest::mouseClick(w.label(152), Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }

    // An attachment titled longer than a file name takes (100 Chinese characters, 300 bytes) opens
    // as a whole copy under a name the file system takes, cut at whole characters, its extension
    // kept; a title that fits keeps its whole name.
    void aLongTitleOpensUnderANameTheFileSystemTakes()
    {
        OaFixture f;
        platform::PromptRecorder prompts;
        const int id = OaFixture::file({.number = QStringLiteral("F1"), .body = OaFixture::utf16(QStringLiteral("<p>正文</p>"))});
        QString title;
        for (int i = 0; i < 100; ++i)
            title += QChar(0x5408 + i % 50);
        OaFixture::attachment(id, title, QStringLiteral("docx"), QByteArray("long title"));
        OaFixture::attachment(id, title.left(60), QStringLiteral("pdf"), QByteArray("fits"));
        frm行政文件浏览 w;
        showAttachments(w, id);
        grid::FlexGrid &a = *w.Picture12->attachGrid;
        QCOMPARE(a.Rows(), 2);
        OpenRecorder opens;
        testing_support::clickCell(&a, 0, 2);
        testing_support::clickCell(&a, 1, 2);
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(opens.opened.size(), 2);
        const QString longName = QFileInfo(opens.opened[0]).fileName();
        QVERIFY2(QFile::encodeName(longName).size() <= 255, qPrintable(longName));
        QVERIFY(longName.endsWith(QStringLiteral(".docx")));
        QVERIFY(title.startsWith(longName.chopped(5)));
        QCOMPARE(QFileInfo(opens.opened[1]).fileName(), title.left(60) + QStringLiteral(".pdf"));
        for (const auto &[path, bytes] : {std::pair{opens.opened[0], QByteArray("long title")}, std::pair{opens.opened[1], QByteArray("fits")}}) {
            QFile copy(path);
            QVERIFY(copy.open(QIODevice::ReadOnly));
            QCOMPARE(copy.readAll(), bytes);
        }
    }

    // While a box about an attachment is up, the viewer holds no statement open: another window
    // goes on reading and writing meanwhile (the VAT print window, whose timer records the tax
    // software's result), which the server refuses while a statement's rows are unread.
    void anAttachmentsBoxHoldsNoStatement()
    {
        OaFixture f;
        testing_support::PromptsWithStatementsMeanwhile prompts;
        const int id = OaFixture::file({.number = QStringLiteral("F1"), .body = OaFixture::utf16(QStringLiteral("<p>正文</p>"))});
        OaFixture::attachment(id, QStringLiteral("空白"), QStringLiteral("txt"), QByteArray());
        OaFixture::attachment(id, QStringLiteral("程序"), QStringLiteral("exe"), QByteArray("MZ program"));
        OaFixture::attachment(id, QStringLiteral("合同文本"), QStringLiteral("txt"), QByteArray("contract text"));
        frm行政文件浏览 w;
        showAttachments(w, id);
        grid::FlexGrid &a = *w.Picture12->attachGrid;
        QCOMPARE(a.Rows(), 3);
        OpenRecorder opens;
        opens.answer = false;
        for (int row = 0; row < 3; ++row)
            testing_support::clickCell(&a, row, 2);
        QCOMPARE(prompts.texts(), (QStringList{QStringLiteral("附件内容为空"), QStringLiteral("该附件是程序文件或文件名无效，不能打开"),
                                               QStringLiteral("没有能够打开所选附件文件，可能您的电脑上没有安装相应的软件")}));
    }

    // A body picture that cannot be written (a folder of its name stands where it goes) is told
    // under "下载文件出错!" once every picture row is read: no statement's rows are unread while
    // the box is up, as another window's statements run meanwhile; the next picture is written.
    void aPictureThatCannotBeWrittenIsToldWithNoRowsUnread()
    {
        OaFixture f;
        testing_support::PromptsWithStatementsMeanwhile prompts;
        const int id = OaFixture::file({.number = QStringLiteral("F1"),
                                        .body = OaFixture::utf16(QStringLiteral("<p>正文</p><img src=\"fileimg/held.png\">"))});
        for (const QString &name : {QStringLiteral("held.png"), QStringLiteral("next.png")})
            OaFixture::TestDb::insert(QStringLiteral("XZ文件记录图片"), {{QStringLiteral("FileID"), id},
                                                                       {QStringLiteral("ImageName"), QStringLiteral("fileimg\\") + name},
                                                                       {QStringLiteral("Image"), pngOf(Qt::red)}});
        QVERIFY(QDir().mkpath(htmlTemplateFolder() + QStringLiteral("/fileimg/held.png")));
        frm行政文件浏览 w;
        w.setRequest(request(id, QStringLiteral("HTML")));
        w.Form_Activate();
        QDir().rmdir(htmlTemplateFolder() + QStringLiteral("/fileimg/held.png"));
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("已有同名的文件夹")});
        QCOMPARE(prompts.messages().constFirst().title, QStringLiteral("下载文件出错!"));
        QVERIFY(QFile::exists(htmlTemplateFolder() + QStringLiteral("/fileimg/next.png")));
    }

    // A full disk (4 KB left) as the viewer writes what it shows: pictures of 12,000 bytes are each
    // told by their cause under "下载文件出错!" once every picture row is read (no statement held
    // while a box is up) and none is left cut; an attachment's copy is told alike and not opened;
    // a body longer than the disk holds is told, its pictures not written, and neither it nor the
    // body of the file shown before is shown.
    void whatAFullDiskCutsShortIsToldNeitherLeftNorShown()
    {
        OaFixture f;
        testing_support::PromptsWithStatementsMeanwhile prompts;
        const int id = OaFixture::file({.number = QStringLiteral("F1"),
                                        .body = OaFixture::utf16(QStringLiteral("<p>正文</p><img src=\"fileimg/a.png\"><img src=\"fileimg/b.png\">"))});
        for (const QString &name : {QStringLiteral("a.png"), QStringLiteral("b.png")})
            OaFixture::TestDb::insert(QStringLiteral("XZ文件记录图片"), {{QStringLiteral("FileID"), id},
                                                                       {QStringLiteral("ImageName"), QStringLiteral("fileimg\\") + name},
                                                                       {QStringLiteral("Image"), QByteArray(12000, 'p')}});
        OaFixture::attachment(id, QStringLiteral("合同文本"), QStringLiteral("txt"), QByteArray(12000, 't'));
        const QString cause = QStringLiteral("磁盘已满或文件超过了磁盘允许的大小，请腾出磁盘空间后再试");
        frm行政文件浏览 w;
        w.setRequest(request(id, QStringLiteral("HTML")));
        {
            const testing_support::FullDisk full{4096};
            w.Form_Activate();
        }
        QCOMPARE(prompts.texts(), (QStringList{cause, cause}));
        QCOMPARE(prompts.messages().constFirst().title, QStringLiteral("下载文件出错!"));
        QVERIFY(w.Picture12->web->toPlainText().contains(QStringLiteral("正文")));
        for (const QString &left : QDir(htmlTemplateFolder() + QStringLiteral("/fileimg")).entryList(QDir::Files | QDir::Hidden))
            QVERIFY2(left != QStringLiteral("a.png") && left != QStringLiteral("b.png") && !left.startsWith(QStringLiteral(".~")),
                     qPrintable(left));

        prompts.clear();
        OpenRecorder opens;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(w.label(141), Qt::LeftButton);
        {
            const testing_support::FullDisk full{4096};
            testing_support::clickCell(w.Picture12->attachGrid, 0, 2);
        }
        QCOMPARE(prompts.texts(), QStringList{cause});
        QVERIFY(opens.opened.isEmpty());

        prompts.clear();
        const int longer = OaFixture::file({.number = QStringLiteral("F2"),
                                            .body = OaFixture::utf16(QStringLiteral("<p>长正文</p>") + QString(3000, QChar(0x6587)))});
        OaFixture::TestDb::insert(QStringLiteral("XZ文件记录图片"), {{QStringLiteral("FileID"), longer},
                                                                   {QStringLiteral("ImageName"), QStringLiteral("fileimg\\c.png")},
                                                                   {QStringLiteral("Image"), QByteArray(100, 'c')}});
        frm行政文件浏览 second;
        second.setRequest(request(longer, QStringLiteral("HTML")));
        {
            const testing_support::FullDisk full{4096};
            second.Form_Activate();
        }
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("正文文件“%1”无法写入（%2），正文没有显示。")
                                                  .arg(QDir::toNativeSeparators(nrHtmlPath()), cause)});
        QCOMPARE(second.Picture12->web->toPlainText(), QString());
        QVERIFY(!QFile::exists(htmlTemplateFolder() + QStringLiteral("/fileimg/c.png")));
        QFile nr(nrHtmlPath());
        QVERIFY(nr.open(QIODevice::ReadOnly));
        QVERIFY(nr.readAll().startsWith("<p>正文</p>"));
    }

    // A body picture named longer than a file name takes is written under a name the file system
    // takes and shown where the body names it.
    void aLongPictureNameIsShown()
    {
        OaFixture f;
        platform::PromptRecorder prompts;
        const QString name = QString(90, QChar(0x56FE)) + QStringLiteral(".png");
        const int id = OaFixture::file({.number = QStringLiteral("F1"),
                                        .body = OaFixture::utf16(QStringLiteral("<p>正文</p><img src=\"fileimg/%1\">").arg(name))});
        OaFixture::TestDb::insert(QStringLiteral("XZ文件记录图片"), {{QStringLiteral("FileID"), id},
                                                                   {QStringLiteral("ImageName"), QStringLiteral("fileimg\\") + name},
                                                                   {QStringLiteral("Image"), pngOf(Qt::green)}});
        frm行政文件浏览 w;
        w.setRequest(request(id, QStringLiteral("HTML")));
        w.Form_Activate();
        QCOMPARE(prompts.texts(), QStringList());
        const QStringList written = QDir(htmlTemplateFolder() + QStringLiteral("/fileimg")).entryList({name.left(3) + QLatin1Char('*')});
        QCOMPARE(written.size(), 1);
        QVERIFY(QFile::encodeName(written.first()).size() <= 255);
        const QImage shown = pictureOf(w.Picture12->web->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("fileimg/") + name)));
        QVERIFY(holdsColour(shown, Qt::green));
    }

    // An attachment deleted after the list was read: its 浏览 says so, opens nothing, and the list
    // is read again.
    void viewerTellsAnAttachmentDeletedElsewhere()
    {
        OaFixture f;
        platform::PromptRecorder prompts;
        const int id = OaFixture::file({.number = QStringLiteral("F1"), .body = OaFixture::utf16(QStringLiteral("<p>正文</p>"))});
        OaFixture::attachment(id, QStringLiteral("合同文本"), QStringLiteral("txt"), QByteArray("contract text"));
        OaFixture::attachment(id, QStringLiteral("图纸"), QStringLiteral("pdf"), QByteArray("%PDF-1.4"));
        frm行政文件浏览 w;
        showAttachments(w, id);
        grid::FlexGrid &a = *w.Picture12->attachGrid;
        QCOMPARE(a.Rows(), 2);
        const QString failed =
            OaFixture::TestDb::runElsewhere(f.db.file(), QStringLiteral("DELETE FROM XZ文件附件 WHERE 附件标题 = '合同文本'"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        OpenRecorder opens;
        testing_support::clickCell(&a, 0, 2);
        QVERIFY(opens.opened.isEmpty());
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("附件【合同文本.txt】已被删除，不能打开！")});
        QCOMPARE(a.Rows(), 1);
        QCOMPARE(a.TextMatrix(0, 0), QStringLiteral("图纸.pdf"));
        QCOMPARE(w.Picture12->countLabel->text(), QStringLiteral("1件"));
    }

    // A file whose department has no row among the departments: its body, drafter and attachments
    // are shown all the same, and the user is told why 拟稿部门 is empty.
    void viewerShowsAFileOfAnUnknownDepartment()
    {
        OaFixture f;
        platform::PromptRecorder prompts;
        const int id = OaFixture::file({.number = QStringLiteral("F9"), .body = OaFixture::utf16(QStringLiteral("<p>报告正文</p>")),
                                        .dept = QStringLiteral("D99")});
        OaFixture::attachment(id, QStringLiteral("合同文本"), QStringLiteral("txt"), QByteArray("contract text"));
        frm行政文件浏览 w;
        w.setRequest(request(id, QStringLiteral("HTML")));
        w.Form_Activate();
        OaFilePane &p = *w.Picture12;
        QVERIFY(p.web->toPlainText().contains(QStringLiteral("报告正文")));
        QCOMPARE(p.Text[3]->text(), QString());
        QCOMPARE(p.Text[4]->text(), QStringLiteral("张明"));
        QCOMPARE(p.attachGrid->Rows(), 1);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("该文件的拟稿部门（编号【D99】）在职能部门中没有记录，拟稿部门无法显示！")});
        QTest::mouseClick(w.label(152), Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }

    // 审阅情况's 审阅人 column shows the whole of each reviewer's line (department, post, name)
    // in a face whose blank is narrow, as the desktop's Chinese face is: its width follows the
    // names, not the blanks of its header.
    void theReviewerColumnShowsTheWholeName()
    {
        QFont::insertSubstitution(QStringLiteral("微软雅黑"), QStringLiteral("Noto Sans CJK SC"));
        OaFixture f;
        platform::PromptRecorder prompts;
        OaFixture::post(QStringLiteral("P04"), QStringLiteral("合同管理部经理"), QStringLiteral("D01"), QStringLiteral("1001"));
        const int id = OaFixture::file({.number = QStringLiteral("F1"), .body = OaFixture::utf16(QStringLiteral("<p>正文</p>"))});
        OaFixture::route(id, QStringLiteral("P04"), {{QStringLiteral("顺序"), 1}, {QStringLiteral("是否主送"), 1}, {QStringLiteral("盖章环节"), 0},
                                                     {QStringLiteral("回复日期"), QStringLiteral("2025-03-02 09:30:00")}});
        frm行政文件浏览 w;
        QFont::removeSubstitutions(QStringLiteral("微软雅黑"));
        w.setRequest(request(id, QStringLiteral("HTML")));
        w.Form_Activate();
        grid::FlexGrid &o = *w.Picture12->opinionGrid;
        QCOMPARE(o.Rows(), 2);
        QVERIFY(o.TextMatrix(1, 1).endsWith(QStringLiteral("合同管理部 合同管理部经理 张明")));
        const QFontMetrics fm(o.font());
        // The blank is narrow in this face: the header's blanks alone leave the line cut.
        QVERIFY(fm.horizontalAdvance(QLatin1Char(' ')) * 2 < fm.horizontalAdvance(QStringLiteral("国")));
        for (const QString &line : o.TextMatrix(1, 1).split(QStringLiteral("\r\n")))
            QVERIFY2(platform::twipsToPixelsX(o.ColWidth(1)) >= fm.horizontalAdvance(line) + 6, qPrintable(line));
    }

    // A picture outside HTMLTemplate is neither read nor shown, however the body
    // names it (file URL, absolute path, "../", a "../" inside a folder name, a link that leads
    // out); Qt's document does not read it in place of the refusing view either.
    void bodyViewReadsNothingOutsideHtmlTemplate()
    {
        const QString folder = htmlTemplateFolder();
        const QString outside = platform::ProgramFolder::path() + QStringLiteral("/outside.png");
        QVERIFY(writeFile(folder + QStringLiteral("/fileimg/inside.png"), pngOf(Qt::green)));
        QVERIFY(writeFile(outside, pngOf(Qt::red)));
        QVERIFY(writeFile(platform::ProgramFolder::path() + QStringLiteral("/outside.css"), QByteArray("p { color: red; }")));
        QFile::remove(folder + QStringLiteral("/fileimg/link.png"));
        QVERIFY(QFile::link(outside, folder + QStringLiteral("/fileimg/link.png")));
        // Qt's own reading resolves a relative name against the working folder: put it in
        // HTMLTemplate, so that "../outside.png" would reach the file if anything read it.
        const QString workingBefore = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder));
        const QStringList names{QUrl::fromLocalFile(outside).toString(), outside, QStringLiteral("../outside.png"),
                                QStringLiteral("fileimg/../../outside.png"), QStringLiteral("fileimg/link.png"),
                                QStringLiteral("./../outside.png")};
        QString html = QStringLiteral("<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"../outside.css\" /></head>"
                                      "<body><p>正文</p><img src=\"fileimg/inside.png\">");
        for (const QString &n : names)
            html += QStringLiteral("<img src=\"%1\">").arg(n);
        html += QStringLiteral("</body></html>");
        OaBodyView view;
        view.resize(600, 200);
        view.setHtml(html);
        QVERIFY(view.toPlainText().contains(QStringLiteral("正文")));
        QVERIFY(holdsColour(pictureOf(view.document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("fileimg/inside.png")))),
                            Qt::green));
        for (const QString &n : names)
            QVERIFY2(!holdsColour(pictureOf(view.document()->resource(QTextDocument::ImageResource, QUrl(n))), Qt::red), qPrintable(n));
        // Each is answered with the view's own sign of a missing picture, so Qt reads nothing either.
        const QImage missing = missingSign(view);
        QVERIFY(!missing.isNull());
        for (const QString &n : names)
            QVERIFY2(pictureOf(view.document()->resource(QTextDocument::ImageResource, QUrl(n))) == missing, qPrintable(n));
        QVERIFY(view.document()->resource(QTextDocument::StyleSheetResource, QUrl(QStringLiteral("../outside.css"))).toByteArray().isEmpty());
        // What the view paints: the picture inside, none of the red one outside.
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCoreApplication::processEvents();
        const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (qEnvironmentVariableIsSet("OA_SHOTS"))
            shown.save(qEnvironmentVariable("OA_SHOTS") + QStringLiteral("/body_outside.png"));
        QDir::setCurrent(workingBefore);
        QVERIFY(holdsColour(shown, Qt::green));
        QVERIFY(!holdsColour(shown, Qt::red));
    }

    void viewerRtfBodyAndRelatedPane()
    {
        OaFixture f;
        platform::PromptRecorder prompts;
        const int next = OaFixture::file({.number = QStringLiteral("R2"), .templateType = QVariant(),
                                          .body = OaFixture::utf16(QStringLiteral("{\\rtf1 \\b 第二\\b0\\par}"))});
        OaFixture::route(next, QStringLiteral("P02"));
        const int related = OaFixture::file({.number = QStringLiteral("R1"),
                                             .body = OaFixture::utf16(QStringLiteral("<p>关联正文</p>")), .related = next});
        OaFixture::route(related, QStringLiteral("P02"));
        const int main = OaFixture::file({.number = QStringLiteral("M"), .templateType = QStringLiteral("RTF"),
                                          .body = OaFixture::utf16(QStringLiteral("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0 x;}}\\'c7\\'eb\\'ca\\'be\\par}"))});
        OaFixture::attachment(main, QStringLiteral("无"), QVariant(), QVariant());

        frm行政文件浏览 w;
        w.setRequest(request(main, QStringLiteral("RTF"), QString::number(related)));
        w.Form_Activate();
        QCOMPARE(w.Picture12->rich->toPlainText(), QStringLiteral("请示"));
        QVERIFY(w.Picture12->linkRelated->isVisibleTo(&w));
        QCOMPARE(w.Picture12->attachGrid->TextMatrix(0, 0), QStringLiteral("无."));

        QTest::mouseClick(w.label(135), Qt::LeftButton);
        QVERIFY(w.Picture25->isVisibleTo(&w));
        OaFilePane &r = *w.Picture26;
        QCOMPARE(r.Text[1]->text(), QStringLiteral("R1"));
        QVERIFY(r.web->toPlainText().contains(QStringLiteral("关联正文")));
        QVERIFY(r.linkRelated->isVisibleTo(&w));
        QCOMPARE(r.countLabel->text(), QStringLiteral("0件"));
        QVERIFY(!r.linkAttach->isEnabled());
        grab(w, QStringLiteral("viewer_related"));
        // Following the chain: the next file (Null format) is shown as rich text; it has no link.
        QTest::mouseClick(w.label(155), Qt::LeftButton);
        QCOMPARE(r.Text[1]->text(), QStringLiteral("R2"));
        QCOMPARE(r.rich->toPlainText(), QStringLiteral("第二"));
        QVERIFY(!r.linkRelated->isVisibleTo(&w));
        QTest::mouseClick(w.label(157), Qt::LeftButton);
        QVERIFY(w.Picture25->isHidden());
        QVERIFY(prompts.texts().isEmpty());
    }

    // The chain's next file whose reading fails shows nothing of the file before it under its
    // title: no body, no attachment whose 浏览 would open the one before, no opinion of it.
    void aRelatedFileNotReadShowsNothingOfTheOneBefore()
    {
        OaFixture f;
        platform::PromptRecorder prompts;
        const int next = OaFixture::file({.number = QStringLiteral("R2"), .body = OaFixture::utf16(QStringLiteral("<p>第二正文</p>"))});
        OaFixture::route(next, QStringLiteral("P02"));
        const int related = OaFixture::file({.number = QStringLiteral("R1"),
                                             .body = OaFixture::utf16(QStringLiteral("<p>关联正文</p>")), .related = next});
        OaFixture::route(related, QStringLiteral("P02"), {{QStringLiteral("顺序"), 1}, {QStringLiteral("是否主送"), 1}, {QStringLiteral("盖章环节"), 0}});
        OaFixture::attachment(related, QStringLiteral("合同文本"), QStringLiteral("txt"), QByteArray("contract text"));
        const int main = OaFixture::file({.number = QStringLiteral("M"), .body = OaFixture::utf16(QStringLiteral("<p>正文</p>"))});
        frm行政文件浏览 w;
        w.setRequest(request(main, QStringLiteral("HTML"), QString::number(related)));
        w.Form_Activate();
        QTest::mouseClick(w.label(135), Qt::LeftButton);
        OaFilePane &r = *w.Picture26;
        QVERIFY(r.web->toPlainText().contains(QStringLiteral("关联正文")));
        QCOMPARE(r.attachGrid->Rows(), 1);
        QCOMPARE(r.opinionGrid->Rows(), 2);
        // The next file is found, its body and opinions then cannot be read (the people they name
        // are read with them).
        db::execute(QStringLiteral("ALTER TABLE 员工档案 RENAME TO 员工档案_暂存"));
        prompts.clear();
        QTest::mouseClick(w.label(155), Qt::LeftButton);
        QVERIFY(!prompts.texts().isEmpty());
        QCOMPARE(r.Text[1]->text(), QStringLiteral("R2"));
        QVERIFY2(r.web->toPlainText().trimmed().isEmpty(), qPrintable(r.web->toPlainText()));
        QCOMPARE(r.attachGrid->Rows(), 0);
        QVERIFY(!r.linkAttach->isEnabled());
        QCOMPARE(r.opinionGrid->Rows(), 1);
        db::execute(QStringLiteral("ALTER TABLE 员工档案_暂存 RENAME TO 员工档案"));
    }

    void viewerBadInput()
    {
        OaFixture f;
        platform::PromptRecorder prompts;
        frm行政文件浏览 w;
        auto r = request(0, QString(), QStringLiteral("x"));
        w.setRequest(r);
        w.Tag = QStringLiteral("abc");
        w.Form_Activate();
        QCOMPARE(w.Picture12->attachGrid->Rows(), 0);
        QCOMPARE(w.Picture12->opinionGrid->Rows(), 1);
        QTest::mouseClick(w.label(135), Qt::LeftButton); // a related key that is no number: nothing happens
        QVERIFY(w.Picture25->isHidden());
        QVERIFY(prompts.texts().isEmpty());
    }

    void searchPagesChoosesAndReturns()
    {
        OaFixture f;
        platform::PromptRecorder prompts;
        QFile::remove(conditionIniPath());
        for (int i = 1; i <= 50; ++i)
            OaFixture::file({.number = QStringLiteral("S%1").arg(i, 3, 10, QLatin1Char('0')),
                             .sent = QDateTime(QDate(2025, 1, 1), QTime(8, 0)).addSecs(i * 60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                             .templateType = i == 50 ? QVariant() : QVariant(QStringLiteral("HTML"))});
        frm合同关联文件检索 w;
        w.resize(1200, 700);
        w.Form_Load();
        w.Form_Activate();
        grid::FlexGrid &g = *w.MSFlexGrid1;
        QCOMPARE(w.pages, 2);
        QCOMPARE(g.Rows(), 50);
        QCOMPARE(w.Label1_95->text(), QStringLiteral("第 1 页 共 2 页"));
        QCOMPARE(g.TextMatrix(1, 2), QStringLiteral("S050")); // newest first
        QCOMPARE(g.TextMatrix(1, 4), QStringLiteral("2025-01-01 08:50:00"));
        QVERIFY(g.cellFontUnderline(1, 6));
        QCOMPARE(g.cellBackColor(2, 3), QColor(231, 252, 254));
        grab(w, QStringLiteral("search"));
        {
            // A refresh is the server date and one list statement, whatever the number of files;
            // paging redraws from memory; the tree is two statements for all types.
            db::StatementCounter refresh;
            w.发件箱刷新(w.获取筛选条件());
            QCOMPARE(refresh.count(), 2);
            db::StatementCounter paging;
            QTest::mouseClick(w.Image2[3], Qt::LeftButton);
            QTest::mouseClick(w.Image2[0], Qt::LeftButton);
            QCOMPARE(paging.count(), 0);
            db::StatementCounter tree;
            w.LoadFileTypeTree();
            QCOMPARE(tree.count(), 2);
        }
        QTest::mouseClick(w.Image2[2], Qt::LeftButton);
        QCOMPARE(g.Rows(), 2);
        QCOMPARE(g.TextMatrix(1, 0), QStringLiteral("50"));
        QTest::mouseClick(w.Image2[2], Qt::LeftButton); // already the last page: redrawn unchanged
        QCOMPARE(w.Label1_95->text(), QStringLiteral("第 2 页 共 2 页"));
        QTest::mouseClick(w.Image2[0], Qt::LeftButton);
        QCOMPARE(w.currentPage, 1);

        // "查看" opens the viewer with the row's file (Null format handed over as RTF); back from it
        // the list is reloaded and the row is still chosen.
        QString viewed, format;
        {
            ScopedDialogHandler h([&](QDialog &d) {
                auto &v = static_cast<frm行政文件浏览 &>(d);
                viewed = v.Picture12->Text[1]->text();
                format = v.formatTag;
                return int(QDialog::Rejected);
            });
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            testing_support::clickCell(&g, 1, 6);
        }
        QCOMPARE(viewed, QStringLiteral("S050"));
        QCOMPARE(format, QStringLiteral("RTF"));
        QCOMPARE(w.Text1->text(), QStringLiteral("S050"));
        QVERIFY(w.Command1->isEnabled());

        // run(): the choice comes back on 确定, nothing on 退出. The file taken is the one the list
        // shows current: a key after the click moves the choice with the row.
        shell::setOaFileSearcher({});
        registerOaFileSearch();
        for (const auto &[byKey, expected] : {std::pair{false, "S049"}, std::pair{true, "S048"}}) {
            ScopedDialogHandler h([byKey = byKey](QDialog &d) {
                auto &s = static_cast<frm合同关联文件检索 &>(d);
                s.show();
                testing_support::clickCell(s.MSFlexGrid1, 2, 3);
                if (byKey)
                    QTest::keyClick(s.MSFlexGrid1, Qt::Key_Down);
                QTest::mouseClick(s.Command1, Qt::LeftButton);
                return s.result();
            });
            const auto choice = shell::searchOaFile();
            QVERIFY(choice);
            QCOMPARE(choice->number, QString::fromUtf8(expected));
            QCOMPARE(choice->uniqueId, TestDbKey(QString::fromUtf8(expected)));
        }
        {
            ScopedDialogHandler h([](QDialog &d) {
                QTest::mouseClick(static_cast<frm合同关联文件检索 &>(d).Command3, Qt::LeftButton);
                return d.result();
            });
            QVERIFY(!shell::searchOaFile());
        }
        shell::setOaFileSearcher({});
        QVERIFY(!shell::searchOaFile());
        QCOMPARE(prompts.texts().last(), QStringLiteral("“合同关联文件检索”窗口在本版本中尚未提供。"));
    }

    // Back from the viewer the list is read again, by the filter it was read by: a filter chosen
    // over the saved one and applied by 文件筛选 stays in the panel and in the list, and the page
    // and the file chosen stay, the file's row shown chosen.
    void aReturnFromTheViewerKeepsTheFilterAndThePage()
    {
        OaFixture f;
        platform::PromptRecorder prompts;
        for (int i = 1; i <= 50; ++i)
            OaFixture::file({.number = QStringLiteral("S%1").arg(i, 3, 10, QLatin1Char('0')),
                             .sent = QDateTime(QDate(2025, 1, 1), QTime(8, 0)).addSecs(i * 60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                             .templateType = QStringLiteral("HTML")});
        // The saved filter: files sent in the last 15 days (none of these).
        QVERIFY(writeConditionLine(savedFilterLine({}, true, QStringLiteral("15"), false, QStringLiteral("15"))));
        const struct IniCleanup {
            ~IniCleanup() { QFile::remove(conditionIniPath()); }
        } iniCleanup;
        frm合同关联文件检索 w;
        w.resize(1200, 700);
        w.Form_Load();
        w.Form_Activate();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        grid::FlexGrid &g = *w.MSFlexGrid1;
        QCOMPARE(w.pages, 0);

        QTest::mouseClick(w.Command2, Qt::LeftButton);
        QVERIFY(w.Check1->isChecked());
        testing_support::clickButton(w.Check1);
        QTest::mouseClick(w.Command5, Qt::LeftButton);
        QCOMPARE(w.pages, 2);
        QTest::mouseClick(w.Image2[2], Qt::LeftButton);
        QCOMPARE(w.Label1_95->text(), QStringLiteral("第 2 页 共 2 页"));
        QCOMPARE(g.TextMatrix(1, 2), QStringLiteral("S001"));
        QString viewed;
        {
            ScopedDialogHandler h([&](QDialog &d) {
                viewed = static_cast<frm行政文件浏览 &>(d).Picture12->Text[1]->text();
                return int(QDialog::Rejected);
            });
            testing_support::clickCell(&g, 1, 6);
        }
        QCOMPARE(viewed, QStringLiteral("S001"));
        QVERIFY(!w.Check1->isChecked());
        QCOMPARE(w.获取筛选条件(), QStringLiteral("||0***15||0***15"));
        QCOMPARE(w.Label1_95->text(), QStringLiteral("第 2 页 共 2 页"));
        QCOMPARE(g.TextMatrix(1, 2), QStringLiteral("S001"));
        QCOMPARE(g.Row(), 1);
        QCOMPARE(testing_support::rowsShownChosen(&g), QList<int>{1});
        QCOMPARE(w.Text1->text(), QStringLiteral("S001"));
        QVERIFY(w.Command1->isEnabled());
        QVERIFY(prompts.texts().isEmpty());
    }

    // The search window's title bar × pressed behind 查看 waits until the viewer has shown the
    // file over the window, which is still there; then it closes the window.
    void aCloseBehindViewingWaits()
    {
        OaFixture f;
        platform::PromptRecorder prompts;
        QFile::remove(conditionIniPath());
        OaFixture::file({.number = QStringLiteral("S001"), .sent = QStringLiteral("2025-01-01 08:00:00"),
                         .templateType = QStringLiteral("HTML")});
        frm合同关联文件检索 w;
        w.resize(1200, 700);
        w.Form_Load();
        w.Form_Activate();
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        grid::FlexGrid &g = *w.MSFlexGrid1;
        QCOMPARE(g.TextMatrix(1, 2), QStringLiteral("S001"));
        QString viewed;
        bool shownUnder = false;
        ScopedDialogHandler h([&](QDialog &d) {
            viewed = static_cast<frm行政文件浏览 &>(d).Picture12->Text[1]->text();
            shownUnder = w.isVisible();
            return int(QDialog::Rejected);
        });
        testing_support::queueClick(g.viewport(), testing_support::cellCentre(&g, 1, 6));
        testing_support::queueWindowClose(&w);
        QTRY_VERIFY(!w.isVisible());
        QCOMPARE(viewed, QStringLiteral("S001"));
        QVERIFY(shownUnder);
    }

    void savedFilterIsRestoredAndFilters()
    {
        OaFixture f;
        platform::PromptRecorder prompts;
        OaFixture::TestDb::insert(QStringLiteral("XZ文件类型"), {{QStringLiteral("类型编号"), QStringLiteral("T1")}, {QStringLiteral("类型名称"), QStringLiteral("行政")}});
        for (const QString &code : {QStringLiteral("K1"), QStringLiteral("K2")})
            OaFixture::TestDb::insert(QStringLiteral("XZ文件名称"), {{QStringLiteral("文件编号"), code}, {QStringLiteral("文件名称"), QStringLiteral("请示") + code},
                                                                 {QStringLiteral("文件类型"), QStringLiteral("T1")}, {QStringLiteral("流程类型"), QStringLiteral("单级")},
                                                                 {QStringLiteral("是否公告"), 0}, {QStringLiteral("是否通知"), 0}, {QStringLiteral("公用"), 1}});
        OaFixture::file({.number = QStringLiteral("one"), .kind = QStringLiteral("K1")});
        OaFixture::file({.number = QStringLiteral("two"), .kind = QStringLiteral("K2")});
        QFile::remove(conditionIniPath());
        {
            frm合同关联文件检索 w;
            w.Form_Load();
            w.Form_Activate();
            QCOMPARE(w.entries.size(), size_t(2));
            QCOMPARE(w.MSFlexGrid1->TextMatrix(1, 1), QStringLiteral("请示K1"));
            QTreeWidgetItem *type = w.TreeView2->topLevelItem(0);
            QCOMPARE(type->childCount(), 2);
            QCOMPARE(w.TreeView2->topLevelItem(1)->text(0), QStringLiteral("自定义"));
            QTest::mouseClick(w.Command2, Qt::LeftButton);
            type->child(1)->setCheckState(0, Qt::Checked);
            QCOMPARE(w.Text2->text(), QStringLiteral("请示K2(单级)"));
            w.Check1->setChecked(true);
            w.Text3[0]->setText(QStringLiteral("0"));
            grab(w, QStringLiteral("search_filter"));
            QTest::mouseClick(w.Command4, Qt::LeftButton);
            QVERIFY(prompts.texts().last().startsWith(QStringLiteral("保存成功\r\n\r\n筛选条件保存为")));
            QVERIFY(w.Picture2->isVisibleTo(&w));
            w.Check1->setChecked(false);
            QTest::mouseClick(w.Command5, Qt::LeftButton);
            QCOMPARE(w.entries.size(), size_t(1));
            QCOMPARE(w.entries[0].number, QStringLiteral("two"));
            QVERIFY(w.Picture2->isHidden());
        }
        frm合同关联文件检索 again;
        again.Form_Load();
        again.Form_Activate();
        QCOMPARE(again.TreeView2->topLevelItem(0)->child(1)->checkState(0), Qt::Checked);
        QCOMPARE(again.Text2->text(), QStringLiteral("请示K2(单级)"));
        QVERIFY(again.Check1->isChecked());
        QCOMPARE(again.Text3[0]->text(), QStringLiteral("15")); // a saved 0 comes back as 15
        QCOMPARE(again.DTPicker1[0]->date(), QDate::currentDate().addDays(-15));
        QCOMPARE(again.获取筛选条件(), QStringLiteral("K2||1***15||0***15"));
        QCOMPARE(again.entries.size(), size_t(0)); // sent in 2025, outside the last 15 days

        // A garbage line changes nothing and reports nothing.
        QFile file(conditionIniPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("nothing||x***y\r\nsecond line\r\n");
        file.close();
        const qsizetype before = prompts.texts().size();
        frm合同关联文件检索 third;
        third.Form_Load();
        third.Form_Activate();
        QVERIFY(!third.Check1->isChecked());
        QCOMPARE(third.Text2->text(), QStringLiteral("nothing"));
        QCOMPARE(prompts.texts().size(), before);
    }

    // A post's files are listed to the one it delegates them to while the delegation is in force:
    // from its start to its end as stored, times of day included, against the start of today
    // (from today 00:00 to 23:59:59 it is in force today; one that begins at 23:59:59 is not yet).
    // Start and end: days from today and the time of day, in the stored form or the OA system's.
    void delegationInForceByItsStoredTimes_data()
    {
        QTest::addColumn<int>("fromDay");
        QTest::addColumn<QString>("fromTime");
        QTest::addColumn<int>("untilDay");
        QTest::addColumn<QString>("untilTime");
        QTest::addColumn<bool>("listed");
        QTest::newRow("today from 00:00 to 23:59:59") << 0 << "00:00:00" << 0 << "23:59:59" << true;
        QTest::newRow("from yesterday noon to 08:00 today") << -1 << "12:00:00" << 0 << "08:00:00" << true;
        QTest::newRow("ending at today's midnight") << -1 << "00:00:00" << 0 << "00:00:00" << false;
        QTest::newRow("beginning today at 23:59:59") << 0 << "23:59:59" << 3 << "00:00:00" << false;
        QTest::newRow("beginning at today's midnight") << 0 << "00:00:00" << 3 << "00:00:00" << true;
        QTest::newRow("from yesterday 23:59:59 to tomorrow") << -1 << "23:59:59" << 1 << "00:00:00" << true;
        QTest::newRow("as the OA system writes it, today to 18:30") << 0 << "oa 0:00:00" << 0 << "oa 18:30:00" << true;
    }
    void delegationInForceByItsStoredTimes()
    {
        QFETCH(int, fromDay);
        QFETCH(QString, fromTime);
        QFETCH(int, untilDay);
        QFETCH(QString, untilTime);
        QFETCH(bool, listed);
        OaFixture f;
        const QDate today = QDate::currentDate();
        const auto stored = [&today](int day, QString time) {
            const bool oa = time.startsWith(QStringLiteral("oa "));
            return today.addDays(day).toString(oa ? QStringLiteral("yyyy/M/d ") : QStringLiteral("yyyy-MM-dd ")) + time.remove(QStringLiteral("oa "));
        };
        OaFixture::TestDb::insert(QStringLiteral("权限委托设置"), {{QStringLiteral("岗位"), QStringLiteral("P03")},
                                                               {QStringLiteral("受委托岗位"), QStringLiteral("P01")},
                                                               {QStringLiteral("委托类型"), QStringLiteral("行政办公")},
                                                               {QStringLiteral("委托开始日期"), stored(fromDay, fromTime)},
                                                               {QStringLiteral("委托结束日期"), stored(untilDay, untilTime)}});
        OaFixture::file({.number = QStringLiteral("自己的")});
        OaFixture::file({.number = QStringLiteral("出纳的"), .post = QStringLiteral("P03"), .drafter = QStringLiteral("1002"),
                         .sent = QStringLiteral("2025-03-02 10:00:00"), .dept = QStringLiteral("D02")});
        QFile::remove(conditionIniPath());
        frm合同关联文件检索 w;
        w.resize(1200, 700);
        w.Form_Load();
        w.Form_Activate();
        QStringList shown;
        for (int r = 1; r < w.MSFlexGrid1->Rows(); ++r)
            shown << w.MSFlexGrid1->TextMatrix(r, 2);
        QStringList expected{QStringLiteral("自己的")};
        if (listed)
            expected.prepend(QStringLiteral("出纳的")); // the newer
        QCOMPARE(shown, expected);
    }

    // Dates the OA system wrote in forms of its own ("2026/12/14 9:00:00", milliseconds) list the
    // newest first and fall within the days the filter names, as dates.
    void datesWrittenByTheOaSystemFilterAsDates()
    {
        OaFixture f;
        const QDate today = QDate::currentDate();
        OaFixture::file({.number = QStringLiteral("old"), .sent = today.addDays(-30).toString(QStringLiteral("yyyy/M/d 10:00:00"))});
        OaFixture::file({.number = QStringLiteral("mid"), .sent = today.addDays(-5).toString(QStringLiteral("yyyy-MM-dd 10:00:00.000"))});
        OaFixture::file({.number = QStringLiteral("new"), .sent = today.addDays(-1).toString(QStringLiteral("yyyy/M/d 9:00:00"))});
        QFile::remove(conditionIniPath());
        frm合同关联文件检索 w;
        w.Form_Load();
        w.Form_Activate();
        const auto listed = [&w] {
            QStringList out;
            for (const auto &e : w.entries)
                out << e.number;
            return out;
        };
        QCOMPARE(listed(), (QStringList{QStringLiteral("new"), QStringLiteral("mid"), QStringLiteral("old")}));
        QTest::mouseClick(w.Command2, Qt::LeftButton);
        testing_support::clickButton(w.Check1);
        QVERIFY(w.Check1->isChecked());
        testing_support::retype(w.Text3[0], QStringLiteral("7"));
        QTest::mouseClick(w.Command5, Qt::LeftButton);
        QCOMPARE(listed(), (QStringList{QStringLiteral("new"), QStringLiteral("mid")}));
    }

    // A day count that is not the number its box shows, or whose range reaches past the dates, is
    // refused by 保存条件 and by 文件筛选 in the words the contract list's filter uses for a range
    // past the dates: the saved filter stays as it was, the list as it was, the focus in the box.
    void dayCountsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        const QString pastTheDates = QStringLiteral("天数范围超出了日期的范围，请重新输入！");
        QTest::newRow("past every date") << QStringLiteral("99999999999") << pastTheDates;
        QTest::newRow("before 1753") << QString::number(QDate(1753, 1, 1).daysTo(QDate::currentDate()) + 1) << pastTheDates;
        QTest::newRow("after 9999 (a count below zero)") << QStringLiteral("-3000000") << pastTheDates;
        QTest::newRow("full-width digits") << QStringLiteral("１５") << QStringLiteral("请输入正确的天数！");
        QTest::newRow("thousands separator") << QStringLiteral("1,000") << QStringLiteral("请输入正确的天数！");
    }
    void dayCountsRefused()
    {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        OaFixture f;
        platform::PromptRecorder prompts;
        OaFixture::file({.number = QStringLiteral("one")});
        const QByteArray saved = "||1***7||0***30\r\n";
        {
            QDir().mkpath(QFileInfo(conditionIniPath()).path());
            QFile file(conditionIniPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(saved);
        }
        frm合同关联文件检索 w;
        w.Form_Load();
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.Form_Activate();
        const size_t listed = w.entries.size();
        QTest::mouseClick(w.Command2, Qt::LeftButton);
        testing_support::retype(w.Text3[0], typed);
        for (QPushButton *button : {w.Command4, w.Command5}) {
            prompts.clear();
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(prompts.texts(), QStringList{refusal});
            QCOMPARE(w.focusWidget(), w.Text3[0]);
            QVERIFY(w.Picture2->isVisible());
            QCOMPARE(w.entries.size(), listed);
            QFile file(conditionIniPath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), saved);
        }
    }

    // A chosen file kind whose name GBK cannot hold is named when the filter is saved; the filter
    // file is not written.
    void savedFilterGbkLacks()
    {
        OaFixture f;
        platform::PromptRecorder prompts;
        OaFixture::TestDb::insert(QStringLiteral("XZ文件类型"), {{QStringLiteral("类型编号"), QStringLiteral("T1")}, {QStringLiteral("类型名称"), QStringLiteral("行政")}});
        OaFixture::TestDb::insert(QStringLiteral("XZ文件名称"), {{QStringLiteral("文件编号"), QStringLiteral("K1")}, {QStringLiteral("文件名称"), QStringLiteral("𠮷祥请示")},
                                                             {QStringLiteral("文件类型"), QStringLiteral("T1")}, {QStringLiteral("流程类型"), QStringLiteral("单级")},
                                                             {QStringLiteral("是否公告"), 0}, {QStringLiteral("是否通知"), 0}, {QStringLiteral("公用"), 1}});
        QFile::remove(conditionIniPath());
        frm合同关联文件检索 w;
        w.Form_Load();
        w.Form_Activate();
        QTest::mouseClick(w.Command2, Qt::LeftButton);
        w.TreeView2->topLevelItem(0)->child(0)->setCheckState(0, Qt::Checked);
        QCOMPARE(w.Text2->text(), QStringLiteral("𠮷祥请示(单级)"));
        prompts.clear();
        QTest::mouseClick(w.Command4, Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("【文件类型“𠮷祥请示(单级)”】中的字符“𠮷”（U+20BB7）是GBK编码中没有的字符，"
                                                             "筛选条件文件存不下它，筛选条件没有保存！")});
        QVERIFY(!QFile::exists(conditionIniPath()));
    }

    void demoFilesAsANewUserSeesThem()
    {
        OaFixture::TestDb demo(true);
        platform::PromptRecorder prompts;
        QFile::remove(conditionIniPath());
        shell::Session::signIn().setValues({QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("D01"),
                                            QStringLiteral("合同管理部"), QStringLiteral("P01"), QStringLiteral("合同管理员")});
        frm合同关联文件检索 s;
        s.resize(1200, 700);
        s.Form_Load();
        s.Form_Activate();
        QStringList listed;
        for (const auto &e : s.entries)
            listed << e.number;
        QCOMPARE(listed, (QStringList{QStringLiteral("HTSP202509-0021"), QStringLiteral("HTSP202502-0003"), QStringLiteral("XZQS202502-0001"),
                                      QStringLiteral("XZBG202501-0001")}));
        // The tree: the common kinds of 行政公文 without the notice kind and the kind of 工程部 only.
        QTreeWidgetItem *type = s.TreeView2->topLevelItem(0);
        QCOMPARE(type->childCount(), 2);

        // What each opened viewer showed (checked after it closed).
        QStringList seen;
        QStringList cut; // header boxes whose text does not fit (the sending time among them)
        for (int row = 0; row <= 3; ++row) {
            ScopedDialogHandler h([&](QDialog &d) -> int {
                auto &v = static_cast<frm行政文件浏览 &>(d);
                grab(v, QStringLiteral("demo_%1").arg(row));
                for (QLineEdit *box : v.Picture12->Text)
                    if (box->fontMetrics().horizontalAdvance(box->text()) > box->width() - 8)
                        cut << box->objectName() + QLatin1Char('=') + box->text();
                if (row == 0) { // the approval file of the contract in signing
                    seen << QString::number(v.Picture12->web->toPlainText().contains(QStringLiteral("音视频设备")));
                    seen << QString::number(v.Picture12->opinionGrid->Rows());
                } else if (row == 1) { // attachments, opinions and the related RTF file
                    seen << QString::number(v.Picture12->attachGrid->Rows()) + v.Picture12->attachGrid->TextMatrix(2, 1);
                    seen << QString::number(v.Picture12->opinionGrid->Rows());
                    QTest::mouseClick(v.label(135), Qt::LeftButton);
                    seen << v.Picture26->rich->toPlainText().left(4);
                    grab(v, QStringLiteral("demo_related"));
                } else if (row == 2) {
                    seen << v.Picture12->rich->toPlainText().left(4);
                } else {
                    seen << QString::number(v.Picture12->web->toPlainText().contains(QStringLiteral("绿化养护")));
                    seen << QString::number(QFile::exists(htmlTemplateFolder() + QStringLiteral("/fileimg/demo_lvhua.png")));
                }
                return int(QDialog::Rejected);
            });
            s.show();
            s.MSFlexGrid1->setTopRow(row + 1);
            testing_support::doubleClickCell(s.MSFlexGrid1, row + 1, 1);
        }
        QCOMPARE(seen, (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("3修订附件"), QStringLiteral("4"), // the private auxiliary reply stays hidden
                                    QStringLiteral("关于西岸"), QStringLiteral("关于西岸"),
                                    QStringLiteral("1"), QStringLiteral("1")}));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('|'))));
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(QLatin1Char('|'))));
    }

private:
    static QString TestDbKey(const QString &number)
    {
        return OaFixture::TestDb::value(QStringLiteral("SELECT UniqueID FROM XZ文件记录 WHERE 编号 = ?"), {number}).toString();
    }
};

REGISTER_TEST(TestOaWindows);
#include "tst_oawindows.moc"
