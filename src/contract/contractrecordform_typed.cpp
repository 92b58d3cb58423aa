// The record form's work typed and not saved: what was typed since the form showed its contract,
// named as the window names it, the question before something replaces it (a return's reload,
// another contract, the close), and the one rule of a press that acts on the contract as stored.
#include "contract/contractrecordform.h"

#include "contract/recordform_shared.h"
#include "grid/flexgrid.h"
#include "platform/typedwork.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

namespace contract {

namespace {

// The names the window shows beside its header fields (both dates of the term as 合同期).
QString fieldName(int field)
{
    static const std::array<const char16_t *, FieldArray::Count> names{
        u"合同名称", u"合同编号", u"关联文件编号", u"合同类型", u"合同金额", u"合同期", u"合同期",
        u"内容提要", u"对方经办人", u"本方经办人", u"签订日期", u"生效日期", u"中止日期", u"中止原因",
        u"续签合同编号", u"约定税率", u"对方电话", u"本方电话", u"印花税率", u"印花税额", u"合同价"};
    return QString::fromUtf16(names[size_t(field)]);
}

// The number box of a contract not saved yet shows a placeholder, emptied as the box is entered:
// neither is a number typed.
bool noNumberTyped(const QString &text)
{
    return text.isEmpty() || text == kNumberPlaceholder || text == kAutoNumberPlaceholder;
}

// "【合同名称、内容提要】中输入的内容尚未保存，" and what the question asks.
QString typedWorkQuestion(const QStringList &names, const QString &question)
{
    return QStringLiteral("【%1】中输入的内容尚未保存，%2").arg(names.join(QStringLiteral("、")), question);
}

} // namespace

void ContractRecordForm::markShown()
{
    for (int i = 0; i < FieldArray::Count; ++i)
        m_shownFields[size_t(i)] = Text1.text(i);
    for (size_t i = 0; i < m_shownSwitches.size(); ++i)
        m_shownSwitches[i] = headerSwitches()[i]->isChecked();
    m_partyRowsAsShown = shownRowsOf(MSFlexGrid5, {});
    m_subjectRowsAsShown = shownRowsOf(MSFlexGrid4, {});
}

QStringList ContractRecordForm::typedNames(std::span<const int> taken, bool withFollowUpPanel) const
{
    if (!savesWork())
        return {};
    const bool record = savesRecord();
    QStringList names;
    const auto add = [&names](const QString &name) {
        if (!names.contains(name))
            names << name;
    };
    for (int i = 0; i < FieldArray::Count; ++i) {
        if (i == 18 || i == 19 || std::find(taken.begin(), taken.end(), i) != taken.end() || !(record || pressTakes(i)))
            continue;
        const QString now = Text1.text(i), shown = m_shownFields[size_t(i)];
        if (now != shown && !(i == 1 && noNumberTyped(now) && noNumberTyped(shown)))
            add(fieldName(i));
    }
    if (record) {
        for (size_t i = 0; i < m_shownSwitches.size(); ++i)
            if (QCheckBox *box = headerSwitches()[i]; box->isChecked() != m_shownSwitches[i])
                add(box->text());
        if (!typedRows(MSFlexGrid5, m_partyRowsAsShown).empty())
            add(QStringLiteral("对方信息"));
        if (!typedRows(MSFlexGrid4, m_subjectRowsAsShown).empty())
            add(QStringLiteral("合同标的"));
    }
    if (withFollowUpPanel && !Picture6->isHidden() && m_followUpWork.typed()
        && offersAction(Option2[1]->isChecked() ? ledger::ContractAction::AddSupplement : ledger::ContractAction::Renew))
        add(QStringLiteral("合同续签/补充处理"));
    return names;
}

bool ContractRecordForm::savesWork() const { return profileOffers(ledger::ContractAction::Edit) && Tag != kViewMode; }

bool ContractRecordForm::savesRecord() const
{
    if (!savesWork())
        return false;
    if (Tag == kNewMode || (Tag == kRebuildMode && Text1.tag(1).isEmpty()))
        return true; // a contract not saved yet: 确定 stores it whole
    return offersAction(ledger::ContractAction::Edit);
}

bool ContractRecordForm::pressTakes(int field) const
{
    const auto among = [field](std::span<const int> fields) { return std::find(fields.begin(), fields.end(), field) != fields.end(); };
    // The signing button of the effectiveness form at its step (the record form hides it on the
    // approved road, and offers it beside 确定 alone on the road of a draft).
    const SigningStep step = signingStep();
    const bool signs = m_profile.signsOnLoad && step != SigningStep::None
                       && offersAction(step == SigningStep::TakeEffect ? ledger::ContractAction::TakeEffect
                                                                       : ledger::ContractAction::Sign);
    // 中止, which the effectiveness form hides where it takes effect.
    const bool suspends = offersAction(ledger::ContractAction::Suspend) && !(m_profile.signsOnLoad && step == SigningStep::TakeEffect);
    return (signs && among(SigningFields)) || (suspends && among(SuspensionFields));
}

bool ContractRecordForm::typedSinceShown() const { return !typedNames({}, true).isEmpty() || partyPanelHoldsWork(); }

bool ContractRecordForm::typedWorkMayGo(const QString &toward, bool withFollowUpPanel)
{
    QStringList names = typedNames({}, withFollowUpPanel);
    if (names.isEmpty())
        return partyPanelMayGo(); // 资料补充 alone (or nothing) asks its own question
    const bool panel = partyPanelHoldsWork();
    if (panel)
        names << QStringLiteral("资料补充");
    if (!platform::untakenWorkMayGo(typedWorkQuestion(names, QStringLiteral("是否放弃并%1？").arg(toward)), kSystemTitle)) {
        if (panel)
            Text4[0]->setFocus(Qt::OtherFocusReason);
        return false;
    }
    Picture8->hide(); // given up: what the form does next asks no more
    return true;
}

bool ContractRecordForm::savesEdits() const
{
    return Tag != kViewMode && offersAction(ledger::ContractAction::Edit) && Command2->isEnabled();
}

bool ContractRecordForm::unsavedEditsSettled(const QString &act, UnsavedEdits way, std::span<const int> taken)
{
    if (partyPanelHoldsWork()) {
        if (!partyPanelMayGo())
            return false;
        Picture8->hide();
    }
    const QStringList names = typedNames(taken);
    if (names.isEmpty())
        return true;
    if (way == UnsavedEdits::GiveUp || !savesEdits())
        return platform::untakenWorkMayGo(typedWorkQuestion(names, QStringLiteral("是否放弃并%1？").arg(act)), kSystemTitle);
    if (!platform::untakenWorkMayGo(typedWorkQuestion(names, QStringLiteral("%1前须先保存：是否保存并%1？").arg(act)), kSystemTitle))
        return false;
    // What the press takes itself, typed for it, goes on over the row the save shows.
    std::vector<std::pair<int, QString>> typedForPress;
    for (int field : taken)
        if (Text1.text(field) != m_shownFields[size_t(field)])
            typedForPress.emplace_back(field, Text1.text(field));
    if (!saveShownContract())
        return false;
    for (const auto &[field, text] : typedForPress)
        Text1.setText(field, text);
    return true;
}

} // namespace contract
