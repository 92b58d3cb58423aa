#pragma once
// The contract record form: one contract of 合同信息 with its header fields, status, related
// parties, subject lines and attachments, in one of four modes (the form's Tag): "新增", "修改",
// "查看", "重建合同". The three record windows (Frm合同信息 and its effectiveness and view
// variants) are this one window with their own profile (contract_profile.h).
//
// The controls keep the names the windows were designed with: the field array Text1(0..20), the
// check boxes Check1..Check9, the lists List1..List3 and Combo1, the grids MSFlexGrid1..5, the
// pop-up panels Picture6..Picture13 and Frame2, the buttons Command1..Command43. Values that the
// design kept in a control's Tag are kept in the control's "Tag" property (tagOf / setTag).
// The data work is in contract_record.h; the handlers read controls, call it and show the result.
#include "common/numbertext.h"
#include "contract/contract_profile.h"
#include "contract/contract_record.h"
#include "ledger/contractcontent.h"
#include "ledger/contractlife.h"
#include "ledger/contractwrite.h"
#include "ledger/life.h"
#include "platform/typedwork.h"
#include "routing/flow.h"
#include "routing/routes.h"
#include "shell/contractform.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <span>
#include <vector>

class QCalendarWidget;
class QCheckBox;
class QCloseEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QToolButton;

namespace grid {
class CellEditor;
class FlexGrid;
class RowFollower;
}

namespace contract {

QString tagOf(const QObject *control);
void setTag(QObject *control, const QVariant &value);

// The header fields Text1(0) .. Text1(20): single-line boxes, except the multi-line main clauses
// Text1(7). "Locked" boxes can be selected but not typed into. The clauses' text is the text as
// stored, line breaks CR LF: setText shows a stored text, text() gives it back byte for byte
// while the box shows it unchanged (platform/storedtext.h).
class FieldArray {
public:
    static constexpr int Count = 21;
    QWidget *operator[](int index) const { return m_boxes[size_t(index)]; }
    QLineEdit *edit(int index) const; // nullptr for 7
    QPlainTextEdit *clauses() const { return m_clauses; }
    QString text(int index) const;
    void setText(int index, const QString &text);
    bool locked(int index) const;
    void setLocked(int index, bool locked);
    QString tag(int index) const { return tagOf(m_boxes[size_t(index)]); }
    void setTag(int index, const QVariant &value) { contract::setTag(m_boxes[size_t(index)], value); }
    int indexOf(const QObject *box) const;

private:
    friend class ContractRecordForm;
    std::array<QWidget *, Count> m_boxes{};
    QPlainTextEdit *m_clauses = nullptr;
};

class ContractRecordForm : public QWidget {
public:
    explicit ContractRecordForm(ContractFormProfile profile, QWidget *parent = nullptr);
    ~ContractRecordForm() override;
    const ContractFormProfile &profile() const { return m_profile; }

    // The opener's presets (mode, department, contract keys, permitted types), then the window is
    // shown in front and activated.
    void open(const shell::ContractFormRequest &request);

    // ---- start-up, activation, closing
    void Form_Load();
    void Form_Activate();
    void Command6_Click();

    // ---- showing a contract and its lists
    void ShowContract();
    // ShowContract after a write the database took: when that reading fails the write still stands,
    // and the user is told so (`stored`, what was written) and that the form shows what it showed
    // before (common::StoredNotShownMessage); it offers no action on the row shown until its next
    // activation reads the contract again. False when the form could not show the stored row.
    bool showStoredAfterWrite(const QString &stored);
    // Empties the window: texts, status, pop-ups and the state-dependent buttons; whether an
    // attachment can then be added is the profile's (clearedFormAddsAttachments). No caller yet.
    void ClearContractForm();
    // The record form's buttons, captions and calendar aids for the contract's status and route.
    void stateSettings(const StoredContract &c);
    // Of stateSettings: the effect of the renewal made at termination, offered beside its drafting.
    void renewalEffectBeside(const StoredContract &c);
    void effectFormSigningStep(const StoredContract &c, bool signedBefore);
    void 合同类型列表();
    void 刷新合同相关方(const QString &contractId);
    void LoadSubjectLines(const QString &contractNumber);
    void 附件列表(int contractId);
    void LoadSupplierList(int order);
    void LoadPartyAttributes();
    QString 显示对应部门名称(const QString &deptCode);
    QString LoadStampDutyRate(const QString &typeText);
    QString 获取字(const QString &typeName) const;
    void 保存对方资料();

    // ---- the save
    void Command2_Click();

    // ---- type choice, switches and field aids
    void Command5_Click();
    void List1_Click();
    void Check1_Click();
    void Check8_Click();
    void Check9_Click();
    void calendarButton_Click(int fieldIndex); // Command13 (5), Command14 (6), Command15 (10), Command26 (11), Command12 (12)
    void MonthView1_DateClick(const QDate &date);
    void Text1_Click(int index);
    void Text1_GotFocus(int index);
    void Text1_LostFocus(int index);

    // ---- related parties and their editors
    void MSFlexGrid5_Click();
    void MSFlexGrid5_Scroll();
    void Command36_Click();
    void Combo1_Click();
    void Text8_Change();
    void Command38_Click();
    void List3_Click();
    void Command37_Click();
    void Command4_Click();
    void Command21_Click();
    void Command22_Click();
    void Picture7_Click();

    // ---- supplier picker
    void MSFlexGrid3_Click();
    void Text2_Change();
    void Command24_Click();
    void Command25_Click();
    // The supplier row whose name is `name`: the current row when it bears it, else the first; -1
    // when none does.
    int supplierRowNamed(const QString &name) const;

    // ---- status actions
    void Command10_Click(); // void
    void Command18_Click(); // sign
    void Command19_Click(); // suspend

    // ---- attachments and main-clause templates
    QString 文件名(const QString &path) const;
    void Command11_Click(); // add attachment
    void MSFlexGrid2_Click();
    void Command8_Click();  // delete attachment
    void Command17_Click(); // save clauses as template
    void Command29_Click(); // use template

    // ---- subject lines
    void Command32_Click(); // open or close the panel
    void Command33_Click(); // delete a line
    void Command34_Click(); // add a line, or cancel the addition
    void Command35_Click(); // save the lines
    void MSFlexGrid4_Click();
    void Text6_Change();
    void Text6_KeyEnter();
    void Text6_LostFocus();
    // The figure a number cell of line r (columns 3, 4, 5) shows; an empty or non-numeric cell is 0.
    common::DecimalText subjectFigure(int row, int col) const;

    // ---- renewal and supplement
    QString 月底日期(const QString &dateText) const;
    void Command20_Click(); // renewal
    void Command31_Click(); // supplement
    void Command23_Click(int index);
    void Command28_Click(); // OK of the panel
    void Command30_Click(); // cancel of the panel
    bool 续签合同确定();
    bool 补充合同确定();
    void List2_Click();
    void MonthView2_DateClick(const QDate &date);
    void Option2_Click();
    void Text5_GotFocus(int index);

    // ---- delete, plan, linked windows
    void Command3_Click();
    void Command7_Click();
    void Command16_Click();
    void Command1_Click();
    void Command39_Click();

    // ---- submission, flow and rebuilding (contractrecordform_submission.cpp)
    void Command9_Click();
    void LoadFileNumberRule();
    // `confirm`: the record form's question whether to submit, asked once the route, its numbering
    // and the OA road's sheet templates are found to serve, before any question about the route.
    void Command41_Click(bool confirm = false);
    void Command40_Click(); // also the close image Image2
    void SubmitContract(bool confirm = false);
    bool 合同提交处理(const ledger::RouteChoices &choices);
    void 未设置处理();
    void Command43_Click();
    bool 在行政办公审批(QString &page, QString &plan, QString &subject);
    void OA审批文件生成(QString &page, QString &plan, QString &subject);
    QString SendOaApprovalFile(const QString &page, const QString &plan, const QString &subject, const QString &contractNumber,
                               const ledger::RouteChoices &choices);
    QString 读取紧急程度设置();
    int 获取关联文件ID(const QString &number);
    // Fill the flow panel's grid, each from the start (no row of another contract's flow stays):
    // the OA file's rows read before a reading that failed stay, and the panel is shown (true);
    // the own road's failed reading leaves the panel as it was (false: not shown).
    bool ShowOaFileFlow();
    bool ShowContractFlow();
    void Command27_Click();

    // ---- state
    // What the submit/flow button Command9 does: submit the contract, or show its approval flow.
    // The caption follows the role ("提交", "流转情况"); nothing decides from the caption.
    enum class FlowButton { Submit, Flow };
    FlowButton flowButton() const { return m_flowButton; }
    void setFlowButton(FlowButton role);
    // What the signing button Command18 offers: nothing (as after every reset), signing, or taking
    // effect. The caption follows ("合同签订", "合同生效"); nothing decides from the caption.
    enum class SigningStep { None, Sign, TakeEffect };
    SigningStep signingStep() const { return m_signingStep; }
    void setSigningStep(SigningStep step);
    // The contract's place in its life as the form loaded it (the row as ledger::readLife read it:
    // state, approval, signing, money), for the life table; a form without a stored contract has an
    // empty state, which allows nothing.
    const ledger::LifeState &loadedLife() const { return m_loadedLife; }
    // Whether the header field (Text1 index) still holds what the last load showed in it.
    bool fieldAsShown(int field) const { return Text1.text(field) == m_shownFields[size_t(field)]; }
    // The ID (合同信息.ID) of the contract the form shows, as loaded; 0 for none. The commands take
    // it with the state or row version the form loaded: a press never acts on another contract
    // saved under the number since.
    int currentContractId() const;
    // A status action the window may offer (its profile's offers) and the loaded row's life allows.
    bool offersAction(ledger::ContractAction action) const;
    bool profileOffers(ledger::ContractAction action) const;
    // The form saves a stored supplement (补充 of the row loaded), whose amount may be negative; a
    // new or rebuilt contract is never one.
    bool supplementShown() const;
    // Whether a subject line is being added (Command34 offers to cancel it). The caption follows
    // ("取消添加", "添加标的"); nothing decides from the caption.
    bool addingSubjectLine() const { return m_addingSubjectLine; }
    void setAddingSubjectLine(bool adding);
    // Tells that the contract changed elsewhere (nothing written) while `what` was done, and shows
    // it as it is stored, keeping what was typed for the action (showStoredKeepingTyped); a
    // contract no longer stored is told by that reload alone (refusedThenShowStored).
    void changedElsewhere(const QString &what, ledger::ContractAction action, std::span<const int> typedFields = {});
    // The status action's judgement from the stored rows before its question (ledger::judgeLifeAction):
    // true when nothing refuses it now; otherwise the refusal is told, in its own words, and a
    // contract that moved is shown as stored, with what was typed (refusedThenShowStored).
    bool lifeActionJudged(const QString &what, ledger::ContractAction action, std::span<const int> typedFields = {});
    // A refused status action (nothing written): what the user typed stays. Any refusal but a
    // contract changed elsewhere is told and leaves the window as it was; a contract changed
    // elsewhere is told and shown as stored (changedElsewhere).
    void actionRefused(const QString &what, const ledger::Refusal &refusal, ledger::ContractAction action,
                       std::span<const int> typedFields = {});
    // Shows the contract as stored again after a refusal, keeping what the user typed since the
    // load: the header fields the action takes (typedFields: Text1 indexes) while the form, as it
    // shows the stored row, still offers the action (the signing button at the same step), and the
    // record's own fields the save writes (SavedFields) and its tick boxes (含税金额, 开口合同)
    // with the party and subject rows typed since (typedRows) while the row may still be edited. A field or cell nobody typed in shows
    // the stored row. Nothing is put back when the number no longer bears
    // the contract the window showed (showStoredContract).
    void showStoredKeepingTyped(ledger::ContractAction action, std::span<const int> typedFields = {});
    // A refusal of the renewal or supplement panel's 确定 (not a number taken): one because the
    // stored state no longer allows it, moved since the load, is told over the contract as stored
    // (refusedThenShowStored), any other as a status action's (actionRefused); the panel's 确定 is
    // off where the form, as it shows the contract, no longer offers the panel's kind.
    void followUpRefused(const QString &what, const ledger::Refusal &refusal, ledger::ContractAction action);
    // The header fields an action takes as typed: both signers with the signing and the effective
    // date (合同签订, 合同生效), the suspension date and reason (合同中止), and those the save writes
    // (the type first, as choosing it sets the stamp-duty rate).
    static constexpr std::array<int, 4> SigningFields{8, 9, 10, 11}; // 对方经办人, 本方经办人, 签订日期, 生效日期
    static constexpr std::array<int, 2> SuspensionFields{12, 13};   // 中止日期, 中止原因
    static constexpr std::array<int, 14> SavedFields{3, 0, 2, 4, 5, 6, 7, 8, 9, 15, 16, 17, 19, 20};
    // Whether the stored row's life (readLife) is no longer the one the form loaded, or the row is
    // gone: for a refusal of a command that does not compare the row the form loaded.
    bool storedLifeMoved() const;
    // A refused command of the contract's record (nothing written): its text, then the contract as
    // it is stored, with the header fields typed since the load kept (showStoredKeepingTyped).
    void commandRefused(const ledger::Refusal &refusal);

    // ---- work typed and not saved (contractrecordform_typed.cpp)
    // A press that acts on the contract as stored never acts under a picture the form does not
    // hold: while the form shows edits not saved, beyond the header fields the press takes itself
    // (`taken`: the signers and dates of 合同签订/合同生效, the date and reason of 中止), the press
    // asks first (naming what was typed: typedNames), 否 its default, and on 否 does nothing, the
    // work kept as typed. What was typed into 资料补充 and not taken into its row is asked about
    // first, in its own question.
    //  - SaveFirst, where 确定 would save the edits (savesEdits): "……尚未保存，<act>前须先保存：
    //    是否保存并<act>？"; 是 saves as 确定 does, with its checks and questions (any of which stops
    //    the press), and the press goes on with the row saved and the fields it takes as typed.
    //    For the presses whose work carries the contract as it stands: 提交, 合同签订/合同生效, and
    //    付款计划/收款计划 where what its window judges the plan by (type, amount, term, name, 开口合同)
    //    was edited.
    //  - GiveUp, for the presses that end or branch off the contract (作废, 中止, 续签 and 补充 of the
    //    panel), and for SaveFirst where the edits cannot be saved: "……尚未保存，是否放弃并<act>？";
    //    是 acts on the stored row, after which the form shows it as stored.
    // True when the press may go on. A window opened on the stored contract that shows the form
    // nothing again (the plan, the performance plan) is given the contract as loaded where the
    // edits cannot be saved, and asks nothing: they stay in the form as typed.
    enum class UnsavedEdits { SaveFirst, GiveUp };
    bool unsavedEditsSettled(const QString &act, UnsavedEdits way, std::span<const int> taken = {});
    // Whether 确定 would write the edits the form shows now.
    bool savesEdits() const;
    QString Tag; // the mode
    QStringList ContractTypeCategories; // 合同类别 of each entry of List1 and List2
    QString m_typeCategory; // 合同类别 of the type the form shows (the last one taken), which the plan follows
    QString LoadedCounterpartyName;     // 对方单位 of the contract shown
    struct SupplierChoice {
        QString number, name, bank, account, taxNumber;
        bool operator==(const SupplierChoice &) const = default;
    } ChosenSupplier; // the supplier clicked last in the picker (with a typed name box: or taken by 确定)
    SupplierChoice supplierAt(int row) const; // the supplier of a row of the picker's list
    std::vector<Party> PartyNameMatches; // entry i belongs to item i of List3

    // ---- controls
    FieldArray Text1;
    QLineEdit *Text2 = nullptr;  // supplier picker: the name clicked (or, where it takes typing, typed and completed)
    QLineEdit *Text3 = nullptr;  // department: "<code> <name>"; Tag the code
    std::array<QLineEdit *, 4> Text4{}; // counterparty data panel
    std::array<QLineEdit *, 6> Text5{}; // renewal and supplement panel
    QLineEdit *Text6 = nullptr;  // subject-line cell editor
    QLineEdit *Text7 = nullptr;  // subject-line total
    QLineEdit *Text8 = nullptr;  // party name editor
    QLineEdit *Text9 = nullptr;
    QLineEdit *Text10 = nullptr;
    QCheckBox *Check1 = nullptr, *Check2 = nullptr, *Check3 = nullptr, *Check4 = nullptr, *Check5 = nullptr,
              *Check6 = nullptr, *Check7 = nullptr, *Check8 = nullptr, *Check9 = nullptr;
    std::array<QLabel *, 41> Label1{}; // the indexed labels the operations use
    QLabel *Label2 = nullptr;           // status echo in the bottom bar
    QLabel *Label3 = nullptr;           // busy text
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr,
                *Command6 = nullptr, *Command7 = nullptr, *Command8 = nullptr, *Command9 = nullptr,
                *Command10 = nullptr, *Command11 = nullptr, *Command16 = nullptr, *Command17 = nullptr,
                *Command18 = nullptr, *Command19 = nullptr, *Command20 = nullptr, *Command21 = nullptr,
                *Command22 = nullptr, *Command24 = nullptr, *Command25 = nullptr, *Command27 = nullptr,
                *Command28 = nullptr, *Command29 = nullptr, *Command30 = nullptr, *Command31 = nullptr,
                *Command32 = nullptr, *Command33 = nullptr, *Command34 = nullptr, *Command35 = nullptr,
                *Command37 = nullptr, *Command38 = nullptr, *Command39 = nullptr, *Command40 = nullptr,
                *Command41 = nullptr, *Command42 = nullptr, *Command43 = nullptr;
    QToolButton *Command5 = nullptr;  // opens the type list
    QToolButton *Command36 = nullptr; // opens the role list
    // Calendar buttons laid over the right end of their date fields.
    QToolButton *Command12 = nullptr, *Command13 = nullptr, *Command14 = nullptr, *Command15 = nullptr,
                *Command26 = nullptr;
    std::array<QToolButton *, 3> Command23{};
    QToolButton *Image1 = nullptr; // closes the renewal and supplement panel
    QToolButton *Image2 = nullptr; // closes the OA file number panel
    std::array<QRadioButton *, 2> Option1{}, Option2{};
    grid::FlexGrid *MSFlexGrid1 = nullptr, *MSFlexGrid2 = nullptr, *MSFlexGrid3 = nullptr, *MSFlexGrid4 = nullptr,
                   *MSFlexGrid5 = nullptr;
    QListWidget *List1 = nullptr, *List2 = nullptr, *List3 = nullptr, *Combo1 = nullptr;
    QCalendarWidget *MonthView1 = nullptr, *MonthView2 = nullptr;
    QWidget *Picture1 = nullptr, *Picture2 = nullptr, *Picture3 = nullptr, *Picture4 = nullptr,
            *Picture5 = nullptr, *Picture6 = nullptr, *Picture8 = nullptr, *Picture9 = nullptr,
            *Picture10 = nullptr, *Picture11 = nullptr, *Picture12 = nullptr, *Picture13 = nullptr;
    QToolButton *Picture7 = nullptr; // the delete mark of a party row
    QGroupBox *Frame1 = nullptr, *Frame2 = nullptr, *Frame3 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    std::array<QLabel *, 10> StatusPanels{}; // 1 .. 9

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // What a load tells of a contract it does not find.
    enum class LoadNotice {
        Tell,   // the contract shown is gone (shownContractGoneText), or the number bears none
        Return, // a return to the window: only that the contract it showed is gone
        Quiet,  // nothing: the caller's own box told it already
    };
    // ShowContract, after a refusal: `shownId` is the ID of the contract the window showed (0: none
    // to compare). When the row its number bears now is another contract, or none, the window
    // shows that row (or nothing) as ShowContract does, says the contract it showed is no longer
    // stored (ledger::shownContractGoneText) as `notice` lets it, and answers false.
    bool showStoredContract(int shownId, LoadNotice notice = LoadNotice::Tell);
    bool loadStoredContract(int shownId, LoadNotice notice);
    // A load that did not end (a reading failed, told by the caller): the form shows nothing of a
    // contract but the one it is on. The contract it showed, when it is that one, stays as it was
    // read and the form offers no action on it; anything else goes (the fields, grids, panels and
    // aids, the actions), leaving the number and ID it is on (none for a new contract) for the
    // next activation to read.
    void loadFailed();
    // Whether the number the window shows bears another contract now, or none: the contract it
    // showed (currentContractId) is no longer stored.
    bool shownContractGone() const;
    // A refusal after which the window shows the contract as stored (showStoredKeepingTyped): read
    // and shown before the refusal, so that the refusal stands over the stored row, unless work
    // in 资料补充 makes the reload ask first (partyPanelHoldsWork): then the refusal comes first and
    // the question after it. A failed reload is told after the refusal. A contract no longer
    // stored is told once, by that reload alone, in the words that name it
    // (ledger::shownContractGoneText): not by the refusal's as well.
    void refusedThenShowStored(const QString &text, const QString &title, platform::PromptIcon icon,
                               ledger::ContractAction action, std::span<const int> typedFields = {});
    void buildControls();
    void buildFieldPanel();
    void buildPopups();
    void buildBottomBar();
    void connectHandlers();
    // A drop-down list by the keys and the mouse: it opens by its button (open) or by Alt+Down in
    // one of dropsFrom, takes the focus when shown, Enter or a click chooses, Escape closes it with
    // the focus back where it was opened from.
    void connectKeyedList(QListWidget *list, QList<QWidget *> dropsFrom, std::function<void()> open,
                          void (ContractRecordForm::*handler)());
    void notAvailableYet(const QString &function);
    void connectSubmissionHandlers();
    void closeFileNumberPanel();
    void fillFlowGrid(const std::vector<routing::FlowRow> &rows);
    void fitFlowRows();
    void submissionRefused(const ledger::Refusal &refusal);
    // A modal dialog the window opened has closed: the activation runs where the profile says the
    // window's own dialogs activate it (activatedByOwnDialogs).
    void ownDialogClosed();
    // A failure in the submit button's work, either role (the checks of 提交, the reading of the
    // own road's flow), told in the form the profile gives (submitErrorContext).
    void submitButtonFailed(const std::exception &e);
    // What this window's submission requires of the stored contract (the command checks it).
    ledger::SubmissionChecks submissionChecks() const;
    // The buttons of the contract's life actions (void, sign, suspend, renew, supplement, delete)
    // as the life table allows them from the row the load read.
    void lifeButtons();
    // Runs a status command of the contract's life (the action, with the header fields it takes);
    // a refusal is handled by actionRefused and a failure told, both leaving what was typed; after
    // the command the form shows the row as stored.
    void runLifeAction(const QString &what, ledger::ContractAction action, std::span<const int> typedFields,
                       const std::function<ledger::Done()> &command);

    void newContractSetUp();
    void recordFormDefaults(); // the record form's defaults of a new contract
    void applyType(const QString &entry, const QString &category);
    void clearShownContract();
    void resetActions();
    void setStampDutyRate(const QString &shown, const QString &full);
    QString fullStampDutyRate() const;
    void computeStampDuty();
    void showDayCount();
    // The save's checks of what was typed, each refusal told before any question.
    bool checkFields();
    // The save's questions once the checks and the judgement passed: the stamp duty of a type
    // without its rate, the amount's tax setting (asked for a closed contract, or always).
    bool fieldsConfirmed();
    bool taxQuestionAsked() const;
    // The answer Yes to the tax question drops the agreed rate (an amount without tax, asked always).
    bool taxAnswerDropsRate() const;
    // The save's request from the fields as typed (after the questions: as their answers left them).
    SaveRequest saveRequest(bool addNew) const;
    // The header fields as typed, as the save writes them and the approval sheet shows them.
    ContractFields typedFields() const;
    bool stampDutyChecked(bool closed);
    bool stampDutyConfirmed();
    void showBusy(const QString &text);
    void hideBusy();
    void placeUnder(QWidget *popup, const QWidget *anchor, bool rightAligned);
    // The renewal panel at the bottom of the main area, as high as the contract's name it quotes
    // needs at its width.
    void placeRenewalPanel();
    static constexpr int kRenewalPanelHeight = 300;
    // The calendar button of a header date box (5, 6, 10, 11, 12); none for another box.
    QToolButton *calendarButtonOf(int field) const;
    void selectListEntry(QListWidget *list, int row, void (ContractRecordForm::*handler)());
    // The row of the entry a list shows chosen (selected); -1 when none is, its current entry
    // merely framed.
    static int chosenRow(const QListWidget *list);
    Party partyRow(int row) const;
    void setPartyCells(int row, int fromCol, const QStringList &texts);
    // The party panels 资料补充 (Picture8) and 合格供方 (Picture9), one open at a time, hold what the
    // user types or chooses for the row they were opened for: their 确定 writes there, whichever
    // row is current. A scroll keeps them; another row made current closes the one open only while
    // it holds nothing typed or chosen since it opened (or since its 确定 took it). Opening another
    // aid, saving the contract, loading it or another one into the form (an opener, a return to
    // the window) or closing the window over what was typed into 资料补充 asks first; No keeps the
    // window as it stands, with the panel.
    void openPartyPanel(QWidget *panel);
    int partyPanelRow() const; // the row the panel open was opened for, -1 when none is
    // Whether 资料补充 is open with something typed into it that is not yet taken into its row: then
    // partyPanelMayGo asks.
    bool partyPanelHoldsWork() const;
    bool partyPanelMayGo();
    void partyRowLeft();
    // The control the focus goes back to from a pop-up of the party row: its button while shown
    // (the row's tools go with a scroll), else the grid.
    QWidget *partyOpener(QWidget *button) const;

    bool addFollowUp(bool supplement);
    QString m_followUpOf; // the contract the renewal and supplement panel was opened for
    int m_followUpOfId = 0; // its ID
    int m_flowOfId = 0;     // the contract (its ID) whose approval flow the flow panel shows
    int m_shownId = 0;      // the contract (its ID) the fields and grids show; 0: none stored
    void fillSubjectLines(const std::vector<SubjectLine> &lines, bool withIds);
    // Writes a number into a cell as it shows it (empty stays empty).
    void setSubjectNumber(int row, int col, const QString &number, const QString &pattern = QStringLiteral("0.00"));
    void showSubjectTotal();
    void placeSubjectEditor();

    ContractFormProfile m_profile;
    bool m_fillingEditor = false;
    grid::CellEditor *m_subjectEditor = nullptr; // Text6 over the subject cell it was opened on
    grid::RowFollower *m_supplierShown = nullptr; // the supplier row whose name Text2 shows
    int m_activations = 0;
    bool m_newContractPending = false; // an opener asked for a new contract: the set-up is due
    bool m_openRequested = false;      // an opener asked for a contract: its activation is no return
    bool m_panelKeptOnActivation = false; // an opener's load given up for 资料补充: its activation loads nothing
    bool m_saving = false;
    bool m_dayPicked = false; // a day of MonthView2 was clicked: its box takes the focus back
    // The stored counterparty data of the contract shown, for the "甲方" row made from them.
    Party m_storedCounterparty;
    // 合同状态 as the form loaded it: a write that finds it changed writes nothing.
    ledger::LifeState m_loadedLife; // the row's life as readLife gave it at the load
    int m_savedDraftId = 0;         // the row (合同信息.ID) this form saved last: 作废 of a draft
    QString m_loadedVersion; // the version of the row loaded: the ledger's commands compare it
    QHash<QString, QString> m_loadedColumns; // its columns: a refused save names what moved
    // The rows hanging on the contract as the form read them (ledger/contractcontent.h), each part
    // read again where the form shows it anew and kept up with the rows the form writes itself: 删除
    // removes the contract only as they stand, with the row of m_loadedVersion.
    std::map<ledger::HangingPart, ledger::SeenVersions> m_shownHanging;
    void readHangingPart(ledger::HangingPart part);
    void forgetHangingRow(ledger::HangingPart part, const QString &key); // a row the form deleted
    // After a window the form opened on the contract's plans: those parts as they stand now (a
    // database that does not answer leaves them unread, so that 删除 asks to look again).
    void readHangingPartsAgain(std::initializer_list<ledger::HangingPart> parts);
    ledger::ContractAsShown shownContent() const;
    std::array<QString, FieldArray::Count> m_shownFields; // the header fields as the load showed them
    // The header's tick boxes the save writes (含税金额 Check8, 开口合同 Check9), and whether each
    // was ticked as the load showed it.
    std::array<QCheckBox *, 2> headerSwitches() const;
    std::array<bool, 2> m_shownSwitches{};
    // The form stands as shown: what the user types or chooses from now on is typed work.
    void markShown();
    // What was typed or chosen since the form last showed its contract as stored or set up a new
    // one, of what a press of the form can store (savesRecord, pressTakes), by the names the window
    // shows beside it: the header fields but `taken` (and the stamp duty's rate and figure, which
    // follow the type and the price), 含税金额 and 开口合同, the party rows (对方信息) and subject
    // lines (合同标的); with `withFollowUpPanel` what was typed into the renewal and supplement panel
    // since it opened. Empty when nothing was. What
    // 资料补充 holds not yet taken is its own (partyPanelHoldsWork).
    QStringList typedNames(std::span<const int> taken = {}, bool withFollowUpPanel = false) const;
    // Whether what is typed into the form is work that may be saved: not in a form that saves
    // nothing, the view form (its profile offers no 确定) or a form in the mode "查看", where what is
    // typed or picked into the boxes goes with the next load of the contract without a word, and no
    // road asks about it.
    bool savesWork() const;
    // What a press of the form, as it stands, can store, and so what typedNames counts as typed
    // work: every field, the tick boxes and the party and subject rows where 确定 saves the record
    // (savesRecord: a new or rebuilt contract not saved yet, or a row the life table lets the form
    // edit); elsewhere only the header fields a status press the form offers takes (pressTakes:
    // the signers and dates of the effectiveness form's signing, the date and reason of 中止), and
    // the renewal and supplement panel while its kind is offered. What is typed into any other box
    // (对方电话 of a contract in force or in approval) goes with the next load without a word.
    bool savesRecord() const;
    bool pressTakes(int field) const;
    bool typedSinceShown() const;
    // Before something replaces what the form shows (a return's reload, another contract opened,
    // the window closed): with work typed, asks "【…】中输入的内容尚未保存，是否放弃并<toward>？"
    // (work in 资料补充 alone: its own question), 否 its default; true when nothing was typed or the
    // user gives it up (资料补充 then closed). `withFollowUpPanel`: the renewal and supplement
    // panel goes too.
    bool typedWorkMayGo(const QString &toward, bool withFollowUpPanel = false);
    // The save of 确定: true when it wrote and the form shows the row saved.
    bool saveShownContract();
    platform::TypedWork m_followUpWork{{}}; // the renewal and supplement panel's entries
    bool m_closeAsked = false;             // 退出 asked about the typed work: the close asks no more
    // The rows of the party and subject grids as the last load showed them: a stored row's cells
    // 1..6 and the version of its row as read (ledger/rowversions.h), by its ID (the last column),
    // and the rows shown without an ID (the counterparty of a contract stored without parties, a
    // type's default lines). A save or delete hands a stored row over with that version, as changed
    // only when its cells differ; after a refusal the rows typed since are put back (putBackRows).
    struct ShownRows {
        QHash<QString, QStringList> cells;
        QHash<QString, QString> versions;
        QList<QStringList> unstored;
    };
    ShownRows m_shownParties, m_shownSubjects;
    // The rows of the party and subject grids (what their editors take into them as they are typed)
    // as the last load of each grid, or a new contract's set-up, showed them: with the header
    // fields (m_shownFields) and switches (m_shownSwitches), what typedNames compares (typedRows:
    // a row the form deleted from the database is no typing).
    ShownRows m_partyRowsAsShown, m_subjectRowsAsShown;
    // A row typed since the load: a stored row (id) with the cells that differ from what the load
    // showed, or a row not stored with all its cells.
    struct TypedRow {
        QString id;
        QStringList cells; // 1..6 as they stand
        QList<bool> typed;
    };
    static QStringList rowCells(const grid::FlexGrid *g, int row);
    static ShownRows shownRowsOf(const grid::FlexGrid *g, const QHash<QString, QString> &versions);
    static bool changedSinceShown(const ShownRows &shown, const QString &id, const QStringList &cells);
    static std::vector<TypedRow> typedRows(const grid::FlexGrid *g, const ShownRows &shown);
    // Puts typed rows back over the rows a reload shows: a stored row's typed cells onto the row of
    // its ID, other rows as rows not stored yet, before the empty row left for the next entry.
    static void putBackRows(grid::FlexGrid *g, const std::vector<TypedRow> &rows);
    // The supplier number, bank, account and tax number (cells 3..6) a party row held before
    // another name was typed into it, with the name they belong to; the row's RowData is its
    // entry + 1 (0: none). Emptied when the grid is loaded.
    struct KeptPartyData {
        QString name;
        QStringList cells;
    };
    std::vector<KeptPartyData> m_partyDataKept;
    // After a reread that put typed party rows back: the rows not stored have the data kept for
    // them again (by their cells), a stored row with another name typed over it its stored data.
    void keepPartyDataOfTypedNames(const QHash<QStringList, KeptPartyData> &keptOfUnstored);
    int m_partyPanelRow = -1;
    platform::TypedWork m_partyPanelWork{{}}; // the party panels' boxes and the supplier chosen
    bool m_loadedSupplement = false; // the row loaded is a supplement: its amount may be negative
    FlowButton m_flowButton = FlowButton::Submit;
    bool m_addingSubjectLine = false;
    SigningStep m_signingStep = SigningStep::None;
};

} // namespace contract
