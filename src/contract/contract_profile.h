#pragma once
// The contract record form exists in three variants: the record form Frm合同信息, the
// effectiveness form and the view form. They are one window (ContractRecordForm); what differs
// between them is said here, in a profile of switches, texts and a few strategies, and nowhere
// else. The record form's profile is recordFormProfile(); the other two variants add theirs.
#include "contract/contract_record.h"
#include "routing/submissionprofile.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace contract {

class ContractRecordForm;

struct ContractFormProfile {
    QString windowName; // the window's name, as the program opens it
    QString caption;    // the window's caption
    // Closing the window asks the contract list to reload, except in the mode "查看".
    bool refreshListOnClose = true;
    // How a new contract is numbered when automatic numbering is ticked.
    NumberingScheme numbering = NextContractNumber;
    // The states (as the status label shows them) in which the plan dialog opens with its editing
    // buttons disabled.
    QStringList planLockingStates{QStringLiteral("履行中(已到期)"), QStringLiteral("审批中"),
                                  QStringLiteral("签约中"), QStringLiteral("履行中")};
    // What a load in the mode "查看" ends with (the view finish).
    std::function<void(ContractRecordForm &)> viewFinish;
    // How the form submits a contract and shows its flow.
    routing::SubmissionProfile submission;
};

// Frm合同信息: numbered by the shared serial; a view disables save, delete and an unsent submit.
ContractFormProfile recordFormProfile();

} // namespace contract
