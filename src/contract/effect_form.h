#pragma once
// Frm合同信息生效处理 (caption "合同信息生效处理"): the record form as the effectiveness worklist
// opens it, where an approved contract is signed and made effective. It is the one record form
// (ContractRecordForm) with the profile effectivenessFormProfile(): the load proposes the signing
// and effective dates, and the signing button signs and makes effective in one step.
#include "contract/contractrecordform.h"
#include "shell/singleinstance.h"

namespace contract {
// The effectiveness form's profile: numbered per department, no stamp-duty fields, its own load,
// signing and submission values; "退出" reloads the effectiveness worklist.
ContractFormProfile effectivenessFormProfile();
} // namespace contract

class Frm合同信息生效处理 : public contract::ContractRecordForm,
                            public shell::SingleInstance<Frm合同信息生效处理> {
public:
    Frm合同信息生效处理();

    // The opener: the single instance, set up as the request says, shown in front and activated.
    static void openWith(const shell::ContractFormRequest &request);
    // Registers the opener of the effectiveness variant with the shell (at start, and in tests).
    static void registerOpener();

    // Fills the signing date with the proposal from the approval replies of the contract shown
    // (its OA approval file in Command9's Tag, else its own route); empty when there is none.
    void FillSigningDateFromApproval();
};
