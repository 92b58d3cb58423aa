// What the three variants of the record form state for themselves: every text of each profile,
// the busy panel, the reset, the rules every load applies in every mode, the signing step and the
// draw-up right of the save.
#include "contract/effect_form.h"
#include "contract/view_form.h"
#include "contractfixture.h"
#include "ledger/rowversions.h"
#include "db/query.h"
#include "ledger/contractlife.h"
#include "support/promptkeys.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using contract::ContractFormProfile;
using contract::ContractRecordForm;
using platform::PromptAnswer;
using testing_support::TestDb;

namespace {

// Counts the times a widget is shown.
class ShowCounter : public QObject {
public:
    explicit ShowCounter(QWidget *w) { w->installEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Show)
            ++shown;
        return false;
    }
};

struct VariantFixture : ContractFixture {
    VariantFixture()
    {
        Frm合同信息生效处理::registerOpener();
        Frm合同信息查看::registerOpener();
    }
    ~VariantFixture()
    {
        if (Frm合同信息生效处理::exists())
            delete Frm合同信息生效处理::instance();
        if (Frm合同信息查看::exists())
            delete Frm合同信息查看::instance();
        shell::setContractFormOpener(shell::ContractFormVariant::Effectiveness, {});
        shell::setContractFormOpener(shell::ContractFormVariant::View, {});
        shell::setEffectivenessListRefresher({});
    }
    // Opens the variant as its list does, on the row it read: `contractId` that row's ID (0: the ID
    // the number bears now).
    ContractRecordForm *openVariant(shell::ContractFormVariant variant, const QString &mode, const QString &number,
                                    int contractId = 0)
    {
        shell::ContractFormRequest r;
        r.variant = variant;
        r.mode = mode;
        r.deptCode = QStringLiteral("D03");
        r.deptName = QStringLiteral("工程部");
        r.contractNumber = number;
        r.contractId = contractId > 0 ? contractId
                                      : TestDb::value(QStringLiteral("SELECT ID FROM 合同信息 WHERE 合同编号 = ?"), {number}).toInt();
        shell::openContractForm(r);
        switch (variant) {
        case shell::ContractFormVariant::Effectiveness: return Frm合同信息生效处理::instance();
        case shell::ContractFormVariant::View: return Frm合同信息查看::instance();
        case shell::ContractFormVariant::Record: break;
        }
        return Frm合同信息::instance();
    }
};

using Fields = QList<QPair<QString, QVariant>>;

// Approved and signed on 2025-03-04.
Fields approvedSigned(const Fields &more = {})
{
    return approved(Fields{{QStringLiteral("合同签订日期"), QStringLiteral("2025-03-04")}} + more);
}

// The columns of a closed draft with its stamp duty and an agreed tax rate: both variants that
// save save it once their questions are answered yes.
Fields closedDraft()
{
    return {{QStringLiteral("印花税率"), 0.03}, {QStringLiteral("合同价"), 1000}, {QStringLiteral("印花税额"), 3},
            {QStringLiteral("是否含税"), 1},    {QStringLiteral("约定税率"), 6},  {QStringLiteral("开口合同"), 0}};
}

} // namespace

Q_DECLARE_METATYPE(shell::ContractFormVariant)

class VariantsTest : public QObject {
    Q_OBJECT
private slots:
    // The agreed rate takes typing after a load only where the window saves it: 含税 ticked on a
    // draft the effectiveness form saves (the record form: whenever 含税 is ticked). A submitted
    // contract there, and any contract in the view form, keeps its stored rate however it is typed
    // into.
    void theRateTakesTypingOnlyWhereItIsSaved_data()
    {
        QTest::addColumn<shell::ContractFormVariant>("variant");
        QTest::addColumn<Fields>("columns");
        QTest::addColumn<QString>("shown"); // after 9 is typed over the rate
        const Fields taxed{{QStringLiteral("是否含税"), 1}, {QStringLiteral("约定税率"), 6}};
        const Fields inForce = approvedSigned(taxed + Fields{{QStringLiteral("合同状态"), QStringLiteral("履行中")},
                                                             {QStringLiteral("合同生效日期"), QStringLiteral("2025-03-06")}});
        using V = shell::ContractFormVariant;
        QTest::newRow("effectiveness form, draft") << V::Effectiveness << taxed << QStringLiteral("9");
        QTest::newRow("effectiveness form, 审批通过") << V::Effectiveness << approved(taxed) << QStringLiteral("6");
        QTest::newRow("effectiveness form, 签约中")
            << V::Effectiveness << approvedSigned(taxed + Fields{{QStringLiteral("合同状态"), QStringLiteral("签约中")}})
            << QStringLiteral("6");
        QTest::newRow("effectiveness form, 履行中") << V::Effectiveness << inForce << QStringLiteral("6");
        QTest::newRow("view form, draft") << V::View << taxed << QStringLiteral("6");
        QTest::newRow("view form, 履行中") << V::View << inForce << QStringLiteral("6");
        QTest::newRow("record form, draft") << V::Record << taxed << QStringLiteral("9");
    }
    void theRateTakesTypingOnlyWhereItIsSaved()
    {
        QFETCH(shell::ContractFormVariant, variant);
        QFETCH(Fields, columns);
        VariantFixture f;
        ContractFixture::contract(QStringLiteral("C-1"), columns);
        ContractRecordForm *w = f.openVariant(variant, QStringLiteral("修改"), QStringLiteral("C-1"));
        QCOMPARE(w->Text1.text(15), QStringLiteral("6"));
        testing_support::retype(w->Text1.edit(15), QStringLiteral("9"));
        QTEST(w->Text1.text(15), "shown");
    }

    // Every variant states each of its texts: one it forgot would show another variant's wording.
    void everyTextIsStated_data()
    {
        QTest::addColumn<int>("variant");
        QTest::newRow("record form") << 0;
        QTest::newRow("effectiveness form") << 1;
        QTest::newRow("view form") << 2;
    }
    void everyTextIsStated()
    {
        QFETCH(int, variant);
        const ContractFormProfile p = variant == 0   ? contract::recordFormProfile()
                                      : variant == 1 ? contract::effectivenessFormProfile()
                                                     : contract::viewFormProfile();
        QStringList unstated;
        for (const auto &[name, text] : p.texts())
            if (!text->isStated())
                unstated << name;
        QVERIFY2(unstated.isEmpty(), qPrintable(unstated.join(QLatin1Char(' '))));
        QVERIFY(!p.caption.text().isEmpty());
    }

    // The view form's own message for a route whose file number has no head.
    void viewFormsEmptyHeadMessage()
    {
        VariantFixture f;
        f.contract(QStringLiteral("WX-1"));
        ContractRecordForm *w = f.openVariant(shell::ContractFormVariant::View, QStringLiteral("修改"), QStringLiteral("WX-1"));
        f.prompts.clear();
        w->Text10->clear();
        QTest::mouseClick(w->Command41, Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), QStringList{QStringLiteral("行政文件文号的文头不能为空！\r\n请在【系统设置】中的\r\n\r\n"
                                                               "【合同类型设置】程序中\r\n设置合同类型所对应的行政文件名称！")});
    }

    // The attachment grid's third column, whose "浏览" cells open the files, is headed as each
    // variant heads it: "操作" in the record form, "浏览" in the effectiveness and view forms.
    void attachmentGridHead_data()
    {
        QTest::addColumn<shell::ContractFormVariant>("variant");
        QTest::addColumn<QString>("head");
        QTest::newRow("record form") << shell::ContractFormVariant::Record << "操作";
        QTest::newRow("effectiveness form") << shell::ContractFormVariant::Effectiveness << "浏览";
        QTest::newRow("view form") << shell::ContractFormVariant::View << "浏览";
    }
    void attachmentGridHead()
    {
        QFETCH(shell::ContractFormVariant, variant);
        QFETCH(QString, head);
        VariantFixture f;
        const int id = f.contract(QStringLiteral("WX-1"));
        TestDb::insert(QStringLiteral("合同信息附件"), {{QStringLiteral("合同ID"), id},
                                                    {QStringLiteral("名称"), QStringLiteral("报价单.pdf")},
                                                    {QStringLiteral("附件"), QByteArray("0123456789")}});
        ContractRecordForm *w = f.openVariant(variant, QStringLiteral("修改"), QStringLiteral("WX-1"));
        QCOMPARE(w->MSFlexGrid2->Rows(), 2);
        QCOMPARE(w->MSFlexGrid2->TextMatrix(0, 1).trimmed(), QStringLiteral("附件文件名称"));
        QCOMPARE(w->MSFlexGrid2->TextMatrix(0, 2).trimmed(), head);
        QCOMPARE(w->MSFlexGrid2->TextMatrix(1, 2), QStringLiteral("浏览"));
    }

    // The busy panel shows on a save of the record form only.
    // The view form offers no save (TestViewForm::offersNoStatusAction).
    void busyPanelOnSave_data()
    {
        QTest::addColumn<shell::ContractFormVariant>("variant");
        QTest::addColumn<bool>("busy");
        QTest::newRow("record form") << shell::ContractFormVariant::Record << true;
        QTest::newRow("effectiveness form") << shell::ContractFormVariant::Effectiveness << false;
    }
    void busyPanelOnSave()
    {
        QFETCH(shell::ContractFormVariant, variant);
        QFETCH(bool, busy);
        VariantFixture f;
        f.contract(QStringLiteral("WX-1"), {{QStringLiteral("印花税率"), 0.03}, {QStringLiteral("合同价"), 1000},
                                            {QStringLiteral("印花税额"), 3}, {QStringLiteral("是否含税"), 1},
                                            {QStringLiteral("约定税率"), 6}});
        ContractRecordForm *w = f.openVariant(variant, QStringLiteral("修改"), QStringLiteral("WX-1"));
        ShowCounter counter(w->Picture13);
        w->Text1.setText(0, QStringLiteral("改名"));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("修改合同已保存！"));
        QCOMPARE(counter.shown > 0, busy);
        QVERIFY(w->Picture13->isHidden());
    }

    // The status beside "合同状态：" as the user sees it: blue in the effectiveness and view forms,
    // in both modes; the record form keeps its dark red in bold.
    void statusColourByVariant_data()
    {
        QTest::addColumn<shell::ContractFormVariant>("variant");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("bold");
        const QColor blue(0, 0, 255), darkRed(0xc0, 0, 0);
        QTest::newRow("record form") << shell::ContractFormVariant::Record << "修改" << darkRed << true;
        QTest::newRow("effectiveness form") << shell::ContractFormVariant::Effectiveness << "修改" << blue << false;
        QTest::newRow("effectiveness form, view") << shell::ContractFormVariant::Effectiveness << "查看" << blue << false;
        QTest::newRow("view form") << shell::ContractFormVariant::View << "查看" << blue << false;
    }
    void statusColourByVariant()
    {
        QFETCH(shell::ContractFormVariant, variant);
        QFETCH(QString, mode);
        QFETCH(QColor, colour);
        QFETCH(bool, bold);
        VariantFixture f;
        f.contract(QStringLiteral("WX-1"), approved());
        ContractRecordForm *w = f.openVariant(variant, mode, QStringLiteral("WX-1"));
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QLabel *status = w->Label1[18];
        QCOMPARE(status->text(), QStringLiteral("审批通过"));
        QVERIFY(status->isVisible());
        // The text's pixels as drawn: its strokes in the colour, none in another one.
        const QImage drawn = status->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int inColour = 0, inOther = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const QColor c = drawn.pixelColor(x, y);
                if (c.rgb() == colour.rgb())
                    ++inColour;
                else if (c.saturation() > 200 && c.value() > 150 && std::abs(c.hue() - colour.hue()) > 20)
                    ++inOther; // a strong colour of another hue
            }
        QVERIFY2(inColour > 0, qPrintable(colour.name()));
        QCOMPARE(inOther, 0);
        QCOMPARE(status->font().bold(), bold);
    }

    // The reset of every variant is the one function; only the effectiveness form leaves an
    // attachment addable.
    void resetByProfile_data()
    {
        QTest::addColumn<shell::ContractFormVariant>("variant");
        QTest::newRow("record form") << shell::ContractFormVariant::Record;
        QTest::newRow("effectiveness form") << shell::ContractFormVariant::Effectiveness;
        QTest::newRow("view form") << shell::ContractFormVariant::View;
    }
    void resetByProfile()
    {
        QFETCH(shell::ContractFormVariant, variant);
        VariantFixture f;
        f.contract(QStringLiteral("WX-1"));
        ContractRecordForm *w = f.openVariant(variant, QStringLiteral("修改"), QStringLiteral("WX-1"));
        w->ClearContractForm();
        QCOMPARE(w->Command11->isEnabled(), variant == shell::ContractFormVariant::Effectiveness);
        QCOMPARE(w->Text1.text(0), QString());
        QCOMPARE(w->Command9->text(), QStringLiteral("提交"));
        QCOMPARE(w->flowButton(), ContractRecordForm::FlowButton::Submit);
        QVERIFY(!w->Command18->isEnabled());
    }

    // The effectiveness form in "查看": 开口合同 is shown only and the plan button is offered
    // exactly for a closed contract, whatever the contract shown before.
    void viewModeAppliesTheEveryModeRules_data()
    {
        QTest::addColumn<QString>("before"); // what the window showed before: "", "open", "closed", "new"
        QTest::addColumn<bool>("open");
        QTest::newRow("closed, window new") << "" << false;
        QTest::newRow("open, window new") << "" << true;
        QTest::newRow("closed after open") << "open" << false;
        QTest::newRow("open after closed") << "closed" << true;
        QTest::newRow("closed after a new contract") << "new" << false;
    }
    void viewModeAppliesTheEveryModeRules()
    {
        QFETCH(QString, before);
        QFETCH(bool, open);
        VariantFixture f;
        f.contract(QStringLiteral("HT-0"), approvedSigned({{QStringLiteral("开口合同"), before == QLatin1String("open") ? 1 : 0}}));
        f.contract(QStringLiteral("HT-1"), approvedSigned({{QStringLiteral("开口合同"), open ? 1 : 0}}));
        if (before == QLatin1String("new"))
            f.openVariant(shell::ContractFormVariant::Effectiveness, QStringLiteral("新增"), QString());
        else if (!before.isEmpty())
            f.openVariant(shell::ContractFormVariant::Effectiveness, QStringLiteral("查看"), QStringLiteral("HT-0"));
        ContractRecordForm *w = f.openVariant(shell::ContractFormVariant::Effectiveness, QStringLiteral("查看"), QStringLiteral("HT-1"));
        QCOMPARE(w->Check9->isChecked(), open);
        QVERIFY(!w->Check9->isEnabled());
        QCOMPARE(w->Command7->isEnabled(), !open);
        QVERIFY(!w->Command2->isEnabled());
    }

    // The effectiveness form signs by the step its load offered, whatever the button reads.
    void signingFollowsTheStepNotTheCaption()
    {
        VariantFixture f;
        f.contract(QStringLiteral("HT-1"), approvedSigned({{QStringLiteral("合同签订日期"), QVariant()}}));
        f.plannedInFull(QStringLiteral("HT-1"));
        ContractRecordForm *w = f.openVariant(shell::ContractFormVariant::Effectiveness, QStringLiteral("修改"), QStringLiteral("HT-1"));
        QCOMPARE(w->signingStep(), ContractRecordForm::SigningStep::Sign);
        w->Command18->setText(QStringLiteral("签订")); // another wording of the same button
        w->Text1.setText(10, QStringLiteral("2025-03-04"));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->Command18, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("当前合同已签订生效！"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 合同状态 FROM 合同信息 WHERE 合同编号 = 'HT-1'")).toString(),
                 QStringLiteral("履行中"));
        QVERIFY(w->Check2->isChecked());
        QCOMPARE(w->signingStep(), ContractRecordForm::SigningStep::None);

        // A running contract offers no step: a button that reads "合同签订" is off and a press
        // signs nothing.
        w = f.openVariant(shell::ContractFormVariant::Effectiveness, QStringLiteral("修改"), QStringLiteral("HT-1"));
        QCOMPARE(w->signingStep(), ContractRecordForm::SigningStep::None);
        w->Command18->setText(QStringLiteral("合同签订"));
        QVERIFY(!w->Command18->isEnabled());
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->Command18, Qt::LeftButton);
        QVERIFY(f.prompts.texts().isEmpty());
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 合同状态 FROM 合同信息 WHERE 合同编号 = 'HT-1'")).toString(),
                 QStringLiteral("履行中"));
    }

    // The save of any variant refuses a contract whose type the post may not draw up in its
    // department, and says so; nothing is written.
    void saveRefusedWithoutTheDraftRight_data() { busyPanelOnSave_data(); }
    void saveRefusedWithoutTheDraftRight()
    {
        QFETCH(shell::ContractFormVariant, variant);
        VariantFixture f;
        db::execute(QStringLiteral("UPDATE 合同事务处理人 SET 起草 = 0"));
        f.contract(QStringLiteral("WX-1"), {{QStringLiteral("印花税率"), 0.03}, {QStringLiteral("合同价"), 1000},
                                            {QStringLiteral("印花税额"), 3}, {QStringLiteral("是否含税"), 1},
                                            {QStringLiteral("约定税率"), 6}});
        ContractRecordForm *w = f.openVariant(variant, QStringLiteral("修改"), QStringLiteral("WX-1"));
        w->Text1.setText(0, QStringLiteral("改名"));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(),
                 QStringLiteral("您所在的岗位没有起草该部门【FK01 工程维修合同】类合同的权限，本次保存没有写入任何内容！"));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT 合同名称 FROM 合同信息 WHERE 合同编号 = 'WX-1'")).toString(),
                 QStringLiteral("合同WX-1"));
    }

    // The save of every variant that saves compares the row it loaded: a contract changed on another
    // workstation after the window read it (submitted, voided, taken into force with money paid,
    // or only renamed) is not written over, the user is told, and the window shows the row again,
    // its 确定 as the life table has it, keeping what was typed while the row may still be edited; a
    // second press writes nothing either (on a draft, it judges what was typed).
    void staleSaveOfEveryVariant_data()
    {
        QTest::addColumn<shell::ContractFormVariant>("variant");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("status");
        const QList<std::pair<const char *, shell::ContractFormVariant>> variants{
            {"record form", shell::ContractFormVariant::Record},
            {"effectiveness form", shell::ContractFormVariant::Effectiveness}}; // the view form offers no save
        for (const auto &[name, variant] : variants) {
            QTest::addRow("%s, submitted", name)
                << variant << QStringLiteral("UPDATE 合同信息 SET 合同状态 = '审批中', 提交日期 = '2025-02-01 09:00:00'")
                << QStringLiteral("审批中");
            QTest::addRow("%s, approved", name)
                << variant
                << QStringLiteral("UPDATE 合同信息 SET 合同状态 = '审批通过', 提交日期 = '2025-02-01', 流转结束日期 = '2025-02-02', 流转通过 = 1")
                << QStringLiteral("审批通过");
            QTest::addRow("%s, in force with 600 paid", name)
                << variant
                << QStringLiteral("UPDATE 合同信息 SET 合同状态 = '履行中', 提交日期 = '2025-02-01', 流转结束日期 = '2025-02-02';"
                                  "INSERT INTO 合同付款记录 (合同付款计划ID, 付款金额) SELECT ID, 600 FROM 合同付款计划表")
                << QStringLiteral("履行中");
            QTest::addRow("%s, voided", name) << variant << QStringLiteral("UPDATE 合同信息 SET 合同状态 = '已作废'")
                                              << QStringLiteral("已作废");
            QTest::addRow("%s, renamed", name) << variant << QStringLiteral("UPDATE 合同信息 SET 合同名称 = '别处的名称'")
                                               << QStringLiteral("未提交");
        }
    }
    void staleSaveOfEveryVariant()
    {
        QFETCH(shell::ContractFormVariant, variant);
        QFETCH(QString, change);
        QFETCH(QString, status);
        VariantFixture f;
        f.contract(QStringLiteral("WX-1"), closedDraft());
        TestDb::insert(QStringLiteral("合同付款计划表"), {{QStringLiteral("合同编号"), QStringLiteral("WX-1")},
                                                     {QStringLiteral("付款日期"), QStringLiteral("2025-06-30")},
                                                     {QStringLiteral("付款金额"), 1000}});
        ContractRecordForm *w = f.openVariant(variant, QStringLiteral("修改"), QStringLiteral("WX-1"));
        QVERIFY(w->Command2->isEnabled());
        w->Text1.edit(4)->clear();
        testing_support::typeInto(w->Text1.edit(4), QStringLiteral("500"));
        w->Text1.edit(0)->clear();
        testing_support::typeInto(w->Text1.edit(0), QStringLiteral("本窗口的名称"));

        // Another workstation, on its own connection.
        const QString failed = TestDb::runElsewhere(f.db.file(), change);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));

        const auto stored = [] {
            return TestDb::value(QStringLiteral("SELECT 合同名称 || '|' || CAST(合同金额 AS INTEGER) FROM 合同信息")).toString();
        };
        const QString before = stored();
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QVERIFY2(!f.prompts.contains(QStringLiteral("修改合同已保存！")), qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
        QVERIFY2(f.prompts.texts().last().contains(QStringLiteral("本次修改没有保存")), qPrintable(f.prompts.texts().last()));
        QCOMPARE(stored(), before);
        QCOMPARE(w->Label2->text().left(status.size()), status); // shown as stored
        const bool draft = status == QStringLiteral("未提交");
        QCOMPARE(w->Text1.text(4), draft ? QStringLiteral("500") : QStringLiteral("1000.00"));
        QCOMPARE(w->Text1.text(0), draft ? QStringLiteral("本窗口的名称") : QStringLiteral("合同WX-1"));
        QCOMPARE(w->Command2->isEnabled(), draft);
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        if (draft) {
            // What was typed is what the save judges: 500 stays below the plan of 1000.
            QCOMPARE(f.prompts.texts().last(), QStringLiteral("合同【WX-1】的付款计划合计1000.00，闭口合同的金额【500.00】"
                                                              "不能小于计划合计，本次修改没有保存！"));
            QCOMPARE(stored(), before);
            QCOMPARE(w->Text1.text(4), QStringLiteral("500"));
        } else {
            QVERIFY2(f.prompts.texts().isEmpty(), qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
            QCOMPARE(stored(), before);
        }
    }

    // What a refused save puts back goes onto the contract it was typed for only. The draft (saved
    // once from this window, then 合同名称 and 本方电话 typed again) changed on another workstation
    // keeps what was typed, and a second 保存 stores it. Deleted there, or deleted with a new draft
    // saved under the number it freed, it is no longer stored: the window says so, in one message
    // that names that cause, shows what the number bears now (or nothing) with nothing typed put
    // onto it, and a second 保存 writes nothing of what was typed there; 作废, offered for the draft
    // this window saved, is not offered for the other one.
    void typedWorkStaysWithItsContract_data()
    {
        QTest::addColumn<shell::ContractFormVariant>("variant");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("refusal");     // the start of the save's one message
        QTest::addColumn<QString>("storedAfter"); // 合同名称|本方电话 after the second 保存; empty: no row
        const QString newDraft = QStringLiteral(
            "DELETE FROM 合同信息 WHERE 合同编号 = 'C-1';"
            "INSERT INTO 合同信息 (合同编号, 合同名称, 合同类型, 对应部门, 合同状态, 合同金额, 合同起始日期, 合同终止日期,"
            " 本方电话, 印花税率, 合同价, 印花税额, 是否含税, 约定税率, 开口合同)"
            " VALUES ('C-1', '别人的合同', 'FK01', 'D03', '未提交', 2000, '2025-02-01', '2025-11-30', '010-8888', 0.03, 2000, 6,"
            " 1, 6, 0)");
        const QString gone = ledger::shownContractGoneText(QStringLiteral("C-1"));
        const QList<std::pair<const char *, shell::ContractFormVariant>> variants{
            {"record form", shell::ContractFormVariant::Record},
            {"effectiveness form", shell::ContractFormVariant::Effectiveness}};
        for (const auto &[name, variant] : variants) {
            QTest::addRow("%s, changed elsewhere", name)
                << variant << QStringLiteral("UPDATE 合同信息 SET 对方电话 = '020-1111' WHERE 合同编号 = 'C-1'")
                << ledger::rowChangedElsewhereText(QStringLiteral("合同【C-1】的对方电话")) << QStringLiteral("本窗口的名称|021-5555");
            QTest::addRow("%s, deleted", name)
                << variant << QStringLiteral("DELETE FROM 合同信息 WHERE 合同编号 = 'C-1'") << gone << QString();
            QTest::addRow("%s, deleted, a new draft under its number", name)
                << variant << newDraft << gone << QStringLiteral("别人的合同|010-8888");
        }
    }
    void typedWorkStaysWithItsContract()
    {
        QFETCH(shell::ContractFormVariant, variant);
        QFETCH(QString, change);
        QFETCH(QString, refusal);
        QFETCH(QString, storedAfter);
        VariantFixture f;
        f.contract(QStringLiteral("C-1"), closedDraft());
        ContractRecordForm *w = f.openVariant(variant, QStringLiteral("修改"), QStringLiteral("C-1"));
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        const auto save = [&] {
            f.prompts.clear();
            f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
            QTest::mouseClick(w->Command2, Qt::LeftButton);
        };
        testing_support::retype(w->Text1.edit(0), QStringLiteral("第一次保存"));
        save();
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("修改合同已保存！"));
        QVERIFY(w->Command10->isEnabled()); // the draft this window saved may be voided

        testing_support::retype(w->Text1.edit(0), QStringLiteral("本窗口的名称"));
        testing_support::retype(w->Text1.edit(17), QStringLiteral("021-5555"));
        const QString failed = TestDb::runElsewhere(f.db.file(), change);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const auto stored = [] {
            return TestDb::rows(QStringLiteral("SELECT 合同名称 || '|' || 本方电话 FROM 合同信息 WHERE 合同编号 = 'C-1'"));
        };
        const QString before = stored();
        save();
        QCOMPARE(stored(), before); // refused, nothing written
        // What the window says, the save's own questions aside: one message.
        const QStringList told = testing_support::toldTexts(f.prompts);
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().startsWith(refusal), qPrintable(told.first()));
        const bool sameContract = storedAfter == QStringLiteral("本窗口的名称|021-5555");
        if (sameContract) {
            QCOMPARE(w->Text1.text(0), QStringLiteral("本窗口的名称"));
            QCOMPARE(w->Text1.text(17), QStringLiteral("021-5555"));
            QCOMPARE(w->Text1.text(16), QStringLiteral("020-1111")); // the rest as stored now
            QVERIFY(w->Command10->isEnabled());
        } else {
            QCOMPARE(w->Text1.text(0), storedAfter.section(QLatin1Char('|'), 0, 0));
            QCOMPARE(w->Text1.text(17), storedAfter.section(QLatin1Char('|'), 1, 1));
            QVERIFY(!w->Command10->isEnabled());
        }

        save();
        QCOMPARE(stored(), storedAfter);
        QVERIFY2(!f.prompts.contains(ledger::shownContractGoneText(QStringLiteral("C-1"))),
                 qPrintable(f.prompts.texts().join(QLatin1Char('|'))));
        QCOMPARE(TestDb::count(QStringLiteral("合同信息")), storedAfter.isEmpty() ? 0 : 1);
    }

    // 作废 of a draft is offered for the draft this window saved, by its row. Back in the window
    // from another one, the window shows what the number bears now: the draft saved here, still
    // offered for 作废, which voids it; or, that draft deleted elsewhere and another saved under its
    // number, the other one, with 作废 as that contract opened anew has it, and a click on it voids
    // nothing.
    void voidOfTheDraftSavedHereFollowsItsRow_data()
    {
        QTest::addColumn<shell::ContractFormVariant>("variant");
        QTest::addColumn<bool>("replaced");
        for (const auto &[name, variant] : {std::pair{"record form", shell::ContractFormVariant::Record},
                                            std::pair{"effectiveness form", shell::ContractFormVariant::Effectiveness}}) {
            QTest::addRow("%s, the draft saved here", name) << variant << false;
            QTest::addRow("%s, another draft under its number", name) << variant << true;
        }
    }
    void voidOfTheDraftSavedHereFollowsItsRow()
    {
        QFETCH(shell::ContractFormVariant, variant);
        QFETCH(bool, replaced);
        VariantFixture f;
        f.contract(QStringLiteral("C-1"), closedDraft());
        ContractRecordForm *w = f.openVariant(variant, QStringLiteral("修改"), QStringLiteral("C-1"));
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        f.prompts.script({PromptAnswer::Yes, PromptAnswer::Yes, PromptAnswer::Yes});
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QCOMPARE(f.prompts.texts().last(), QStringLiteral("修改合同已保存！"));
        QVERIFY(w->Command10->isVisible() && w->Command10->isEnabled());

        f.activate(f.otherChild());
        if (replaced) {
            const QString failed = TestDb::runElsewhere(f.db.file(), anotherContractUnderItsNumber(QStringLiteral("C-1")));
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
        }
        f.activate(w);
        QCOMPARE(w->Text1.text(0), replaced ? QStringLiteral("别人的合同") : QStringLiteral("合同C-1"));
        const std::pair offered{w->Command10->isVisible(), w->Command10->isEnabled()};
        QCOMPARE(offered.second, !replaced);
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        QTest::mouseClick(w->Command10, Qt::LeftButton);
        QCOMPARE(stored(QStringLiteral("合同状态"), QStringLiteral("C-1")), replaced ? QStringLiteral("未提交") : QStringLiteral("已作废"));
        if (replaced) {
            QVERIFY(f.prompts.texts().isEmpty());
            QCOMPARE(f.openVariant(variant, QStringLiteral("修改"), QStringLiteral("C-1")), w);
            QCOMPARE(w->Text1.text(0), QStringLiteral("别人的合同"));
            QCOMPARE((std::pair{w->Command10->isVisible(), w->Command10->isEnabled()}), offered);
        }
    }

    // A contract deleted on another workstation after the list read it: the variant opened on it
    // says only that it is gone, under the information icon, whether the window was opened fresh
    // or showed another contract whose typed work (its name, or 资料补充 of a party) the user gave
    // up for it: nothing was typed for the contract gone, so nothing typed can be lost with it.
    void aContractDeletedBeforeTheOpeningIsToldAsGone_data()
    {
        QTest::addColumn<shell::ContractFormVariant>("variant");
        QTest::addColumn<QString>("before"); // what the window holds of C-2: nothing (not open), 合同名称 or 资料补充 typed
        for (const auto &[name, variant] : {std::pair{"record form", shell::ContractFormVariant::Record},
                                            std::pair{"effectiveness form", shell::ContractFormVariant::Effectiveness},
                                            std::pair{"view form", shell::ContractFormVariant::View}}) {
            QTest::addRow("%s, opened fresh", name) << variant << QString();
            QTest::addRow("%s, over another contract's name typed", name) << variant << QStringLiteral("合同名称");
            if (variant != shell::ContractFormVariant::View) // whose party grid opens no editor
                QTest::addRow("%s, over another contract's 资料补充", name) << variant << QStringLiteral("资料补充");
        }
    }
    void aContractDeletedBeforeTheOpeningIsToldAsGone()
    {
        QFETCH(shell::ContractFormVariant, variant);
        QFETCH(QString, before);
        VariantFixture f;
        const int gone = f.contract(QStringLiteral("C-1"));
        ContractFixture::party(f.contract(QStringLiteral("C-2")), QStringLiteral("乙方"), QStringLiteral("城南物业"));
        QStringList told;
        if (!before.isEmpty()) {
            ContractRecordForm *w = f.openVariant(variant, QStringLiteral("修改"), QStringLiteral("C-2"));
            QVERIFY(QTest::qWaitForWindowActive(w->window()));
            if (before == QStringLiteral("资料补充")) {
                testing_support::clickCell(w->MSFlexGrid5, 1, 2);
                QTest::mouseClick(w->Command4, Qt::LeftButton);
                QVERIFY(w->Picture8->isVisible());
                testing_support::retype(w->Text4[2], QStringLiteral("6217000011112222"));
                told << QStringLiteral("【资料补充】中输入的内容还没有确定，是否放弃？");
            } else {
                testing_support::retype(w->Text1.edit(0), QStringLiteral("另一个名称"));
                if (variant != shell::ContractFormVariant::View) // the view form holds no work
                    told << QStringLiteral("【合同名称】中输入的内容尚未保存，是否放弃并打开合同【C-1】？");
            }
        }
        const QString failed = TestDb::runElsewhere(f.db.file(), QStringLiteral("DELETE FROM 合同信息 WHERE 合同编号 = 'C-1'"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        f.prompts.clear();
        f.prompts.script({PromptAnswer::Yes});
        ContractRecordForm *w = f.openVariant(variant, QStringLiteral("修改"), QStringLiteral("C-1"), gone);
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        told << ledger::shownContractGoneNotice(QStringLiteral("C-1"));
        QCOMPARE(f.prompts.texts(), told);
        QCOMPARE(f.prompts.messages().last().icon, platform::PromptIcon::Information);
        QVERIFY(w->Text1.text(0).isEmpty());
        QVERIFY(w->Picture8->isHidden());
    }
};
REGISTER_TEST(VariantsTest);

#include "tst_variants.moc"
