#include "contract/contract_profile.h"

#include "contract/contractrecordform.h"

#include <QPushButton>

namespace contract {

void disableWritesInView(ContractRecordForm &f)
{
    if (f.Command9->text() == QStringLiteral("提交"))
        f.Command9->setEnabled(false);
    f.Command2->setEnabled(false);
    f.Command3->setEnabled(false);
}

ContractFormProfile recordFormProfile()
{
    ContractFormProfile p;
    p.windowName = QStringLiteral("Frm合同信息");
    p.caption = QStringLiteral("合同信息");
    p.listRefresh = shell::refreshContractList;
    p.numbering = NextContractNumber;
    p.viewFinish = disableWritesInView;
    p.submission = routing::SubmissionProfile{}; // the record form's own values are the defaults
    return p;
}

} // namespace contract
