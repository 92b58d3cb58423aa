#pragma once
// The contract record form exists in three variants: the record form Frm合同信息, the
// effectiveness form and the view form. They are one window (ContractRecordForm); what differs
// between them is said here, in a profile of switches, texts and a few strategies, and nowhere
// else. The record form's profile is recordFormProfile(); the other two variants add theirs. The
// texts have no default: every variant states each of them (texts() lists them all).
#include "contract/contract_record.h"
#include "ledger/life.h"
#include "routing/submissionprofile.h"
#include "shell/contractform.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace contract {

class ContractRecordForm;

struct ContractFormProfile {
    QString windowName; // the window's name, as the program opens it
    common::StatedText caption; // the window's caption
    // The head of the attachment grid's third column, whose cells open the attachment.
    common::StatedText attachmentOpenHeader;
    // The one line of the name search's list (名称检索) when no party name matches.
    common::StatedText noPartyFound;
    // What "退出" asks to reload (not in the mode "查看"): the list the window was opened from.
    std::function<void()> listRefresh = shell::refreshContractList;
    // The stamp-duty fields (印花税率, 合同价, 印花税额) are shown and saved.
    bool stampDuty = true;
    // The save asks for a non-zero, non-negative plain amount of a closed contract.
    bool amountChecks = true;
    // The save asks the tax question of open contracts too; a cleared tax box then empties the
    // agreed rate (stored Null) instead of requiring it.
    bool taxQuestionAlways = false;
    // How a new contract is numbered when automatic numbering is ticked.
    NumberingScheme numbering = NextContractNumber;
    // What a load in the mode "查看" ends with (the view finish).
    std::function<void(ContractRecordForm &)> viewFinish;
    // The defaults of a new contract (mode "新增"); empty: the record form's.
    std::function<void(ContractRecordForm &)> newContractDefaults;
    // What a load decides from the contract's status and route (buttons, captions, proposals);
    // empty: the record forms' state step (ContractRecordForm::stateSettings, with the two switches
    // below). Not run in the mode "查看".
    std::function<void(ContractRecordForm &, const StoredContract &)> loadState;
    // The state step on a contract waiting for its signing or its effect: the effectiveness form
    // signs there, its signing button (Command18) shown for either step; a contract to sign offers
    // 删除 and 作废 and is signed with 合同签订 ticked (Check2, hidden); one to take effect hides 中止
    // (Command19). Otherwise the button stays hidden, and an approved contract with an effective
    // date stored is not offered the effect.
    bool signsOnLoad = false;
    // The status actions the window may offer (确定 as Edit, 提交, 合同签订, 合同生效, 中止, 续签, 补充,
    // 作废, 删除): the state step asks here before it shows or enables one of their buttons, and then
    // the loaded row's life (ledger/life.h). Empty: every one. The view form offers none.
    std::function<bool(ledger::ContractAction)> offers;
    // A contract in force locks the subject-line panel (Frame2) whole; otherwise its grid and buttons.
    bool runningLocksSubjectPanel = false;
    // What every load of a stored contract does after the status step, in every mode (alone in
    // "查看", where the status step does not run); empty: nothing.
    std::function<void(ContractRecordForm &, const StoredContract &)> everyModeState;
    // The signing button (Command18); empty: the record form's signing.
    std::function<void(ContractRecordForm &)> sign;
    // The countersign route of a type is looked up for the signed-in user's department (else the
    // contract's department as Text3 shows it).
    bool routeBySignedInDepartment = false;
    // The suspension: the question's title and icon, and the message for a date that is not one.
    common::StatedText suspendTitle;
    platform::PromptIcon suspendQuestionIcon = platform::PromptIcon::Question;
    common::StatedText suspendBadDate;
    platform::PromptIcon suspendBadDateIcon = platform::PromptIcon::Information;
    // Subject lines with a zero amount may be saved.
    bool zeroSubjectAmounts = false;
    // An attachment can be deleted only where one can be added (Command11 enabled); else any
    // attachment clicked can be deleted.
    bool attachmentDeleteWithAdd = false;
    // An added attachment is reported with "资料添加成功！".
    bool attachmentAddedNotice = true;
    // The files the attachment grid shows at once below its heading (the record form, whose
    // status panel needs the room, one).
    int attachmentRowsInView = 1;
    // How the form submits a contract and shows its flow.
    routing::SubmissionProfile submission;

    // ---- further differences of the view variant (empty or default: the record form's)
    // The save writes 开口合同 (the effectiveness form keeps the stored value).
    bool writesOpenFlag = true;
    // The contract category ("收款合同", "付款合同") the plan dialog is opened for; empty: the one of
    // the type selected in List1.
    std::function<QString(const ContractRecordForm &)> planCategory;
    // What every load ends with, in every mode, also when the contract is not found; empty: nothing.
    std::function<void(ContractRecordForm &)> loadFinish;
    // Controls (object names) hidden, and disabled, when the window is built.
    QStringList hiddenAtDesign;
    QStringList disabledAtDesign;
    // A click on the parties grid opens its editors.
    bool partyEditing = true;
    // A contract stored without party rows shows its counterparty (对方单位) as the 甲方 row, which
    // the next save stores as a party. Otherwise the grid shows the party rows alone: a party
    // deleted stays deleted.
    bool counterpartyAsPartyRow = true;
    // The agreed rate (Text1(15)) takes typing after a load only where the form saves it: 含税
    // ticked on a contract the window offers 确定 for (the load ticks 含税 through its click, which
    // locks the rate while 确定 is not offered). Otherwise (the record form) it takes typing exactly
    // while 含税 is ticked.
    bool rateOnlyWhereSaved = false;
    // The mode the plan dialog is opened in; empty: the form's own. In "查看" the plan is read-only;
    // otherwise it is editable while the contract's life allows a plan change (ledger/life.h).
    QString planMode;
    // The supplier register of the supplier picker is read at start (else when the picker first opens).
    bool suppliersAtStart = true;
    // The supplier picker's name box takes typing: the list moves to the first supplier whose name
    // begins with the text and the box completes it; 确定 (or Enter in the box) takes the supplier
    // the box names and leaves the picker open. Otherwise the box only shows the supplier clicked
    // last (its text can be selected and copied, not typed), and 确定 takes that supplier and closes
    // the picker.
    bool suppliersTyped = false;
    // The busy panel (Picture13) shows while a save or an attachment's upload or opening runs.
    bool busyPanel = true;
    // The status beside "合同状态：" (Label1(18)) in plain blue; else in dark red and bold.
    bool statusInBlue = false;
    // The term's day count under the dates (Label1(17)) in dark red; else in the window's colour.
    bool dayCountInDarkRed = false;
    // The reset (ClearContractForm) leaves an attachment addable (Command11 enabled); else disabled.
    bool clearedFormAddsAttachments = false;
    // A modal dialog the window opened to show the contract's plan, performance plan or OA file
    // activates the window again as it closes, and the activation shows the contract as stored;
    // else only an opener and a return from another child window activate it. (The OA file
    // search, which hands its choice into the window, does not.)
    bool activatedByOwnDialogs = false;
    // 条款保存为模板 without a type says what 使用模板 says ("请选择合同类型", no icon, the program's
    // title), the focus left on the button; else "请选择合同类型！" under 系统提示, the focus put into
    // the type field.
    bool plainTemplateTypeRefusal = false;

    // Every text of the profile, its submission's included, by member name.
    std::vector<std::pair<QString, const common::StatedText *>> texts() const;
};

// The view finish of the record forms: no save, no delete, no submission of an unsent contract.
void disableWritesInView(ContractRecordForm &form);

// Frm合同信息: numbered by the shared serial; a view disables save, delete and an unsent submit.
ContractFormProfile recordFormProfile();

} // namespace contract
