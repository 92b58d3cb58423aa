#pragma once
// What the contract tests share: a fresh database with the organisation, contract types, party
// roles and suppliers they need; a signed-in user; a main window area for the record form, with the
// contract list's reload counted as if the list stood open behind it; a message recorder; and
// builders for contracts and parties.
#include "ledger/signedinpost.h"
#include "contract/effect_form.h"
#include "contract/frm合同信息.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "platform/dialogrunner.h"
#include "platform/prompt.h"
#include "shell/childwindows.h"
#include "shell/contractform.h"
#include "shell/signin.h"
#include "support/testdb.h"
#include "support/widgetinput.h"

#include <QMdiSubWindow>
#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <memory>

class ContractFixture {
public:
    using TestDb = testing_support::TestDb;

    ContractFixture()
    {
        shell::Session::signIn().setValues({QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("D01"),
                                            QStringLiteral("合同管理部"), QStringLiteral("P01"), QStringLiteral("合同管理员")});
        ledger::holdSignedInPost({QStringLiteral("D01"), QStringLiteral("P01")}); // as the login holds it
        for (const auto &[code, name] : {std::pair{QStringLiteral("D01"), QStringLiteral("合同管理部")},
                                         std::pair{QStringLiteral("D03"), QStringLiteral("工程部")},
                                         std::pair{QStringLiteral("D10"), QStringLiteral("东湖管理处")}})
            TestDb::insert(QStringLiteral("职能部门new"), {{QStringLiteral("职能部门编号"), code}, {QStringLiteral("职能部门名称"), name}});
        type(QStringLiteral("FK01"), QStringLiteral("工程维修合同"), QStringLiteral("付款合同"), QStringLiteral("WX"), 0.03);
        type(QStringLiteral("SK01"), QStringLiteral("广告位经营合同"), QStringLiteral("收款合同"), QStringLiteral("GG"), 0.1);
        for (const QString &role : {QStringLiteral("乙方"), QStringLiteral("丙方")})
            TestDb::insert(QStringLiteral("单位属性设置"), {{QStringLiteral("单位属性"), role}});
        // The signed-in post draws up both types in each department (the save reads this right).
        handler(true, {QStringLiteral("D01"), QStringLiteral("D03"), QStringLiteral("D10")},
                {QStringLiteral("FK01"), QStringLiteral("SK01")});
        supplier(QStringLiteral("S001"), QStringLiteral("青禾园林工程有限公司"), QStringLiteral("工商银行"), QStringLiteral("6222"),
                 QStringLiteral("9144A"));
        supplier(QStringLiteral("S002"), QStringLiteral("明达维修第二分公司"), QStringLiteral("农业银行北"), QStringLiteral("6228B"),
                 QStringLiteral("9144B"));
        supplier(QStringLiteral("S003"), QStringLiteral("明达维修"), QStringLiteral("农业银行"), QStringLiteral("6228"),
                 QStringLiteral("9144C"));

        m_main = std::make_unique<QMainWindow>();
        area = new QMdiArea(m_main.get());
        m_main->setCentralWidget(area);
        m_main->resize(1280, 900);
        shell::ChildWindows::setArea(area);
        m_main->show();
        Frm合同信息::registerOpener();
        // The contract list the form is opened from, open behind it: the form's 退出 reloads it.
        shell::setContractListRefresher([this] { ++listReloads; });
    }

    ~ContractFixture()
    {
        if (Frm合同信息::exists())
            delete Frm合同信息::instance();
        shell::setContractFormOpener({});
        shell::setContractListRefresher({});
        shell::ChildWindows::setArea(nullptr);
    }

    static void type(const QString &code, const QString &name, const QString &category, const QString &prefix,
                     QVariant rate, int isPublic = 1)
    {
        TestDb::insert(QStringLiteral("合同类型"), {{QStringLiteral("合同类型编号"), code},
                                                 {QStringLiteral("合同类型"), name},
                                                 {QStringLiteral("合同类别"), category},
                                                 {QStringLiteral("字"), prefix},
                                                 {QStringLiteral("公用"), isPublic},
                                                 {QStringLiteral("印花税率"), rate}});
    }

    // A contract-handler entry of the signed-in post (D01, P01) covering departments with types.
    static void handler(bool draft, const QStringList &depts, const QStringList &types)
    {
        TestDb::insert(QStringLiteral("合同事务处理人"), {{QStringLiteral("部门"), QStringLiteral("D01")},
                                                     {QStringLiteral("岗位"), QStringLiteral("P01")},
                                                     {QStringLiteral("起草"), draft ? 1 : 0},
                                                     {QStringLiteral("查看"), 1}});
        const QVariant id = TestDb::value(QStringLiteral("SELECT MAX(ID) FROM 合同事务处理人"));
        for (const QString &d : depts)
            TestDb::insert(QStringLiteral("合同事务处理人覆盖部门"), {{QStringLiteral("处理人ID"), id}, {QStringLiteral("部门"), d}});
        for (const QString &t : types)
            TestDb::insert(QStringLiteral("合同事务处理人合同类型授权"), {{QStringLiteral("处理人ID"), id}, {QStringLiteral("合同类型"), t}});
    }

    static void supplier(const QString &number, const QString &name, const QString &bank, const QString &account,
                         const QString &tax)
    {
        TestDb::insert(QStringLiteral("供方信息"), {{QStringLiteral("供应商编号"), number},
                                                 {QStringLiteral("供应商名称"), name},
                                                 {QStringLiteral("合格供方"), 1}});
        TestDb::insert(QStringLiteral("供方单位基本信息"), {{QStringLiteral("供应商编号"), number},
                                                       {QStringLiteral("开户行"), bank},
                                                       {QStringLiteral("帐号"), account},
                                                       {QStringLiteral("税号"), tax}});
    }

    // A stored contract; fields name further columns. Returns its ID.
    static int contract(const QString &number, const QList<QPair<QString, QVariant>> &fields = {})
    {
        QList<QPair<QString, QVariant>> all{{QStringLiteral("合同编号"), number},
                                            {QStringLiteral("合同名称"), QStringLiteral("合同") + number},
                                            {QStringLiteral("合同类型"), QStringLiteral("FK01")},
                                            {QStringLiteral("对应部门"), QStringLiteral("D03")},
                                            {QStringLiteral("合同状态"), QStringLiteral("未提交")},
                                            {QStringLiteral("合同金额"), 1000},
                                            {QStringLiteral("合同起始日期"), QStringLiteral("2025-01-01")},
                                            {QStringLiteral("合同终止日期"), QStringLiteral("2025-12-31")}};
        for (const auto &f : fields) {
            bool replaced = false;
            for (auto &a : all)
                if (a.first == f.first) {
                    a.second = f.second;
                    replaced = true;
                }
            if (!replaced)
                all << f;
        }
        TestDb::insert(QStringLiteral("合同信息"), all);
        return TestDb::value(QStringLiteral("SELECT ID FROM 合同信息 WHERE 合同编号 = ?"), {number}).toInt();
    }

    // The contract's payment plan of one line of its whole amount, as the plan dialog saves it: a
    // closed contract goes into force only with a plan that adds up to its amount.
    static void plannedInFull(const QString &number)
    {
        db::execute(QStringLiteral("INSERT INTO 合同付款计划表 (合同编号, 付款日期, 付款金额, 余额, 付款条件, 作废)"
                                   " SELECT 合同编号, '2025-06-30', 合同金额, 合同金额, '一次付清', 0 FROM 合同信息 WHERE 合同编号 = ?"),
                    {number});
    }

    static void party(int contractId, const QString &role, const QString &name, const QString &supplierNumber = {})
    {
        TestDb::insert(QStringLiteral("合同相关方设置"), {{QStringLiteral("合同id"), contractId},
                                                     {QStringLiteral("单位属性"), role},
                                                     {QStringLiteral("单位名称"), name},
                                                     {QStringLiteral("合格供方编号"), supplierNumber.isEmpty() ? QVariant() : supplierNumber}});
    }

    // A row in each table that hangs on a contract (its 合同信息.ID and number): a party, an
    // attachment, a unit row, a subject line, a payment and a receipt plan line, a performance plan
    // line with its attachment, a route step and a flow row.
    static void hangEverything(int contractId, const QString &number)
    {
        party(contractId, QStringLiteral("乙方"), QStringLiteral("单位") + number);
        TestDb::insert(QStringLiteral("合同信息附件"), {{QStringLiteral("合同ID"), contractId}, {QStringLiteral("名称"), QStringLiteral("a.pdf")}});
        TestDb::insert(QStringLiteral("合同单元信息"), {{QStringLiteral("合同ID"), contractId}});
        for (const QString &t : {QStringLiteral("合同标的表"), QStringLiteral("合同付款计划表"), QStringLiteral("合同收款计划表")})
            TestDb::insert(t, {{QStringLiteral("合同编号"), number}});
        TestDb::insert(QStringLiteral("合同履行计划表"), {{QStringLiteral("合同编号"), number}, {QStringLiteral("阶段"), QStringLiteral("开工")}});
        const int plan = TestDb::value(QStringLiteral("SELECT MAX(ID) FROM 合同履行计划表")).toInt();
        TestDb::insert(QStringLiteral("合同履行情况附件"), {{QStringLiteral("计划ID"), plan}});
        for (const QString &t : {QStringLiteral("合同实际流转路径设置"), QStringLiteral("合同流转信息表")})
            TestDb::insert(t, {{QStringLiteral("合同编号"), number}, {QStringLiteral("部门编号"), QStringLiteral("D01")},
                               {QStringLiteral("岗位编号"), QStringLiteral("P01")}});
    }
    // The tables hangEverything fills.
    static QStringList hangingTables()
    {
        return {QStringLiteral("合同相关方设置"), QStringLiteral("合同信息附件"), QStringLiteral("合同单元信息"),
                QStringLiteral("合同标的表"), QStringLiteral("合同付款计划表"), QStringLiteral("合同收款计划表"),
                QStringLiteral("合同履行计划表"), QStringLiteral("合同履行情况附件"),
                QStringLiteral("合同实际流转路径设置"), QStringLiteral("合同流转信息表")};
    }

    // Opens the form as the contract list does.
    Frm合同信息 *open(const QString &mode, const QString &number = {}, const QString &dept = QStringLiteral("D03"),
                      const QStringList &permitted = {})
    {
        shell::ContractFormRequest r;
        r.mode = mode;
        r.deptCode = dept;
        r.deptName = dept == QStringLiteral("D03") ? QStringLiteral("工程部") : QStringLiteral("部门");
        r.permittedTypes = permitted;
        r.contractNumber = number;
        if (!number.isEmpty())
            r.contractId = TestDb::value(QStringLiteral("SELECT ID FROM 合同信息 WHERE 合同编号 = ?"), {number}).toInt();
        shell::openContractForm(r);
        return Frm合同信息::instance();
    }

    // Another child window of the main window, to leave the form and come back.
    QWidget *otherChild()
    {
        if (!m_other) {
            m_other = new QWidget;
            m_other->setWindowTitle(QStringLiteral("其它窗口"));
            shell::ChildWindows::show(m_other);
        }
        return m_other;
    }
    void activate(QWidget *w)
    {
        for (QMdiSubWindow *s : area->subWindowList())
            if (s->widget() == w)
                area->setActiveSubWindow(s);
    }

    // A window closed with deleteLater is gone once the posted deletions run.
    static void processDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Clicks a row of a shown list.
    static void clickListRow(QListWidget *list, int row)
    {
        QVERIFY(list->isVisible() && row >= 0 && row < list->count());
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    // Clicks a day of a month calendar as a user does (testing_support::clickDay).
    static void clickDay(QCalendarWidget *calendar, const QDate &day) { QVERIFY(testing_support::clickDay(calendar, day)); }

    TestDb db;
    platform::PromptRecorder prompts;
    QMdiArea *area = nullptr;
    int listReloads = 0; // of the contract list standing open behind the form

private:
    std::unique_ptr<QMainWindow> m_main;
    QPointer<QWidget> m_other;
};

// The fixture with the effectiveness variant of the form registered, opened as its list opens it.
struct EffectFormFixture : ContractFixture {
    EffectFormFixture() { Frm合同信息生效处理::registerOpener(); }
    ~EffectFormFixture()
    {
        if (Frm合同信息生效处理::exists())
            delete Frm合同信息生效处理::instance();
        shell::setContractFormOpener(shell::ContractFormVariant::Effectiveness, {});
        shell::setEffectivenessListRefresher({});
    }
    Frm合同信息生效处理 *openEffect(const QString &mode, const QString &number)
    {
        shell::ContractFormRequest r;
        r.variant = shell::ContractFormVariant::Effectiveness;
        r.mode = mode;
        r.deptCode = QStringLiteral("D03");
        r.deptName = QStringLiteral("工程部");
        r.contractNumber = number;
        r.contractId = TestDb::value(QStringLiteral("SELECT ID FROM 合同信息 WHERE 合同编号 = ?"), {number}).toInt();
        if (!shell::openContractForm(r))
            return nullptr;
        return Frm合同信息生效处理::instance();
    }
};

// "Control.property=value" for enabled (its own flag), visible (not hidden) and text.
inline QString actual(QWidget *form, const QString &expectation)
{
    const QString control = expectation.section(QLatin1Char('.'), 0, 0);
    const QString property = expectation.section(QLatin1Char('.'), 1).section(QLatin1Char('='), 0, 0);
    auto *w = form->findChild<QWidget *>(control);
    if (!w)
        return QStringLiteral("no control ") + control;
    QString value;
    if (property == QLatin1String("enabled"))
        value = w->testAttribute(Qt::WA_ForceDisabled) ? QStringLiteral("0") : QStringLiteral("1");
    else if (property == QLatin1String("visible"))
        value = w->isHidden() ? QStringLiteral("0") : QStringLiteral("1");
    else if (auto *b = qobject_cast<QAbstractButton *>(w); b && property == QLatin1String("text"))
        value = b->text();
    else if (auto *l = qobject_cast<QLabel *>(w); l && property == QLatin1String("text"))
        value = l->text();
    else if (auto *c = qobject_cast<QCheckBox *>(w); c && property == QLatin1String("checked"))
        value = c->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return control + QLatin1Char('.') + property + QLatin1Char('=') + value;
}


// Answers the file dialog with a path, or cancels it when the path is empty.
inline platform::DialogRunner::Handler chooseFile(const QString &path)
{
    return [path](QDialog &d) {
        if (path.isEmpty())
            return int(QDialog::Rejected);
        static_cast<QFileDialog &>(d).selectFile(path);
        return int(QDialog::Accepted);
    };
}

// A column of a stored contract.
inline QVariant column(const QString &col, const QString &number)
{
    return testing_support::TestDb::value(QStringLiteral("SELECT ") + col + QStringLiteral(" FROM 合同信息 WHERE 合同编号 = ?"),
                                          {number});
}

// A date column of a stored contract as yyyy-MM-dd; empty when it holds none.
inline QString stored(const QString &col, const QString &number)
{
    const QVariant v = column(col, number);
    return v.isNull() ? QString() : v.toString().left(10);
}

// What another workstation does (TestDb::runElsewhere) while a window shows the contract: deletes
// it and saves another contract under the number it freed, in the same state, a copy of it named
// 别人的合同 with an ID of its own.
inline QString anotherContractUnderItsNumber(const QString &number)
{
    return QStringLiteral("CREATE TEMP TABLE 另一份 AS SELECT * FROM 合同信息 WHERE 合同编号 = '%1';"
                          "DELETE FROM 合同信息 WHERE 合同编号 = '%1';"
                          "UPDATE 另一份 SET ID = NULL, 合同名称 = '别人的合同';"
                          "INSERT INTO 合同信息 SELECT * FROM 另一份")
        .arg(number);
}

// The columns of a contract approved on 2025-03-05 and waiting for its signature; `more` replaces or
// adds columns (later columns replace earlier ones).
inline QList<QPair<QString, QVariant>> approved(const QList<QPair<QString, QVariant>> &more = {})
{
    return QList<QPair<QString, QVariant>>{{QStringLiteral("合同状态"), QStringLiteral("审批通过")},
                                           {QStringLiteral("提交日期"), QStringLiteral("2025-03-01 09:00:00")},
                                           {QStringLiteral("流转结束日期"), QStringLiteral("2025-03-05 10:00:00")},
                                           {QStringLiteral("流转通过"), 1},
                                           {QStringLiteral("合同终止日期"), QStringLiteral("2099-12-31")}}
           + more;
}
