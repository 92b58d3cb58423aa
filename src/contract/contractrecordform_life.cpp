// The record form's life buttons: what the stored state allows (the life table), and the status
// actions (void, sign, suspend, delete) as ledger commands, after which the form shows the row as
// stored. A refusal keeps what the user typed (actionRefused).
#include "contract/contractrecordform.h"

#include "common/contractterm.h"
#include "common/datetext.h"
#include "common/errors.h"
#include "contract/recordform_shared.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "ledger/contractfacts.h"
#include "ledger/contractlife.h"
#include "ledger/life.h"
#include "ledger/rowversions.h"

#include <QCheckBox>
#include <algorithm>
#include <exception>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace contract {

using db::textOf;

bool ContractRecordForm::profileOffers(ledger::ContractAction action) const
{
    return !m_profile.offers || m_profile.offers(action);
}

bool ContractRecordForm::offersAction(ledger::ContractAction action) const
{
    return profileOffers(action) && ledger::allows(loadedLife(), action);
}

void ContractRecordForm::stateSettings(const StoredContract &c)
{
    using ledger::ContractAction;
    const QString status = textOf(c.status);
    const QString running = QStringLiteral("履行中");
    const QString suspended = QStringLiteral("已中止");

    if (m_profile.signsOnLoad) {
        // What the previous contract's signing step left goes; the states below show what this one
        // allows.
        Command19->show();
        Command12->hide();
    }
    // A. By status (renewal, supplement and suspension follow the life table: lifeButtons).
    if (status == running) {
        Command12->show();
        Command12->setEnabled(true);
        Frame1->setEnabled(true);
        for (QWidget *w : std::initializer_list<QWidget *>{Command33, Command34, Command35,
                                                          m_profile.runningLocksSubjectPanel ? static_cast<QWidget *>(Frame2)
                                                                                             : MSFlexGrid4})
            w->setEnabled(false);
        Label1[18]->setText(common::shownEndReached(Text1.text(6), QDate::currentDate()) ? status + QStringLiteral("(已到期)")
                                                                                          : status);
        Label2->setText(Label1[18]->text());
    } else if (status == suspended) {
        Frame1->setEnabled(true);
    }

    // B. The submit/flow button and editing, as the life table answers for the stored row.
    auto flowButton = [&] {
        setTag(Command9, textOf(c.oaFileNumber));
        Command9->setEnabled(true);
        setFlowButton(FlowButton::Flow);
    };
    // Waiting for its signing or its effect: approved (a contract never submitted is drafted, below),
    // or approved and ended since, its signing and effect no longer offered.
    const ledger::LifeState &life = loadedLife();
    const bool drafted = ledger::allows(life, ledger::ContractAction::Edit);
    if ((ledger::allows(life, ledger::ContractAction::TakeEffect) || ledger::onApprovedRoad(life)) && !drafted) {
        flowButton();
        Frame1->setEnabled(true);
        // Signed before (a stored signing date): what remains is the effect.
        const bool signedBefore = life.signedBefore;
        setSigningStep(signedBefore ? SigningStep::TakeEffect : SigningStep::Sign);
        Command18->setEnabled(profileOffers(signedBefore ? ContractAction::TakeEffect : ContractAction::Sign));
        if (m_profile.signsOnLoad) {
            effectFormSigningStep(c, signedBefore);
            if (!signedBefore) {
                Command3->setEnabled(offersAction(ContractAction::DeleteBeforeSigning));
                Command10->setEnabled(offersAction(ContractAction::Void));
            }
        } else {
            Command18->hide();
            if (!signedBefore) {
                Command15->show();
            } else if (!c.effectiveDate.isNull()) {
                // An approved contract with an effective date stored has nothing left here.
                Command18->setEnabled(false);
                if (c.suspensionDate.isNull())
                    Command12->show();
            } else {
                Command26->show();
            }
        }
    } else if (drafted) {
        if (profileOffers(ContractAction::Submit)) {
            // Offered on every draft; a draft ended before its submission is refused at the press,
            // in the table's words that say why.
            setFlowButton(FlowButton::Submit);
            Command9->setEnabled(true);
        } else {
            flowButton();
        }
        for (QWidget *w : std::initializer_list<QWidget *>{Command1, Command4, Command5, Command29, Command17, Command11,
                                                          Command7, Frame2, Command33, Command34, Command35, MSFlexGrid5})
            w->setEnabled(true);
        Command2->setEnabled(profileOffers(ContractAction::Edit));
        Command16->setEnabled(offersAction(ContractAction::ChangePerformancePlan));
        Command3->setVisible(profileOffers(ContractAction::DeleteBeforeSigning));
        Command10->setVisible(profileOffers(ContractAction::Void));
        if (ledger::allows(life, ledger::ContractAction::TakeEffect))
            renewalEffectBeside(c);
    } else {
        flowButton();
    }

    // C. Open contracts have no plan.
    Check9->setEnabled(false);
    Command7->setEnabled(!Check9->isChecked());
}

// The renewal the termination dialog made is drafted as a contract never submitted, and besides
// it takes effect without a route where the window offers its effect: on the effective date it was
// made with or the one the user picks.
void ContractRecordForm::renewalEffectBeside(const StoredContract &c)
{
    using ledger::ContractAction;
    const bool signedBefore = !ledger::allows(loadedLife(), ContractAction::Sign);
    const bool offered = profileOffers(signedBefore ? ContractAction::TakeEffect : ContractAction::Sign);
    setSigningStep(signedBefore ? SigningStep::TakeEffect : SigningStep::Sign);
    Frame1->setEnabled(offered);
    Command18->setEnabled(offered);
    if (m_profile.signsOnLoad) {
        effectFormSigningStep(c, signedBefore);
        return;
    }
    // Signed with the termination (as it is made): its effect is taken here; a signing is not.
    Command18->setVisible(offered && signedBefore);
    if (offered)
        (signedBefore ? Command26 : Command15)->show();
}

// The effectiveness form's signing step: the effect hides 中止 (the suspension calendar shown for
// a contract effective and not suspended); a signing takes effect with it (签定即生效, ticked and
// hidden).
void ContractRecordForm::effectFormSigningStep(const StoredContract &c, bool signedBefore)
{
    if (signedBefore) {
        Command19->hide();
        if (!c.effectiveDate.isNull() && c.suspensionDate.isNull())
            Command12->show();
        return;
    }
    Check2->hide();
    Check2->setEnabled(false);
    Check2->setChecked(true);
}

void ContractRecordForm::lifeButtons()
{
    using ledger::ContractAction;
    const ledger::LifeState life = loadedLife();
    Command20->setEnabled(offersAction(ContractAction::Renew));
    Command31->setEnabled(offersAction(ContractAction::AddSupplement));
    Command19->setEnabled(offersAction(ContractAction::Suspend));
    // A draft is voided once this form saved it (that row, not another saved under its number
    // since); one waiting for its signing whenever it is loaded.
    Command10->setEnabled(offersAction(ContractAction::Void)
                          && (!ledger::allows(life, ContractAction::Edit)
                              || (m_savedDraftId != 0 && m_savedDraftId == currentContractId())));
    Command3->setEnabled(offersAction(ContractAction::DeleteBeforeSigning));
    // Signing follows the load's step as well: signing, or taking effect once signed.
    const ContractAction signing = signingStep() == SigningStep::TakeEffect ? ContractAction::TakeEffect : ContractAction::Sign;
    Command18->setEnabled(Command18->isEnabled() && offersAction(signing));
}

void ContractRecordForm::changedElsewhere(const QString &what, ledger::ContractAction action, std::span<const int> typedFields)
{
    refusedThenShowStored(what + QStringLiteral("没有完成：合同【") + Text1.text(1)
                              + QStringLiteral("】已被删除或已在别处被修改，没有写入任何内容。\r\n\r\n已重新显示该合同的当前内容。"),
                          kSystemTitle, PromptIcon::Exclamation, action, typedFields);
}

bool ContractRecordForm::shownContractGone() const
{
    const int shownId = currentContractId();
    if (shownId == 0)
        return false;
    const std::optional<ledger::ContractFacts> stored = ledger::readContract(Text1.text(1));
    return !stored || stored->id != shownId;
}

void ContractRecordForm::refusedThenShowStored(const QString &text, const QString &title, PromptIcon icon,
                                               ledger::ContractAction action, std::span<const int> typedFields)
{
    // Nothing was written: a reading that fails here is told after the refusal, the window as it was.
    bool gone = false;
    try {
        gone = shownContractGone();
    } catch (const std::exception &) {
        // told by the reload below, which meets the same failure
    }
    // The refusal says the row was read again: it is, before the refusal shows, unless that reload
    // would first ask whether what was typed into 资料补充 may go; that question follows the
    // refusal, which then says nothing of a reading not made yet (No keeps the window as it stands).
    // A contract gone is told by the reload alone.
    const bool refusalFirst = !gone && partyPanelHoldsWork();
    if (refusalFirst)
        Prompt::show(ledger::refusalBeforeReread(text), title, icon);
    std::exception_ptr failed;
    try {
        showStoredKeepingTyped(action, typedFields);
    } catch (const std::exception &) {
        failed = std::current_exception();
    }
    // A reload that failed is told after the refusal, which then says nothing of a reading.
    if (!gone && !refusalFirst)
        Prompt::show(ledger::refusalAfterReading(text, !failed), title, icon);
    if (failed) {
        try {
            std::rethrow_exception(failed);
        } catch (const std::exception &e) {
            common::NotShownAgainMessage(e);
        }
    }
}

void ContractRecordForm::actionRefused(const QString &what, const ledger::Refusal &refusal, ledger::ContractAction action,
                                       std::span<const int> typedFields)
{
    if (refusal.kind != ledger::Refusal::Kind::Changed) {
        Prompt::show(refusal.text, kSystemTitle, PromptIcon::Exclamation);
        return;
    }
    changedElsewhere(what, action, typedFields);
}

void ContractRecordForm::showStoredKeepingTyped(ledger::ContractAction action, std::span<const int> typedFields)
{
    // What was typed into 资料补充 goes with the reload only by the user's word, as at 退出 or another
    // contract: No keeps the window as it stands, with the panel (a later press is judged again). A
    // contract gone meanwhile takes it anyway: the reload says that what was typed was written
    // nowhere.
    if (!shownContractGone() && !partyPanelMayGo())
        return;
    const auto typedSinceLoad = [this](std::span<const int> fields) {
        std::vector<std::pair<int, QString>> typed;
        for (int field : fields)
            if (Text1.text(field) != m_shownFields[size_t(field)])
                typed.emplace_back(field, Text1.text(field));
        return typed;
    };
    const std::vector<std::pair<int, QString>> record = typedSinceLoad(SavedFields);
    const std::vector<std::pair<int, QString>> forAction = typedSinceLoad(typedFields);
    // The tick boxes the save writes, ticked or cleared since the load.
    std::vector<std::pair<QCheckBox *, bool>> switches;
    for (size_t i = 0; i < m_shownSwitches.size(); ++i)
        if (QCheckBox *box = headerSwitches()[i]; box->isChecked() != m_shownSwitches[i])
            switches.emplace_back(box, box->isChecked());
    const std::vector<TypedRow> parties = typedRows(MSFlexGrid5, m_shownParties);
    // The data kept aside for a name typed over it in a row not stored (Text8_Change), by the
    // row's cells, which come back as they are: the load empties the store.
    QHash<QStringList, KeptPartyData> keptOfUnstored;
    for (int r = 1; r < MSFlexGrid5->Rows(); ++r)
        if (const qint64 kept = MSFlexGrid5->RowData(r);
            kept > 0 && MSFlexGrid5->TextMatrix(r, MSFlexGrid5->Cols() - 1).isEmpty())
            keptOfUnstored.insert(rowCells(MSFlexGrid5, r), m_partyDataKept[size_t(kept - 1)]);
    const std::vector<TypedRow> subjects = typedRows(MSFlexGrid4, m_shownSubjects);
    const SigningStep step = signingStep();
    // Typed for the contract the window showed: put back only onto that contract.
    if (!showStoredContract(currentContractId()) || Text1.tag(1).isEmpty())
        return;
    const auto putBack = [this](const std::vector<std::pair<int, QString>> &typed) {
        for (const auto &[field, text] : typed) {
            if (field == 3) {
                // The type as chosen from the list, with what the choice sets (its stamp-duty rate).
                for (int i = 0; i < List1->count(); ++i)
                    if (List1->item(i)->text() == text) {
                        selectListEntry(List1, i, &ContractRecordForm::List1_Click);
                        break;
                    }
                continue;
            }
            Text1.setText(field, text);
        }
    };
    if (offersAction(ledger::ContractAction::Edit)) {
        // The boxes first: ticking one writes the fields it governs (含税金额 the agreed rate, 开口合同
        // the amount), and what was typed into those goes back over that.
        for (const auto &[box, ticked] : switches)
            box->setChecked(ticked);
        putBack(record);
        putBackRows(MSFlexGrid5, parties);
        keepPartyDataOfTypedNames(keptOfUnstored);
        putBackRows(MSFlexGrid4, subjects);
    }
    const bool signing = action == ledger::ContractAction::Sign || action == ledger::ContractAction::TakeEffect;
    if (offersAction(action) && (!signing || signingStep() == step))
        putBack(forAction);
}

void ContractRecordForm::keepPartyDataOfTypedNames(const QHash<QStringList, KeptPartyData> &keptOfUnstored)
{
    grid::FlexGrid *g = MSFlexGrid5;
    const auto keep = [&](int row, const KeptPartyData &data) {
        m_partyDataKept.push_back(data);
        g->setRowData(row, qint64(m_partyDataKept.size()));
    };
    for (int r = 1; r < g->Rows(); ++r) {
        const QString id = g->TextMatrix(r, g->Cols() - 1);
        if (id.isEmpty()) {
            if (const auto kept = keptOfUnstored.constFind(rowCells(g, r)); kept != keptOfUnstored.cend())
                keep(r, *kept);
            continue;
        }
        // A stored party with another name typed over it: its data as stored now belong to its
        // stored name, which typed back has them again.
        const QStringList stored = m_shownParties.cells.value(id);
        if (stored.size() < 6 || stored[1] == g->TextMatrix(r, 2))
            continue;
        const QStringList data = stored.mid(2, 4);
        if (std::any_of(data.cbegin(), data.cend(), [](const QString &cell) { return !cell.isEmpty(); }))
            keep(r, {stored[1], data});
    }
}

bool ContractRecordForm::storedLifeMoved() const
{
    const std::optional<ledger::LifeState> now = ledger::readLife(Text1.text(1));
    return !now || *now != m_loadedLife;
}

void ContractRecordForm::commandRefused(const ledger::Refusal &refusal)
{
    refusedThenShowStored(refusal.text, refusal.title, PromptIcon::Exclamation, ledger::ContractAction::Edit);
}

void ContractRecordForm::runLifeAction(const QString &what, ledger::ContractAction action,
                                       std::span<const int> typedFields, const std::function<ledger::Done()> &command)
{
    try {
        if (const ledger::Done done = command(); !done) {
            actionRefused(what, done.refusal(), action, typedFields);
            return;
        }
    } catch (const ledger::Refused &refused) {
        actionRefused(what, refused.refusal(), action, typedFields);
        return;
    } catch (const std::exception &e) {
        common::ErrorCodeMessage(what + QStringLiteral("失败！"), e);
        return;
    }
    showStoredAfterWrite(what + QStringLiteral("已完成！")); // the state and the buttons as the stored row has them now
}

bool ContractRecordForm::lifeActionJudged(const QString &what, ledger::ContractAction action, std::span<const int> typedFields)
{
    try {
        const ledger::Done judged = ledger::judgeLifeAction(Text1.text(1), currentContractId(), m_loadedLife.state, action);
        if (judged)
            return true;
        // In the refusal's own words, which name the state: a contract that moved is shown as
        // stored, with what was typed; otherwise the window stays as it was (as after the question).
        const ledger::Refusal &refusal = judged.refusal();
        if (refusal.kind == ledger::Refusal::Kind::Changed)
            refusedThenShowStored(refusal.text, kSystemTitle, PromptIcon::Exclamation, action, typedFields);
        else
            Prompt::show(refusal.text, kSystemTitle, PromptIcon::Exclamation);
    } catch (const std::exception &e) {
        common::ErrorCodeMessage(what + QStringLiteral("失败！"), e);
    }
    return false;
}

void ContractRecordForm::Command10_Click()
{
    if (!lifeActionJudged(QStringLiteral("合同作废"), ledger::ContractAction::Void)
        || !unsavedEditsSettled(QStringLiteral("作废合同"), UnsavedEdits::GiveUp))
        return;
    if (!confirmed(QStringLiteral("确认要作废本合同？")))
        return;
    runLifeAction(QStringLiteral("合同作废"), ledger::ContractAction::Void, {}, [&] {
        return ledger::voidContract(Text1.text(1), currentContractId(), m_loadedLife.state, QDate::currentDate());
    });
}

void ContractRecordForm::Command18_Click()
{
    if (m_profile.sign) {
        m_profile.sign(*this);
        return;
    }
    const SigningStep step = signingStep();
    if (step == SigningStep::None)
        return;
    const bool takeEffect = step == SigningStep::TakeEffect;
    const QString what = takeEffect ? QStringLiteral("合同生效") : QStringLiteral("合同签订");
    const ledger::ContractAction action = takeEffect ? ledger::ContractAction::TakeEffect : ledger::ContractAction::Sign;
    if (!lifeActionJudged(what, action, SigningFields)
        || !unsavedEditsSettled(takeEffect ? QStringLiteral("使合同生效") : QStringLiteral("签订合同"), UnsavedEdits::SaveFirst,
                                SigningFields))
        return;
    // The signing date is asked for only where it is written: one recorded stays as its writer
    // wrote it, in whatever form, and the box shows it as it stands.
    const bool signingDateWritten = !m_loadedLife.signingDated;
    if (signingDateWritten && !common::isDate(Text1.text(10))) {
        Prompt::show(QStringLiteral("请输入正确的签订日期"));
        return;
    }
    // A signed contract's button ("合同生效") puts it into force on the effective date typed.
    if (step == SigningStep::TakeEffect && !common::isDate(Text1.text(11))) {
        Prompt::show(QStringLiteral("请输入正确的合同生效日期！"));
        return;
    }
    const QString crlf = QStringLiteral("\r\n");
    if (!confirmed(QStringLiteral("请核对：") + crlf + crlf + QStringLiteral("对方签字人（代表）为 ") + Text1.text(8) + crlf +
                   QStringLiteral("本方签字人（代表）为 ") + Text1.text(9) + crlf + crlf + QStringLiteral(" 是否继续？")))
        return;
    runLifeAction(what, action, SigningFields, [&] {
        return takeEffect ? ledger::signAndTakeEffect(Text1.text(1), currentContractId(), m_loadedLife.state,
                                                      common::readDate(Text1.text(10)).value_or(QDate()),
                                                      *common::readDate(Text1.text(11)), Text1.text(8), Text1.text(9))
                          : ledger::signContract(Text1.text(1), currentContractId(), m_loadedLife.state,
                                                 *common::readDate(Text1.text(10)), Text1.text(8), Text1.text(9));
    });
}

void ContractRecordForm::Command19_Click()
{
    if (!lifeActionJudged(QStringLiteral("合同中止"), ledger::ContractAction::Suspend, SuspensionFields)
        || !unsavedEditsSettled(QStringLiteral("中止合同"), UnsavedEdits::GiveUp, SuspensionFields))
        return;
    // A date that is none is told before the question, which it would make pointless.
    if (!common::isDate(Text1.text(12))) {
        Prompt::show(m_profile.suspendBadDate, m_profile.suspendTitle, m_profile.suspendBadDateIcon);
        return;
    }
    if (!confirmed(QStringLiteral("确定要中止本合同履行吗？"), m_profile.suspendQuestionIcon, m_profile.suspendTitle))
        return;
    runLifeAction(QStringLiteral("合同中止"), ledger::ContractAction::Suspend, SuspensionFields, [&] {
        return ledger::suspendContract(Text1.text(1), currentContractId(), m_loadedLife.state, *common::readDate(Text1.text(12)),
                                       Text1.text(13));
    });
}

void ContractRecordForm::Command3_Click()
{
    const QString number = Text1.text(1);
    const ledger::ContractAsShown shown = shownContent();
    // A refusal the stored rows give now (a state that may not be deleted, money on the plan, the
    // contract changed since the form read it) comes before the question; the delete judges again
    // in its write.
    const auto refused = [&](const ledger::Refusal &refusal) {
        // A contract that moved since the form loaded it (submitted, approved, signed or voided,
        // changed or added to elsewhere) is shown as stored now, with what was typed put back,
        // before the refusal, which names what moved, stands over it; otherwise the window stays
        // as it was. One deleted elsewhere, or whose number another contract bears now, stays
        // shown: the message says so.
        if (!shownContractGone() && (storedLifeMoved() || refusal.kind == ledger::Refusal::Kind::Changed))
            refusedThenShowStored(refusal.text, refusal.title, PromptIcon::Information, ledger::ContractAction::DeleteBeforeSigning);
        else
            Prompt::show(refusal.text, refusal.title, PromptIcon::Information);
    };
    try {
        if (const ledger::Done judged = ledger::judgeContractDelete(number, currentContractId(), m_loadedLife.state, shown);
            !judged) {
            refused(judged.refusal());
            return;
        }
    } catch (const std::exception &e) {
        common::ErrorCodeMessage(QStringLiteral("合同删除失败，没有删除任何数据！"), e);
        return;
    }
    if (!confirmed(QStringLiteral("确定要删除合同编号为 ") + number + QStringLiteral(" 的合同信息吗？")))
        return;
    try {
        if (const ledger::Done done = ledger::deleteContract(number, currentContractId(), m_loadedLife.state, shown); !done) {
            refused(done.refusal());
            return;
        }
    } catch (const std::exception &e) {
        common::ErrorCodeMessage(QStringLiteral("合同删除失败，没有删除任何数据！"), e);
        return;
    }
    // The form keeps showing what was deleted, but nothing of it can be written any more.
    Text1.setTag(1, QString());
    resetActions();
    for (QWidget *w : std::initializer_list<QWidget *>{Command7, Command8, Command32, Frame3})
        w->setEnabled(false);
    Prompt::show(QStringLiteral("删除操作完成！"));
}

} // namespace contract
