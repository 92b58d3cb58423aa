#pragma once
// The payment window over the payment fixture: a closed contract C1 of 1500 with a line due this
// month (1000) and one next month (500), a counterparty, and the opener's request.
#include "grid/flexgrid.h"
#include "paymentfixture.h"
#include "payments/frm合同付款处理.h"
#include "support/widgetinput.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

struct WindowFixture : PaymentFixture {
    int planA = 0, planB = 0;
    WindowFixture(int extraLines = 0)
    {
        const int id = contract("C1", 1500);
        TestDb::insert("合同相关方设置", {{"合同id", id}, {"单位属性", "乙方"}, {"单位名称", "城南物业"}, {"开户行", "工行"}, {"银行账号", "123"}});
        planA = plan("C1", thisMonth(), 1000);
        planB = plan("C1", QDate::currentDate().addMonths(1).toString("yyyy-MM-dd"), 500);
        for (int i = 0; i < extraLines; ++i)
            payment(plan("C1", "2001-01-01", 10), 10);
        request = {"C1", id, "保洁服务合同", "1500", "D01 合同管理部", "6601", {}};
    }
    ~WindowFixture()
    {
        if (frm合同付款处理::exists())
            delete frm合同付款处理::instance();
    }
    frm合同付款处理 *open()
    {
        frm合同付款处理 *w = frm合同付款处理::instance();
        w->setRequest(request);
        w->show();
        return w;
    }
    // Fills what a budget claim of the whole picked amount needs, the payee taken from the panel.
    void fillClaim(frm合同付款处理 *w, const QString &invoice)
    {
        QTest::mouseClick(w->Command13, Qt::LeftButton);
        // The contract names no registered account: the user picks 城南物业's.
        w->List2->setCurrentRow(0);
        QTest::mouseClick(w->Command28, Qt::LeftButton);
        w->Text17->setText("保洁服务费");
        w->Text4->setText("No.1");
        w->Text12->setText(invoice);
        w->Text13->setText("0");
        w->Text19->setText("0");
    }
    shell::PaymentWindowRequest request;
};

