#pragma once
// What the receipt window lists when it opens: receipt types with their kind, payment methods,
// management offices, service settings, the contract's header and the receipt type kept on the
// workstation (the department's staff: common/departmentstaff.h).
#include <QString>
#include <optional>
#include <vector>

namespace receipts {

// 1 a numbered 票据类型, 2 the department's own custom layout, 3 a managed custom layout,
// 4 a 票据类型 without numbers.
struct ReceiptType {
    int kind = 1;
    QString text; // code, a blank, name
    QString code() const { return text.section(QLatin1Char(' '), 0, 0); }
    QString name() const { return text.section(QLatin1Char(' '), 1, 1); }
};
std::vector<ReceiptType> loadReceiptTypes(const QString &deptCode);

struct PaymentMethod {
    int id = 0;
    QString text;
};
std::vector<PaymentMethod> loadPaymentMethods();
// "code name" of the department's management offices.
std::vector<QString> loadManagementOffices(const QString &deptCode);
// A 系统设置表 value; nullopt when the row is missing.
std::optional<QString> setting(const QString &name);

struct ContractHeader {
    bool found = false;
    bool openContract = false;
    QString buyerName, taxNumber, account;
};
ContractHeader loadContractHeader(const QString &contractNumber);

// The receipt type kept on the workstation (ZPDYPJLX.INI in the program folder, GBK): the first
// field of its first line; nullopt when there is no file.
std::optional<QString> keptReceiptType();

// A box's text with every CR LF pair removed, trimmed.
QString cleaned(const QString &text);
// The text before the first blank.
QString firstWord(const QString &text);

} // namespace receipts
