#pragma once
// What the receipt tests share: builders of contracts, plans, records, books and numbers.
#include "support/testdb.h"

#include <QString>
#include <QVariant>
#include <memory>

class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;
class frm合同收款;
namespace platform {
class PromptRecorder;
}

namespace receipts_test {

using testing_support::TestDb;

// A receivable contract of the type SK01 (收款合同, made with the first); open: 开口合同.
void contract(const QString &number, bool open = false, const QString &mainNumber = {}, bool merged = false);
int plan(const QString &number, const QString &date, double amount);
void record(int planId, double amount, const QString &date = QStringLiteral("2025-01-10 00:00:00"), bool voided = false);
// A book of a type issued to a department, with blank numbers.
void book(const QString &bookNumber, const QString &typeCode, const QString &dept, const QStringList &numbers,
          const QString &writtenOff = {});
int numberId(const QString &bookNumber, const QString &number);
void signIn(const QString &dept = QStringLiteral("D01"), const QString &user = QStringLiteral("1001"),
            const QString &name = QStringLiteral("张明"));
// A charge item (SETUPSFXM) set for an office at `percent` (税控盘收费项目设置), as the receipt
// commands read it.
void chargeItem(const QString &code, const QString &name, const QString &subject, const QString &percent,
                const QString &office = QStringLiteral("GL01"));
// The entries of a list box, top to bottom.
QStringList entries(const QListWidget *l);
// The charge-item node of an item code in the receipt window's tree.
QTreeWidgetItem *itemNode(QTreeWidget *tree, const QString &code);
// The receipt window of a contract of the department (code, a blank, name), shown (its first
// showing loads the contract) and active.
std::unique_ptr<frm合同收款> openShown(const QString &contract, const QString &deptText = QStringLiteral("D01 合同管理部"));
// Keys go where the keyboard goes: to the widget that has the focus.
void type(const QString &text);
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Picks the item of line 1 and chooses the first book and payment method without printing.
void prepareInvoice(frm合同收款 &w, const QString &item);
// The plan grid's row of a plan line; 0 when not listed.
int rowOf(const frm合同收款 &w, int line);
// 收款处理 of what the window holds, the item 101 picked, and 收款确定 without printing.
void confirm(frm合同收款 &w, platform::PromptRecorder &prompts);

} // namespace receipts_test
