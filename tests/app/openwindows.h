#pragma once
// How the app tests open the program's windows on the demo data: the events run until a window has
// settled, the record form's request as the lists make it, the payment window's request for the
// demo's FW-00000101 as the contract list makes it, and the walk of a window by the keys (a modal
// dialog while it runs, or the active child window).
#include "app/windows.h"
#include "db/connection.h"
#include "payments/frm合同付款处理.h"
#include "platform/dialogrunner.h"
#include "platform/prompt.h"
#include "shell/childwindows.h"
#include "shell/contractform.h"
#include "shell/invoicingopener.h"
#include "shell/mdiform1.h"
#include "shell/paymentsopener.h"
#include "shell/plansopener.h"
#include "shell/signin.h"
#include "support/testdb.h"
#include "support/widgetinput.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <functional>
#include <memory>
#include <utility>

namespace app_test {

inline void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

inline shell::ContractFormRequest contract(shell::ContractFormVariant variant, const QString &mode, const QString &dept,
                                           const QString &deptName, const QString &number = {})
{
    shell::ContractFormRequest r;
    r.variant = variant;
    r.mode = mode;
    r.deptCode = dept;
    r.deptName = deptName;
    r.contractNumber = number;
    if (!number.isEmpty())
        r.contractId = testing_support::TestDb::value(QStringLiteral("SELECT ID FROM 合同信息 WHERE 合同编号 = ?"), {number}).toInt();
    return r;
}

inline shell::PaymentWindowRequest demoPaymentRequest()
{
    shell::PaymentWindowRequest r;
    r.contractNumber = QStringLiteral("FW-00000101");
    r.contractId = testing_support::TestDb::value(QStringLiteral("SELECT ID FROM 合同信息 WHERE 合同编号 = 'FW-00000101'")).toInt();
    r.contractName = QStringLiteral("合同管理部办公区保洁服务外包合同");
    r.amount = QStringLiteral("96000.00");
    r.deptText = QStringLiteral("D01 合同管理部");
    return r;
}

// The plan dialog's request for the demo's FW-00000202 (a payment contract of 18000.00, no plan yet)
// as the record form makes it in 修改.
inline shell::PlanDialogRequest demoPlanRequest()
{
    shell::PlanDialogRequest r;
    r.contractNumber = QStringLiteral("FW-00000202");
    r.contractId = testing_support::TestDb::contractId(r.contractNumber);
    r.contractName = QStringLiteral("合同管理部办公区绿植租摆服务外包合同");
    r.amount = QStringLiteral("18000.00");
    r.caption = QStringLiteral("合同付款计划设置");
    r.planKind = QStringLiteral("付款");
    r.mode = QStringLiteral("修改");
    return r;
}

// The paper VAT invoice window's request for the demo's 东湖管理处 (D10, office 01).
inline shell::PaperVatInvoiceRequest demoPaperVatRequest()
{
    shell::PaperVatInvoiceRequest r;
    r.deptCode = QStringLiteral("D10");
    r.deptName = QStringLiteral("东湖管理处");
    r.officeCode = QStringLiteral("01");
    r.invoiceKind = QStringLiteral("普通发票");
    return r;
}

// The program on a demo database as the key walks use it: 1001 合同管理员 signed in, every window
// registered, the main window shown at the users' screen size. Each walk ends with every window
// it opened closed (`closeWalked`).
struct DemoMainWindow {
    std::unique_ptr<testing_support::TestDb> db;
    std::unique_ptr<platform::PromptRecorder> prompts;

    void start()
    {
        db = std::make_unique<testing_support::TestDb>(true);
        prompts = std::make_unique<platform::PromptRecorder>();
        shell::Session::signIn().setValues({QStringLiteral("1001"), QStringLiteral("张明"), QStringLiteral("D01"),
                                            QStringLiteral("合同管理部"), QStringLiteral("P01"), QStringLiteral("合同管理员")});
        app::registerWindows();
        shell::MDIForm1 *main = shell::MDIForm1::instance();
        main->resize(1366, 705);
        main->show();
        QVERIFY(QTest::qWaitForWindowActive(main));
    }
    void stop()
    {
        shell::ChildWindows::closeAll();
        delete shell::MDIForm1::instance();
        prompts.reset();
        db.reset();
        db::DbConnection::close();
    }
    static void closeWalked()
    {
        shell::ChildWindows::closeAll();
        if (frm合同付款处理::exists()) // the one instance, left hidden by the dialog handler
            delete frm合同付款处理::instance();
        settle();
    }
};

// The main window's active child window, or nullptr.
inline QWidget *activeChild()
{
    QMdiSubWindow *s = shell::ChildWindows::area()->activeSubWindow();
    return s ? s->widget() : nullptr;
}

// Clicks the window's button of that object name as a user does, and lets the events settle; fails
// the test when it is not there to click.
inline void click(QWidget *window, const QString &name)
{
    auto *b = window->findChild<QAbstractButton *>(name);
    QVERIFY2(b && b->isVisible() && b->isEnabled(), qPrintable(name + QStringLiteral(" is not there to click")));
    testing_support::clickButton(b);
    settle();
}

// Hands an opened window to a walk: the next modal dialog while it runs (shown, made active,
// prepared, walked, then rejected), or the active child window. Modal dialogs that are not walked
// are rejected at once while it stands.
class WindowWalk {
public:
    explicit WindowWalk(std::function<void(QWidget *)> walk)
        : m_walk(std::move(walk)), m_dialogs([this](QDialog &d) { return run(d); })
    {
    }
    WindowWalk(const WindowWalk &) = delete;
    WindowWalk &operator=(const WindowWalk &) = delete;

    // The next modal dialog is walked, after `prepare`.
    void dialog(const std::function<void(QDialog &)> &prepare = {})
    {
        m_inDialog = [this, prepare](QDialog &d) {
            if (prepare)
                prepare(d);
            m_walk(&d);
        };
    }
    // Whether a dialog is still waiting to be walked (the window meant to run it ran none).
    bool dialogPending() const { return bool(m_inDialog); }
    // The active child window is walked now, after `prepare`.
    void child(const std::function<void(QWidget *)> &prepare = {})
    {
        settle();
        QWidget *w = activeChild();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        if (prepare)
            prepare(w);
        m_walk(w);
    }

private:
    int run(QDialog &d)
    {
        if (m_inDialog) {
            auto walk = std::exchange(m_inDialog, {});
            d.show();
            d.activateWindow();
            if (QTest::qWaitForWindowActive(&d))
                walk(d);
            d.hide();
        }
        return int(QDialog::Rejected);
    }

    std::function<void(QWidget *)> m_walk;
    std::function<void(QDialog &)> m_inDialog;
    platform::ScopedDialogHandler m_dialogs;
};

} // namespace app_test
