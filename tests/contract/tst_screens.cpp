// Pictures of the record form in its modes, for a person to look at: written only when the
// environment names a folder (CONTRACTS_SCREENSHOTS), otherwise the windows are still built and
// grabbed, which checks that they paint.
#include "contractfixture.h"
#include "support/testmain.h"

#include <QDir>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPixmap>

class ContractScreensTest : public QObject {
    Q_OBJECT
    void save(QWidget *w, const QString &name)
    {
        QCoreApplication::processEvents();
        const QPixmap picture = w->window()->grab();
        QVERIFY(!picture.isNull());
        const QString folder = qEnvironmentVariable("CONTRACTS_SCREENSHOTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            QVERIFY(picture.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
        }
    }

private slots:
    void modes()
    {
        ContractFixture f;
        const int id = ContractFixture::contract(QStringLiteral("WX-00000001"),
                                                 {{QStringLiteral("对方单位"), QStringLiteral("明达维修")},
                                                  {QStringLiteral("主要条款"), QStringLiteral("屋面防水层翻新约1200平方米，质保五年。")}});
        ContractFixture::party(id, QStringLiteral("乙方"), QStringLiteral("明达维修"), QStringLiteral("S003"));
        ContractFixture::party(id, QStringLiteral("丙方"), QStringLiteral("城南建设担保有限公司"));
        ContractFixture::contract(QStringLiteral("GG-00000004"), {{QStringLiteral("合同状态"), QStringLiteral("履行中")},
                                                                 {QStringLiteral("合同类型"), QStringLiteral("SK01")},
                                                                 {QStringLiteral("提交日期"), QStringLiteral("2024-12-01 10:00:00")},
                                                                 {QStringLiteral("流转结束日期"), QStringLiteral("2024-12-05 10:00:00")},
                                                                 {QStringLiteral("流转通过"), 1},
                                                                 {QStringLiteral("合同签订日期"), QStringLiteral("2024-12-10")},
                                                                 {QStringLiteral("合同生效日期"), QStringLiteral("2025-01-01")}});
        Frm合同信息 *form = f.open(QStringLiteral("新增"));
        save(form, QStringLiteral("01-new"));
        form->Command5_Click();
        save(form, QStringLiteral("02-type-list"));
        form->List1->setCurrentRow(0);
        f.open(QStringLiteral("修改"), QStringLiteral("WX-00000001"));
        save(form, QStringLiteral("03-edit"));
        ContractFixture::clickCell(form->MSFlexGrid5, 1, 2);
        save(form, QStringLiteral("04-party-name"));
        form->Command37->click();
        save(form, QStringLiteral("05-suppliers"));
        form->Command25->click();
        form->Command4->click();
        save(form, QStringLiteral("06-party-data"));
        form->Command22->click();
        ContractFixture::clickCell(form->MSFlexGrid5, 1, 1);
        form->Command36->click();
        save(form, QStringLiteral("07-roles"));
        f.open(QStringLiteral("查看"), QStringLiteral("GG-00000004"));
        save(form, QStringLiteral("08-view-running"));
        f.open(QStringLiteral("修改"), QStringLiteral("GG-00000004"));
        form->Command12->click();
        save(form, QStringLiteral("09-calendar"));
    }
};
REGISTER_TEST(ContractScreensTest);

#include "tst_screens.moc"
