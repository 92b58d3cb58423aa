#pragma once
// The post the user signed in with, held below the windows. The shell holds it at every sign-in
// (the login window, the launch string, a sign-in again after log-off) and empties it when the
// sign-in is cleared; every ledger command a user starts reads it in its write (ContractWrite:
// PostRight) and checks the post's right there. Empty codes: no post.
#include "common/contractrights.h"

#include <QString>
#include <optional>

namespace ledger {

struct SignedInPost {
    QString deptCode;
    QString postCode;
    bool everyMenuItem = false; // the built-in maintenance sign-in: every menu item, no post

    bool isEmpty() const { return postCode.isEmpty(); }
};

void holdSignedInPost(const SignedInPost &post);
const SignedInPost &signedInPost();

// The held post's handler right: whether it handles contracts of a department and type as stored,
// by the handler rights the contract list and the worklist apply (common::mayDraftContract: the
// draw-up flag of the pair, or the all-departments special review right "合同管理"); no post held
// handles none. The right every write on a contract asks (PostRight::handler), and the one the
// money windows ask of each line's contract. The post's rows are read at the first question and
// kept for the next ones (one object per write or per list).
class HeldPostHandler {
public:
    bool handles(const QString &contractDept, const QString &typeCode) const;

private:
    mutable std::optional<common::DraftRights> m_rights;
};

// The held post as refusals name it: its name as stored, else its code.
QString heldPostName();
// What the held post lacks for a contract it does not handle, in the words of the writes'
// refusals: "您所在的岗位【<post>】没有处理合同【<number>】的权限" (no post held:
// "没有登录的岗位，不能处理合同【<number>】").
QString missingHandlerRight(const QString &contractNumber);

// The menu items whose right the commands of the windows they open ask for: the contract list's
// (合同信息: the receipt desk with its books and invoices, the route editor), the stamp-duty report's.
QString contractsMenuItem();
QString stampDutyMenuItem();

} // namespace ledger
