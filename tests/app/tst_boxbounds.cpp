// What a person types or pastes against what its column holds: every box whose text is stored
// takes no more characters (UTF-16 units, as nvarchar counts them), digits or decimals than its
// column of the shared database, and never keeps half of a character outside the Basic
// Multilingual Plane; text that reaches a column another way is refused naming its field.
#include "common/boxbounds.h"
#include "contract/contractrecordform.h"
#include "contract_list/frm合同到期处理.h"
#include "grid/flexgrid.h"
#include "invoicing/frm百旺增值税发票打印.h"
#include "invoicing/frm开票项目设置New.h"
#include "ledger/plans.h"
#include "openwindows.h"
#include "payments/frm会计科目转换.h"
#include "plans/frm合同履行计划.h"
#include "plans/frm合同收付款计划设置.h"
#include "receipt_books/frm增值税发票打印.h"
#include "receipt_books/frm打印文件导出.h"
#include "receipt_books/summarylines.h"
#include "receipts/finishing.h"
#include "receipts/frm合同收款.h"
#include "support/testmain.h"
#include "support/widgetinput.h"

#include <QApplication>
#include <QPushButton>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QValidator>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>

using app_test::settle;
using testing_support::TestDb;

namespace {

const QString kOutsideBmp = QStringLiteral("𠮷"); // U+20BB7: two UTF-16 units

bool holdsHalfCharacter(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

// Replaces what the box holds by the text, as a user pastes it: Ctrl+A, then Ctrl+V.
void pasteReplacing(QWidget *box, const QString &text)
{
    QApplication::clipboard()->setText(text);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

QString boundedBoxText(QWidget *box)
{
    if (auto *e = qobject_cast<QLineEdit *>(box))
        return e->text();
    if (auto *p = qobject_cast<QPlainTextEdit *>(box))
        return p->toPlainText();
    return static_cast<QTextEdit *>(box)->toPlainText();
}

} // namespace

class BoxBoundsTest : public QObject {
    Q_OBJECT

    app_test::DemoMainWindow m_main;
    std::map<QString, std::unique_ptr<QWidget>> m_windows;

    // The windows whose boxes are checked, made as their openers make them (not shown).
    QWidget *window(const QString &name)
    {
        auto &w = m_windows[name];
        if (w)
            return w.get();
        static const std::map<QString, std::function<QWidget *()>> makers{
            {QStringLiteral("record form"), [] { return new contract::ContractRecordForm(contract::recordFormProfile()); }},
            {QStringLiteral("termination"), [] { return new frm合同到期处理; }},
            {QStringLiteral("payment"), [] { return new frm合同付款处理; }},
            {QStringLiteral("receipt"), [] { return new frm合同收款; }},
            {QStringLiteral("plan"), [] { return new frm合同收付款计划设置; }},
            {QStringLiteral("performance plan"), [] { return new frm合同履行计划; }},
            {QStringLiteral("account conversion"), [] { return new frm会计科目转换; }},
            {QStringLiteral("VAT invoice print"), [] { return new receipt_books::frm增值税发票打印; }},
            {QStringLiteral("paper VAT invoice"), [] { return new invoicing::frm百旺增值税发票打印; }},
            {QStringLiteral("invoice items"), [] { return new invoicing::frm开票项目设置New; }},
            {QStringLiteral("print file export"), [] { return new receipt_books::frm打印文件导出; }},
        };
        w.reset(makers.at(name)());
        return w.get();
    }

    contract::ContractRecordForm *openForm(const QString &number)
    {
        if (!shell::openContractForm(app_test::contract(shell::ContractFormVariant::Record, QStringLiteral("修改"),
                                                        QStringLiteral("D01"), QStringLiteral("合同管理部"), number)))
            return nullptr;
        settle();
        return dynamic_cast<contract::ContractRecordForm *>(app_test::activeChild());
    }

private slots:
    void initTestCase() { m_main.start(); }
    void cleanupTestCase()
    {
        m_windows.clear();
        m_main.stop();
    }
    void cleanup() { app_test::DemoMainWindow::closeWalked(); }

    // Every window's stored boxes against the schema: a text box takes as many units as its
    // column, a number box as many digits and decimals, a multi-line box keeps what a paste of
    // more leaves of it.
    void boxesHoldTheirColumns_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        const struct {
            const char *window, *box, *table, *column;
        } rows[] = {
            {"record form", "Text1_0", "合同信息", "合同名称"},
            {"record form", "Text1_2", "合同信息", "关联起草文件编号"},
            {"record form", "Text1_4", "合同信息", "合同金额"},
            {"record form", "Text1_8", "合同信息", "对方签约人"},
            {"record form", "Text1_9", "合同信息", "签约人"},
            {"record form", "Text1_13", "合同信息", "中止原因"},
            {"record form", "Text1_16", "合同信息", "对方电话"},
            {"record form", "Text1_17", "合同信息", "本方电话"},
            {"record form", "Text1_20", "合同信息", "合同价"},
            {"record form", "Text5_0", "合同信息", "合同名称"},
            {"record form", "Text5_1", "合同信息", "合同编号"},
            {"record form", "Text5_4", "合同信息", "合同金额"},
            {"record form", "Text4_0", "合同相关方设置", "单位名称"},
            {"record form", "Text4_1", "合同相关方设置", "开户行"},
            {"record form", "Text4_2", "合同相关方设置", "银行账号"},
            {"record form", "Text4_3", "合同相关方设置", "税号"},
            {"record form", "Text8", "合同相关方设置", "单位名称"},
            {"termination", "Text2", "合同信息", "中止原因"},
            {"termination", "Text3", "合同信息", "违约金"},
            {"payment", "Text1", "合同付款记录", "付款金额"},
            {"payment", "Text4", "报销附件", "票据编号"},
            {"payment", "Text5", "报销单表", "对方单位名称"},
            {"payment", "Text6", "报销单表", "对方银行"},
            {"payment", "Text7", "报销单表", "对方帐号"},
            {"payment", "Text12", "报销单表", "金额"},
            {"payment", "Text13", "报销单明细", "税额"},
            {"payment", "Text17", "报销单明细", "摘要"},
            {"payment", "Text20", "报销单表", "备注"},
            {"receipt", "Text5_0", "票据", "付款人"},
            {"receipt", "Text5_1", "票据", "税号"},
            {"receipt", "Text5_2", "票据", "地址"},
            {"receipt", "Text5_3", "票据", "账号"},
            {"receipt", "Text5_4", "票据", "备注"},
            {"receipt", "Text1_4", "票据", "手机号码"},
            {"receipt", "Text1_5", "票据", "邮箱地址"},
            {"plan", "Text1", "合同付款计划表", "付款金额"},
            {"plan", "Text2", "合同付款计划表", "余额"},
            {"plan", "Text3", "合同付款计划表", "付款条件"},
            {"plan", "Text5", "合同付款计划表", "付款金额"},
            {"performance plan", "Text1", "合同履行计划表", "阶段"},
            {"performance plan", "Text6", "合同履行计划表", "检查人"},
            {"account conversion", "Text1", "票据科目转换", "发票科目代号"},
            {"account conversion", "Text2", "票据科目转换", "发票科目名称"},
            {"account conversion", "Text4", "票据科目转换", "备注"},
            {"VAT invoice print", "Text1", "票据", "票据编号"},
            {"paper VAT invoice", "Text1_6", "票据", "开票人"},
            {"invoice items", "Text5_1", "设置管理处", "起始编号"},
            {"print file export", "Text2", "票据", "实际票据编号"},
            {"print file export", "Text17_1", "票据", "实际票据编号"},
        };
        for (const auto &r : rows)
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QString::fromUtf8(r.window), QString::fromUtf8(r.box))))
                << QString::fromUtf8(r.window) << QString::fromUtf8(r.box) << QString::fromUtf8(r.table) << QString::fromUtf8(r.column);
    }
    void boxesHoldTheirColumns()
    {
        QFETCH(QString, window);
        QFETCH(QString, box);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QWidget *w = this->window(window)->findChild<QWidget *>(box);
        QVERIFY2(w, qPrintable(box));
        const common::ColumnBound bound = common::columnBound(table, column);
        QVERIFY(bound.length > 0 || bound.number.isNumber());
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            if (bound.length > 0) {
                QCOMPARE(e->maxLength(), bound.length);
                return;
            }
            // The box's own judge of a typed text: a digit or a decimal more than the column has is
            // refused, and so is a digit more than both databases keep exactly (15 in all).
            QVERIFY(e->validator());
            int pos = 0;
            const int exact = common::kExactDigits;
            const QString decimals(bound.number.decimals, QLatin1Char('1'));
            const auto withDecimals = [&](int integerDigits) {
                return QString(integerDigits, QLatin1Char('9')) + (decimals.isEmpty() ? QString() : QLatin1Char('.') + decimals);
            };
            const int wholeDigits = std::min(bound.number.digits, exact - bound.number.decimals);
            QString fits = withDecimals(wholeDigits);
            QString allIntegerDigits(bound.number.digits, QLatin1Char('9'));
            QString oneDigitMore(bound.number.digits + 1, QLatin1Char('9'));
            QString oneDecimalMore = QStringLiteral("9.1") + decimals;
            QVERIFY(e->validator()->validate(fits, pos) != QValidator::Invalid);
            QVERIFY(e->validator()->validate(allIntegerDigits, pos) != QValidator::Invalid);
            QCOMPARE(e->validator()->validate(oneDigitMore, pos), QValidator::Invalid);
            QCOMPARE(e->validator()->validate(oneDecimalMore, pos), QValidator::Invalid);
            if (bound.number.digits + bound.number.decimals > exact) {
                QString oneDigitPastExact = withDecimals(wholeDigits + 1);
                QCOMPARE(e->validator()->validate(oneDigitPastExact, pos), QValidator::Invalid);
            }
            return;
        }
        // A multi-line box: a paste of more keeps the column's length, whole characters only.
        w->window()->show();
        pasteReplacing(w, QString(bound.length - 1, QLatin1Char('x')) + kOutsideBmp + QStringLiteral("yyy"));
        QCOMPARE(boundedBoxText(w), QString(bound.length - 1, QLatin1Char('x')));
        w->window()->hide();
    }

    // The record form's 合同名称 (200) and 对方签约人 (50) on a draft, by paste and by the keys: a
    // character outside the Basic Multilingual Plane that no longer fits whole is left out, never
    // halved; one that fits stays whole.
    void recordFormKeepsWholeCharacters()
    {
        contract::ContractRecordForm *form = openForm(QStringLiteral("FW-00000202"));
        QVERIFY(form);
        for (const auto &[index, length] : {std::pair{0, 200}, std::pair{8, 50}}) {
            QLineEdit *box = form->Text1.edit(index);
            const QString han(length - 1, QChar(0x7532)); // 甲
            pasteReplacing(box, han + kOutsideBmp);
            QCOMPARE(box->text(), han);
            // Typed as one key (an input tool hands the character over at once).
            box->setFocus();
            QTest::keyClick(box, Qt::Key_End);
            testing_support::pressKeyTyping(box, kOutsideBmp);
            QCOMPARE(box->text(), han);
            // Room for both units: the character is kept whole.
            pasteReplacing(box, han.left(length - 2) + kOutsideBmp);
            QCOMPARE(box->text(), han.left(length - 2) + kOutsideBmp);
            QVERIFY(!holdsHalfCharacter(box->text()));
        }
        // The renewal panel's name box is bounded as the form's own.
        pasteReplacing(form->Text5[0], QString(210, QChar(0x7532)));
        QCOMPARE(form->Text5[0]->text().size(), 200);
    }

    // The subject-line editor takes in each cell what its column of 合同标的表 holds: 标的名称 100,
    // 单位 20, 数量 fourteen digits and four decimals, fifteen digits in all, 备注 500.
    void subjectLineEditorTakesItsColumns()
    {
        contract::ContractRecordForm *form = openForm(QStringLiteral("FW-00000202"));
        QVERIFY(form);
        QTest::mouseClick(form->Command32, Qt::LeftButton);
        QTest::mouseClick(form->Command34, Qt::LeftButton);
        QLineEdit *editor = form->Text6;
        QCOMPARE(QApplication::focusWidget(), editor);
        grid::FlexGrid *g = form->MSFlexGrid4;
        const int row = g->Rows() - 1;
        pasteReplacing(editor, QString(99, QChar(0x7532)) + kOutsideBmp);
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(g->TextMatrix(row, 1), QString(99, QChar(0x7532)));
        pasteReplacing(editor, QString(25, QLatin1Char('m')));
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(g->TextMatrix(row, 2), QString(20, QLatin1Char('m')));
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        testing_support::typeInto(editor, QString(16, QLatin1Char('9')) + QStringLiteral(".123456"));
        QCOMPARE(editor->text(), QString(14, QLatin1Char('9')) + QStringLiteral(".1"));
    }

    // The paper-invoice buyer editor takes what its row's column of the invoice request holds.
    void paperInvoiceBuyerEditorTakesItsColumns()
    {
        auto *w = new invoicing::frm百旺增值税发票打印;
        std::unique_ptr<QWidget> owner(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        auto *buyer = w->findChild<grid::FlexGrid *>(QStringLiteral("MSFlexGrid1"));
        auto *editor = w->findChild<QLineEdit *>(QStringLiteral("Text5"));
        for (const auto &[row, length] : {std::pair{0, 200}, std::pair{1, 30}, std::pair{2, 200}, std::pair{3, 200}}) {
            testing_support::clickCell(buyer, row, 2);
            QVERIFY(editor->isVisible());
            pasteReplacing(editor, QString(length - 1, QLatin1Char('x')) + kOutsideBmp);
            QCOMPARE(editor->text(), QString(length - 1, QLatin1Char('x')));
        }
    }

    // The two shortenings of receipt texts to a width never cut a character in half.
    void shorteningsKeepWholeCharacters()
    {
        const QString han19(19, QChar(0x7532));
        QCOMPARE(receipts::规格型号处理(han19 + kOutsideBmp + QStringLiteral("乙")), han19 + kOutsideBmp);
        QCOMPARE(receipts::规格型号处理(han19 + QStringLiteral("乙") + kOutsideBmp), han19 + QStringLiteral("乙"));
        const QStringList lines = receipt_books::summaryLines(QStringLiteral("ab") + kOutsideBmp + QStringLiteral("cd"), 3,
                                                              [](const QString &t) { return double(t.size()); });
        QCOMPARE(lines, (QStringList{QStringLiteral("ab"), kOutsideBmp + QStringLiteral("c"), QStringLiteral("d")}));
    }

    // A plan condition longer than its column (the generators compose them) is refused naming the
    // field, and nothing is written.
    void overlongPlanConditionIsTold()
    {
        const QString number = QStringLiteral("FW-00000202");
        const int before = TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同付款计划表 WHERE 合同编号 = ?"), {number}).toInt();
        const ledger::Result<QList<ledger::PlanRow>> saved =
            ledger::savePlan({number, TestDb::contractId(number)},
                             {ledger::PlanRow{0, QStringLiteral("2026-03-01"), QStringLiteral("100"), {}, QString(501, QChar(0x7532))}},
                             {}, QStringLiteral("1001"));
        QVERIFY(!saved);
        QVERIFY2(saved.refusal().text.contains(QStringLiteral("付款条件")) && saved.refusal().text.contains(QStringLiteral("500")),
                 qPrintable(saved.refusal().text));
        QCOMPARE(TestDb::value(QStringLiteral("SELECT COUNT(*) FROM 合同付款计划表 WHERE 合同编号 = ?"), {number}).toInt(), before);
    }
};

REGISTER_TEST(BoxBoundsTest);
#include "tst_boxbounds.moc"
