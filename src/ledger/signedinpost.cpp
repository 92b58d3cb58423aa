/*
 * Keeps the signed-in post in one file-level value, replaced whole by holdSignedInPost and read by
 * every function here. From that value it answers handler-right questions and builds refusal
 * texts.
 */
#include "ledger/signedinpost.h"

#include "db/query.h"
#include "db/storedfact.h"

namespace ledger {

namespace {
SignedInPost g_post;
} // namespace

void holdSignedInPost(const SignedInPost &post) { g_post = post; }
const SignedInPost &signedInPost() { return g_post; }

bool HeldPostHandler::handles(const QString &contractDept, const QString &typeCode) const
{
    if (g_post.isEmpty())
        return false;
    // The rights are built from the post held at this object's first call and kept. A post held
    // later does not rebuild them for the same object.
    if (!m_rights)
        m_rights.emplace(g_post.deptCode, g_post.postCode);
    return m_rights->mayDraft(contractDept, typeCode);
}

QString heldPostName()
{
    const QString name = db::textOf(db::scalar(QStringLiteral("SELECT 岗位名称 FROM 岗位信息new WHERE %1 = ?").arg(db::storedFactSql(QStringLiteral("岗位代号"))),
                                               {db::storedFact(g_post.postCode)}));
    // A post whose name is empty or not stored is named by its code.
    return name.isEmpty() ? g_post.postCode : name;
}

QString missingHandlerRight(const QString &contractNumber)
{
    if (g_post.isEmpty())
        return QStringLiteral("没有登录的岗位，不能处理合同【%1】").arg(contractNumber);
    return QStringLiteral("您所在的岗位【%1】没有处理合同【%2】的权限").arg(heldPostName(), contractNumber);
}

QString contractsMenuItem() { return QStringLiteral("合同信息"); }
QString stampDutyMenuItem() { return QStringLiteral("合同印花税明细表"); }

} // namespace ledger
