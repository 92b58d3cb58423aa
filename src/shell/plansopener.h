#pragma once
// How the record forms and the contract lists open the plan windows without linking them: the
// plans folder registers the openers at start; unregistered, the windows are reported as not
// available yet. The opener hands over the contract's row it shows (合同信息.ID): the window works
// on that row, never on one found again by the number.
#include <QDate>
#include <QHash>
#include <QString>
#include <functional>

namespace shell {

// Which plan the dialog edits: 合同付款计划表 or 合同收款计划表.
enum class PlanDialogTable { Payment, Receipt };

// The receipt or payment plan dialog of one contract (frm合同收付款计划设置).
struct PlanDialogRequest {
    QString contractNumber;       // 合同编号 as stored
    int contractId = 0;           // the row (合同信息.ID) the opener shows, handed to every write
    QString contractName;
    QString amount = QStringLiteral("0.00"); // the contract amount, "0.00"
    bool openContract = false;    // 开口合同
    QString caption;              // "合同收款计划设置" / "合同付款计划设置"; empty: the design caption
    QString planKind;             // "收款" or "付款", used in the dialog's messages
    QString mode;                 // the opener's mode; "查看" makes the dialog read-only
    QDate start;                  // the contract term, when known (the generator panel's period)
    QDate end;
    bool editingLocked = false;   // the opener disables the editing buttons; the dialog also does
                                  // when the ledger's life table lets the stored state change no plan
    // The plan the dialog shows when the contract's type has no category; otherwise the stored
    // category of the type decides (收款合同: the receipt plan), as the ledger's plan commands do.
    PlanDialogTable table = PlanDialogTable::Payment;
    // Told as the dialog closes: which plan it showed, and its stored lines as the dialog last read
    // them (ID → row version, ledger/rowversions.h), or nothing (`known` false) when the dialog
    // cannot say what it shows of them (an opening that could not read the contract, the plan
    // asked then; a reading after its own write failed).
    std::function<void(PlanDialogTable shown, bool known, const QHash<QString, QString> &lines)> linesAtClose;
};

// The performance plan of one contract (frm合同履行计划).
struct PerformancePlanRequest {
    QString contractNumber;
    int contractId = 0; // the row (合同信息.ID) the opener shows, handed to every write
    QString contractName;
    QString mode;    // "编辑": the node editor; anything else: checks and attachments
    QString caption; // empty: the design caption
    // Told as the window closes: whether the nodes and their files stored now are those it showed
    // last (false also when it cannot tell, such as when they cannot be read).
    std::function<void(bool sameAsShown)> shownAtClose;
};

void setPlanDialogOpener(std::function<void(const PlanDialogRequest &)> opener);
void setPerformancePlanOpener(std::function<void(const PerformancePlanRequest &)> opener);
// Open the window modally through the registered opener; without one, say plainly that the
// window is not available yet and return false.
bool openPlanDialog(const PlanDialogRequest &request);
bool openPerformancePlan(const PerformancePlanRequest &request);

} // namespace shell
