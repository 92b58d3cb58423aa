#pragma once
// Frm合同信息 (caption "合同信息"): the contract record form in which a contract is created,
// shown, edited and sent on its way. A child window of the main window with one instance; the
// contract list opens it through shell::openContractForm.
#include "contract/contractrecordform.h"
#include "shell/singleinstance.h"

class Frm合同信息 : public contract::ContractRecordForm, public shell::SingleInstance<Frm合同信息> {
public:
    Frm合同信息();

    // The opener: the single instance, set up as the request says, shown in front and activated.
    static void openWith(const shell::ContractFormRequest &request);
    // Registers the opener with the shell (at start, and in tests).
    static void registerOpener();
};
