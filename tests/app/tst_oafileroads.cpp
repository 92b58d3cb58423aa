// The OA file viewer shows a file's 发送日期 in one form, and its body in the format its 模板类型
// says, whichever way the record form opens it: 关联文件查看 on the number typed into 关联文件编号,
// 关联文件检索 and 查看 on the file's row of the search, or the viewer's 关联文件 link.
#include "app/windows.h"
#include "openwindows.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "oa_files/frm合同关联文件检索.h"
#include "oa_files/frm行政文件浏览.h"
#include "oa_files/oabodyview.h"
#include "oa_files/oafiledata.h"
#include "shell/contractform.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace {

const QString kFile = QStringLiteral("HTSP202502-0003"); // drafted by 1001: the search lists it

// The search's row of the file; 0 when it does not list it.
int rowOfFile(grid::FlexGrid *g)
{
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, 2) == kFile)
            return r;
    return 0;
}

// The body a pane shows on top, as "rich: <text>" or "html: <text>".
QString shownBody(oa_files::OaFilePane *pane)
{
    const QWidget *top = pane->bodyPanel->childAt(pane->bodyPanel->rect().center());
    for (oa_files::OaBodyView *view : {pane->rich, pane->web})
        if (top && (top == view || view->isAncestorOf(top)))
            return (view == pane->rich ? QStringLiteral("rich: ") : QStringLiteral("html: ")) + view->toPlainText().trimmed();
    return {};
}

} // namespace

class OaFileRoadsTest : public QObject {
    Q_OBJECT

    app_test::DemoMainWindow m_demo;

private slots:
    void initTestCase() { m_demo.start(); }
    void cleanupTestCase() { m_demo.stop(); }

    void sendDateAlikeOnBothRoads_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("as SQLite keeps it") << QStringLiteral("2025-02-20 14:10:00") << QStringLiteral("2025/2/20 14:10:00");
        QTest::newRow("a date-time's text on SQL Server") << QStringLiteral("2025-02-20T14:10:00.000") << QStringLiteral("2025/2/20 14:10:00");
        QTest::newRow("midnight") << QStringLiteral("2025-02-20 00:00:00") << QStringLiteral("2025/2/20");
    }
    void sendDateAlikeOnBothRoads()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        db::execute(QStringLiteral("UPDATE XZ文件记录 SET 发送日期 = ? WHERE 编号 = ?"), {stored, kFile});
        QVERIFY(shell::openContractForm(app_test::contract(shell::ContractFormVariant::Record, QStringLiteral("新增"), QStringLiteral("D01"),
                                                           QStringLiteral("合同管理部"))));
        app_test::settle();
        QWidget *form = app_test::activeChild();
        QVERIFY(form);

        QStringList viewed; // 发送日期 as each viewer opened showed it
        int listedAt = -1;  // the search's row of the file
        platform::ScopedDialogHandler dialogs([&](QDialog &d) {
            if (auto *viewer = dynamic_cast<oa_files::frm行政文件浏览 *>(&d)) {
                viewed << viewer->Picture12->Text[2]->text();
            } else if (auto *search = dynamic_cast<oa_files::frm合同关联文件检索 *>(&d)) {
                d.show();
                if (QTest::qWaitForWindowExposed(&d)) {
                    listedAt = rowOfFile(search->MSFlexGrid1);
                    if (listedAt > 0)
                        testing_support::clickCell(search->MSFlexGrid1, listedAt, 6); // 查看
                }
                d.hide();
            }
            return int(QDialog::Rejected);
        });
        testing_support::retype(form->findChild<QLineEdit *>(QStringLiteral("Text1_2")), kFile);
        app_test::click(form, QStringLiteral("Command39")); // 关联文件查看
        app_test::click(form, QStringLiteral("Command1"));  // 关联文件检索
        QVERIFY(listedAt > 0);
        QCOMPARE(viewed, QStringList({shown, shown}));
        app_test::DemoMainWindow::closeWalked();
    }

    // 模板类型 read one way on every road: a Null is a rich-text body, as "RTF" is; any other text,
    // the empty one too, an HTML body. Nothing of a rich-text body is written into NR.Html.
    void bodyFormatAlikeOnEveryRoad_data()
    {
        QTest::addColumn<QVariant>("format");
        QTest::addColumn<QString>("shown");
        const QString rich = QStringLiteral("rich: 请示"), html = QStringLiteral("html: 正文");
        QTest::newRow("Null") << QVariant() << rich;
        QTest::newRow("RTF") << QVariant(QStringLiteral("RTF")) << rich;
        QTest::newRow("HTML") << QVariant(QStringLiteral("HTML")) << html;
        QTest::newRow("empty text") << QVariant(QStringLiteral("")) << html;
    }
    void bodyFormatAlikeOnEveryRoad()
    {
        QFETCH(QVariant, format);
        QFETCH(QString, shown);
        const bool richText = shown.startsWith(QStringLiteral("rich"));
        const QString body = richText ? QStringLiteral("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0 x;}}\\'c7\\'eb\\'ca\\'be\\par}")
                                      : QStringLiteral("<html><body><p>正文</p></body></html>");
        // The file and the file its 关联文件 link leads to.
        db::execute(QStringLiteral("UPDATE XZ文件记录 SET 模板类型 = ?, 文件内容 = ? WHERE 编号 IN (?, ?)"),
                    {format, body, kFile, QStringLiteral("XZQS202502-0001")});
        QFile::remove(oa_files::nrHtmlPath());
        QVERIFY(shell::openContractForm(app_test::contract(shell::ContractFormVariant::Record, QStringLiteral("新增"), QStringLiteral("D01"),
                                                           QStringLiteral("合同管理部"))));
        app_test::settle();
        QWidget *form = app_test::activeChild();
        QVERIFY(form);

        QStringList viewed; // the body each road showed: 关联文件查看, its 关联文件 link, 检索's 查看
        platform::ScopedDialogHandler dialogs([&](QDialog &d) {
            d.show();
            if (!QTest::qWaitForWindowExposed(&d)) {
                d.hide();
                return int(QDialog::Rejected);
            }
            if (auto *viewer = dynamic_cast<oa_files::frm行政文件浏览 *>(&d)) {
                viewed << shownBody(viewer->Picture12);
                if (viewed.size() == 1) {
                    QTest::mouseClick(viewer->label(135), Qt::LeftButton); // 关联文件
                    viewed << (viewer->Picture25->isVisible() ? shownBody(viewer->Picture26) : QString());
                }
            } else if (auto *search = dynamic_cast<oa_files::frm合同关联文件检索 *>(&d)) {
                if (const int row = rowOfFile(search->MSFlexGrid1); row > 0)
                    testing_support::clickCell(search->MSFlexGrid1, row, 6); // 查看
            }
            d.hide();
            return int(QDialog::Rejected);
        });
        testing_support::retype(form->findChild<QLineEdit *>(QStringLiteral("Text1_2")), kFile);
        app_test::click(form, QStringLiteral("Command39")); // 关联文件查看
        app_test::click(form, QStringLiteral("Command1"));  // 关联文件检索
        QCOMPARE(viewed, QStringList({shown, shown, shown}));
        QFile nr(oa_files::nrHtmlPath());
        QCOMPARE(nr.exists(), !richText);
        QVERIFY(!nr.open(QIODevice::ReadOnly) || !nr.readAll().contains("rtf1"));
        app_test::DemoMainWindow::closeWalked();
    }
};

REGISTER_TEST(OaFileRoadsTest);
#include "tst_oafileroads.moc"
