#pragma once
// Countersign routes: which route serves a contract, its steps (with the department-head step
// first when the route asks for it), the numbering rule of its OA file kind, and the two writes
// that finish a submission without an OA file: the own road and the approval without a route.
#include <QDate>
#include "ledger/contractlife.h"

#include <QString>
#include <vector>

namespace routing {

// One step of a resolved route.
struct RouteStep {
    int 环节序号 = 0;
    QString 部门编号;
    QString 岗位编号;
    short 决策权 = 0; // 1 decides, 0 acknowledges
};
using RouteSteps = std::vector<RouteStep>;

// The two submission roads read a route's 单级流转 in opposite senses. RouteNotSingleLevel is the
// negation of the route's 单级流转 (a Null 单级流转 gives true).
enum class Road { Own, Oa };
struct Circulation {
    bool allAtOnce = false;
    // The order number a step is written with (0 for every step when all circulate at once).
    int order(const RouteStep &step) const { return allAtOnce ? 0 : step.环节序号; }
    // 单级流转 of the own road's 合同实际流转路径设置 rows: 1 = all at once.
    int actualSingleLevel() const { return allAtOnce ? 1 : 0; }
    // 流转类型 of an OA file.
    QString oaFlowType() const { return allAtOnce ? QStringLiteral("单级") : QStringLiteral("多级"); }
    // How many of the steps go into circulation at submission: all of them, or the first.
    size_t dueSteps(const RouteSteps &steps) const { return allAtOnce ? steps.size() : (steps.empty() ? 0 : 1); }
};
Circulation circulationMode(bool routeNotSingleLevel, Road road);

// The route in force that serves a contract type in a department (the lowest 路径编号 of several):
// the route's own 终止日期 and its coverage row's are both Null. The one rule for the type choice
// (route number and seal) and the submission: an ended route is never chosen.
struct ResolvedRoute {
    bool found = false;
    QString routeNumber;
    bool notSingleLevel = true; // RouteNotSingleLevel
    bool head = false;          // the department head approves first
    QString sealName;           // 印章名称, empty when Null
};
ResolvedRoute findRoute(const QString &typeCode, const QString &deptCode);
// The current department-head post of a department (the lowest 岗位代号), or empty.
QString departmentHeadPost(const QString &deptCode);
// The steps of a route definition, by 环节序号 (a Null 决策权 reads as 0).
RouteSteps routeSteps(const QString &routeNumber);

// The numbering rule of the OA file kind a route sends.
struct FileNumberRule {
    bool found = false;
    QString head; // 文头
    QString kind; // 对应行政文件编号
    bool shortName = false, year = false, month = false;
    int digits = 0;
};
FileNumberRule fileNumberRule(const QString &routeNumber);

// The own road: the route rows, the steps put into circulation and the status "审批中", in the
// ledger's submission (ledger/contractlife.h): refused, nothing written, unless the stored
// contract may be submitted. Throws db::DbError (nothing written then).
ledger::Done startOwnRoute(const QString &contractNumber, const RouteSteps &steps, const Circulation &mode,
                           const ledger::SubmissionChecks &checks = {});
// Approval without a route: submitted and ended on `today`, approved (ledger::approveWithoutRoute).

// A code-and-name text: the code is the text before the first blank; a text without a blank is
// the code as a whole.
QString codeOf(const QString &entry);

} // namespace routing
