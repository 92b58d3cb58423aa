#pragma once
// Countersign routes: how the two roads circulate a route's steps, the numbering rule of a route's
// OA file kind, and the own road's writes. Which route serves a contract, with its steps (the
// department-head step first when the route asks for it), is the ledger's (ledger/routerows.h).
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

// The numbering rule of the OA file kind a route sends.
struct FileNumberRule {
    bool found = false;
    QString head; // 文头
    QString kind; // 对应行政文件编号
    bool shortName = false, year = false, month = false;
    int digits = 0;
};
FileNumberRule fileNumberRule(const QString &routeNumber);

// The own road on steps the user put together: the route rows, the steps put into circulation and
// the status "审批中", in the ledger's submission (ledger/contractlife.h): refused, nothing
// written, unless the stored contract is the one the window showed (shownId, its 合同信息.ID) and
// may be submitted. Throws db::DbError (nothing written then).
ledger::Done startOwnRoute(const QString &contractNumber, int shownId, const RouteSteps &steps, const Circulation &mode,
                           const ledger::SubmissionChecks &checks = {});
// The own road on the route that serves the stored contract (ledger::submitOnRoute reads it in the
// write). The route's 单级流转 is read by the submitting window's rule: a route that is not
// single-level circulates all at once when allAtOnceWhenNotSingleLevel, a single-level one
// otherwise.
ledger::Done submitOwnRoute(const QString &contractNumber, int shownId, const ledger::RouteChoices &choices,
                            bool allAtOnceWhenNotSingleLevel, const ledger::SubmissionChecks &checks = {});
// The route's steps as the roads write them.
RouteSteps stepsOf(const ledger::SubmissionRoute &route);
// A code-and-name text: the code is the text before the first blank; a text without a blank is
// the code as a whole.
QString codeOf(const QString &entry);

} // namespace routing
