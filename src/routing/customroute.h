#pragma once
// The data of the custom route dialog: the posts of a department, the proposal made from the
// contract type's own settings, and the submission of the route the user built (written as the
// own road writes a configured route).
#include "routing/routes.h"

#include <QString>
#include <optional>
#include <vector>

namespace routing {

struct PostEntry {
    QString code, name, holder;
    // "<岗位代号> <岗位名称> [<姓名>]" ("[]" when the post has no holder).
    QString text() const { return code + QLatin1Char(' ') + name + QStringLiteral(" [") + holder + QLatin1Char(']'); }
};
// Every post of a department, ended ones too, by 岗位代号.
std::vector<PostEntry> departmentPosts(const QString &deptCode);

// The flags of the contract type named typeName (the lowest 合同类型编号 of equal names).
struct TypeFlags {
    bool found = false;
    bool singleLevel = false;  // 单级流转: all steps at once
    bool headApproval = false; // 部门主管审批
};
TypeFlags typeFlags(const QString &typeName);

struct ProposedStep {
    QString deptCode, deptName, postCode, postName, holder;
    bool decides = false;
};
// The current head post of a department (the lowest 岗位代号), with its holder.
std::optional<ProposedStep> headProposal(const QString &deptCode, const QString &deptName);
// Every step stored for the type (whatever route it belongs to), by 环节序号; steps whose post or
// department is unknown are left out.
std::vector<ProposedStep> typeProposal(const QString &typeName);

// Steps in grid order: serial steps are numbered 1..n and only the first circulates; parallel
// steps are all numbered 0 and all circulate. The own road's submission (startOwnRoute): refused,
// nothing written, unless the stored contract is the one the dialog was opened for (shownId) and
// may be submitted.
ledger::Done submitCustomRoute(const QString &contractNumber, int shownId, const std::vector<RouteStep> &steps,
                               bool parallel, const ledger::SubmissionChecks &checks = {});

} // namespace routing
