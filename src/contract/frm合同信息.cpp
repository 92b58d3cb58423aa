/*
 * Gives the plain contract record form its shared profile and registers its single-instance opener
 * with the shell.
 */
#include "contract/frm合同信息.h"

Frm合同信息::Frm合同信息() : ContractRecordForm(contract::recordFormProfile()) {}

void Frm合同信息::openWith(const shell::ContractFormRequest &request) { instance()->open(request); }

void Frm合同信息::registerOpener() { shell::setContractFormOpener(&Frm合同信息::openWith); }
