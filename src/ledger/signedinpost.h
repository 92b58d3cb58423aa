#pragma once
// The post the user signed in with, held below the windows. The shell holds it at every sign-in
// (the login window, the launch string, a sign-in again after log-off) and empties it when the
// sign-in is cleared; every ledger command a user starts reads it in its write (ContractWrite:
// PostRight) and checks the post's right there. Empty codes: no post.
#include <QString>

namespace ledger {

struct SignedInPost {
    QString deptCode;
    QString postCode;
    bool everyMenuItem = false; // the built-in maintenance sign-in: every menu item, no post

    bool isEmpty() const { return postCode.isEmpty(); }
};

void holdSignedInPost(const SignedInPost &post);
const SignedInPost &signedInPost();

// The menu items whose right the commands of the windows they open ask for: the contract list's
// (合同信息: the receipt desk with its books and invoices, the route editor), the stamp-duty report's.
QString contractsMenuItem();
QString stampDutyMenuItem();

} // namespace ledger
