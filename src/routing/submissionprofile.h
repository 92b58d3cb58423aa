#pragma once
// What the three record forms do or word differently when they submit a contract. The record
// form's values are the defaults; the other forms set their own.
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
    QString headlessNumberRule = QStringLiteral("行政文件文号的文头不能为空！\n请在【系统设置】程序中的\n《合同类型设置》模块中\n"
                                                "设置合同类型所对应的覆盖范围、路径详细及行政文件名称！");
    // The department head is missing: question text (%1 the department as shown), title, icon.
    QString headMissingQuestion = QStringLiteral("该合同类别设置了部门主管审批，但是【%1】部门主管不存在，是否继续提交？\n\n"
                                                 "如果选择【是】，将跳过部门主管这一个审批环节！");
    QString headMissingTitle = QStringLiteral("系统提示");
    platform::PromptIcon headMissingIcon = platform::PromptIcon::Information;
    // No route step: approve at once? (title, icon); then a custom route? (empty title: the program's)
    QString noRouteQuestion = QStringLiteral("相应的合同流转路径未设置，是否为审批通过？");
    QString noRouteTitle = QStringLiteral("系统提示");
    platform::PromptIcon noRouteIcon = platform::PromptIcon::Question;
    QString customRouteQuestion = QStringLiteral("是否采用自定义审批路径？");
    QString customRouteTitle;
    platform::PromptIcon customRouteIcon = platform::PromptIcon::None;

    // The countersign sheet's style.
    SheetStyle sheet;
    // The context line of an OA file error; empty: the error's description alone, titled with the
    // program's name.
    QString oaErrorContext = QStringLiteral("保存草稿出错！");
    // Deliveries are stamped with the time of day (else the date alone).
    bool deliveriesWithTimeOfDay = true;

    // The flow panel: grid headers, its offset from the left and from the bottom (twips), the
    // result of an answered acknowledgement, and whether the rebuild button is offered.
    QString flowFormat = QStringLiteral("序  |审批部门                    |审批人        |审批日期                    |"
                                        "审批意见                                            |结果    ");
    int flowPanelLeft = 90;
    int flowPanelBottom = 45;
    QString acknowledged = QStringLiteral("已阅");
    // The same for a replied OA step that is not a main delivery; empty: "同意" or "不同意".
    QString oaAcknowledged = QStringLiteral("已阅");
    bool rebuildButton = true;

    // ---- error reports (the record form's by default)
    // A failure of the submit button's own checks: empty: the "错误号" form; else this context line
    // with the error code and description.
    QString submitErrorContext;
    // An OA file error is shown as its description alone (else the context line, code and description).
    bool oaErrorDescriptionOnly = false;
    // A failing own-route flow is shown as number "|" description, as the OA file's flow (else the
    // "错误号" form).
    bool ownFlowErrorAsFlowForm = false;
};

} // namespace routing
