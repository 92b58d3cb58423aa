#pragma once
// How other windows open the contract record form without linking it: the form registers an
// opener at start, the contract list (and any other opener) calls openContractForm with the mode
// and the keys, and the form asks the list to reload through refreshContractList when it closes.
#include <QString>
#include <QStringList>
#include <functional>

namespace shell {

// Which window of the record form family a request opens: the record form Frm合同信息, the
// effectiveness form Frm合同信息生效处理 or the view form Frm合同信息查看.
enum class ContractFormVariant { Record, Effectiveness, View };

// The caption a user knows the variant's window by.
QString contractFormCaption(ContractFormVariant variant);

struct ContractFormRequest {
    ContractFormVariant variant = ContractFormVariant::Record;
    QString mode;                // "新增", "修改", "查看" or "重建合同"
    QString deptCode;            // the department the contract belongs to (职能部门编号)
    QString deptName;
    QStringList permittedTypes;  // contract type codes the user may choose; empty: no restriction
    QString contractNumber;      // an existing contract's 合同编号 (empty for a new one)
    int contractId = 0;          // its 合同信息.ID
};

using ContractFormOpener = std::function<void(const ContractFormRequest &)>;

// Registers the opener of one variant (the first form: of the record form).
void setContractFormOpener(ContractFormOpener opener);
void setContractFormOpener(ContractFormVariant variant, ContractFormOpener opener);
// Opens the form through the opener registered for the request's variant. Without one, says
// plainly that the window is not available yet and returns false.
bool openContractForm(const ContractFormRequest &request);

// The contract list registers its reload; the record form calls it when it closes by 退出 (unless
// it was opened for viewing). While the list is closed, the call opens it (by its window name
// "frm合同管理"), which loads its list, whichever window opened the form.
void setContractListRefresher(std::function<void()> refresher);
void refreshContractList();
// The same reload only while the list is open (a window whose change the list may show, where the
// list is not its own).
void refreshOpenContractList();

// The effectiveness worklist registers its reload in the same way; the effectiveness form calls
// it when it closes (unless it was opened for viewing). While the worklist is closed, the call
// opens it again (by its window name "frm合同生效处理"), which loads its list.
void setEffectivenessListRefresher(std::function<void()> refresher);
void refreshEffectivenessList();

} // namespace shell
