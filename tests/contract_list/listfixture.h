#pragma once
// What the contract list tests share: a fresh database with a small organisation and contract
// types, builders for handler rights, contracts, plans and money records, and a main-window area
// in which the list window opens and is activated, with the messages and the record-form requests
// recorded.
#include "contract_list/frm合同管理.h"
#include "platform/prompt.h"
#include "shell/contractform.h"
#include "shell/paymentsopener.h"
#include "shell/plansopener.h"
#include "shell/receiptsopener.h"
#include "support/testdb.h"

#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPair>
#include <QVariant>
#include <memory>

namespace grid {
class FlexGrid;
}

using Fields = QList<QPair<QString, QVariant>>;

// Codes of the organisation below: departments, the post of the signed-in user, a contract type.
inline const QString D01 = QStringLiteral("D01");
inline const QString D02 = QStringLiteral("D02");
inline const QString P01 = QStringLiteral("P01");
inline const QString T1 = QStringLiteral("T1");

class ListFixture {
public:
    ListFixture();
    ~ListFixture();

    // Departments D01 合同管理部, D02 财务部, D03 工程部 (top level) and D10 东湖管理处 below D01;
    // types T1 工程维修合同 and T2 物资采购合同 (付款合同), S1 广告位经营合同 (收款合同) and
    // L1 租赁合同 (收款合同, never listed).
    static void organisation();
    static void signIn(const QString &dept = QStringLiteral("D01"), const QString &post = QStringLiteral("P01"),
                       const QString &user = QStringLiteral("1001"));
    // A handler entry of the post covering departments, with contract types.
    static void handler(const QString &dept, const QString &post, bool draft, bool view, const QStringList &covers,
                        const QStringList &types);
    // A catalogue of `count` more contract types of 付款合同, coded M0001, M0002, ...
    static void manyTypes(int count);
    static void specialRight(const QString &dept, const QString &post, const QString &kind = QStringLiteral("合同管理"));
    // A contract; `more` adds or replaces columns. Returns its ID.
    static int contract(const QString &number, const QString &dept, const QString &type, const QString &status,
                        const Fields &more = {});
    // A plan line; returns its ID.
    static int paymentPlan(const QString &number, const QString &date, double amount, double balance);
    static int receiptPlan(const QString &number, const QString &date, double amount, double balance);
    static void payment(int planId, double amount, bool voided = false);
    static void receipt(int planId, double amount, bool voided = false);

    // Opens the list window in the area (its first activation runs).
    frm合同管理 *open();
    frm合同管理 *window() const;
    grid::FlexGrid *grid() const;
    // The contract numbers of the data rows, top to bottom.
    QStringList numbers() const;
    // Clicks a data row as the user does.
    void clickRow(int row);
    static void clickRow(grid::FlexGrid *g, int row);
    void doubleClickRow(int row);

    platform::PromptRecorder prompts;
    QList<shell::ContractFormRequest> requests;
    QList<shell::PaymentWindowRequest> paymentRequests;
    QList<shell::PerformancePlanRequest> performanceRequests;
    QStringList openedWindows; // windows opened through the registry by name
    QList<shell::ReceiptWindowRequest> receiptRequests;

private:
    testing_support::TestDb m_db;
    std::unique_ptr<QMdiArea> m_area;
};
