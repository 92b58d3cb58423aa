// The record form's window: its control helpers, the field array, construction and the wiring of
// its handlers, opening, start-up, activation and closing, and the small aids the other parts of
// the window share (the busy panel, pop-up placement). Its controls are built in
// contractrecordform_layout.cpp; each concern of the window has its own file:
// contractrecordform_show.cpp (showing a contract), _fields.cpp (type choice and field aids),
// _save.cpp (the save), _life.cpp (the life buttons), _attachments.cpp, _parties.cpp (parties and
// the supplier picker), _subjects.cpp, _submission.cpp, _renewal.cpp and _actions.cpp (clause
// templates, plan and linked windows).
#include "contract/contractrecordform.h"

#include "common/errors.h"
#include "common/statusclock.h"
#include "contract/recordform_shared.h"
#include "grid/flexgrid.h"
#include "grid/rowtools.h"
#include "platform/focushandover.h"
#include "platform/listchoice.h"
#include "platform/programfolder.h"
#include "platform/showprogress.h"
#include "platform/storedtext.h"
#include "platform/windowkeys.h"
#include "platform/screenunits.h"
#include "shell/childactivation.h"
#include "shell/childwindows.h"
#include "shell/signin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace contract {

using shell::ChildActivation;

QString tagOf(const QObject *control) { return control->property("Tag").toString(); }

void setTag(QObject *control, const QVariant &value) { control->setProperty("Tag", value); }

QLineEdit *FieldArray::edit(int index) const { return index == 7 ? nullptr : static_cast<QLineEdit *>(m_boxes[size_t(index)]); }

QString FieldArray::text(int index) const
{
    return index == 7 ? platform::storedTextOf(m_clauses) : edit(index)->text();
}

void FieldArray::setText(int index, const QString &text)
{
    if (index == 7)
        platform::showStoredText(m_clauses, text);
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
    markShown(); // nothing typed yet
}

ContractRecordForm::~ContractRecordForm() = default;

void ContractRecordForm::connectHandlers()
{
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command5, &QToolButton::clicked, this, [this] { Command5_Click(); });
    connectKeyedList(List1, {Text1[3], Command5}, [this] { Command5_Click(); }, &ContractRecordForm::List1_Click);
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
    connect(Check8, &QCheckBox::toggled, this, [this] { Check8_Click(); });
    connect(Check9, &QCheckBox::toggled, this, [this] { Check9_Click(); });
    for (int field : {5, 6, 10, 11, 12})
        connect(calendarButtonOf(field), &QToolButton::clicked, this, [this, field] { calendarButton_Click(field); });
    for (int field : {10, 11, 12}) // a status date takes typing while its calendar is offered (eventFilter)
        calendarButtonOf(field)->installEventFilter(this);
    connect(MonthView1, &QCalendarWidget::clicked, this, [this](QDate d) { MonthView1_DateClick(d); });

    connect(MSFlexGrid5, &grid::FlexGrid::Click, this, [this] { MSFlexGrid5_Click(); });
    connect(MSFlexGrid5, &grid::FlexGrid::Scroll, this, [this] { MSFlexGrid5_Scroll(); });
    // The role button, the name editor with its buttons and list and the delete mark act on the
    // row they were placed over: a key or a click that makes another row current takes them away
    // (a scroll takes those MSFlexGrid5_Scroll names). The panels opened from them (资料补充,
    // 合格供方) write into the row they were opened for and stay while they hold what was typed.
    grid::hideWhenRowLeaves(MSFlexGrid5, {Command36, Combo1, Text8, Command4, Command37, Command38, List3, Picture7},
                            grid::OnScroll::Keep);
    m_followUpWork = platform::TypedWork({Text5[0], Text5[1], Text5[2], Text5[3], Text5[4], Text5[5], Check3, Check4});
    m_partyPanelWork = platform::TypedWork({Text4[0], Text4[1], Text4[2], Text4[3], Text2}, [this] {
        const SupplierChoice &s = ChosenSupplier;
        return QStringList{s.number, s.name, s.bank, s.account, s.taxNumber};
    });
    connect(MSFlexGrid5, &grid::FlexGrid::RowColChange, this, [this] { partyRowLeft(); });
    connect(Command36, &QToolButton::clicked, this, [this] { Command36_Click(); });
    // The role list drops from the role cell (Alt+Down there) as from its button.
    connectKeyedList(Combo1, {MSFlexGrid5, Command36}, [this] {
        if (MSFlexGrid5->Col() != 1)
            return;
        MSFlexGrid5_Click();
        if (!Command36->isHidden())
            Command36_Click();
    }, &ContractRecordForm::Combo1_Click);
    connect(Text8, &QLineEdit::textChanged, this, [this] { Text8_Change(); });
    connect(Command38, &QPushButton::clicked, this, [this] { Command38_Click(); });
    connect(List3, &QListWidget::itemClicked, this, [this] { List3_Click(); });
    // The names found keep the keys as a panel does: Enter takes the one shown chosen as a click
    // does (none while the first is merely framed), Tab stays in the list, Escape closes it and
    // gives the focus back to 名称检索.
    platform::installPopupKeys(List3, {.opener = [this] { return partyOpener(Command38); },
                                       .choose = [this] {
                                           if (chosenRow(List3) >= 0)
                                               List3_Click();
                                       },
                                       .keepsTab = true});
    connect(Command37, &QPushButton::clicked, this, [this] { Command37_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command21, &QPushButton::clicked, this, [this] { Command21_Click(); });
    connect(Command22, &QPushButton::clicked, this, [this] { Command22_Click(); });
    // The counterparty's data and the supplier picker keep the keys as the renewal panel does;
    // Escape closes them as 关闭 does.
    platform::installPopupKeys(Picture8, {.opener = [this] { return partyOpener(Command4); },
                                          .close = [this] { Command22_Click(); }, .keepsTab = true});
    platform::installPopupKeys(Picture9, {.opener = [this] { return partyOpener(Command37); },
                                          .close = [this] { Command25_Click(); }, .keepsTab = true});
    connect(Picture7, &QToolButton::clicked, this, [this] { Picture7_Click(); });

    connect(MSFlexGrid3, &grid::FlexGrid::Click, this, [this] { MSFlexGrid3_Click(); });
    // A supplier chosen by the keys is chosen as a click chooses it: the box names the row shown.
    m_supplierShown = new grid::RowFollower(MSFlexGrid3, [this] { MSFlexGrid3_Click(); });
    // The first key too, before any click: the row it shows chosen is the supplier 确定 takes.
    m_supplierShown->setFollowsFirstKey(true);
    if (m_profile.suppliersTyped) {
        connect(Text2, &QLineEdit::textChanged, this, [this] { Text2_Change(); });
        platform::installEnterKey(Text2, [this] { Command24_Click(); }); // Enter in the name box takes it
    }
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
    Picture6->installEventFilter(this);
    // Opened, the panel has the focus in its first box and keeps Tab among its own controls;
    // Escape closes it (as 取消) and gives the focus back to 续签 or 补充, whichever opened it.
    platform::installPopupKeys(Picture6, {.opener = [this]() -> QWidget * { return Option2[1]->isChecked() ? Command31 : Command20; },
                                          .keepsTab = true});
    // Entering any field of the panel settles its calendar and calendar buttons (Text5_GotFocus).
    for (QLineEdit *box : Text5)
        box->installEventFilter(this);
    for (int i = 0; i < 3; ++i)
        connect(Command23[size_t(i)], &QToolButton::clicked, this, [this, i] { Command23_Click(i); });
    for (QRadioButton *o : Option2)
        connect(o, &QRadioButton::toggled, this, [this] { Option2_Click(); });
    connectKeyedList(List2, {Text5[5], Command23[0]}, [this] { Command23_Click(0); }, &ContractRecordForm::List2_Click);
    connect(MonthView2, &QCalendarWidget::clicked, this, [this](QDate d) { MonthView2_DateClick(d); });
    connect(Command42, &QPushButton::clicked, this, [this] { Command32_Click(); });
    connect(Command33, &QPushButton::clicked, this, [this] { Command33_Click(); });
    connect(Command34, &QPushButton::clicked, this, [this] { Command34_Click(); });
    connect(Command35, &QPushButton::clicked, this, [this] { Command35_Click(); });
    connect(MSFlexGrid4, &grid::FlexGrid::Click, this, [this] { MSFlexGrid4_Click(); });
    connect(MSFlexGrid4, &grid::FlexGrid::Scroll, this, [this] {
        platform::handFocusOver({Text6}, MSFlexGrid4); // not on to the next box of the form
        Text6->hide();
    });
    connect(Text6, &QLineEdit::textChanged, this, [this] { Text6_Change(); });
    connect(Text6, &QLineEdit::returnPressed, this, [this] { Text6_KeyEnter(); });
    Text6->installEventFilter(this);

    connectSubmissionHandlers();
}

void ContractRecordForm::connectKeyedList(QListWidget *list, QList<QWidget *> dropsFrom, std::function<void()> open,
                                          void (ContractRecordForm::*handler)())
{
    // Opened by its button or by Alt+Down in its box, the list takes the focus: the arrows move in
    // it, Enter chooses the entry shown chosen (none while one is merely framed), Escape closes it
    // and the focus goes back to where it was opened from. A click chooses the entry clicked.
    platform::installPopupKeys(list, {.choose = [this, list, handler] {
                                          if (chosenRow(list) >= 0)
                                              (this->*handler)();
                                      },
                                      .dropsFrom = std::move(dropsFrom), .open = std::move(open)});
    connect(list, &QListWidget::itemClicked, this, [this, list, handler] {
        if (list->isVisible())
            (this->*handler)();
    });
}

void ContractRecordForm::notAvailableYet(const QString &function)
{
    Prompt::show(QStringLiteral("“%1”功能在本版本中尚未提供。").arg(function), kSystemTitle, PromptIcon::Information);
}

namespace {

// An opener's request that puts a stored contract into the form (not a new one set up in it, nor a
// rebuilt one not saved yet).
bool loadsContract(const shell::ContractFormRequest &request)
{
    return request.mode != kNewMode && !(request.mode == kRebuildMode && request.contractNumber.isEmpty());
}

} // namespace

void ContractRecordForm::open(const shell::ContractFormRequest &request)
{
    // A contract loaded into the form, or a new one set up in it, takes what was typed with it
    // (the fields, the rows, 资料补充, the renewal panel of another contract): only when the user
    // gives it up. Kept, the form comes to the front as it stands, with the contract and the work
    // it showed (its activation loads nothing).
    {
        const bool loads = loadsContract(request);
        const int before = m_activations;
        m_panelKeptOnActivation = true; // the focus an answer No gives back to the form activates it
        const bool givenUp = typedWorkMayGo(loads ? QStringLiteral("打开合同【%1】").arg(request.contractNumber)
                                                  : QStringLiteral("新增合同"),
                                            !loads || request.contractNumber != m_followUpOf);
        if (!givenUp) {
            ChildActivation::followArea();
            shell::ChildWindows::show(this);
            if (m_activations == before) // the active child already, or its activation to come: it is no return
                ChildActivation::markActive(this);
            if (!Picture8->isHidden())
                Text4[0]->setFocus(Qt::OtherFocusReason);
        }
        m_panelKeptOnActivation = false;
        if (!givenUp)
            return;
    }
    Tag = request.mode;
    m_savedDraftId = 0; // a contract loaded from outside was not saved by this form
    Text3->setText(entryText(request.deptCode, request.deptName));
    setTag(Text3, request.deptCode);
    if (!request.contractNumber.isEmpty()) {
        Text1.setText(1, request.contractNumber);
        Text1.setTag(1, request.contractId > 0 ? QString::number(request.contractId) : QString());
        Text1.setLocked(1, true);
    }
    Text1.setTag(3, request.permittedTypes);
    // What was typed before is given up (or there was none): nothing stands typed for the contract
    // the opener hands over, whose load then tells it gone, if it is, as nothing typed lost.
    if (loadsContract(request)) {
        markShown();
        Picture8->hide(); // 资料补充 of the contract before, given up with it
    }
    m_newContractPending = request.mode == kNewMode;
    m_openRequested = true;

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
    const bool opened = std::exchange(m_openRequested, false);
    // A new contract keeps what was typed into it on a return, and so does a rebuilt contract not
    // saved yet (it has no row to show); every other activation shows the contract as stored.
    const bool reloads = Tag == kNewMode ? m_newContractPending : !(Tag == kRebuildMode && Text1.tag(1).isEmpty());
    // The user chose, as an opener asked, to keep what was typed: the form stands as it is. A return,
    // which shows the contract again as stored to show what other windows changed, asks the same
    // where something was typed.
    if (std::exchange(m_panelKeptOnActivation, false)
        || (!opened && reloads && !typedWorkMayGo(QStringLiteral("重新显示合同的当前内容")))) {
        shell::ChildWindows::maximize(this);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        shell::ChildWindows::maximize(this);
        common::keepStatusClock(StatusPanels[8], StatusPanels[9]);
        合同类型列表();
        if (Tag == kNewMode) {
            if (m_newContractPending)
                newContractSetUp();
        } else if (Tag == kRebuildMode && Text1.tag(1).isEmpty()) {
            // A rebuilt contract not saved yet has no row to show: what the user typed stays.
        } else {
            // A return to the window reloads without a word but for the contract it showed, gone
            // since: told once, as the load then shows no contract to compare.
            showStoredContract(currentContractId(), opened ? LoadNotice::Tell : LoadNotice::Return);
        }
    } catch (const std::exception &e) {
        // Nothing of another contract stays behind the box (the type list read first fails too).
        if (reloads)
            loadFailed();
        common::ErrorNumberMessage(e);
    }
    QApplication::restoreOverrideCursor();
}

void ContractRecordForm::newContractSetUp()
{
    m_newContractPending = false;
    m_shownId = 0;
    Picture6->hide(); // the renewal and supplement panel of the contract shown before
    if (m_profile.newContractDefaults)
        m_profile.newContractDefaults(*this);
    else
        recordFormDefaults();
    // The user starts with the name, the first box he types in: what he types replaces the prompt.
    Text1[0]->setFocus(Qt::OtherFocusReason);
    Text1.edit(0)->selectAll();
    markShown();
}

void ContractRecordForm::recordFormDefaults()
{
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
    if (!typedWorkMayGo(QStringLiteral("关闭"), true))
        return;
    m_closeAsked = true; // given up: the closing asks no more
    if (Tag != kViewMode && m_profile.listRefresh)
        m_profile.listRefresh();
    close();
}

void ContractRecordForm::closeEvent(QCloseEvent *event)
{
    // However the window is closed (退出, its frame's close button), what was typed goes only when
    // the user gives it up.
    if (!std::exchange(m_closeAsked, false) && !typedWorkMayGo(QStringLiteral("关闭"), true)) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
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
        placeRenewalPanel();
        return false;
    }
    // The attachment grid's vertical scroll bar comes and goes with its rows: the name column
    // gives it its width, or takes it back, so that the opening column stays in view.
    const bool attachmentBarToggled = MSFlexGrid2 && watched == MSFlexGrid2->verticalScrollBar()
                                      && (event->type() == QEvent::Show || event->type() == QEvent::Hide);
    if (((watched == MSFlexGrid5 || watched == MSFlexGrid2) && event->type() == QEvent::Resize) || attachmentBarToggled) {
        // The name column takes the width the other columns leave.
        auto *g = attachmentBarToggled ? MSFlexGrid2 : static_cast<grid::FlexGrid *>(watched);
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
    if (watched == Picture6 && event->type() == QEvent::Hide && Picture6->isHidden()) {
        // However the renewal panel closes, its calendar and its type list close with it.
        MonthView2->hide();
        List2->hide();
        return false;
    }
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        // A status date (signing, effect, suspension) is typed where the form offers its calendar:
        // the box takes typing while its calendar button is shown, as it takes a day clicked.
        for (int field : {10, 11, 12})
            if (watched == calendarButtonOf(field)) {
                Text1.setLocked(field, event->type() == QEvent::HideToParent);
                return false;
            }
    }
    if (event->type() == QEvent::FocusIn)
        if (const auto box = std::find(Text5.begin(), Text5.end(), watched); box != Text5.end()) {
            Text5_GotFocus(int(box - Text5.begin()));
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
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ContractRecordForm::selectListEntry(QListWidget *list, int row, void (ContractRecordForm::*handler)())
{
    list->blockSignals(true);
    list->setCurrentRow(row);
    list->blockSignals(false);
    (this->*handler)();
}

int ContractRecordForm::chosenRow(const QListWidget *list)
{
    const QModelIndex entry = platform::chosenIndex(list);
    return entry.isValid() ? entry.row() : -1;
}

void ContractRecordForm::placeUnder(QWidget *popup, const QWidget *anchor, bool rightAligned)
{
    const QPoint a = anchor->mapTo(popup->parentWidget(), QPoint(0, 0));
    const int left = rightAligned ? a.x() + anchor->width() - popup->width() : a.x();
    popup->move(std::max(0, left), a.y() + anchor->height() + 1);
}

void ContractRecordForm::placeRenewalPanel()
{
    // It sits at the bottom of the main area, left-aligned with the field panel.
    Picture6->resize(Picture6->width(), std::max(kRenewalPanelHeight, Picture6->heightForWidth(Picture6->width())));
    Picture6->move(Picture3->x(), std::max(0, Picture2->height() - Picture6->height()));
}

void ContractRecordForm::showBusy(const QString &text)
{
    if (!m_profile.busyPanel)
        return;
    Label3->setText(text);
    Picture13->move((width() - Picture13->width()) / 2, (height() - Picture13->height()) / 2);
    Picture13->show();
    Picture13->raise();
    platform::showProgress();
}

void ContractRecordForm::hideBusy() { Picture13->hide(); }

int ContractRecordForm::currentContractId() const
{
    bool ok = false;
    const int id = Text1.tag(1).toInt(&ok);
    return ok ? id : 0;
}

} // namespace contract
