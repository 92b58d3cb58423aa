// Every command that acts on a contract a window shows is handed that contract's row (合同信息.ID)
// as the window showed it: a caller that leaves it out does not compile. Checked here at compile
// time, for the commands and the inputs the record forms, the plan windows and the termination
// dialog hand over.
#include "contract/contract_actions.h"
#include "ledger/contractlife.h"
#include "ledger/performance.h"
#include "ledger/plans.h"
#include "routing/oafile.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <type_traits>

namespace {

// The inputs that carry the contract shown: never made without its row.
template <class Input>
constexpr bool needsTheShownRow = !std::is_default_constructible_v<Input> && !std::is_constructible_v<Input, QString>;
static_assert(needsTheShownRow<ledger::FollowUp>);
static_assert(needsTheShownRow<contract::FollowUpRequest>);
static_assert(needsTheShownRow<routing::OaFileRequest>);
static_assert(needsTheShownRow<ledger::Termination>);
static_assert(needsTheShownRow<ledger::ShownPlan>);

// The commands, called as before with the number alone.
template <class Number>
concept savesPlanByNumber = requires(Number n, QList<ledger::PlanRow> rows) { ledger::savePlan(n, rows, rows, n); };
template <class Number>
concept deletesPlanLineByNumber = requires(Number n, ledger::PlanRow line) { ledger::deletePlanRow(n, line); };
template <class Number>
concept clearsPlanByNumber = requires(Number n, QList<ledger::PlanRow> read) { ledger::clearPlan(n, read); };
template <class Number>
concept renewsAtTerminationByNumber = requires(Number n, QDate d) { ledger::renewAtTermination(n, d, n); };
template <class Number>
concept addsNodeByNumber = requires(Number n, QDate d) { ledger::addControlNode(n, n, n, d); };
template <class Node>
concept changesNodeByItsId = requires(Node node, QString s, QDate d) { ledger::changeControlNode(node, s, s, d); };
template <class Node>
concept deletesNodeByItsId = requires(Node node) { ledger::deleteControlNode(node); };
template <class Node>
concept checksNodeByItsId = requires(Node node, std::optional<ledger::NodeCheck> check, QList<ledger::NodeFile> f) { ledger::recordNodeCheck(node, check, f); };
template <class File>
concept deletesNodeFileByItsId = requires(File file) { ledger::deleteNodeFile(file); };
static_assert(!savesPlanByNumber<QString>);
static_assert(!deletesPlanLineByNumber<QString>);
static_assert(!clearsPlanByNumber<QString>);
static_assert(!renewsAtTerminationByNumber<QString>);
static_assert(!addsNodeByNumber<QString>);
static_assert(!changesNodeByItsId<qint64>);
static_assert(!deletesNodeByItsId<qint64>);
static_assert(!checksNodeByItsId<qint64>);
static_assert(!deletesNodeFileByItsId<qint64>);

} // namespace
