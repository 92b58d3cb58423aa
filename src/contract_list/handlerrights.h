#pragma once
// Which contracts the signed-in post may list, open and draw up. A post either holds the special
// review right of type "合同管理" (every department, every type), or it is a contract-affairs
// handler for pairs of department and contract type, each pair with a may-view and a may-draw-up
// flag, or it has no right at all.
//
// The rights are pairs: a department and a type admit a contract only together. A pair that
// carries neither flag admits nothing and is not kept.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace contract_list {

// The state of a list window's rights, its Tag: "" not decided (or no right at all),
// "1" every department, "0" through the handler rights.
enum class RightsMode { Undecided, AllDepartments, Handler };
QString rightsTag(RightsMode mode);

constexpr int MayView = 1;
constexpr int MayDraft = 2;

struct HandlerRight {
    QString DeptCode;
    int Flags = 0; // MayView | MayDraft
    QString TypeCode;
};

// The departments of the rights with the types granted in each, in order of first appearance.
struct DepartmentTypes {
    QString deptCode;
    QStringList typeCodes;
};

// A piece of a WHERE clause with its bound values.
struct SqlCondition {
    QString sql;
    QVariantList params;
    void append(const SqlCondition &other)
    {
        sql += other.sql;
        params += other.params;
    }
};

class HandlerRights {
public:
    // 获取授权: the handler rights of the post of the department, in the order the database gives
    // them, duplicates included; pairs without a flag and rows without department or type are
    // left out. Errors reach the caller (db::DbError).
    static HandlerRights load(const QString &deptCode, const QString &postCode);
    // The special review right of type "合同管理" of the post.
    static bool hasAllDepartmentsRight(const QString &deptCode, const QString &postCode);

    HandlerRights() = default;
    // The rights of the post (its department and post code) as read from its rows.
    HandlerRights(QString postDeptCode, QString postCode, std::vector<HandlerRight> entries)
        : m_postDeptCode(std::move(postDeptCode)), m_postCode(std::move(postCode)), m_entries(std::move(entries))
    {
    }

    // Reads the post's rights again, as load does (a value made without a post keeps its pairs).
    void readAgain();

    const std::vector<HandlerRight> &entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.empty(); }
    // Whether some pair of the department exists.
    bool covers(const QString &deptCode) const;
    // 获取授权类型: the types the post handles in the department, each once.
    QStringList typesIn(const QString &deptCode) const;
    // The types the post may draw up in the department, each once.
    QStringList draftTypesIn(const QString &deptCode) const;
    // 获取部门授权: every department with its types.
    std::vector<DepartmentTypes> byDepartment() const;
    // 有起草权限 and the view right: the flags of the pair of department and type, joined over
    // every handler entry of the post that grants it; 0 when the post holds no such pair.
    int flagsFor(const QString &deptCode, const QString &typeCode) const;

    // The condition on 合同信息 that admits exactly the post's granted pairs: of one department, or
    // of every department (deptCode empty). It binds the post (and the department), and joins the
    // post's grants as they stand when the statement runs (common::grantedPairsStatement), so that
    // the values it binds do not grow with the organisation. Without a pair it admits nothing.
    SqlCondition contractCondition(const QString &deptCode = {}) const;

private:
    QString m_postDeptCode, m_postCode;
    std::vector<HandlerRight> m_entries;
};

// The rights decision every list window makes at its first activation: the all-departments right,
// or the handler rights, or no right at all (mode Undecided). The handler rights' pairs are read
// again with each list statement (ListScope). Whether the rights cover the
// department the window shows first is rights.covers(code). Errors reach the caller.
struct RightsDecision {
    RightsMode mode = RightsMode::Undecided;
    HandlerRights rights;
};
RightsDecision decideRights(const QString &deptCode, const QString &postCode);

} // namespace contract_list
