#pragma once
// A row of a contract's parties (合同相关方设置) as a window shows it, and the statement that stores
// one, for the ledger's commands.
#include <QString>

namespace ledger {

struct RecordParty {
    QString role;           // 单位属性
    QString name;           // 单位名称
    QString supplierNumber; // 合格供方编号 ("否" for data completed by hand)
    QString bank, account, taxNumber;
    int id = 0;             // ID of a stored party; 0 for one not stored yet
    // A stored party as the window read it (ledger/rowversions.h): the version of its row, and
    // whether the window changed it since (a row shown as read is not written).
    QString seenVersion;
    bool changedHere = true;
};

namespace detail {
// Adds a party row of the contract with that ID, as the record save stores one: empty texts but
// the role and the name stored as Null. Only inside a command's write of that contract.
void insertParty(int contractId, const RecordParty &party);
} // namespace detail

} // namespace ledger
