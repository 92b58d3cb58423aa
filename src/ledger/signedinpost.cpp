#include "ledger/signedinpost.h"

namespace ledger {

namespace {
SignedInPost g_post;
} // namespace

void holdSignedInPost(const SignedInPost &post) { g_post = post; }
const SignedInPost &signedInPost() { return g_post; }

QString contractsMenuItem() { return QStringLiteral("合同信息"); }
QString stampDutyMenuItem() { return QStringLiteral("合同印花税明细表"); }

} // namespace ledger
