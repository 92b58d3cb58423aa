#pragma once
// The fuzzy search of the contract windows and the counterparty lookup of their locate panel. The
// typed text is bound and matched as typed ("%", "_" and "[" match themselves); each is one
// statement restricted by the window's scope (handler rights admit exactly their granted pairs).
#include "contract_list/contractlists.h"

namespace contract_list {

// Which texts the fuzzy search looks into: the list window's search also matches the amount, the
// query window's does not.
enum class SearchFields { WithAmount, WithoutAmount };

// SearchContracts: the contracts of the scope (租赁合同 left out) whose counterparty, number,
// name, department name, status, type category or, with the amount, amount ("0.00") contain the
// text; latest 合同起始日期 first.
ListStatement searchStatement(const ListScope &scope, const QString &text,
                              SearchFields fields = SearchFields::WithAmount);
ContractList searchContracts(const ListScope &scope, const QString &text,
                             SearchFields fields = SearchFields::WithAmount);

// The locate panel's list: the distinct counterparties (line breaks removed) of the scope's
// contracts that contain the text; sorted by name when asked. Nothing under handler rights that
// leave nothing.
QStringList counterpartyLookup(const ListScope &scope, const QString &text, bool sorted);

} // namespace contract_list
