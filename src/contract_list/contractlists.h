#pragma once
// The contract lists of the contract list window: the main list with its filter settings, and the
// eight ready-made lists of the option panel. Each is one statement over the contract grid's
// columns, whatever the number of contracts, restricted by the rights (handler rights admit exactly
// their granted pairs of department and type). The main list's statement also sums the received
// or paid total of each open-ended contract it lists. Every value is bound.
#include "contract_list/contractgrid.h"
#include "contract_list/handlerrights.h"
#include "db/query.h"

#include <QDate>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace contract_list {

// The scope every list shares: the rights and the department choice.
struct ListScope {
    RightsMode mode = RightsMode::Undecided;
    // In RightsMode::Handler, the window's handler rights: each statement of the scope reads them
    // again (scopeCondition), so that what the window decides on the rows it lists (the view and
    // draw-up rights of a row, a department's types) is the reading the list was made by.
    HandlerRights *rights = nullptr;
    bool allDepartments = false;           // Check1 ticked: every department within reach
    QString deptCode;                      // the chosen department (Text1.Tag)
};

// The department and rights part of a statement on 合同信息 for the scope: handler rights, read
// again first, admit exactly their granted pairs; noRight when they leave nothing.
SqlCondition scopeCondition(const ListScope &scope, bool &noRight);

// The contract types ticked in a tick list that shows every type (of the category the statement
// restricts to), as a condition on a statement of 合同信息 joined with 合同类型: the ticked types
// where they are fewer than the unticked, otherwise every type but the unticked ones. It binds at
// most half the list, and none when every type is ticked. Nothing ticked admits nothing. The
// scope is that of the statement (its rights read already, by scopeCondition): a handler's list
// over all its departments reads by their index where they are fewer than the types bound.
SqlCondition tickedTypes(const ListScope &scope, const QStringList &ticked, const QStringList &unticked);

struct ContractList {
    // Under handler rights the post handles no type in the chosen department (or none at all):
    // nothing was read.
    bool noRight = false;
    ContractRows rows;
};

struct ListStatement {
    QString sql;
    QVariantList params;
    bool noRight = false;
    // Which of the rows read the list keeps, where the rule is the life table's and not the
    // statement's (the statement then reads the rows it may hold and the columns the rule reads
    // after the grid's); unset: every row.
    std::function<bool(const db::RowReader &)> keeps;
};

// The rows of a list statement that it keeps (nothing is read when it says noRight). Errors reach
// the caller.
ContractList readList(const ListStatement &s);

// ---- the main list

// The non-voided received total (合同收款记录 of the contract's receipt plan) and paid total
// (合同付款记录 of its payment plan) of the contract of the statement's 合同信息 row, as SQL
// expressions; Null when nothing was recorded.
QString ContractReceivedTotal();
QString ContractPaidTotal();

// The nine status choices of the filter panel, in option order.
QStringList statusOptionCaptions();

struct MainListFilter {
    ListScope scope;
    int statusOption = 0;   // 0..8; -1 when none is chosen
    QString category;       // "全部", "付款合同" or "收款合同"
    QStringList typeCodes;  // the ticked contract types; none gives an empty list
    QStringList untickedTypeCodes; // the other types the list shows
    QDate today;
};

ListStatement mainListStatement(const MainListFilter &filter);
// The list with the open-ended contracts' totals in the amount column. Errors reach the caller.
ContractList loadMainList(const MainListFilter &filter);
// The cells of the contract row with that ID as the main list (mainList) or another list shows
// them, 序 empty; nothing when the row is gone or no list shows it.
std::optional<QStringList> listedCells(int contractId, bool mainList);

// ---- the option panel's lists

enum class OptionList { InForce, PaymentsDue, ReceiptsDue, EndingSoon, Ended, PastEnd, All, Signing };
enum class EndedRange { Effective, End, Suspension }; // 按生效日期, 按终止日期, 按中止日期

struct OptionListFilter {
    ListScope scope;
    OptionList list = OptionList::InForce;
    int days = 0;            // the day count of the due lists
    EndedRange range = EndedRange::Effective;
    QDate from;              // the ended list's inclusive date range
    QDate to;
    QDate today;
};

ListStatement optionListStatement(const OptionListFilter &filter);
ContractList loadOptionList(const OptionListFilter &filter);

// ---- the effectiveness worklist

// The contracts that wait to be signed or made effective within the scope, as the life table reads
// each row (ledger::allows TakeEffect: approved and not yet in force, or the renewal made at
// termination waiting in "签约中"), by department code, the latest approval first.
ListStatement worklistStatement(const ListScope &scope);

} // namespace contract_list
