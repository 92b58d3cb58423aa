// The payment window's second part: the claim display with its voucher link, the attachment panel
// with its picture copies, and the budget subject picker writing back into the window.
#include "common/chineseamount.h"
#include "payments/frm合同付款处理.h"
#include "payments/frm财务凭证打印.h"
#include "payments/frm财务科目浏览.h"
#include "platform/desktop.h"
#include "platform/dialogrunner.h"
#include "platform/printer.h"
#include "support/fulldisk.h"
#include "support/helddatabase.h"
#include "support/queuedinput.h"
#include "support/testmain.h"
#include "windowfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

using platform::PromptAnswer;

namespace {

QString picture(const QTemporaryDir &dir, const QString &name, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 0));
    const QString path = dir.filePath(name);
    image.save(path, name.endsWith("bmp") ? "BMP" : "JPG");
    return path;
}

QSize imageSize(const QString &path) { return QImageReader(QDir::fromNativeSeparators(path)).size(); }

// Answers the file dialogs with the queued paths.
struct Chooser {
    QStringList answers;
    std::function<QString(const QString &)> previous = frm合同付款处理::fileChooser();
    Chooser()
    {
        frm合同付款处理::fileChooser() = [this](const QString &) { return answers.isEmpty() ? QString() : answers.takeFirst(); };
    }
    ~Chooser() { frm合同付款处理::fileChooser() = previous; }
};

struct VoucherPrint {
    QStringList texts;
};

// Prints the claim's voucher through the voucher window to the recording printer.
VoucherPrint printVoucher(int claimId)
{
    platform::PrintRecorder recorder;
    frm财务凭证打印 *v = frm财务凭证打印::instance();
    v->Tag = "报销单";
    v->Command4_1Tag = QString::number(claimId);
    v->show();
    QTest::mouseClick(v->Command1, Qt::LeftButton);
    delete v;
    return {recorder.documents().isEmpty() ? QStringList() : recorder.documents().constFirst().textStrings()};
}

} // namespace

class TestClaimWindow : public QObject {
    Q_OBJECT

private slots:
    // A claim submitted through the window shows in the claim display; once approved its voucher is
    // reached through the link, previews, prints and is stamped.
    void submittedClaimToVoucher()
    {
        WindowFixture f;
        frm合同付款处理 *w = f.open();
        f.fillClaim(w, "1000");
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("合同付款提交审批成功！"));
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        testing_support::clickCell(w->MSFlexGrid2, 1, 2); // another column only marks the row
        QVERIFY(!w->Picture2->isVisible());
        QCOMPARE(w->MSFlexGrid2->ColSel(), w->MSFlexGrid2->Cols() - 1);
        testing_support::clickCell(w->MSFlexGrid2, 1, 7);
        QVERIFY(w->Picture2->isVisible());
        const QString number = w->MSFlexGrid2->TextMatrix(1, 3);
        QCOMPARE(w->Text11[0]->text(), number);
        QCOMPARE(w->MSFlexGrid5->Rows(), 2);
        QCOMPARE(w->MSFlexGrid5->TextMatrix(1, 1), QStringLiteral("保洁服务费"));
        QCOMPARE(w->MSFlexGrid5->TextMatrix(1, 3), QStringLiteral("管理费用-服务费"));
        QCOMPARE(w->Label1_54->text(), QStringLiteral("￥1000.00"));
        QCOMPARE(w->Label1_53->text(), QStringLiteral("总计：人民币（") + common::ChineseAmount("1000.00") + "）");
        QCOMPARE(w->MSFlexGrid3->Rows(), 2);
        QCOMPARE(w->MSFlexGrid3->TextMatrix(1, 4), QStringLiteral("在审批中"));
        QVERIFY(w->Label3[2]->isHidden());
        QVERIFY(w->grab().save(QDir::temp().filePath("frm合同付款处理_claim.png")));

        // Approved: the voucher link shows and leads to the voucher.
        const int id = w->Picture2Tag.toInt();
        db::execute("UPDATE 报销单表 SET 审批通过 = 1, 审批日期 = '2025-12-29 10:00:00' WHERE 报销单ID = ?", {id});
        db::execute("UPDATE 报销单审批 SET 同意 = 1, 审批日期 = '2025-12-29 10:00:00' WHERE 报销单ID = ?", {id});
        testing_support::doubleClickCell(w->MSFlexGrid2, 1, 7);
        QVERIFY(!w->Label3[2]->isHidden());
        QCOMPARE(w->MSFlexGrid3->TextMatrix(1, 5), QStringLiteral("√"));
        platform::PrintRecorder recorder;
        QString mode;
        platform::ScopedDialogHandler handler([&](QDialog &d) {
            auto &v = static_cast<frm财务凭证打印 &>(d);
            v.show();
            mode = v.Tag;
            v.grab().save(QDir::temp().filePath("frm财务凭证打印.png"));
            QTest::mouseClick(v.Command1, Qt::LeftButton);
            v.close();
            return 0;
        });
        QTest::mouseClick(w->Label3[2], Qt::LeftButton, {}, QPoint(4, w->Label3[2]->height() / 2)); // on the link's text
        QCOMPARE(mode, QStringLiteral("报销单"));
        QCOMPARE(recorder.documents().size(), 1);
        QVERIFY(recorder.documents().constFirst().textStrings().contains(QStringLiteral("1000.00")));
        QCOMPARE(TestDb::value("SELECT 凭证打印日期 FROM 报销单表 WHERE 报销单ID = ?", {id}).toString(),
                 QDate::currentDate().toString("yyyy-MM-dd"));
    }

    // The demo data: the approved claim of the cleaning contract with its two decided steps, its
    // voucher, and the budget subjects of 合同管理部.
    void demoClaim()
    {
        TestDb database(true);
        platform::PromptRecorder prompts;
        auto &s = shell::Session::signIn();
        s.CurrentUserId = "1001";
        s.CurrentDeptCode = "D01";
        const int id = TestDb::value("SELECT 报销单ID FROM 报销单表 WHERE 报销单编号 = 'BX2025120031'").toInt();
        frm合同付款处理 *w = frm合同付款处理::instance();
        w->setRequest({"FW-00000101", 101, "合同管理部办公区保洁服务外包合同", "96000", "D01 合同管理部", "6601", {}});
        w->show();
        w->报销单显示("BX2025120031");
        QCOMPARE(w->MSFlexGrid3->Rows(), 3);
        QCOMPARE(w->MSFlexGrid3->TextMatrix(1, 5), QStringLiteral("√"));
        QCOMPARE(w->MSFlexGrid3->TextMatrix(2, 2), QStringLiteral("张明"));
        QVERIFY(!w->Label3[2]->isHidden());
        const VoucherPrint print = printVoucher(id);
        QVERIFY2(print.texts.contains("财务部 张明 |  合同管理部  |  "), qPrintable(print.texts.join('/')));
        QVERIFY(prompts.texts().isEmpty());

        w->Combo2->setCurrentIndex(w->Combo2->findText("预算"));
        w->Combo3->setCurrentIndex(w->Combo3->findText("管理费用"));
        QStringList offered;
        platform::ScopedDialogHandler handler([&](QDialog &d) {
            auto &p = static_cast<frm财务科目浏览 &>(d);
            p.show();
            for (QTreeWidgetItem *i : p.TreeView1->findItems(QString(), Qt::MatchContains | Qt::MatchRecursive))
                offered << i->text(0).section(' ', 0, 0);
            p.close();
            return 0;
        });
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        QCOMPARE(offered, (QStringList{"2221", "222101", "5401", "66", "6601", "660102"}));
        delete w;
        s.clear();
    }

    // An approver's opinion of several lines, one of them wider than the column, shows in the
    // approvals grid line under line, wrapped, in a row made high enough: reached from the payment
    // list's 点击查看 and the 审批情况 link.
    void anOpinionOfSeveralLinesShowsWrapped()
    {
        WindowFixture f;
        TestDb::insert("合同付款记录", {{"合同付款计划ID", f.planA}, {"付款日期", "2025-12-01"}, {"付款金额", 100},
                                        {"凭证编号", "BX1"}, {"作废", 0}});
        const int id = PaymentFixture::claim("BX1", 100, "2025-12-01");
        const auto step = [id](int seq, const QString &opinion) {
            TestDb::insert("报销单审批", {{"报销单ID", id}, {"部门代号", "D01"}, {"岗位代号", "P01"}, {"审批环节序号", seq},
                                          {"同意", 1}, {"审批日期", "2025-12-02 09:00:00"}, {"审批意见", opinion}});
        };
        step(0, "同意\r\n" + QString(60, QChar(u'意')) + "\r\n请财务处理");
        step(1, "同意");
        frm合同付款处理 *w = f.open();
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        testing_support::clickCell(w->MSFlexGrid2, 1, 7);
        QVERIFY(w->Picture2->isVisible());
        QTest::mouseClick(w->Label3[0], Qt::LeftButton, {}, QPoint(4, w->Label3[0]->height() / 2));
        QVERIFY(w->Picture7->isVisible());
        grid::FlexGrid *g = w->MSFlexGrid3;
        QCOMPARE(g->TextMatrix(1, 3), "同意\r\n" + QString(60, QChar(u'意')) + "\r\n请财务处理");
        QVERIFY(g->RowHeight(1) >= 4 * g->RowHeight(2) - 60);
        // Text in the top and in the bottom quarter of the opinion's cell: four lines fill it,
        // where one line would stand in its middle.
        const QImage shot = g->grab().toImage();
        const QRect cell = g->cellRect(1, 3).adjusted(4, 2, -4, -2);
        const auto inked = [&shot](const QRect &band) {
            for (int y = band.top(); y <= band.bottom(); ++y)
                for (int x = band.left(); x <= band.right(); ++x)
                    if (qGray(shot.pixel(x, y)) < 128)
                        return true;
            return false;
        };
        const int quarter = cell.height() / 4;
        QVERIFY(inked(QRect(cell.left(), cell.top(), cell.width(), quarter)));
        QVERIFY(inked(QRect(cell.left(), cell.bottom() - quarter, cell.width(), quarter)));
        QVERIFY(shot.save(QDir::temp().filePath("frm合同付款处理_approvals.png")));
    }

    // One claim shown from the payment list, then another whose reading fails: nothing of the
    // first stands under the second's number. Its lines not read: the claim panel is not shown,
    // nor its voucher offered; its approval steps not read: the second claim is shown without
    // steps (the first's approvers never under it).
    void aClaimNotReadShowsNothingOfTheClaimBefore_data()
    {
        QTest::addColumn<QString>("failing"); // a part of the statement that fails
        QTest::addColumn<bool>("shown");
        QTest::newRow("its lines") << "FROM 报销单明细 LEFT JOIN 财务科目" << false;
        QTest::newRow("its approval steps") << "FROM 报销单审批 INNER JOIN 岗位信息new" << true;
    }
    void aClaimNotReadShowsNothingOfTheClaimBefore()
    {
        QFETCH(QString, failing);
        QFETCH(bool, shown);
        WindowFixture f;
        for (const auto &[number, amount] : {std::pair{"BX1", 100}, std::pair{"BX2", 200}}) {
            TestDb::insert("合同付款记录", {{"合同付款计划ID", f.planA}, {"付款日期", "2025-12-01"}, {"付款金额", amount},
                                            {"凭证编号", number}, {"作废", 0}});
            const int id = PaymentFixture::claim(number, amount, "2025-12-01",
                                                 {{"审批通过", 1}, {"审批日期", "2025-12-03"}, {"报销费用类别", "管理费用"}});
            TestDb::insert("报销单审批", {{"报销单ID", id}, {"部门代号", "D01"}, {"岗位代号", "P01"}, {"审批环节序号", 0},
                                          {"同意", 1}, {"审批日期", "2025-12-02 09:00:00"}, {"审批人", QStringLiteral("审批人") + number}});
        }
        frm合同付款处理 *w = f.open();
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        grid::FlexGrid *list = w->MSFlexGrid2;
        const auto rowOf = [list](const QString &number) {
            for (int r = 1; r < list->Rows(); ++r)
                if (list->TextMatrix(r, 3) == number)
                    return r;
            return 0;
        };
        testing_support::clickCell(list, rowOf("BX1"), 7);
        QVERIFY(w->Picture2->isVisible());
        QCOMPARE(w->MSFlexGrid3->TextMatrix(1, 2), QStringLiteral("审批人BX1"));
        f.prompts.clear();
        {
            testing_support::FailingRead fails(failing, 0);
            testing_support::clickCell(list, rowOf("BX2"), 7);
            QVERIFY(fails.failed());
        }
        QCOMPARE(f.prompts.texts(), QStringList{"错误号：9\n错误描述：interrupted"});
        QCOMPARE(w->Picture2->isVisible(), shown);
        if (!shown) {
            QVERIFY(w->Picture2Tag.isEmpty());
            return;
        }
        QCOMPARE(w->Text11[0]->text(), QStringLiteral("BX2"));
        QCOMPARE(w->MSFlexGrid5->TextMatrix(1, 4), QStringLiteral("200.00"));
        QCOMPARE(w->MSFlexGrid3->Rows(), 1);
    }

    // Lines and totals, approval steps, the cashier's return, and a number that does not exist.
    void claimDisplay()
    {
        WindowFixture f;
        TestDb::insert("职能部门new", {{"职能部门编号", "D02"}, {"职能部门名称", "财务部"}});
        TestDb::insert("岗位信息new", {{"岗位代号", "P05"}, {"岗位名称", "财务主管"}, {"职能部门代号", "D02"}});
        const int id = PaymentFixture::claim("BX1", 100, "2025-12-01",
                                             {{"审批通过", 1}, {"审批日期", "2025-12-03"}, {"出纳退回日期", "2025-12-04"},
                                              {"出纳退回原因", "账号有误"}, {"报销费用类别", "管理费用"}});
        db::execute("UPDATE 报销单明细 SET 税额 = 13 WHERE 报销单ID = ?", {id});
        TestDb::insert("报销单明细", {{"报销单ID", id}, {"科目代号", "6601"}, {"金额", 100}, {"税额", 6}});
        auto step = [id](const QString &dept, const QString &post, int seq, const QVariant &agreed, const QVariant &date,
                         const QString &approver, const QString &opinion) {
            TestDb::insert("报销单审批", {{"报销单ID", id}, {"部门代号", dept}, {"岗位代号", post}, {"审批环节序号", seq},
                                          {"同意", agreed}, {"审批日期", date}, {"审批人", approver}, {"审批意见", opinion}});
        };
        const QString longLine(60, QChar(u'意'));
        step("D01", "P01", 0, 1, "2025-12-02 09:00:00", "", "同意\r\n" + longLine + "\r\n请财务处理");
        step("D02", "P05", 1, 0, "2025-12-03 09:00:00", "陈审核", "金额不符");
        step("D02", "P05", 2, 0, QVariant(), "", "");
        step("D09", "P05", 3, 1, "2025-12-03 09:00:00", "", ""); // department missing: not listed
        frm合同付款处理 *w = f.open();
        w->报销单显示("BX1");
        QCOMPARE(w->Picture2Tag, QString::number(id));
        QCOMPARE(w->Label1_54->text(), QStringLiteral("￥200.00"));
        QCOMPARE(w->Label1_48->text(), QStringLiteral("￥19.00"));
        QCOMPARE(w->Label1_53->text(), QStringLiteral("总计：人民币（") + common::ChineseAmount("219.00") + "）");
        grid::FlexGrid &g = *w->MSFlexGrid3;
        QCOMPARE(g.Rows(), 4);
        QCOMPARE(g.TextMatrix(1, 1), QStringLiteral("合同管理部 合同管理员"));
        QCOMPARE(g.TextMatrix(1, 2), QStringLiteral("张明")); // the post's holder
        QCOMPARE(g.TextMatrix(1, 5), QStringLiteral("√"));
        QCOMPARE(g.TextMatrix(2, 2), QStringLiteral("陈审核"));
        QCOMPARE(g.TextMatrix(2, 5), QStringLiteral("×"));
        QCOMPARE(g.TextMatrix(3, 2), QString());
        QCOMPARE(g.TextMatrix(3, 4), QStringLiteral("在审批中"));
        QCOMPARE(g.TextMatrix(3, 5), QString());
        QVERIFY(g.RowHeight(1) >= 4 * g.RowHeight(2) - 60); // three lines, one of them wrapped
        QVERIFY(w->Label3[1]->isEnabled());
        QCOMPARE(w->Text14->toPlainText(), QStringLiteral("账号有误"));
        QVERIFY(w->Label3[2]->isHidden()); // returned by the cashier

        w->Picture2->hide();
        w->报销单显示("NONE");
        QVERIFY(w->Picture2Tag.isEmpty());
        QVERIFY(!w->Picture2->isVisible());
    }

    // 支付情况 opens the cashier's return reason: on for a claim the cashier returned, drawn as the
    // link 审批情况 beside it; off for any other claim, where it looks as a disabled label does (no
    // link's blue, drawn as a disabled label of its caption is) and a click on it opens nothing.
    void thePaymentLinkLooksOffWhileOff()
    {
        WindowFixture f;
        PaymentFixture::payment(f.planA, 100, "BX1");
        PaymentFixture::payment(f.planA, 200, "BX2");
        PaymentFixture::claim("BX1", 100, "2025-12-01",
                              {{"审批通过", 1}, {"审批日期", "2025-12-03"}, {"出纳退回日期", "2025-12-04"}, {"出纳退回原因", "账号有误"}});
        PaymentFixture::claim("BX2", 200, "2025-12-01", {{"审批通过", 1}, {"审批日期", "2025-12-03"}});
        frm合同付款处理 *w = f.open();
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        grid::FlexGrid *list = w->MSFlexGrid2;
        const auto show = [&](const QString &number) {
            for (int r = 1; r < list->Rows(); ++r)
                if (list->TextMatrix(r, 3) == number)
                    testing_support::clickCell(list, r, 7);
            QCOMPARE(w->Text11[0]->text(), number);
            QVERIFY(w->Picture2->isVisible());
        };
        // Pixels of the link colour in the label as drawn.
        const auto linkColoured = [](QLabel *label) {
            const QImage image = label->grab().toImage();
            const QColor link = label->palette().color(QPalette::Active, QPalette::Link);
            int found = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (const QColor c = image.pixelColor(x, y);
                        std::abs(c.red() - link.red()) + std::abs(c.green() - link.green()) + std::abs(c.blue() - link.blue()) < 60)
                        ++found;
            return found;
        };
        QLabel *payment = w->Label3[1];

        show("BX2");
        QVERIFY(!payment->isEnabled());
        QCOMPARE(linkColoured(payment), 0);
        QVERIFY(linkColoured(w->Label3[0]) > 0); // 审批情况, on beside it
        QLabel disabled(QStringLiteral("支付情况"), payment->parentWidget());
        disabled.setFont(payment->font());
        disabled.setGeometry(payment->geometry());
        disabled.setEnabled(false);
        QCOMPARE(payment->grab().toImage(), disabled.grab().toImage());
        QVERIFY(payment->cursor().shape() != Qt::PointingHandCursor);
        QTest::mouseClick(payment, Qt::LeftButton, {}, payment->rect().center());
        QVERIFY(w->Picture5->isHidden());

        show("BX1");
        QVERIFY(payment->isEnabled());
        QVERIFY(linkColoured(payment) > 0);
        QTest::mouseClick(payment, Qt::LeftButton, {}, payment->rect().center());
        QVERIFY(w->Picture5->isVisible());
        QCOMPARE(w->Text14->toPlainText(), QStringLiteral("账号有误"));
    }

    void colourSplit_data()
    {
        QTest::addColumn<long>("colour");
        QTest::addColumn<long>("red");
        QTest::addColumn<long>("green");
        QTest::addColumn<long>("blue");
        QTest::newRow("black") << 0L << 0L << 0L << 0L;
        QTest::newRow("white") << 0xFFFFFFL << 255L << 255L << 255L;
        QTest::newRow("no blue") << (10L + 256L * 20L) << 10L << 20L << 0L;
        QTest::newRow("no green") << (10L + 65536L * 30L) << 10L << 0L << 30L;
    }
    void colourSplit()
    {
        QFETCH(long, colour);
        long r = -1, g = -1, b = -1;
        frm合同付款处理::huoRGB(r, g, b, colour);
        QFETCH(long, red);
        QFETCH(long, green);
        QFETCH(long, blue);
        QCOMPARE(r, red);
        QCOMPARE(g, green);
        QCOMPARE(b, blue);
    }

    // Display image and icon sizes within their limits.
    void pictureSizes_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("display");
        QTest::addColumn<QSize>("icon");
        QTest::newRow("wide photograph") << QSize(3000, 2000) << QSize(1024, 682) << QSize(75, 45);
        QTest::newRow("own size") << QSize(800, 600) << QSize(800, 600) << QSize(75, 56);
        QTest::newRow("square") << QSize(2000, 2000) << QSize(768, 768) << QSize(56, 56);
        QTest::newRow("smaller than the icon") << QSize(60, 40) << QSize(60, 40) << QSize(75, 56);
    }
    void pictureSizes()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, display);
        QFETCH(QSize, icon);
        QImage image(source, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QImage d = frm合同付款处理::ShrinkPicture(image);
        QCOMPARE(d.size(), display);
        const QImage i = frm合同付款处理::ShrinkIcon(d);
        QCOMPARE(i.width(), icon.width());
        QVERIFY(i.height() <= 56 && i.width() <= 75);
        if (source == QSize(60, 40))
            QCOMPARE(i.pixelColor(74, 55), QColor(Qt::white));
    }

    // A picture whose copies the disk cuts short (4 KB left): told with the folder and the cause in
    // the program's words, no row added and no copy, cut or whole, left behind.
    void aPictureTheDiskCutsShortIsNotAdded()
    {
        WindowFixture f;
        QTemporaryDir dir;
        QImage image(1200, 800, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixelColor(x, y, QColor((x * 7) % 256, (y * 13) % 256, (x * y) % 256));
        const QString chosen = dir.filePath("现场.jpg");
        QVERIFY(image.save(chosen, "JPG"));
        Chooser chooser;
        frm合同付款处理 *w = f.open();
        const QDir folder(frm合同付款处理::pictureFolder());
        const QStringList before = folder.entryList(QDir::Files | QDir::Hidden);
        chooser.answers = {chosen};
        f.prompts.clear();
        {
            const testing_support::FullDisk full{4096};
            QTest::mouseClick(w->Command9, Qt::LeftButton);
        }
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("图片副本无法写入文件夹【%1】（磁盘已满或文件超过了磁盘允许的大小，请腾出磁盘空间后再试），没有添加这份资料！")
                                                    .arg(QDir::toNativeSeparators(folder.path()))});
        QCOMPARE(w->MSFlexGrid4->Rows(), 1);
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), before);
    }

    // A picture's copies in MyPictureFile are the program's own: a link at a copy's name is never
    // followed. One to no file (where the copy's name seems free) is replaced by the copy, nothing made
    // where it leads; one to another program's file leaves that file byte for byte and the copy takes
    // another name.
    void aLinkAtAPictureCopysNameIsNeverFollowed_data()
    {
        QTest::addColumn<bool>("toAFile");
        QTest::newRow("the copy's name a link to no file") << false;
        QTest::newRow("the copy's name a link to another program's file") << true;
    }
    void aLinkAtAPictureCopysNameIsNeverFollowed()
    {
        QFETCH(bool, toAFile);
        WindowFixture f;
        QTemporaryDir dir, outside;
        const QString chosen = picture(dir, "现场.jpg", 60, 40);
        const QString minutes = outside.filePath(QStringLiteral("会议纪要.txt"));
        {
            QFile other(minutes);
            QVERIFY(other.open(QIODevice::WriteOnly) && other.write("minutes") == 7);
        }
        Chooser chooser;
        frm合同付款处理 *w = f.open();
        const QDir folder(frm合同付款处理::pictureFolder());
        for (const QString &name : {QStringLiteral("现场.Jpg"), QStringLiteral("现场图标.Jpg")})
            QVERIFY(QFile::link(toAFile ? minutes : outside.filePath(name), folder.filePath(name)));
        chooser.answers = {chosen};
        QTest::mouseClick(w->Command8, Qt::LeftButton);
        QTest::mouseClick(w->Command9, Qt::LeftButton);
        QCOMPARE(w->MSFlexGrid4->Rows(), 2);
        const QString copy = QDir::fromNativeSeparators(w->MSFlexGrid4->TextMatrix(1, 2));
        QCOMPARE(copy, folder.filePath(toAFile ? QStringLiteral("现场_2.Jpg") : QStringLiteral("现场.Jpg")));
        QVERIFY(QFileInfo(copy).isFile() && !QFileInfo(copy).isSymLink());
        QCOMPARE(imageSize(copy), QSize(60, 40));
        QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("会议纪要.txt")});
        QFile other(minutes);
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), QByteArray("minutes"));
    }

    // Pictures and documents in the panel: unique copies, refusals with a message, opening, and the
    // copies removed with the window or once the claim is stored.
    void attachments()
    {
        WindowFixture f;
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("a"));
        QDir().mkpath(dir.filePath("b.v2"));
        const QString first = picture(dir, "a/scan.2024.05.jpg", 3000, 2000);
        const QString second = picture(dir, "scan.bmp", 60, 40);
        QFile corrupt(dir.filePath("broken.jpg"));
        QVERIFY(corrupt.open(QIODevice::WriteOnly));
        corrupt.write("not a picture");
        corrupt.close();
        // A bitmap whose header claims 15000 × 15000 pixels is refused before it is decoded.
        QFile huge(dir.filePath("huge.bmp"));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        {
            QDataStream s(&huge);
            s.setByteOrder(QDataStream::LittleEndian);
            s.writeRawData("BM", 2);
            s << quint32(54) << quint32(0) << quint32(54) << quint32(40) << qint32(15000) << qint32(15000) << quint16(1)
              << quint16(24) << quint32(0) << quint32(0) << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
        }
        huge.close();
        Chooser chooser;
        frm合同付款处理 *w = f.open();
        chooser.answers = {first, second, corrupt.fileName(), huge.fileName()};
        for (int i = 0; i < 4; ++i)
            w->AddPictureAttachment();
        grid::FlexGrid &g = *w->MSFlexGrid4;
        QCOMPARE(g.Rows(), 3);
        QCOMPARE(f.prompts.texts().size(), 2);
        QVERIFY(f.prompts.texts().constFirst().contains("broken.jpg"));
        QVERIFY2(f.prompts.texts().constLast().contains("15000 × 15000"), qPrintable(f.prompts.texts().constLast()));
        f.prompts.clear();
        QVERIFY(g.TextMatrix(1, 2) != g.TextMatrix(2, 2));
        QVERIFY(QFileInfo(g.TextMatrix(1, 2)).fileName().startsWith("scan"));
        QCOMPARE(imageSize(g.TextMatrix(1, 2)), QSize(1024, 682));
        QCOMPARE(imageSize(g.TextMatrix(2, 2)), QSize(60, 40));
        QCOMPARE(imageSize(g.TextMatrix(2, 3)), QSize(75, 56));
        QCOMPARE(g.TextMatrix(1, 1), QStringLiteral("图片"));

        const QString document = dir.filePath("b.v2/说明");
        const QString pdf = dir.filePath("b.v2/发票.pdf");
        {
            QVERIFY(QDir().mkpath(dir.filePath("b.v2")));
            QFile out(pdf);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("%PDF-1.4");
        }
        // A suffix longer than the claim's 后缀 holds (10) is told as the file is chosen, naming it.
        const QString backup = dir.filePath("b.v2/报价.xlsx_backup");
        chooser.answers = {document, backup, pdf};
        QTest::mouseClick(w->Command10, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().size(), 1);
        QVERIFY(f.prompts.texts().last().contains("没有扩展名"));
        QTest::mouseClick(w->Command10, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("【附件文件“报价.xlsx_backup”的后缀】最多10个字符（汉字算一个字符，个别生僻字和表情符号算两个），"
                                                          "输入的内容有11个字符，没有写入任何内容，请修改！"));
        QCOMPARE(g.Rows(), 3);
        QTest::mouseClick(w->Command10, Qt::LeftButton);
        QCOMPARE(g.TextMatrix(3, 1), QStringLiteral("文件"));
        QCOMPARE(w->Label1_21->text(), QStringLiteral("资料 3 份"));

        QStringList opened;
        platform::Desktop::Hooks hooks;
        hooks.openWithApplication = [&opened](const QString &p) {
            opened << p;
            return true;
        };
        const platform::Desktop::Hooks previous = platform::Desktop::setHooks(hooks);
        testing_support::doubleClickCell(&g, 3, 1);
        const QString pdfPath = g.TextMatrix(3, 2);
        g.setTextMatrix(3, 2, dir.filePath("run.exe"));
        testing_support::doubleClickCell(&g, 3, 1);
        QCOMPARE(opened, QStringList{QDir::fromNativeSeparators(pdf)});
        // A file gone from its folder since it was chosen is told, not handed to the desktop.
        g.setTextMatrix(3, 2, pdfPath);
        QVERIFY(QFile::remove(pdf));
        f.prompts.clear();
        testing_support::doubleClickCell(&g, 3, 1);
        platform::Desktop::setHooks(previous);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("文件【%1】已不存在，不能打开！").arg(pdfPath)});
        testing_support::clickCell(&g, 3, 1);
        QVERIFY(w->Command11->isEnabled());

        // The panel's close icon.
        QTest::mouseClick(w->Command8, Qt::LeftButton);
        QVERIFY(w->Picture6->isVisible());
        QVERIFY(w->grab().save(QDir::temp().filePath("frm合同付款处理_attachments.png")));
        QTest::mousePress(w->Image2, Qt::LeftButton);
        QCOMPARE(w->Image2->frameShape(), QFrame::Box);
        QTest::mouseRelease(w->Image2, Qt::LeftButton);
        QCOMPARE(w->Image2->frameShape(), QFrame::NoFrame);
        QVERIFY(!w->Picture6->isVisible());

        const QStringList copies = w->PictureCopies;
        QCOMPARE(copies.size(), 4);
        w->close();
        for (const QString &c : copies)
            QVERIFY(!QFileInfo::exists(c));
    }

    void copiesRemovedOnceStored()
    {
        WindowFixture f;
        QTemporaryDir dir;
        Chooser chooser;
        frm合同付款处理 *w = f.open();
        chooser.answers = {picture(dir, "发票.jpg", 200, 100)};
        w->AddPictureAttachment();
        const QStringList copies = w->PictureCopies;
        f.fillClaim(w, "1000");
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("合同付款提交审批成功！"));
        QCOMPARE(TestDb::value("SELECT COUNT(*) FROM 报销附件图片 WHERE 后缀 = 'Jpg' AND J图标 IS NOT NULL").toInt(), 1);
        for (const QString &c : copies)
            QVERIFY(!QFileInfo::exists(c));
    }

    // A stored claim takes the attachments the panel listed: the panel is emptied with the picture
    // copies it removed, and shows what the next claim from the same window stores, nothing of
    // the first one's (no row that opens a removed copy, no claim refused for one).
    void theStoredClaimTakesItsAttachments()
    {
        WindowFixture f;
        QTemporaryDir dir;
        const QString pdf = dir.filePath("发票.pdf");
        {
            QFile out(pdf);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("%PDF-1.4");
        }
        Chooser chooser;
        chooser.answers = {picture(dir, "big.jpg", 1200, 900), picture(dir, "small.jpg", 60, 40), pdf};
        frm合同付款处理 *w = f.open();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::mouseClick(w->Command8, Qt::LeftButton);
        QVERIFY(w->Picture6->isVisible());
        QTest::mouseClick(w->Command9, Qt::LeftButton);
        QTest::mouseClick(w->Command9, Qt::LeftButton);
        QTest::mouseClick(w->Command10, Qt::LeftButton);
        grid::FlexGrid *g = w->MSFlexGrid4;
        QCOMPARE(g->Rows(), 4);
        testing_support::clickCell(g, 1, 2);
        QVERIFY(w->Command11->isEnabled());
        const QStringList copies = w->PictureCopies;
        QCOMPARE(copies.size(), 4);
        f.fillClaim(w, "1000");
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("合同付款提交审批成功！"));
        QCOMPARE(TestDb::count("报销附件图片"), 3);
        for (const QString &c : copies)
            QVERIFY(!QFileInfo::exists(c));
        QCOMPARE(g->Rows(), 1);
        QCOMPARE(w->Label1_21->text(), QStringLiteral("资料 0 份"));
        QVERIFY(!w->Command11->isEnabled());
        f.prompts.clear();
        testing_support::doubleClick(g->viewport(), testing_support::belowRows(g));
        QCOMPARE(f.prompts.texts(), QStringList());

        // The second claim, line 2 ticked, with a picture of its own: it stores that one alone.
        testing_support::clickCell(w->MSFlexGrid1, 2, frm合同付款处理::选);
        QVERIFY(w->Command1->isEnabled());
        testing_support::retype(w->Text4, "No.2");
        testing_support::retype(w->Text12, "500");
        chooser.answers = {picture(dir, "second.jpg", 80, 60)};
        QTest::mouseClick(w->Command9, Qt::LeftButton);
        QCOMPARE(g->Rows(), 2);
        QCOMPARE(w->Label1_21->text(), QStringLiteral("资料 1 份"));
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY2(f.prompts.texts().last() == QStringLiteral("合同付款提交审批成功！"), qPrintable(f.prompts.texts().join(" | ")));
        QCOMPARE(TestDb::count("报销单表"), 2);
        QCOMPARE(TestDb::count("报销附件图片"), 4);
        QCOMPARE(g->Rows(), 1);
    }

    // The window's title bar × pressed behind 添加图片 waits until the picture is added; the window
    // then closes and removes the copies it made: none is left behind for a window gone.
    void aCloseBehindAddingAPictureWaits()
    {
        WindowFixture f;
        QTemporaryDir dir;
        Chooser chooser;
        chooser.answers = {picture(dir, "现场.jpg", 200, 100)};
        frm合同付款处理 *w = f.open();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QPointer<frm合同付款处理> alive = w;
        QTest::mouseClick(w->Command8, Qt::LeftButton);
        const QDir folder(frm合同付款处理::pictureFolder());
        const QStringList before = folder.entryList(QDir::Files);
        testing_support::queueClick(w->Command9);
        testing_support::queueWindowClose(w);
        QTRY_VERIFY(!alive || !alive->isVisible());
        QVERIFY(chooser.answers.isEmpty());
        QCOMPARE(folder.entryList(QDir::Files), before);
        QCOMPARE(f.prompts.texts(), QStringList());
    }

    // Esc with a picture added asks, and 是 closes the window: its copies in MyPictureFile go with it,
    // as they go when 关闭 closes it; 否 keeps them with the window.
    void escapeAndYesTakesTheCopiesAway()
    {
        WindowFixture f;
        QTemporaryDir dir;
        Chooser chooser;
        chooser.answers = {picture(dir, "pic5.jpg", 200, 100)};
        QPointer<frm合同付款处理> w = f.open();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::mouseClick(w->Command8, Qt::LeftButton);
        QTest::mouseClick(w->Command9, Qt::LeftButton);
        const QStringList copies = w->PictureCopies;
        QCOMPARE(copies.size(), 2); // the picture and its icon
        for (const QString &copy : copies)
            QCOMPARE(QFileInfo(copy).absolutePath(), QFileInfo(frm合同付款处理::pictureFolder()).absoluteFilePath());
        QTest::mouseClick(w->Command12, Qt::LeftButton); // the panel closed, the picture listed
        QVERIFY(!w->Picture6->isVisible());
        const QString question = QStringLiteral("已输入的内容尚未保存，是否放弃并关闭？");
        for (const PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
            f.prompts.clear();
            f.prompts.script({answer});
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QCOMPARE(f.prompts.texts(), QStringList{question});
            const bool kept = answer == PromptAnswer::No;
            QCOMPARE(w && w->isVisible(), kept);
            for (const QString &copy : copies)
                QCOMPARE(QFileInfo::exists(copy), kept);
        }
    }

    // A picture whose name leaves no room for the icon copy's (82 Chinese characters: the icon's
    // name would take 256 bytes): both copies are made under names the file system takes.
    void aLongPictureNameIsCopied()
    {
        WindowFixture f;
        QTemporaryDir dir;
        Chooser chooser;
        chooser.answers = {picture(dir, QString(82, QChar(0x56FE)) + ".jpg", 20, 20)};
        frm合同付款处理 *w = f.open();
        QTest::mouseClick(w->Command9, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList());
        QCOMPARE(w->MSFlexGrid4->Rows(), 2);
        QCOMPARE(w->PictureCopies.size(), 2);
        for (const QString &copy : w->PictureCopies) {
            QVERIFY2(QFileInfo::exists(copy), qPrintable(copy));
            QVERIFY(QFile::encodeName(QFileInfo(copy).fileName()).size() <= 255);
            QVERIFY(QFileInfo(copy).fileName().startsWith(QString(70, QChar(0x56FE))));
        }
    }

    // A picture folder that cannot be made adds nothing and says so.
    void pictureFolderRefused()
    {
        WindowFixture f;
        QTemporaryDir dir;
        Chooser chooser;
        chooser.answers = {picture(dir, "a.jpg", 20, 20)};
        const QString folder = frm合同付款处理::pictureFolder();
        QDir(folder).removeRecursively();
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        frm合同付款处理 *w = f.open();
        w->AddPictureAttachment();
        QFile::remove(folder);
        QCOMPARE(w->MSFlexGrid4->Rows(), 1);
        QCOMPARE(f.prompts.texts().size(), 1);
    }
};

REGISTER_TEST(TestClaimWindow);
#include "tst_claimwindow.moc"
