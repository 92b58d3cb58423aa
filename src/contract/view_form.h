#pragma once
// Frm合同信息查看 (caption "合同信息查看"): the record form as the contract query opens it, where one
// contract is looked at. It is the one record form (ContractRecordForm) with the profile
// viewFormProfile(): the buttons that write are hidden when the window is built and no load shows
// them; what remains is the flow display, the read-only plan, the linked OA file, the attachments
// and the calendars of the status frame.
#include "contract/contractrecordform.h"
#include "shell/singleinstance.h"

namespace contract {
// The view form's profile: numbered per department, no stamp-duty fields, no list refresh on
// closing, every load ending with "流转情况", and its own submission and flow values.
ContractFormProfile viewFormProfile();
} // namespace contract

class Frm合同信息查看 : public contract::ContractRecordForm, public shell::SingleInstance<Frm合同信息查看> {
public:
    Frm合同信息查看();

    // The opener: the single instance, set up as the request says, shown in front and activated.
    static void openWith(const shell::ContractFormRequest &request);
    // Registers the opener of the view variant with the shell (at start, and in tests).
    static void registerOpener();
};
