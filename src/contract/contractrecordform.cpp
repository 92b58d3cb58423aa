// The record form's behaviour: opening and activation, loading a contract, the save, the parties,
// the supplier picker, attachments and the field aids. Its controls are built in
// contractrecordform_layout.cpp.
#include "contract/contractrecordform.h"
#include "db/query.h"

#include "common/datefield.h"
#include "common/datetext.h"
#include "common/statusclock.h"
#include "common/errors.h"
#include "common/money.h"
#include "shell/childactivation.h"
#include "grid/flexgrid.h"
#include "ledger/life.h"
#include "platform/programfolder.h"
#include "contract/recordform_shared.h"
#include "platform/screenunits.h"
#include "shell/childwindows.h"
#include "shell/signin.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateTime>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QFontMetrics>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>


namespace contract {

using shell::ChildActivation;

namespace {

const QString kNew = QStringLiteral("新增");
const QString kEdit = QStringLiteral("修改");
const QString kView = QStringLiteral("查看");
const QString kRebuild = QStringLiteral("重建合同");
const QString kNamePlaceholder = QStringLiteral("<请输入合同名称>");
const QString kAutoNumberPlaceholder = QStringLiteral("<保存时自动生成编号>");
const QString kPayable = QStringLiteral("付款合同");
const QString kNoPartyFound = QStringLiteral("无合同相关方设置");

QString money(const QVariant &stored) { return common::formatNumber(common::decimalOf(stored), QStringLiteral("0.00")); }
// A stored number in a format, or the empty text when it is Null.
QString formattedOrEmpty(const QVariant &stored, const QString &pattern)
{
    return stored.isNull() ? QString() : common::formatNumber(common::decimalOf(stored), pattern);
}
using db::textOf;
bool flag(const QVariant &v) { return !v.isNull() && v.toInt() != 0; }

} // namespace

// ================================================================ control helpers

QString tagOf(const QObject *control) { return control->property("Tag").toString(); }

void setTag(QObject *control, const QVariant &value) { control->setProperty("Tag", value); }

QLineEdit *FieldArray::edit(int index) const { return index == 7 ? nullptr : static_cast<QLineEdit *>(m_boxes[size_t(index)]); }

QString FieldArray::text(int index) const
{
    return index == 7 ? m_clauses->toPlainText() : edit(index)->text();
}

void FieldArray::setText(int index, const QString &text)
{
    if (index == 7)
        m_clauses->setPlainText(text);
    else
        edit(index)->setText(text);
}

bool FieldArray::locked(int index) const { return index == 7 ? m_clauses->isReadOnly() : edit(index)->isReadOnly(); }

void FieldArray::setLocked(int index, bool locked)
{
    if (index == 7)
        m_clauses->setReadOnly(locked);
    else
        edit(index)->setReadOnly(locked);
}

int FieldArray::indexOf(const QObject *box) const
{
    for (int i = 0; i < Count; ++i)
        if (m_boxes[size_t(i)] == box)
            return i;
    return -1;
}

// ================================================================ the window (its controls are built in contractrecordform_layout.cpp)

ContractRecordForm::ContractRecordForm(ContractFormProfile profile, QWidget *parent)
    : QWidget(parent), m_profile(std::move(profile))
{
    setObjectName(m_profile.windowName);
    setWindowTitle(m_profile.caption);
    buildControls();
    connectHandlers();
    for (const QString &name : m_profile.hiddenAtDesign)
        if (QWidget *w = findChild<QWidget *>(name))
            w->hide();
    for (const QString &name : m_profile.disabledAtDesign)
        if (QWidget *w = findChild<QWidget *>(name))
            w->setEnabled(false);
    ChildActivation::watch(this, [this] { Form_Activate(); });
    resize(1200, 860);
    Form_Load();
}

ContractRecordForm::~ContractRecordForm() = default;

void ContractRecordForm::connectHandlers()
{
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command5, &QToolButton::clicked, this, [this] { Command5_Click(); });
    connectListClick(List1, &ContractRecordForm::List1_Click);
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
    connect(Check8, &QCheckBox::toggled, this, [this] { Check8_Click(); });
    connect(Check9, &QCheckBox::toggled, this, [this] { Check9_Click(); });
    connect(Command13, &QToolButton::clicked, this, [this] { calendarButton_Click(5); });
    connect(Command14, &QToolButton::clicked, this, [this] { calendarButton_Click(6); });
    connect(Command15, &QToolButton::clicked, this, [this] { calendarButton_Click(10); });
    connect(Command26, &QToolButton::clicked, this, [this] { calendarButton_Click(11); });
    connect(Command12, &QToolButton::clicked, this, [this] { calendarButton_Click(12); });
    connect(MonthView1, &QCalendarWidget::clicked, this, [this](QDate d) { MonthView1_DateClick(d); });

    connect(MSFlexGrid5, &grid::FlexGrid::Click, this, [this] { MSFlexGrid5_Click(); });
    connect(MSFlexGrid5, &grid::FlexGrid::Scroll, this, [this] { MSFlexGrid5_Scroll(); });
    connect(Command36, &QToolButton::clicked, this, [this] { Command36_Click(); });
    connectListClick(Combo1, &ContractRecordForm::Combo1_Click);
    connect(Text8, &QLineEdit::textChanged, this, [this] { Text8_Change(); });
    connect(Command38, &QPushButton::clicked, this, [this] { Command38_Click(); });
    connect(List3, &QListWidget::itemClicked, this, [this] { List3_Click(); });
    connect(Command37, &QPushButton::clicked, this, [this] { Command37_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command21, &QPushButton::clicked, this, [this] { Command21_Click(); });
    connect(Command22, &QPushButton::clicked, this, [this] { Command22_Click(); });
    connect(Picture7, &QToolButton::clicked, this, [this] { Picture7_Click(); });

    connect(MSFlexGrid3, &grid::FlexGrid::Click, this, [this] { MSFlexGrid3_Click(); });
    connect(Text2, &QLineEdit::textChanged, this, [this] { Text2_Change(); });
    connect(Command24, &QPushButton::clicked, this, [this] { Command24_Click(); });
    connect(Command25, &QPushButton::clicked, this, [this] { Command25_Click(); });
    for (int i = 0; i < 2; ++i)
        connect(Option1[size_t(i)], &QRadioButton::clicked, this, [this, i] { LoadSupplierList(i); });

    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    connect(Command18, &QPushButton::clicked, this, [this] { Command18_Click(); });
    connect(Command19, &QPushButton::clicked, this, [this] { Command19_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(MSFlexGrid2, &grid::FlexGrid::Click, this, [this] { MSFlexGrid2_Click(); });
    connect(Command17, &QPushButton::clicked, this, [this] { Command17_Click(); });
    connect(Command29, &QPushButton::clicked, this, [this] { Command29_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command16, &QPushButton::clicked, this, [this] { Command16_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command39, &QPushButton::clicked, this, [this] { Command39_Click(); });
    connect(Command32, &QPushButton::clicked, this, [this] { Command32_Click(); });
    connect(Command20, &QPushButton::clicked, this, [this] { Command20_Click(); });
    connect(Command31, &QPushButton::clicked, this, [this] { Command31_Click(); });
    connect(Command28, &QPushButton::clicked, this, [this] { Command28_Click(); });
    connect(Command30, &QPushButton::clicked, this, [this] { Command30_Click(); });
    connect(Image1, &QToolButton::clicked, this, [this] { Picture6->hide(); });
    Text5[2]->installEventFilter(this);
    Text5[3]->installEventFilter(this);
    for (int i = 0; i < 3; ++i)
        connect(Command23[size_t(i)], &QToolButton::clicked, this, [this, i] { Command23_Click(i); });
    for (QRadioButton *o : Option2)
        connect(o, &QRadioButton::toggled, this, [this] { Option2_Click(); });
    connectListClick(List2, &ContractRecordForm::List2_Click);
    connect(MonthView2, &QCalendarWidget::clicked, this, [this](QDate d) { MonthView2_DateClick(d); });
    connect(Command42, &QPushButton::clicked, this, [this] { Command32_Click(); });
    connect(Command33, &QPushButton::clicked, this, [this] { Command33_Click(); });
    connect(Command34, &QPushButton::clicked, this, [this] { Command34_Click(); });
    connect(Command35, &QPushButton::clicked, this, [this] { Command35_Click(); });
    connect(MSFlexGrid4, &grid::FlexGrid::Click, this, [this] { MSFlexGrid4_Click(); });
    connect(MSFlexGrid4, &grid::FlexGrid::Scroll, this, [this] { Text6->hide(); });
    connect(Text6, &QLineEdit::textChanged, this, [this] { Text6_Change(); });
    connect(Text6, &QLineEdit::returnPressed, this, [this] { Text6_KeyEnter(); });
    Text6->installEventFilter(this);

    connectSubmissionHandlers();
}

void ContractRecordForm::connectListClick(QListWidget *list, void (ContractRecordForm::*handler)())
{
    // A pop-up list's click: a new entry chosen (by the user or by code), or a click on the entry
    // that is already chosen while the list is open (the handler hides the list).
    connect(list, &QListWidget::currentRowChanged, this, [this, handler](int row) {
        if (row >= 0)
            (this->*handler)();
    });
    connect(list, &QListWidget::itemClicked, this, [this, list, handler] {
        if (list->isVisible())
            (this->*handler)();
    });
}

void ContractRecordForm::notAvailableYet(const QString &function)
{
    Prompt::show(QStringLiteral("“%1”功能在本版本中尚未提供。").arg(function), kSystemTitle, PromptIcon::Information);
}

// ================================================================ opening, start-up, activation, closing

void ContractRecordForm::open(const shell::ContractFormRequest &request)
{
    Tag = request.mode;
    Text3->setText(entryText(request.deptCode, request.deptName));
    setTag(Text3, request.deptCode);
    if (!request.contractNumber.isEmpty()) {
        Text1.setText(1, request.contractNumber);
        Text1.setTag(1, request.contractId > 0 ? QString::number(request.contractId) : QString());
        Text1.setLocked(1, true);
    }
    Text1.setTag(3, request.permittedTypes);
    m_newContractPending = request.mode == kNew;

    const int before = m_activations;
    ChildActivation::followArea();
    shell::ChildWindows::show(this);
    if (m_activations == before) { // already the active child: activate it as the opener means to
        ChildActivation::markActive(this);
        Form_Activate();
    }
}

void ContractRecordForm::Form_Load()
{
    try {
        const shell::SignInContext &s = shell::Session::signIn();
        StatusPanels[2]->setText(s.CurrentUserName);
        StatusPanels[4]->setText(s.CurrentDeptName);
        StatusPanels[6]->setText(s.CurrentPostName);
        common::keepStatusClock(StatusPanels[8], StatusPanels[9]);
        if (m_profile.suppliersAtStart)
            LoadSupplierList(0);
        LoadPartyAttributes();
        platform::ProgramFolder::subFolder(QStringLiteral("Temp"));
        for (grid::FlexGrid *g : {MSFlexGrid1, MSFlexGrid2, MSFlexGrid3, MSFlexGrid4})
            for (int c = 0; c < g->Cols(); ++c)
                g->setFixedAlignment(c, 4);
        MSFlexGrid1->setRows(1);
        MSFlexGrid2->setRows(1);
        MSFlexGrid3->setColWidth(MSFlexGrid3->Cols() - 1, 0);
        MSFlexGrid4->setRows(1);
        MSFlexGrid4->setColWidth(MSFlexGrid4->Cols() - 1, 0);
        MSFlexGrid5->setRows(2);
        for (int c = 3; c < MSFlexGrid5->Cols(); ++c)
            MSFlexGrid5->setColWidth(c, 0);
        MonthView1->setSelectedDate(QDate::currentDate());
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
}

void ContractRecordForm::Form_Activate()
{
    ++m_activations;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        shell::ChildWindows::maximize(this);
        common::keepStatusClock(StatusPanels[8], StatusPanels[9]);
        合同类型列表();
        if (Tag == kNew) {
            if (m_newContractPending)
                newContractSetUp();
        } else if (Tag == kRebuild && Text1.tag(1).isEmpty()) {
            // A rebuilt contract not saved yet has no row to show: what the user typed stays.
        } else {
            ShowContract();
        }
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
    QApplication::restoreOverrideCursor();
}

void ContractRecordForm::newContractSetUp()
{
    m_newContractPending = false;
    Picture6->hide(); // the renewal and supplement panel of the contract shown before
    if (m_profile.newContractDefaults) {
        m_profile.newContractDefaults(*this);
        return;
    }
    Check1->setChecked(true);
    Text1.setText(0, kNamePlaceholder);
    Check1->setChecked(true);
    Text1.setText(1, Check1->isChecked() ? kAutoNumberPlaceholder : QString());
    Text1.setTag(1, QString());
    Frame1->setEnabled(false);
    Frame3->setEnabled(false);
    Command2->setEnabled(true);
    Command5->setEnabled(true);
    Frame2->hide();
    Command32->setEnabled(false);
    Command7->setEnabled(false);
    Label2->setText(QStringLiteral("新合同"));
    Command16->setEnabled(false);
    Check8->setChecked(true);
    Check9->setChecked(false);
    Text1.setLocked(15, false);
    Text1.setText(15, QString());
    setStampDutyRate(QString(), QString());
    Text1.setText(19, QString());
    Text1.setText(20, QString());
}

void ContractRecordForm::Command6_Click()
{
    if (Tag != kView && m_profile.listRefresh)
        m_profile.listRefresh();
    close();
}

// ================================================================ look-ups of the window

QString ContractRecordForm::显示对应部门名称(const QString &deptCode) { return departmentEntry(deptCode); }

QString ContractRecordForm::LoadStampDutyRate(const QString &typeText) { return stampDutyRate(typeText); }

QString ContractRecordForm::获取字(const QString &typeName) { return numberPrefix(typeName); }

void ContractRecordForm::LoadPartyAttributes()
{
    const QStringList roles = partyRoles();
    Combo1->blockSignals(true);
    Combo1->clear();
    Combo1->addItems(roles);
    Combo1->blockSignals(false);
    if (!roles.isEmpty())
        selectListEntry(Combo1, 0, &ContractRecordForm::Combo1_Click);
}

void ContractRecordForm::selectListEntry(QListWidget *list, int row, void (ContractRecordForm::*handler)())
{
    list->blockSignals(true);
    list->setCurrentRow(row);
    list->blockSignals(false);
    (this->*handler)();
}

void ContractRecordForm::合同类型列表()
{
    const shell::SignInContext &s = shell::Session::signIn();
    const std::vector<ContractType> types =
        usableContractTypes(s.CurrentDeptCode, s.CurrentPostCode, Text1[3]->property("Tag").toStringList());
    List1->blockSignals(true);
    List1->clear();
    List2->clear();
    ContractTypeCategories.clear();
    for (const ContractType &t : types) {
        List1->addItem(entryText(t.code, t.name));
        List2->addItem(entryText(t.code, t.name));
        ContractTypeCategories << t.category;
    }
    List1->setCurrentRow(-1);
    List1->blockSignals(false);
}

// ================================================================ showing a contract

void ContractRecordForm::ShowContract()
{
    // The pop-ups of the previous contract's rows and fields go.
    for (QWidget *w : std::initializer_list<QWidget *>{List1, List3, Combo1, Text8, Command36, Command37, Command38,
                                                      Command4, Picture7, Picture8, Picture9, MonthView1})
        w->hide();
    // The renewal and supplement panel belongs to the contract it was opened for.
    if (Text1.text(1) != m_followUpOf)
        Picture6->hide();
    const std::optional<StoredContract> found = loadContract(Text1.text(1));
    if (!found) {
        clearShownContract();
        Prompt::show(QStringLiteral("没有找到编号为【%1】的合同，该合同可能已被删除！").arg(Text1.text(1)), kSystemTitle,
                     PromptIcon::Information);
    } else {
        const StoredContract &c = *found;
        LoadedCounterpartyName = textOf(c.counterparty);
        m_loadedStatus = c.status.isNull() ? QVariant(QString()) : QVariant(c.status.toString());
        m_loadedSubmitted = c.submitted;
        m_loadedLife = ledger::readLife(c.number).value_or(ledger::LifeState{});
        m_storedCounterparty = Party{QStringLiteral("甲方"), LoadedCounterpartyName, textOf(c.supplierCode),
                                     textOf(c.counterpartyBank), textOf(c.counterpartyAccount),
                                     textOf(c.counterpartyTaxNumber), QString()};
        Text3->setText(c.department.isNull() ? QString() : 显示对应部门名称(c.department.toString()));
        Text1.setText(0, textOf(c.name));
        Text1.setTag(1, textOf(c.id));

        // The type: the matching entry of the list is picked; a type the list does not offer still
        // shows as the contract's own.
        const QString typeCode = textOf(c.typeCode);
        int entry = -1;
        for (int i = 0; !typeCode.isEmpty() && i < List1->count() && entry < 0; ++i)
            if (codeOfEntry(List1->item(i)->text()) == typeCode)
                entry = i;
        if (entry >= 0) {
            selectListEntry(List1, entry, &ContractRecordForm::List1_Click);
        } else if (!typeCode.isEmpty()) {
            const std::optional<ContractType> t = contractType(typeCode);
            applyType(t ? entryText(t->code, t->name) : typeCode, t ? t->category : QString());
        } else {
            Text1.setText(3, QString());
            setTag(Command5, QString());
            setTag(Command41, QString());
            setStampDutyRate(QString(), QString());
        }

        Text1.setText(2, textOf(c.linkedFile));
        Text1.setText(4, money(c.amount));
        Text1.setTag(4, money(c.amount));
        Check8->setChecked(flag(c.includesTax));
        Text1.setText(15, formattedOrEmpty(c.agreedTaxRate, QStringLiteral("0")));
        Text1.setLocked(15, !Check8->isChecked());
        Check9->setChecked(flag(c.openContract));
        Text1.setText(5, common::dateText(c.startDate));
        Text1.setText(6, common::dateText(c.endDate));
        if (!Text1.text(5).isEmpty() && !Text1.text(6).isEmpty())
            showDayCount();
        Text1.setText(7, textOf(c.clauses));
        Text1.setText(8, textOf(c.theirSigner));
        Text1.setText(9, textOf(c.ourSigner));
        Text1.setText(10, common::dateText(c.signingDate));
        Text1.setText(11, common::dateText(c.effectiveDate));
        Text1.setText(12, common::dateText(c.suspensionDate));
        Text1.setText(13, textOf(c.suspensionReason));
        Text1.setText(14, textOf(c.renewalNumber));
        Text1.setText(16, textOf(c.theirPhone));
        Text1.setText(17, textOf(c.ourPhone));
        setStampDutyRate(formattedOrEmpty(c.stampDutyRate, QStringLiteral("0.00")),
                         c.stampDutyRate.isNull() ? QString() : common::decimalOf(c.stampDutyRate).toString());
        Text1.setText(19, formattedOrEmpty(c.stampDuty, QStringLiteral("0.00")));
        Text1.setText(20, formattedOrEmpty(c.price, QStringLiteral("0.00")));

        resetActions();
        Label1[18]->setText(textOf(c.status));
        Label2->setText(textOf(c.status));
        MSFlexGrid5->setEnabled(false);
        if (Tag != kView) {
            if (m_profile.loadState)
                m_profile.loadState(*this, c);
            else
                stateSettings(c);
            lifeButtons(c);
        }
        if (m_profile.everyModeState)
            m_profile.everyModeState(*this, c);

        刷新合同相关方(Text1.tag(1));
        LoadSubjectLines(Text1.text(1));
        附件列表(Text1.tag(1).toInt());
    }
    if (Tag == kView && m_profile.viewFinish)
        m_profile.viewFinish(*this);
    if (m_profile.loadFinish)
        m_profile.loadFinish(*this);
}

void ContractRecordForm::ClearContractForm()
{
    for (int i = 0; i < FieldArray::Count; ++i)
        Text1.setText(i, QString());
    for (QLineEdit *e : {Text2, Text3, Text6, Text7, Text8, Text9, Text10})
        e->clear();
    for (QLineEdit *e : Text4)
        e->clear();
    for (QLineEdit *e : Text5)
        e->clear();
    Label1[18]->clear();
    Label2->clear();
    for (QWidget *w : std::initializer_list<QWidget *>{Picture8, Picture9, MonthView1, Command12, Command15, Command26})
        w->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{Command3, Command5, Command8, Command9, Command10, Command16,
                                                      Command18, Command19, Command20})
        w->setEnabled(false);
    Command11->setEnabled(m_profile.clearedFormAddsAttachments);
    Command21->show();
    setFlowButton(FlowButton::Submit);
}

void ContractRecordForm::setFlowButton(FlowButton role)
{
    m_flowButton = role;
    Command9->setText(role == FlowButton::Submit ? QStringLiteral("提交") : QStringLiteral("流转情况"));
}

void ContractRecordForm::setSigningStep(SigningStep step)
{
    m_signingStep = step;
    if (step != SigningStep::None)
        Command18->setText(step == SigningStep::Sign ? QStringLiteral("合同签订") : QStringLiteral("合同生效"));
}

ledger::LifeState ContractRecordForm::loadedLife() const
{
    // The row's approval, signing and money as loaded, with the state the form holds now.
    ledger::LifeState life = m_loadedLife;
    life.state = m_loadedStatus.toString().trimmed();
    life.submitted = !m_loadedSubmitted.isNull() && !m_loadedSubmitted.toString().isEmpty();
    return life;
}

void ContractRecordForm::clearShownContract()
{
    LoadedCounterpartyName.clear();
    m_storedCounterparty = Party{};
    for (int i = 0; i < FieldArray::Count; ++i)
        if (i != 1)
            Text1.setText(i, QString());
    Text1.setTag(1, QString());
    Text1.setTag(4, QString());
    setStampDutyRate(QString(), QString());
    setTag(Command5, QString());
    setTag(Command41, QString());
    Label1[17]->setText(QStringLiteral("天"));
    Label1[18]->clear();
    Label2->clear();
    resetActions();
    Command7->setEnabled(false);
    MSFlexGrid5->setRows(1);
    MSFlexGrid5->setEnabled(false);
    MSFlexGrid4->setRows(1);
    MSFlexGrid2->setRows(1);
}

void ContractRecordForm::resetActions()
{
    for (QWidget *w : std::initializer_list<QWidget *>{Command1, Command5, Command17, Command11, Command18, Command19,
                                                      Command20, Command31, Command29, Command2, Command3, Command9,
                                                      Command10, Command16, Command33, Command34, Command35})
        w->setEnabled(false);
    Frame1->setEnabled(false);
    Command32->setEnabled(true);
    setSigningStep(SigningStep::None);
}

void ContractRecordForm::stateSettings(const StoredContract &c)
{
    const QString status = textOf(c.status);
    const QString running = QStringLiteral("履行中");
    const QString suspended = QStringLiteral("已中止");
    const QString voided = QStringLiteral("已作废");

    // A. By status (renewal, supplement and suspension follow the life table: lifeButtons).
    if (status == running) {
        Command12->show();
        Command12->setEnabled(true);
        Frame1->setEnabled(true);
        Command33->setEnabled(false);
        Command34->setEnabled(false);
        Command35->setEnabled(false);
        MSFlexGrid4->setEnabled(false);
        const QString end = Text1.text(6).remove(QLatin1Char('-'));
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        Label1[18]->setText(end <= today ? status + QStringLiteral("(已到期)") : status);
        Label2->setText(Label1[18]->text());
    } else if (status == suspended) {
        Frame1->setEnabled(true);
    }

    // B. The submit/flow button and editing.
    auto flowButton = [&] {
        setTag(Command9, textOf(c.oaFileNumber));
        Command9->setEnabled(true);
        setFlowButton(FlowButton::Flow);
    };
    if (!c.status.isNull() && status != running && status != suspended && status != voided) {
        if (c.submitted.isNull()) {
            for (QWidget *w : std::initializer_list<QWidget *>{Command33, Command34, Command35})
                w->setEnabled(true);
            setFlowButton(FlowButton::Submit);
            Command9->setEnabled(true);
            for (QWidget *w : std::initializer_list<QWidget *>{Command1, Command4, Command5, Command29, Command17,
                                                              Command11, Command2, Command16, Command7})
                w->setEnabled(true);
            // Only a contract never submitted can be deleted (the delete itself checks again).
            Command3->show();
            Command3->setEnabled(true);
            Command10->show();
            Frame2->setEnabled(true);
            MSFlexGrid5->setEnabled(true);
        } else if (c.flowEnded.isNull()) {
            flowButton();
        } else if (flag(c.flowPassed)) {
            flowButton();
            Frame1->setEnabled(true);
            if (!Text1.text(10).isEmpty()) {
                setSigningStep(SigningStep::TakeEffect);
                if (!Text1.text(11).isEmpty()) {
                    Command18->setEnabled(false);
                    if (Text1.text(12).isEmpty())
                        Command12->show();
                } else {
                    Command26->show();
                    Command18->setEnabled(true);
                }
                Command18->hide();
            } else {
                setSigningStep(SigningStep::Sign);
                Command15->show();
                Command18->setEnabled(true);
                Command10->setEnabled(true);
                Command18->show();
                Command18->hide();
            }
        } else {
            flowButton();
        }
    } else {
        flowButton();
    }

    // C. Open contracts have no plan.
    Check9->setEnabled(false);
    Command7->setEnabled(!Check9->isChecked());
}

void ContractRecordForm::刷新合同相关方(const QString &contractId)
{
    bool ok = false;
    const int id = contractId.toInt(&ok);
    const std::vector<Party> parties = ok ? contractParties(id) : std::vector<Party>{};
    grid::FlexGrid *g = MSFlexGrid5;
    const int last = g->Cols() - 1;
    g->setRedraw(false);
    g->setRows(1);
    auto append = [&](const Party &p, int number) {
        g->setRows(g->Rows() + 1);
        const int r = g->Rows() - 1;
        g->setTextMatrix(r, 0, QString::number(number));
        setPartyCells(r, 1, {p.role, p.name, p.supplierNumber, p.bank, p.account, p.taxNumber});
        g->setTextMatrix(r, last, p.id);
    };
    int number = 0;
    for (const Party &p : parties)
        append(p, ++number);
    // A contract stored without party rows shows its counterparty, with the bank data it has.
    if (parties.empty() && !LoadedCounterpartyName.isEmpty()) {
        Party counterparty = m_storedCounterparty;
        counterparty.role = QStringLiteral("甲方");
        counterparty.name = LoadedCounterpartyName;
        counterparty.id.clear();
        append(counterparty, 1);
    }
    // A contract still in draft (and a new one) gets an empty row for the next party.
    if (Tag == kNew || ledger::allows(loadedLife(), ledger::ContractAction::Edit))
        g->setRows(g->Rows() + 1);
    g->setRedraw(true);
}

void ContractRecordForm::LoadSubjectLines(const QString &contractNumber)
{
    fillSubjectLines(subjectLines(contractNumber), true);
}

void ContractRecordForm::附件列表(int contractId)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    grid::FlexGrid *g = MSFlexGrid2;
    g->setRedraw(false);
    g->setRows(1);
    int number = 0;
    try {
        for (const AttachmentEntry &a : contractAttachments(contractId)) {
            g->setRows(g->Rows() + 1);
            const int r = g->Rows() - 1;
            g->setRow(r);
            g->setTextMatrix(r, 0, QString::number(++number));
            g->setTextMatrix(r, 1, a.name);
            g->setTextMatrix(r, 2, QStringLiteral("浏览"));
            g->setCol(2);
            g->setCellForeColor(Qt::blue);
            g->setRowData(r, a.id);
        }
    } catch (...) {
        g->setRedraw(true);
        QApplication::restoreOverrideCursor();
        throw;
    }
    g->setRedraw(true);
    QApplication::restoreOverrideCursor();
}

// ================================================================ type choice and switches

void ContractRecordForm::Command5_Click()
{
    Frame2->hide();
    List1->resize(Command5->geometry().right() - Text1[3]->x() + 1, List1->height());
    placeUnder(List1, Text1[3], false);
    List1->setVisible(!List1->isVisible());
    List1->raise();
}

void ContractRecordForm::List1_Click()
{
    const int index = List1->currentRow();
    if (index < 0)
        return;
    try {
        applyType(List1->item(index)->text(), index < ContractTypeCategories.size() ? ContractTypeCategories[index] : QString());
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
}

void ContractRecordForm::applyType(const QString &entry, const QString &category)
{
    Text1.setText(3, entry);
    const QString rate = LoadStampDutyRate(entry);
    setStampDutyRate(rate, rate);
    const QString dept = m_profile.routeBySignedInDepartment ? shell::Session::signIn().CurrentDeptCode
                                                             : codeOfEntry(Text3->text());
    const CountersignRoute route = countersignRoute(codeOfEntry(entry), dept);
    setTag(Command41, route.routeNumber);
    setTag(Command5, route.sealName);
    List1->hide();
    Command7->setText(category == kPayable ? QStringLiteral("付款计划") : QStringLiteral("收款计划"));
    if (Tag != kNew)
        Command7->setEnabled(true);
    // The duty follows the new rate at once (and is worked out again when the contract is saved).
    if (!Text1.text(20).isEmpty())
        computeStampDuty();
}

void ContractRecordForm::setStampDutyRate(const QString &shown, const QString &full)
{
    Text1.setText(18, shown);
    Text1.setTag(18, full);
}

QString ContractRecordForm::fullStampDutyRate() const
{
    const QString full = Text1.tag(18);
    return full.isEmpty() ? Text1.text(18) : full;
}

void ContractRecordForm::computeStampDuty()
{
    using namespace common;
    const DecimalText duty = scaled(multiply(readLeadingNumber(fullStampDutyRate()), readLeadingNumber(Text1.text(20))), -2);
    Text1.setText(19, formatNumber(duty, QStringLiteral("0.00")));
}

void ContractRecordForm::Check1_Click()
{
    if (Tag != kNew && Tag != kRebuild)
        return;
    if (Check1->isChecked()) {
        Text1.setText(1, kAutoNumberPlaceholder);
        Text1.setLocked(1, true);
    } else {
        Text1.setText(1, kNumberPlaceholder);
        Text1.setLocked(1, false);
    }
}

void ContractRecordForm::Check8_Click()
{
    if (Command2->isEnabled()) {
        if (Check8->isChecked()) {
            Text1.setLocked(15, false);
            Text1.setText(15, QStringLiteral("0"));
        } else {
            Text1.setText(15, QString());
            Text1.setLocked(15, true);
        }
    } else {
        Text1.setLocked(15, true);
    }
}

void ContractRecordForm::Check9_Click()
{
    if (Check9->isChecked()) {
        Text1.setLocked(4, true);
        Command7->setEnabled(false);
        Text1.setText(19, QString());
    } else {
        Text1.setLocked(4, false);
        Command7->setEnabled(true);
    }
    const QString loaded = Text1.tag(4);
    Text1.setText(4, common::readLeadingNumber(loaded).isZero() ? QStringLiteral("0") : loaded);
    if (Tag == kNew)
        Command7->setEnabled(false);
}

void ContractRecordForm::calendarButton_Click(int fieldIndex)
{
    QWidget *field = Text1[fieldIndex];
    const QPoint topLeft = field->mapTo(Picture3, QPoint(0, 0));
    const int left = std::clamp(topLeft.x(), 0, std::max(0, Picture3->width() - MonthView1->width()));
    if (fieldIndex == 5 || fieldIndex == 6)
        MonthView1->move(left, topLeft.y() + field->height());
    else // the status dates open the calendar above their box
        MonthView1->move(left, topLeft.y() - MonthView1->height());
    MonthView1->setVisible(!MonthView1->isVisible());
    setTag(MonthView1, QString::number(fieldIndex));
    MonthView1->raise();
}

void ContractRecordForm::MonthView1_DateClick(const QDate &date)
{
    bool ok = false;
    const int index = tagOf(MonthView1).toInt(&ok);
    if (ok && index >= 0 && index < FieldArray::Count)
        Text1.setText(index, common::dateText(date));
    MonthView1->hide();
}

void ContractRecordForm::showDayCount()
{
    const auto start = common::readDate(Text1.text(5));
    const auto end = common::readDate(Text1.text(6));
    if (start && end)
        Label1[17]->setText(QStringLiteral("共(%1)天").arg(start->daysTo(*end) + 1));
}

void ContractRecordForm::Text1_Click(int index)
{
    if (index == 3)
        Frame2->hide();
    else if (index == 5 || index == 6)
        showDayCount();
}

void ContractRecordForm::Text1_GotFocus(int index)
{
    if (m_flowButton != FlowButton::Submit) {
        Command13->hide();
        Command14->hide();
        return;
    }
    Command13->setVisible(index == 5);
    Command14->setVisible(index == 6);
    if (index == 5 || index == 6)
        placeCalendarButton(index == 5 ? Command13 : Command14);
    // Entering the number of a new contract numbered by hand clears the placeholder; a number
    // already typed stays.
    if (Tag == kNew && index == 1 && !Check1->isChecked()
        && (Text1.text(1) == kNumberPlaceholder || Text1.text(1) == kAutoNumberPlaceholder))
        Text1.setText(1, QString());
}

void ContractRecordForm::Text1_LostFocus(int index)
{
    if (index == 4) {
        if (common::readLeadingNumber(Text1.text(4)).negative) {
            Prompt::show(QStringLiteral("合同金额不能是负数！"), kSystemTitle, PromptIcon::Information);
            QMetaObject::invokeMethod(Text1[4], [box = Text1[4]] { box->setFocus(); }, Qt::QueuedConnection);
        }
    } else if (index == 20) {
        computeStampDuty();
    }
}

void ContractRecordForm::placeCalendarButton(QToolButton *button)
{
    auto *field = static_cast<QWidget *>(button->parent());
    const int h = field->height() - 4;
    button->setGeometry(field->width() - h - 2, 2, h, h);
    button->raise();
}

bool ContractRecordForm::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == Picture1 && event->type() == QEvent::Resize)
        || (watched == Picture5 && event->type() == QEvent::LayoutRequest)) {
        // Buttons shown or hidden change the bar's width: it is sized and centred again.
        Picture5->resize(Picture5->sizeHint());
        Picture5->move((Picture1->width() - Picture5->width()) / 2, (Picture1->height() - Picture5->height()) / 2);
        return false;
    }
    if (watched == Picture2 && event->type() == QEvent::Resize && Picture6) {
        // The renewal panel sits at the bottom of the main area, left-aligned with the field panel.
        Picture6->move(Picture3->x(), std::max(0, Picture2->height() - Picture6->height()));
        return false;
    }
    if ((watched == MSFlexGrid5 || watched == MSFlexGrid2) && event->type() == QEvent::Resize) {
        // The name column takes the width the other columns leave.
        auto *g = static_cast<grid::FlexGrid *>(watched);
        const int nameCol = g == MSFlexGrid5 ? 2 : 1;
        double others = 0;
        for (int c = 0; c < g->Cols(); ++c)
            if (c != nameCol)
                others += g->ColWidth(c);
        const int scrollBar = g->verticalScrollBar()->isVisible() ? g->verticalScrollBar()->width() : 0;
        const double available = platform::pixelsToTwipsX(g->width() - 2 * g->frameWidth() - scrollBar - 2) - others;
        g->setColWidth(nameCol, std::max(600, int(available)));
        return false;
    }
    if ((watched == Text5[2] || watched == Text5[3]) && event->type() == QEvent::FocusIn) {
        Text5_GotFocus(watched == Text5[2] ? 2 : 3);
        return false;
    }
    if (watched == Text6 && event->type() == QEvent::FocusOut) {
        Text6_LostFocus();
        return false;
    }
    const int index = Text1.indexOf(watched);
    if (index >= 0) {
        switch (event->type()) {
        case QEvent::FocusIn:
            Text1_GotFocus(index);
            break;
        case QEvent::FocusOut:
            Text1_LostFocus(index);
            break;
        case QEvent::MouseButtonPress:
            Text1_Click(index);
            break;
        case QEvent::Resize:
            for (QToolButton *b : {Command12, Command13, Command14, Command15, Command26})
                if (b->parent() == watched)
                    placeCalendarButton(b);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}


// ================================================================ the save

int ContractRecordForm::currentContractId() const
{
    bool ok = false;
    const int id = Text1.tag(1).toInt(&ok);
    return ok ? id : 0;
}

Party ContractRecordForm::partyRow(int row) const
{
    const grid::FlexGrid *g = MSFlexGrid5;
    return Party{g->TextMatrix(row, 1), g->TextMatrix(row, 2), g->TextMatrix(row, 3), g->TextMatrix(row, 4),
                 g->TextMatrix(row, 5), g->TextMatrix(row, 6), g->TextMatrix(row, g->Cols() - 1)};
}

void ContractRecordForm::setPartyCells(int row, int fromCol, const QStringList &texts)
{
    for (int i = 0; i < texts.size(); ++i)
        MSFlexGrid5->setTextMatrix(row, fromCol + i, texts[i]);
}

bool ContractRecordForm::checkFields()
{
    using common::readLeadingNumber;
    auto refuse = [&](const QString &text, int focus, const QString &title = QStringLiteral("系统提示")) {
        Prompt::show(text, title, PromptIcon::Information);
        if (focus >= 0)
            Text1[focus]->setFocus();
        return false;
    };
    if (Text1.text(0).isEmpty() || Text1.text(0) == kNamePlaceholder)
        return refuse(QStringLiteral("合同名称不能为空，请填写合同名称！"), 0);
    if (Text1.text(1) == kNumberPlaceholder)
        return refuse(QStringLiteral("请输入合同编号！"), 1);
    if ((Tag == kNew || Tag == kRebuild) && !Check1->isChecked()) {
        const QString number = typedContractNumber(Text1.text(1));
        if (const QString problem = contractNumberProblem(number); !problem.isEmpty())
            return refuse(problem, 1);
        Text1.setText(1, number);
    } else if (Text1.text(1).isEmpty()) {
        return refuse(QStringLiteral("请输入合同编号！"), 1);
    }
    if (Text1.text(3).isEmpty())
        return refuse(QStringLiteral("请选择合同类型！"), 3);

    const bool closed = !Check9->isChecked();
    if (m_profile.stampDuty && !stampDutyChecked(closed))
        return false;
    const auto start = common::readDate(Text1.text(5));
    const auto end = common::readDate(Text1.text(6));
    if (!start || !end)
        return refuse(QStringLiteral("请输入正确合同的起止日期！"), -1, QStringLiteral("系统日期"));
    if (*end < *start)
        return refuse(QStringLiteral("合同终止日期不能小于合同开始日期！"), 6);
    if (closed || m_profile.taxQuestionAlways) {
        const bool taxIncluded = Check8->isChecked();
        const QString question = taxIncluded ? QStringLiteral("合同金额被设置为含税金额，请确定是否为含税金额？")
                                             : QStringLiteral("合同金额被设置为不含税金额，请确定是否为不含税金额？");
        if (Prompt::show(question, kSystemTitle, PromptIcon::Question, PromptButtons::YesNo) == PromptAnswer::No)
            return false;
        if (!taxIncluded && m_profile.taxQuestionAlways) {
            Text1.setText(15, QString());
        } else if (Text1.text(15).trimmed().isEmpty()) {
            Text1.setLocked(15, false);
            return refuse(taxIncluded ? QStringLiteral("合同金额为含税金额，约定税率为必填项！")
                                      : QStringLiteral("合同金额为不含税金额，约定税率为必填项！"),
                          15);
        }
    }
    if (!closed) {
        Command7->setEnabled(true);
        return true;
    }
    if (!m_profile.amountChecks)
        return true;
    const QString amount = Text1.text(4).trimmed();
    if (readLeadingNumber(amount).isZero())
        return refuse(QStringLiteral("请输入合同金额！"), 4);
    if (readLeadingNumber(amount).negative)
        return refuse(QStringLiteral("合同金额不能是负数！"), 4);
    static const QRegularExpression plainNumber(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!plainNumber.match(amount).hasMatch())
        return refuse(QStringLiteral("请输入正确的合同金额！"), 4);
    return true;
}

// The stamp-duty checks of the save: a type without a rate is confirmed; a closed contract with
// a rate needs a price and a duty.
bool ContractRecordForm::stampDutyChecked(bool closed)
{
    using common::readLeadingNumber;
    computeStampDuty(); // from the full-precision rate and the price as they stand now
    const bool noRate = readLeadingNumber(fullStampDutyRate()).isZero();
    if (noRate) {
        const QString question = QStringLiteral("合同类型【") + Text1.text(3) + QStringLiteral("】的印花税率没有设置！")
                                 + QStringLiteral("\r\n\r\n您确定该合同无需缴纳印花税吗？");
        if (Prompt::show(question, kSystemTitle, PromptIcon::Question, PromptButtons::YesNo) == PromptAnswer::No) {
            Text1[3]->setFocus();
            return false;
        }
    }
    if (closed && !noRate) {
        if (readLeadingNumber(Text1.text(20)).isZero()) {
            Prompt::show(QStringLiteral("合同价必须输入！"), kSystemTitle, PromptIcon::Information);
            Text1[20]->setFocus();
            return false;
        }
        if (readLeadingNumber(Text1.text(19)).isZero()) {
            Prompt::show(QStringLiteral("印花税金额不能为零！"), kSystemTitle, PromptIcon::Information);
            Text1[20]->setFocus();
            return false;
        }
    }
    return true;
}

void ContractRecordForm::showBusy(const QString &text)
{
    if (!m_profile.busyPanel)
        return;
    Label3->setText(text);
    Picture13->move((width() - Picture13->width()) / 2, (height() - Picture13->height()) / 2);
    Picture13->show();
    Picture13->raise();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ContractRecordForm::hideBusy() { Picture13->hide(); }

ContractFields ContractRecordForm::typedFields() const
{
    ContractFields f;
    f.name = Text1.text(0);
    f.linkedFile = Text1.text(2);
    f.typeCode = codeOfEntry(Text1.text(3));
    f.amount = Text1.text(4);
    f.startDate = Text1.text(5);
    f.endDate = Text1.text(6);
    f.clauses = Text1.text(7);
    f.theirSigner = Text1.text(8);
    f.ourSigner = Text1.text(9);
    f.includesTax = Check8->isChecked();
    f.agreedTaxRate = Text1.text(15);
    f.theirPhone = Text1.text(16);
    f.ourPhone = Text1.text(17);
    f.openContract = Check9->isChecked();
    f.stampDutyRate = fullStampDutyRate();
    f.stampDuty = Text1.text(19);
    f.price = Text1.text(20);
    f.withStampDuty = m_profile.stampDuty;
    f.withOpenFlag = m_profile.writesOpenFlag;
    return f;
}

void ContractRecordForm::Command2_Click()
{
    if (m_saving || !Command2->isEnabled())
        return;
    m_saving = true;
    Command2->setEnabled(false); // one save at a time
    struct Done {
        ContractRecordForm *f;
        ~Done()
        {
            f->m_saving = false;
            f->Command2->setEnabled(true);
        }
    } done{this};
    if (!checkFields())
        return;

    const bool addNew = Tag == kNew || Tag == kRebuild;
    SaveRequest r;
    r.addNew = addNew;
    r.autoNumber = addNew && Check1->isChecked();
    r.number = Text1.text(1);
    r.numbering.prefix = 获取字(nameOfEntry(Text1.text(3)));
    r.numbering.deptCode = tagOf(Text3);
    r.numbering.deptText = Text3->text();
    r.deptCode = tagOf(Text3);
    r.fields = typedFields();
    if (MSFlexGrid5->Rows() > 1)
        r.firstParty = partyRow(1);
    for (int row = 1; row < MSFlexGrid5->Rows(); ++row) {
        const Party p = partyRow(row);
        if (!p.role.isEmpty() && !p.name.isEmpty())
            r.parties.push_back(p);
    }
    r.userId = shell::Session::signIn().CurrentUserId;
    r.postDeptCode = shell::Session::signIn().CurrentDeptCode;
    r.postCode = shell::Session::signIn().CurrentPostCode;
    r.checkLoaded = !addNew;
    r.loadedStatus = m_loadedStatus;
    r.loadedSubmitted = m_loadedSubmitted;

    showBusy(QStringLiteral("正在保存合同，请稍等......"));
    try {
        const SaveResult saved = saveContract(r, m_profile.numbering);
        if (saved.numberTaken) {
            hideBusy();
            Prompt::show(QStringLiteral("【") + saved.number + QStringLiteral("】编号的合同已经存在，请重新输入合同编号！"),
                         kSystemTitle, PromptIcon::Information);
            Text1[1]->setFocus();
            return;
        }
        if (saved.notPermitted) {
            hideBusy();
            Prompt::show(QStringLiteral("您所在的岗位没有起草该部门【") + Text1.text(3)
                             + QStringLiteral("】类合同的权限，本次保存没有写入任何内容！"),
                         kSystemTitle, PromptIcon::Exclamation);
            return;
        }
        if (saved.changedElsewhere) {
            hideBusy();
            Prompt::show(QStringLiteral("合同【") + saved.number
                             + QStringLiteral("】在本窗口打开后已在别处被修改（提交、作废、签订等），本次修改没有保存。\r\n\r\n将重新显示该合同的当前内容。"),
                         kSystemTitle, PromptIcon::Exclamation);
            ShowContract();
            return;
        }
        if (addNew) {
            m_loadedStatus = QStringLiteral("未提交");
            m_loadedSubmitted = QVariant();
            m_loadedLife = ledger::LifeState{};
        }
        Text1.setText(1, saved.number);
        Text1.setTag(1, QString::number(saved.id));
        if (saved.partiesWritten)
            刷新合同相关方(Text1.tag(1));
        Frame3->setEnabled(true);
        for (QWidget *w : std::initializer_list<QWidget *>{Command11, Command7, Command16, Command5, Command3, Command10, Command9})
            w->setEnabled(true);
        hideBusy();
        if (Tag == kNew) {
            Tag = kEdit;
            Command32->setEnabled(true);
            Command7->setEnabled(true);
            Command16->setEnabled(true);
            MSFlexGrid4->setEnabled(true);
            Prompt::show(QStringLiteral("新增合同已保存！"), kSystemTitle, PromptIcon::Information);
        } else {
            Prompt::show(QStringLiteral("修改合同已保存！"), kSystemTitle, PromptIcon::Information);
        }
        if (Tag == kRebuild) {
            LoadSubjectLines(saved.number);
            附件列表(saved.id);
            Frame2->setEnabled(true);
            for (QWidget *w : std::initializer_list<QWidget *>{Command33, Command34, Command35})
                w->setEnabled(true);
            // The rebuilt contract is the form's contract from now on: a second save updates it.
            Tag = kEdit;
        }
    } catch (const std::exception &e) {
        hideBusy();
        common::ErrorCodeMessage(QString(), e);
    }
}

// ================================================================ related parties

void ContractRecordForm::placeUnder(QWidget *popup, const QWidget *anchor, bool rightAligned)
{
    const QPoint a = anchor->mapTo(popup->parentWidget(), QPoint(0, 0));
    const int left = rightAligned ? a.x() + anchor->width() - popup->width() : a.x();
    popup->move(std::max(0, left), a.y() + anchor->height() + 1);
}

void ContractRecordForm::MSFlexGrid5_Click()
{
    grid::FlexGrid *g = MSFlexGrid5;
    if (g->Rows() <= 1 || !m_profile.partyEditing)
        return;
    for (QWidget *w : std::initializer_list<QWidget *>{Command36, Command4, Command37, Command38, Picture7, Text8, List3})
        w->hide();
    const int row = g->Row();
    const QPoint origin = g->mapTo(Picture3, QPoint(0, 0));
    const QRect cell = g->cellRect(row, g->Col()).translated(origin);
    switch (g->Col()) {
    case 1:
        Command36->setGeometry(cell.right() - cell.height() + 1, cell.top(), cell.height(), cell.height());
        Command36->show();
        Command36->raise();
        break;
    case 2: {
        const int top = cell.top();
        Command4->adjustSize();
        Command37->adjustSize();
        Command38->adjustSize();
        const int h = cell.height();
        const int right = origin.x() + g->width() - platform::twipsToPixelsX(300);
        Command4->setGeometry(right - Command4->width(), top, Command4->width(), h);
        Command37->setGeometry(Command4->x() - 2 - Command37->width(), top, Command37->width(), h);
        Command38->setGeometry(Command37->x() - 2 - Command38->width(), top, Command38->width(), h);
        Text8->setGeometry(cell);
        Text8->setText(g->TextMatrix(row, 2));
        for (QWidget *w : std::initializer_list<QWidget *>{Text8, Command38, Command37, Command4}) {
            w->show();
            w->raise();
        }
        Text8->setFocus();
        Text8->selectAll();
        break;
    }
    case 0:
        if (!g->TextMatrix(row, 1).isEmpty() && !g->TextMatrix(row, 2).isEmpty()) {
            Picture7->move(origin.x() + 2, cell.top() + (cell.height() - Picture7->height()) / 2);
            Picture7->show();
            Picture7->raise();
        }
        break;
    default:
        break;
    }
}

void ContractRecordForm::MSFlexGrid5_Scroll()
{
    for (QWidget *w : std::initializer_list<QWidget *>{Picture7, Command4, Command36, Command37, Command38, Combo1, Text8})
        w->hide();
}

void ContractRecordForm::Command36_Click()
{
    Combo1->setVisible(!Combo1->isVisible());
    const QPoint origin = MSFlexGrid5->mapTo(Picture3, QPoint(0, 0));
    const QRect roleColumn = MSFlexGrid5->cellRect(0, 1).translated(origin);
    Combo1->move(roleColumn.left(), Command36->y() + Command36->height() + 1);
    Combo1->raise();
    setTag(Combo1, QStringLiteral("lieb"));
    const QString role = MSFlexGrid5->TextMatrix(MSFlexGrid5->Row(), 1);
    if (!role.isEmpty()) {
        const QList<QListWidgetItem *> same = Combo1->findItems(role, Qt::MatchExactly);
        if (!same.isEmpty())
            selectListEntry(Combo1, Combo1->row(same.first()), &ContractRecordForm::Combo1_Click);
    }
    setTag(Combo1, QString());
}

void ContractRecordForm::Combo1_Click()
{
    if (!tagOf(Combo1).isEmpty() || Combo1->currentRow() < 0)
        return;
    grid::FlexGrid *g = MSFlexGrid5;
    const int row = g->Row();
    if (row < 1 || row >= g->Rows())
        return;
    g->setTextMatrix(row, 1, Combo1->currentItem()->text());
    Combo1->hide();
    g->setCol(0);
    g->setCellBackColor(g->BackColorFixed());
    if (row == g->Rows() - 1)
        g->setRows(g->Rows() + 1);
}

void ContractRecordForm::Text8_Change()
{
    grid::FlexGrid *g = MSFlexGrid5;
    const int row = g->Row();
    if (row < 1 || row >= g->Rows() || g->TextMatrix(row, 2) == Text8->text())
        return;
    g->setTextMatrix(row, 2, Text8->text());
    // Another name is another unit: the number, bank, account and tax number of the unit the row
    // named before go (a supplier or a name picked again fills them anew).
    setPartyCells(row, 3, {QString(), QString(), QString(), QString()});
}

void ContractRecordForm::Command38_Click()
{
    try {
        PartyNameMatches = partyNameMatches(Text8->text());
    } catch (const std::exception &e) {
        common::ErrorCodeMessage(QString(), e);
        return;
    }
    List3->clear();
    List3->hide();
    for (const Party &p : PartyNameMatches)
        List3->addItem(p.name);
    for (QWidget *w : std::initializer_list<QWidget *>{Combo1, Picture8, Picture9})
        w->hide();
    placeUnder(List3, Command38, true);
    List3->show();
    List3->raise();
    if (List3->count() == 0)
        List3->addItem(kNoPartyFound);
}

void ContractRecordForm::List3_Click()
{
    const int i = List3->currentRow();
    if (i >= 0 && List3->item(i)->text() != kNoPartyFound && i < int(PartyNameMatches.size())) {
        const Party &p = PartyNameMatches[size_t(i)];
        Text8->setText(List3->item(i)->text());
        if (MSFlexGrid5->Row() >= 1)
            setPartyCells(MSFlexGrid5->Row(), 4, {p.bank, p.account, p.taxNumber});
    }
    List3->hide();
}

void ContractRecordForm::Command37_Click()
{
    for (QWidget *w : std::initializer_list<QWidget *>{List3, Combo1, Picture8})
        w->hide();
    if (!m_profile.suppliersAtStart && MSFlexGrid3->Rows() <= 1)
        LoadSupplierList(0);
    placeUnder(Picture9, Command37, true);
    Picture9->show();
    Picture9->raise();
}

void ContractRecordForm::Command4_Click()
{
    const int row = MSFlexGrid5->Row();
    if (row >= 1 && row < MSFlexGrid5->Rows()) {
        Text4[0]->setText(MSFlexGrid5->TextMatrix(row, 2));
        Text4[1]->setText(MSFlexGrid5->TextMatrix(row, 4));
        Text4[2]->setText(MSFlexGrid5->TextMatrix(row, 5));
        Text4[3]->setText(MSFlexGrid5->TextMatrix(row, 6));
    }
    for (QWidget *w : std::initializer_list<QWidget *>{List3, Combo1, Picture9})
        w->hide();
    placeUnder(Picture8, Command4, true);
    Picture8->show();
    Picture8->raise();
    Text4[0]->setFocus();
}

void ContractRecordForm::Command21_Click()
{
    Text8->setText(Text4[0]->text());
    const int row = MSFlexGrid5->Row();
    if (row >= 1 && row < MSFlexGrid5->Rows())
        setPartyCells(row, 2, {Text4[0]->text(), QStringLiteral("否"), Text4[1]->text(), Text4[2]->text(), Text4[3]->text()});
    Picture8->hide();
}

void ContractRecordForm::Command22_Click() { Picture8->hide(); }

void ContractRecordForm::Picture7_Click()
{
    grid::FlexGrid *g = MSFlexGrid5;
    const int row = g->Row();
    if (row < 1 || row >= g->Rows())
        return;
    const QString question = QStringLiteral("确认要删除【") + g->TextMatrix(row, 1) + QLatin1Char(' ') + g->TextMatrix(row, 2)
                             + QStringLiteral("】这个合同相关方吗？");
    if (Prompt::show(question, kSystemTitle, PromptIcon::None, PromptButtons::YesNo) != PromptAnswer::Yes)
        return;
    try {
        const int contractId = currentContractId();
        const QString partyId = g->TextMatrix(row, g->Cols() - 1);
        // Only a party of the saved contract itself is deleted from the database.
        if (contractId > 0 && !partyId.isEmpty())
            deleteParty(contractId, partyId.toInt());
        // Only the row goes: rows added or changed but not saved yet stay as they are.
        if (g->Rows() == 2) {
            g->setRows(1);
        } else {
            g->RemoveItem(row);
            for (int r = 1; r < g->Rows(); ++r)
                if (!g->TextMatrix(r, 0).isEmpty())
                    g->setTextMatrix(r, 0, QString::number(r));
        }
    } catch (const std::exception &e) {
        common::ErrorCodeMessage(QString(), e);
    }
    Picture7->hide();
}

void ContractRecordForm::保存对方资料()
{
    saveCounterpartyData(Text1.text(1), Text4[0]->text(), Text4[1]->text(), Text4[2]->text(), Text4[3]->text());
}

// ================================================================ supplier picker

void ContractRecordForm::LoadSupplierList(int order)
{
    grid::FlexGrid *g = MSFlexGrid3;
    g->setRedraw(false);
    g->setRows(1);
    try {
        const QFontMetrics metrics(font());
        const int lastCol = g->Cols() - 1;
        int number = 0;
        for (const Supplier &s : currentSuppliers(order)) {
            g->setRows(g->Rows() + 1);
            const int r = g->Rows() - 1;
            g->setRow(r);
            const QStringList cells{QString::number(++number), s.number, s.name, s.bank, s.account, s.taxNumber,
                                    s.qualified ? QStringLiteral("1") : QStringLiteral("0")};
            for (int c = 0; c <= lastCol; ++c) {
                g->setTextMatrix(r, c, cells[c]);
                if (c < lastCol) {
                    const int wanted = int(platform::pixelsToTwipsX(metrics.horizontalAdvance(cells[c]))) + 90;
                    if (wanted > g->ColWidth(c))
                        g->setColWidth(c, wanted);
                }
            }
        }
    } catch (const std::exception &e) {
        common::ErrorDescriptionMessage(e);
    }
    g->setRedraw(true);
    // The panel is as wide as the table (every column shows without scrolling), within the form.
    int tableWidth = 2 * g->frameWidth() + g->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, g) + 4;
    for (int c = 0; c < g->Cols(); ++c)
        tableWidth += platform::twipsToPixelsX(g->ColWidth(c));
    const QMargins margins = Picture9->layout() ? Picture9->layout()->contentsMargins() : QMargins();
    int panelWidth = std::max(680, tableWidth + margins.left() + margins.right());
    if (const QWidget *host = Picture9->parentWidget(); host && host->width() > 0)
        panelWidth = std::min(panelWidth, host->width());
    Picture9->resize(panelWidth, Picture9->height());
}

void ContractRecordForm::Text2_Change()
{
    grid::FlexGrid *g = MSFlexGrid3;
    const QString typed = Text2->text();
    const qsizetype n = typed.size();
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        const QString name = g->TextMatrix(r, 2);
        if (!name.startsWith(typed, Qt::CaseSensitive))
            continue;
        g->setRow(r);
        g->setCol(0);
        g->setColSel(g->Cols() - 1);
        if (!g->RowIsVisible(r))
            g->setTopRow(std::max(g->FixedRows(), r - 10));
        if (Text2->text() != name)
            Text2->setText(name);
        Text2->setSelection(int(n), int(name.size() - n));
        return;
    }
}

void ContractRecordForm::MSFlexGrid3_Click()
{
    grid::FlexGrid *g = MSFlexGrid3;
    if (g->Rows() <= g->FixedRows())
        return;
    const int clicked = g->Row();
    // The clicked supplier is the choice, also when another name begins with the same text: the
    // box takes the clicked name without searching the list for the first name that begins so.
    {
        const QSignalBlocker quiet(Text2);
        Text2->setText(g->TextMatrix(clicked, 2));
    }
    setTag(Text2, g->TextMatrix(clicked, 1));
    ChosenSupplier = {g->TextMatrix(clicked, 1), g->TextMatrix(clicked, 3), g->TextMatrix(clicked, 4),
                      g->TextMatrix(clicked, 5)};
    setTag(Command24, QString::number(clicked));
    g->setRow(clicked);
    g->setCol(0);
    g->setColSel(g->Cols() - 1);
}

void ContractRecordForm::Command24_Click()
{
    const int row = MSFlexGrid5->Row();
    if (row >= 1 && row < MSFlexGrid5->Rows()) {
        setPartyCells(row, 2, {Text2->text(), ChosenSupplier.number, ChosenSupplier.bank, ChosenSupplier.account,
                               ChosenSupplier.taxNumber});
        Text8->setText(Text2->text());
    }
    Picture9->hide();
}

void ContractRecordForm::Command25_Click() { Picture9->hide(); }

} // namespace contract
