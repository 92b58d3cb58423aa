#pragma once
// What the three record forms do or word differently when they submit a contract. The switches
// default to the record form's; the texts have no default: each form states every one of them.
#include "common/statedtext.h"
#include "platform/prompt.h"
#include "routing/countersignsheet.h"

#include <QString>
#include <QStringList>

namespace routing {

struct SubmissionProfile {
    // Ask "您确定要提交当前的合同吗？" and test the amount against open/closed.
    bool confirmAndCheckAmount = true;
    // Look for a payment or receipt plan for open contracts too.
    bool planCheckForOpenContracts = false;
    // The own road: a route whose 单级流转 is 0/Null circulates all steps at once.
    bool ownRoadAllAtOnceWhenNotSingleLevel = true;
    // The OA file is drafted for the contract's department (else the signed-in user's).
    bool oaDraftsForContractDepartment = true;

    // The number rule of the route has no head (文头): the message.
    common::StatedText headlessNumberRule;
    // The department head is missing: question text (%1 the department as shown), title, icon.
    common::StatedText headMissingQuestion;
    common::StatedText headMissingTitle;
    platform::PromptIcon headMissingIcon = platform::PromptIcon::Information;
    // No route step: approve at once? (title, icon); then a custom route? (empty title: the program's)
    common::StatedText noRouteQuestion;
    common::StatedText noRouteTitle;
    platform::PromptIcon noRouteIcon = platform::PromptIcon::Question;
    common::StatedText customRouteQuestion;
    common::StatedText customRouteTitle;
    platform::PromptIcon customRouteIcon = platform::PromptIcon::None;

    // The countersign sheet's style.
    SheetStyle sheet;
    // The context line of an OA file error; empty: the error's description alone, titled with the
    // program's name.
    common::StatedText oaErrorContext;
    // Deliveries are stamped with the time of day (else the date alone).
    bool deliveriesWithTimeOfDay = true;

    // The flow panel: grid headers, its offset from the left and from the bottom (twips), the
    // result of an answered acknowledgement, and whether the rebuild button is offered.
    common::StatedText flowFormat;
    int flowPanelLeft = 90;
    int flowPanelBottom = 45;
    common::StatedText acknowledged;
    // The same for a replied OA step that is not a main delivery; empty: "同意" or "不同意".
    common::StatedText oaAcknowledged;
    bool rebuildButton = true;
    // The dates of the flow panel in the workstation's general date-and-time form
    // (common::generalDateTimeText); else "yyyy-mm-dd hh:mm:ss".
    bool flowDatesGeneral = false;

    // ---- error reports (the record form's by default)
    // A failure of the submit button's own checks, and of the reading of the own road's flow that
    // the same button shows: empty: the "错误号" form; else this context line with the error code
    // and description.
    common::StatedText submitErrorContext;
    // An OA file error is shown as its description alone (else the context line, code and description).
    bool oaErrorDescriptionOnly = false;
};

} // namespace routing
