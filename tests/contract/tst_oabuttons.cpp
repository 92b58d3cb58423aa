// The record form's two OA buttons: 关联文件检索 takes the search's choice into Text1(2), and
// 关联文件查看 hands the viewer the file found by its number.
#include "contractfixture.h"
#include "shell/oafilesopener.h"
#include "support/testmain.h"
#include <QPushButton>
#include <QTest>

using testing_support::TestDb;

class TestOaButtons : public QObject {
    Q_OBJECT
private slots:
    // With the searcher stubbed, each click on Command1 runs one search; an empty optional stands
    // for leaving the search with 退出.
    void searchChoiceGoesIntoTheLinkedFileBox()
    {
        ContractFixture f;
        f.contract(QStringLiteral("C-1"));
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        form->Text1.setText(2, QStringLiteral("OLD"));
        shell::setOaFileSearcher([] { return std::optional<shell::OaFileChoice>(); });
        QTest::mouseClick(form->Command1, Qt::LeftButton);
        QCOMPARE(form->Text1.text(2), QStringLiteral("OLD")); // 退出: nothing changes
        // The chosen file's first field becomes the box's text and the second its tag, as the two
        // checks below show.
        shell::setOaFileSearcher([] { return std::optional(shell::OaFileChoice{QStringLiteral("XZ-7"), QStringLiteral("7")}); });
        QTest::mouseClick(form->Command1, Qt::LeftButton);
        QCOMPARE(form->Text1.text(2), QStringLiteral("XZ-7"));
        QCOMPARE(form->Text1.tag(2), QStringLiteral("7"));
        // An empty function drops the stub, so later tests do not get these canned choices.
        shell::setOaFileSearcher({});
    }

    void viewerGetsTheFileFoundByNumber()
    {
        ContractFixture f;
        f.contract(QStringLiteral("C-1"));
        // 是否通知 set to 1 is what the viewer request later shows as the kind caption 通知, and the
        // integer 关联文件ID 12 comes back as the text "12".
        TestDb::insert(QStringLiteral("XZ文件记录"), {{QStringLiteral("编号"), QStringLiteral("XZ-1")}, {QStringLiteral("文件标题"), QStringLiteral("请示")},
                                                    {QStringLiteral("是否通知"), 1}, {QStringLiteral("是否公告"), 1}, {QStringLiteral("关联文件ID"), 12},
                                                    {QStringLiteral("模板类型"), QStringLiteral("RTF")}});
        Frm合同信息 *form = f.open(QStringLiteral("修改"), QStringLiteral("C-1"));
        std::optional<shell::OaFileViewRequest> seen;
        shell::setOaFileViewerOpener([&](const shell::OaFileViewRequest &r) { seen = r; });
        // The trailing CR/LF is typed on purpose: the lookup still finds XZ-1, and the request
        // carries the number without it.
        form->Text1.setText(2, QStringLiteral("XZ-1\r\n"));
        QTest::mouseClick(form->Command39, Qt::LeftButton);
        // The opener is reset before the checks, so a failed check does not leave the capturing
        // lambda installed over the local seen.
        shell::setOaFileViewerOpener({});
        QVERIFY(seen);
        QCOMPARE(seen->number, QStringLiteral("XZ-1"));
        QCOMPARE(seen->title, QStringLiteral("请示"));
        QCOMPARE(seen->kindCaption, QStringLiteral("通知"));
        QCOMPARE(seen->relatedFileKey, QStringLiteral("12"));
        QCOMPARE(seen->templateType, QStringLiteral("RTF"));
        QCOMPARE(seen->postCodes, QStringList{QStringLiteral("P01")});
        // Only positive is checked, since the value is not fixed by the test.
        QVERIFY(seen->uniqueId > 0);
    }
};

REGISTER_TEST(TestOaButtons);
#include "tst_oabuttons.moc"
