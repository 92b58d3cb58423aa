/*
 * Builds the record form's profile and lists its texts by name. recordFormProfile sets the window
 * name, the texts, the list refresh, the numbering, the view finish and the submission texts;
 * every switch it does not set keeps the default from the header. texts() pairs each member name
 * with the address of that text, and prefixes the submission's texts with "submission.", so all
 * the texts can be walked by name.
 */
#include "contract/contract_profile.h"

#include "contract/contractrecordform.h"

#include <QPushButton>

namespace contract {

void disableWritesInView(ContractRecordForm &f)
{
    // Command9 is disabled only while the flow button is in its Submit state; in any other state
    // it is left as it is. Command2 and Command3 are disabled in every case.
    if (f.flowButton() == ContractRecordForm::FlowButton::Submit)
        f.Command9->setEnabled(false);
    f.Command2->setEnabled(false);
    f.Command3->setEnabled(false);
}

std::vector<std::pair<QString, const common::StatedText *>> ContractFormProfile::texts() const
{
    // The pointers point into this profile, so the list must not outlive it.
    const routing::SubmissionProfile &s = submission;
    return {{QStringLiteral("caption"), &caption},
            {QStringLiteral("attachmentOpenHeader"), &attachmentOpenHeader},
            {QStringLiteral("noPartyFound"), &noPartyFound},
            {QStringLiteral("suspendTitle"), &suspendTitle},
            {QStringLiteral("suspendBadDate"), &suspendBadDate},
            {QStringLiteral("submission.headlessNumberRule"), &s.headlessNumberRule},
            {QStringLiteral("submission.headMissingQuestion"), &s.headMissingQuestion},
            {QStringLiteral("submission.headMissingTitle"), &s.headMissingTitle},
            {QStringLiteral("submission.noRouteQuestion"), &s.noRouteQuestion},
            {QStringLiteral("submission.noRouteTitle"), &s.noRouteTitle},
            {QStringLiteral("submission.customRouteQuestion"), &s.customRouteQuestion},
            {QStringLiteral("submission.customRouteTitle"), &s.customRouteTitle},
            {QStringLiteral("submission.oaErrorContext"), &s.oaErrorContext},
            {QStringLiteral("submission.flowFormat"), &s.flowFormat},
            {QStringLiteral("submission.acknowledged"), &s.acknowledged},
            {QStringLiteral("submission.oaAcknowledged"), &s.oaAcknowledged},
            {QStringLiteral("submission.submitErrorContext"), &s.submitErrorContext}};
}

ContractFormProfile recordFormProfile()
{
    ContractFormProfile p;
    p.windowName = QStringLiteral("Frm合同信息");
    p.caption = QStringLiteral("合同信息");
    p.attachmentOpenHeader = QStringLiteral("操作");
    p.noPartyFound = QStringLiteral("无合同相关方设置");
    p.listRefresh = shell::refreshContractList;
    p.numbering = NextContractNumber;
    p.viewFinish = disableWritesInView;
    p.suspendTitle = QStringLiteral("系统提示");
    p.suspendBadDate = QStringLiteral("请输入中止日期！");

    routing::SubmissionProfile &s = p.submission; // the switches' defaults are the record form's
    s.headlessNumberRule = QStringLiteral("行政文件文号的文头不能为空！\n请在【系统设置】程序中的\n《合同类型设置》模块中\n"
                                          "设置合同类型所对应的覆盖范围、路径详细及行政文件名称！");
    // %1 stays in the text for the caller to fill with the department.
    s.headMissingQuestion = QStringLiteral("该合同类别设置了部门主管审批，但是【%1】部门主管不存在，是否继续提交？\n\n"
                                           "如果选择【是】，将跳过部门主管这一个审批环节！");
    s.headMissingTitle = QStringLiteral("系统提示");
    s.noRouteQuestion = QStringLiteral("相应的合同流转路径未设置，是否为审批通过？");
    s.noRouteTitle = QStringLiteral("系统提示");
    s.customRouteQuestion = QStringLiteral("是否采用自定义审批路径？");
    s.customRouteTitle = QString(); // the program's own title
    s.oaErrorContext = QStringLiteral("保存草稿出错！");
    s.flowFormat = QStringLiteral("序  |审批部门                    |审批人        |审批日期                    |"
                                  "审批意见                                            |结果    ");
    s.acknowledged = QStringLiteral("已阅");
    s.oaAcknowledged = QStringLiteral("已阅");
    s.submitErrorContext = QString(); // the "错误号" form
    return p;
}

} // namespace contract
