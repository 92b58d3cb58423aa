#pragma once
// The condition query of the contract query window: one condition kind with its value, within the
// window's scope. Values travel as bound values (code lists bind each code); the year is a date
// range; amounts are read whole and compared as decimals.
#include "contract_list/contractlists.h"

#include <optional>

namespace contract_list {

enum class QueryKind { None = -1, Type, Year, Status, Supplier, Amount, Payment, Receipt };

// "按合同类型", "按合同年份", "按合同状态", "按供方单位", "金额范围", "按付款合同", "按收款合同".
QStringList queryKindCaptions();

struct QueryCondition {
    QueryKind kind = QueryKind::None;
    QStringList values; // type codes or statuses
    QString text;       // the year, the supplier text, or "付款合同"/"收款合同"
    QString from;       // the amounts as typed
    QString to;
    QStringList unticked; // the type codes the tick list shows unticked (按合同类型)
};

struct QueryRefusal {
    enum Focus { Kind, Value, OpenList, From, To } focus = Kind;
    QString message;
};

// The first refusal of a condition, in the window's order of checks; nullopt when it may run.
std::optional<QueryRefusal> checkQuery(const QueryCondition &c);

// The statement of a checked condition. noRight when handler rights leave nothing.
ListStatement queryStatement(const ListScope &scope, const QueryCondition &c);

// The value lists: "code category name" of every type; the stored statuses; the party names.
QStringList contractTypeChoices();
QStringList contractStatusChoices();
QStringList supplierUnitChoices();

} // namespace contract_list
