#include "contract/view_form.h"
#include "db/query.h"

#include "common/errors.h"
#include "contract/recordform_shared.h"
#include "grid/flexgrid.h"
#include "shell/contractform.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace contract {

namespace {

using db::textOf;

void hideStatusCalendars(ContractRecordForm &f)
{
    for (QWidget *w : std::initializer_list<QWidget *>{f.Command12, f.Command15, f.Command26})
        w->hide();
}

// A load of a stored contract: nothing of the previous contract stays (day count, calendar
// buttons, the OA file of the flow), then the record form's state settings with the view's plan
// rule.
void viewLoadState(ContractRecordForm &f, const StoredContract &c)
{
    if (f.Text1.text(5).isEmpty() || f.Text1.text(6).isEmpty())
        f.Label1[17]->setText(QStringLiteral("天"));
    hideStatusCalendars(f);
    f.stateSettings(c);
    setTag(f.Command9, textOf(c.oaFileNumber));
    setTag(f.Command7, textOf(c.typeCode));
    // The plan is closed only to a submitted open contract (submitted as the life table reads it).
    f.Command7->setEnabled(!(f.loadedLife().submitted && f.Check9->isChecked()));
}

// Every load, found or not, ends on the flow display (the state step offers no status action
// here: the profile's offers). The parties can be looked at and scrolled whatever the contract's
// state (a click on them opens nothing here: partyEditing).
void loadFinish(ContractRecordForm &f)
{
    f.MSFlexGrid5->setEnabled(true);
    if (f.Text1.tag(1).isEmpty()) { // not found: the previous contract's flow and aids go too
        setTag(f.Command9, QString());
        setTag(f.Command7, QString());
        hideStatusCalendars(f);
    }
    f.setFlowButton(ContractRecordForm::FlowButton::Flow);
    f.Command9->setEnabled(true);
}

// Mode "新增" (no opener asks for it): numbered automatically, no tax, a closed contract.
void viewNewContractDefaults(ContractRecordForm &f)
{
    f.Check1->setChecked(true);
    f.Check1->setEnabled(false);
    f.Text1.setText(0, QStringLiteral("<请输入合同名称>"));
    f.Text1.setLocked(1, true);
    f.Text1.setText(1, QStringLiteral("<保存时自动生成编号>"));
    f.Text1.setTag(1, QString());
    for (QWidget *w : std::initializer_list<QWidget *>{f.Frame1, f.Frame3, f.Command32, f.Command7, f.Command16})
        w->setEnabled(false);
    f.Command2->setEnabled(true);
    f.Command5->setEnabled(true);
    f.Frame2->hide();
    f.Label2->setText(QStringLiteral("新合同"));
    f.Text1.setLocked(15, true);
    f.Text1.setText(15, QString());
    f.Check8->setChecked(false);
    f.Check9->setChecked(false);
}

// The category of the contract's stored type, whatever List1 shows.
QString storedTypeCategory(const ContractRecordForm &f)
{
    const QString code = tagOf(f.Command7);
    if (code.isEmpty())
        return {};
    try {
        const std::optional<ContractType> t = contractType(code);
        return t ? t->category : QString();
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
        return {};
    }
}

} // namespace

ContractFormProfile viewFormProfile()
{
    ContractFormProfile p;
    p.windowName = QStringLiteral("Frm合同信息查看");
    p.caption = shell::contractFormCaption(shell::ContractFormVariant::View);
    p.attachmentOpenHeader = QStringLiteral("浏览");
    p.noPartyFound = QStringLiteral("无记录");
    p.attachmentRowsInView = 3;
    p.suppliersTyped = true; // (its picker is never opened from the window)
    p.listRefresh = nullptr;
    p.numbering = ContractNumberByDepartment;
    p.stampDuty = false;
    p.newContractDefaults = viewNewContractDefaults;
    p.loadState = viewLoadState;
    // Nothing is started from here: no save, submission, signing, effect, suspension, renewal,
    // supplement, void or delete, whatever the row's life allows.
    p.offers = [](ledger::ContractAction) { return false; };
    p.loadFinish = loadFinish;
    p.routeBySignedInDepartment = true;
    p.planCategory = storedTypeCategory;
    p.planMode = QStringLiteral("查看");
    p.partyEditing = false;
    p.counterpartyAsPartyRow = false;
    p.suppliersAtStart = false;
    p.busyPanel = false;
    p.rateOnlyWhereSaved = true;
    p.statusInBlue = true;
    p.activatedByOwnDialogs = true; // the plan or the OA file looked at: the contract as stored again
    p.plainTemplateTypeRefusal = true;
    p.suspendTitle = QString();
    p.suspendQuestionIcon = platform::PromptIcon::None;
    p.suspendBadDate = QStringLiteral("您输入了非法的中止日期");
    p.suspendBadDateIcon = platform::PromptIcon::None;
    for (const char *name : {"Command1", "Command2", "Command3", "Command8", "Command10", "Command11", "Command16",
                             "Command17", "Command18", "Command19", "Command20", "Command29", "Command31", "Command32",
                             "Check2", "Command43"}) // Command43: the flow panel offers no rebuild
        p.hiddenAtDesign << QString::fromLatin1(name);
    p.disabledAtDesign = QStringList{QStringLiteral("Command5"), QStringLiteral("Command9"), QStringLiteral("Check1")};

    routing::SubmissionProfile &s = p.submission;
    s.oaDraftsForContractDepartment = false;
    s.ownRoadAllAtOnceWhenNotSingleLevel = false; // 单级流转 1: all steps due at once
    s.headMissingQuestion = QStringLiteral("该合同类别设置了部门主管审批，但是【%1】部门主管不存在，是否继续提交？\n\n"
                                           "如果选择【是】，将跳过部门主管这一个审批环节");
    s.headlessNumberRule = QStringLiteral("行政文件文号的文头不能为空！\r\n请在【系统设置】中的\r\n\r\n【合同类型设置】程序中\r\n"
                                          "设置合同类型所对应的行政文件名称！");
    s.headMissingTitle = QString();
    s.noRouteQuestion = QStringLiteral("相应的合同流转路径未设置，是否为审批通过？");
    s.noRouteTitle = QString();
    s.noRouteIcon = platform::PromptIcon::None;
    s.customRouteQuestion = QStringLiteral("是否采用自定义审批路径？");
    s.customRouteTitle = QString();
    s.oaErrorContext = QString(); // the description alone (oaErrorDescriptionOnly)
    s.sheet.planTotalLabel = QStringLiteral("合计：");
    s.deliveriesWithTimeOfDay = false;
    s.oaErrorDescriptionOnly = true;
    s.submitErrorContext = QStringLiteral("合同提交出错！");
    s.flowFormat = departmentFlowFormat();
    s.acknowledged = QStringLiteral("已阅");
    s.oaAcknowledged = QStringLiteral("已阅");
    s.flowPanelLeft = 30;
    s.rebuildButton = false;
    return p;
}

} // namespace contract

Frm合同信息查看::Frm合同信息查看() : ContractRecordForm(contract::viewFormProfile()) {}

void Frm合同信息查看::openWith(const shell::ContractFormRequest &request) { instance()->open(request); }

void Frm合同信息查看::registerOpener()
{
    shell::setContractFormOpener(shell::ContractFormVariant::View, &Frm合同信息查看::openWith);
}
