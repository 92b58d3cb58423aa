// The payment window's payee: the payment-method rule, the counterparty list, the registered
// payee accounts panel and its search.
#include "payments/frm合同付款处理.h"

#include "common/errors.h"
#include "platform/listchoice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>

namespace {

// The accounts listed; with selectFirst the first entry is chosen (a search's first hit), else
// none: the payee's own account is chosen afterwards, never another company's.
void fillAccounts(QListWidget *list, const std::vector<payments::BankAccount> &accounts, bool selectFirst)
{
    list->clear();
    for (const payments::BankAccount &a : accounts) {
        auto *item = new QListWidgetItem(a.entry(), list);
        item->setData(Qt::UserRole, a.id);
    }
    if (selectFirst && list->count() > 0)
        list->setCurrentRow(0);
    else
        list->setCurrentRow(-1);
}

} // namespace

void frm合同付款处理::Combo1_Click()
{
    const bool bank = Combo1->currentText() == QStringLiteral("银行-网上银行");
    for (QLineEdit *b : {Text5, Text6, Text7}) {
        b->setReadOnly(bank);
        b->clear();
    }
    PayeeAccountId = 0;
    if (bank) {
        Text7->setProperty("Tag", QString());
        takeContractPayee();
    }
}

void frm合同付款处理::takeContractPayee()
{
    Text5->setText(ContractPayee.counterparty);
    if (Combo1->currentText() != QStringLiteral("银行-网上银行") || !ContractPayee.account)
        return;
    showPayeeAccount(*ContractPayee.account);
}

void frm合同付款处理::showPayeeAccount(const payments::BankAccount &a)
{
    const QStringList parts = a.entry().split(QStringLiteral("★"));
    Text5->setText(parts.value(0));
    Text6->setText(parts.value(1));
    Text7->setText(parts.value(2));
    Text5->setProperty("Tag", a.kind);
    Text7->setProperty("Tag", a.number);
    PayeeAccountId = a.id;
}

void frm合同付款处理::Combo2_Click()
{
    Text9->clear();
    Text10->clear();
}

void frm合同付款处理::Command13_Click()
{
    if (Combo1->currentText() != QStringLiteral("银行-网上银行")) {
        for (QLineEdit *b : {Text5, Text6, Text7})
            b->setReadOnly(false);
        const QPoint at = Text5->mapTo(this, QPoint(0, 0));
        List1->setGeometry(at.x(), at.y() - 120, Text5->width(), 120);
        List1->setVisible(!List1->isVisible());
        List1->raise();
        return;
    }
    for (QWidget *f : {Frame1, Frame2, Frame3})
        f->setEnabled(false);
    Text26->clear();
    Check2->setChecked(true);
    Check3->setChecked(true);
    for (QLineEdit *b : {Text5, Text6, Text7})
        b->setReadOnly(true);
    Picture10->move((width() - Picture10->width()) / 2, (height() - Picture10->height()) / 2);
    Picture10->show();
    Picture10->raise();
    Command30_Click();
}

// 刷新列表, also the panel's opening: the accounts under the 对公/对私 ticks, the payee's own
// account chosen among them (SelectBankAccountInList).
void frm合同付款处理::Command30_Click()
{
    Text26->setEnabled(true);
    Text26->clear();
    List2->setEnabled(true);
    List2->clear();
    QString kind;
    if (Check2->isChecked() && !Check3->isChecked())
        kind = QStringLiteral("对公");
    else if (Check3->isChecked() && !Check2->isChecked())
        kind = QStringLiteral("对私");
    try {
        const std::vector<payments::BankAccount> accounts = payments::listAccounts(kind);
        if (accounts.empty()) {
            inform(QStringLiteral("报销银行账户表为空，请新增银行账户！"));
            Text26->setEnabled(false);
            List2->setEnabled(false);
            return;
        }
        fillAccounts(List2, accounts, false);
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
        return;
    }
    SelectBankAccountInList();
}

void frm合同付款处理::Text26_Change()
{
    const QString text = Text26->text().trimmed();
    if (text.isEmpty()) {
        Text26->clear();
        List2->clear();
        return;
    }
    try {
        const std::vector<payments::BankAccount> accounts = payments::searchAccounts(text);
        if (!accounts.empty())
            fillAccounts(List2, accounts, true);
    } catch (const std::exception &e) {
        List2->clear(); // nothing found for another text stays under this one
        common::ErrorNumberMessage(e);
    }
}

// Chooses the payee's account in the list: the one taken, else the contract's counterparty's;
// no entry when neither is listed.
void frm合同付款处理::SelectBankAccountInList()
{
    const int id = PayeeAccountId > 0 ? PayeeAccountId : ContractPayee.account ? ContractPayee.account->id : 0;
    for (int i = 0; i < List2->count(); ++i) {
        if (id > 0 && List2->item(i)->data(Qt::UserRole).toInt() == id) {
            List2->setCurrentRow(i);
            return;
        }
    }
    List2->setCurrentRow(-1);
}

void frm合同付款处理::Command28_Click()
{
    // The account the list shows chosen: one merely framed (the first, as the list takes the focus
    // with none chosen) is none.
    const QListWidgetItem *chosen = platform::chosenItem(List2);
    if (List2->count() == 0 || !chosen) {
        inform(QStringLiteral("没有选择银行账户信息！"));
        return;
    }
    const QStringList parts = chosen->text().trimmed().split(QStringLiteral("★"));
    auto part = [&](int i) { return parts.value(i).remove(QStringLiteral("\r\n")).trimmed(); };
    if (part(0).contains(QLatin1Char('*'))) {
        inform(QStringLiteral("银行开户人信息非法，请重新选择！"));
        List2->setFocus();
        return;
    }
    if (part(1).contains(QLatin1Char('*'))) {
        inform(QStringLiteral("开户银行信息非法，请重新选择！"));
        List2->setFocus();
        return;
    }
    try {
        const std::optional<payments::BankAccount> a = payments::accountById(chosen->data(Qt::UserRole).toInt());
        if (!a) {
            inform(QStringLiteral("该银行账户已被删除，请刷新列表后重新选择！"));
            List2->setFocus();
            return;
        }
        showPayeeAccount(*a);
        Image5_Click();
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
}
