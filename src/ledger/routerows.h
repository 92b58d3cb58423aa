#pragma once
// A contract's countersign route as stored: its steps (合同实际流转路径设置) and the requests put to
// the approvers (合同流转信息表; a request is answered once its 日期 is set). Written at submission,
// inside the submission's write, and changed by the route editor while the contract is in approval,
// each change under the contract's lock and against the route the editor showed.
#include "ledger/result.h"

#include <QString>
#include <vector>

namespace ledger {

// ---------------------------------------------------------------- the route that serves a contract

// One step of a route: as defined (合同类型流转路径设置, the department head's step 0), or as the
// submission writes it.
struct RouteRow {
    QString department; // 部门编号
    QString post;       // 岗位编号
    int decides = 0;    // 决策权: 1 decides, 0 acknowledges
    int order = 0;      // 环节序号 (0 for every step of a route that circulates all at once)
};

// The route in force that serves a contract type in a department (the lowest 路径编号 of several):
// the route's own 终止日期 and its coverage row's are both Null; an ended route is never chosen.
// The one rule for the type choice (route number and seal) and the submission.
struct RouteInForce {
    bool found = false;
    QString routeNumber;
    bool notSingleLevel = true; // not 单级流转 (a Null 单级流转 reads as not single-level)
    bool head = false;          // 主管: the department head approves first
    QString sealName;           // 印章名称, empty when Null
};
RouteInForce routeInForce(const QString &typeCode, const QString &deptCode);
// The current department-head post of a department (the lowest 岗位代号), or empty.
QString departmentHeadPost(const QString &deptCode);
// The steps of a route definition, by 环节序号 (a Null 决策权 reads as 0).
std::vector<RouteRow> definedSteps(const QString &routeNumber);

// What a submission on the route of a contract's type and department puts into circulation: the
// department head's step (number 0, deciding) when the route asks for it and the department has a
// head post, then the route's steps. Without steps there is nothing to circulate: the contract
// is approved without a route, or on a route the user puts together.
struct SubmissionRoute {
    RouteInForce route;
    bool headMissing = false; // the route asks for the head and the department has no head post
    QString department;       // the contract's department (对应部门)
    std::vector<RouteRow> steps;
};
SubmissionRoute submissionRoute(const QString &typeCode, const QString &deptCode);

// Inside the submission's write (the `alongside` of submitForApproval or submitOnRoute, contractlife.h): the route's
// rows with 单级流转 = allAtOnce, and a request for each of the first `due` rows.
void writeSubmittedRoute(const QString &contractNumber, const std::vector<RouteRow> &rows, size_t due, bool allAtOnce);

// The SQL condition (no leading AND) that the step aliased `alias` of 合同实际流转路径设置 was
// answered: a request of its post at its number has a 日期.
QString stepAnswered(const QString &alias);

// ---------------------------------------------------------------- the route editor

// A step as the editor showed it, and the route it showed: what a change is compared with.
struct ShownStep {
    int id = 0;
    int order = 0;
    QString post;
    bool answered = false;
    bool operator==(const ShownStep &) const = default;
};
struct ShownRoute {
    bool allAtOnce = false; // 单级流转 of the route's first row
    std::vector<ShownStep> steps; // by 环节序号 and ID
    bool operator==(const ShownRoute &) const = default;
};

// The route as stored now, in the editor's order. One statement; inside a write the route and its
// answers stay as read till the commit.
ShownRoute storedRoute(const QString &contractNumber);

struct AddedRouteStep {
    int id = 0;
    int order = 0; // the stored 环节序号
};

// The editor's three changes. Each runs under the contract's lock, only while the contract is in
// approval (合同状态 "审批中": the route is running), and only while the stored route is the one the
// editor showed (refused, Kind::Changed, when a step was added, removed, moved or answered since);
// a post stands in a route once. Answered steps stay: a step of a serial route that was answered
// is neither deleted nor moved, nor is the step it would swap with.
//
// Adds a step with the route's own way of circulating: a step of a route that circulates all at
// once is due at once (a pending request, number 0); a serial step takes the number after the
// route's highest.
Result<AddedRouteStep> addRouteStep(const QString &contractNumber, const ShownRoute &shown, const QString &department,
                                    const QString &post, bool decides);
// Deletes a step. In a route that circulates all at once every request of its post goes with it,
// answered or not (one stays while the post stands in another step); in a serial route every later
// step moves up by one and the requests (合同流转信息表) are left as they are.
Done deleteRouteStep(const QString &contractNumber, const ShownRoute &shown, int stepId);
// Swaps the numbers of two steps of a serial route, their pending requests with them.
Done swapRouteSteps(const QString &contractNumber, const ShownRoute &shown, int stepA, int stepB);

} // namespace ledger
