#pragma once
// The contract rights of a post (its department and post code), read from the rows each time:
// the special review right of type "合同管理" (every department, every type), or the granted pairs
// of a contract-affairs handler (合同事务处理人): a covered department with a contract type, each
// pair with a may-view and a may-draw-up flag. The list windows build their rights from these
// rows; a save checks the draw-up right through them in its own transaction.
#include <QString>
#include <optional>
#include <vector>

namespace common {

// The special review right of type "合同管理" of the post.
bool hasContractManagementRight(const QString &deptCode, const QString &postCode);

// One granted pair as stored: every department a handler entry of the post covers with every
// contract type of the same entry. 查看 and 起草 Null count as no.
struct HandlerGrant {
    QString deptCode;
    QString typeCode;
    bool mayView = false;
    bool mayDraft = false;
};
// The post's granted pairs, in the order the database gives them, duplicates included.
std::vector<HandlerGrant> handlerGrants(const QString &deptCode, const QString &postCode);
// The post's granted pairs that carry 查看 or 起草, each once, as a statement of the columns 部门
// and 合同类型 (neither empty) that binds the post's department and post code, in that order: a
// statement that admits contracts by them joins it and binds two values, whatever the number of
// departments and types the post is granted.
QString grantedPairsStatement();

// May the post draw up contracts of the type in the department: the special review right, or a
// granted pair of that department and type with 起草.
bool mayDraftContract(const QString &postDeptCode, const QString &postCode, const QString &contractDeptCode,
                      const QString &typeCode);

// mayDraftContract's answer for several contracts of one post, its rows read once: the special
// review right at the first question, the granted pairs only when that right is lacking.
class DraftRights {
public:
    DraftRights(const QString &postDeptCode, const QString &postCode) : m_dept(postDeptCode), m_post(postCode) {}
    bool mayDraft(const QString &contractDeptCode, const QString &typeCode) const;

private:
    QString m_dept, m_post;
    mutable std::optional<bool> m_everyContract;
    mutable std::optional<std::vector<HandlerGrant>> m_grants;
};

} // namespace common
