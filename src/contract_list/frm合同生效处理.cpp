#include "contract_list/frm合同生效处理.h"
#include "contract_list/listprompts.h"

#include "common/datefield.h"
#include "common/errors.h"
#include "common/statusclock.h"
#include "db/storedfact.h"
#include "ledger/life.h"
#include "contract_list/contractgrid.h"
#include "contract_list/contractlists.h"
#include "contract_list/contractsearch.h"
#include "contract_list/frm合同到期处理.h"
#include "contract_list/gridfocus.h"
#include "contract_list/listwindowparts.h"
#include "contract_list/termination.h"
#include "grid/flexgrid.h"
#include "grid/frmtoexcel.h"
#include "platform/listchoice.h"
#include "platform/prompt.h"
#include "platform/screenunits.h"
#include "platform/windowkeys.h"
#include "shell/childwindows.h"
#include "shell/contractform.h"
#include "shell/signin.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

using contract_list::RightsMode;
using platform::Prompt;
using platform::PromptIcon;
using contract_list::button;
using contract_list::named;
namespace col = contract_list::col;

namespace {
using contract_list::inform;
using contract_list::kSystemPrompt;



struct Hourglass {
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

} // namespace

frm合同生效处理::frm合同生效处理()
{
    setObjectName(QStringLiteral("frm合同生效处理"));
    setWindowTitle(QStringLiteral("合同生效处理"));

    Label3 = contract_list::listTitle(this, QStringLiteral(" 审批通过合同列表"));
    QHBoxLayout *strip = contract_list::buildDepartmentStrip(this);
    strip->addStretch();
    strip->addWidget(Label3);
    strip->addStretch();

    MSFlexGrid1 = named(new grid::FlexGrid(this), QStringLiteral("MSFlexGrid1"));
    // The buttons act on the contract of the row shown chosen, reached by a key as by a click.
    MSFlexGrid1->setRowsChosenWhole(true);

    contract_list::buildActionBar(this, QStringLiteral("生效处理"));
    StatusBar1 = contract_list::buildStatusBar(this, StatusPanels, 6);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(4);
    layout->addLayout(strip);
    layout->addWidget(MSFlexGrid1, 1);
    layout->addWidget(Picture1);
    layout->addWidget(StatusBar1);

    // The department tree drops down under the department box.
    TreeView1 = named(new platform::KeyClickTree(this), QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEnabled(false);
    TreeView1->resize(300, 360);
    TreeView1->hide();

    // The option panel.
    Picture2 = contract_list::popupPanel(this, QStringLiteral("Picture2"));
    auto *options = new QGridLayout(Picture2);
    const QStringList o3 = {QStringLiteral("全部履行中合同"), QStringLiteral("应付到期合同"), QStringLiteral("应收到期合同"),
                            QStringLiteral("到期合同")};
    int row = 0;
    options->addWidget(new QLabel(QStringLiteral("  合同筛选"), Picture2), row++, 0, 1, 2);
    for (int i = 0; i < 4; ++i)
        options->addWidget(Option3[size_t(i)] = named(new QRadioButton(o3[i], Picture2), QStringLiteral("Option3_%1").arg(i)), row++, 0);
    Text2 = named(new QLineEdit(QStringLiteral("60"), Picture2), QStringLiteral("Text2"));
    Label1[3] = named(new QLabel(QStringLiteral("天数范围"), Picture2), QStringLiteral("Label1_3"));
    options->addWidget(Label1[3], 2, 1);
    options->addWidget(Text2, 3, 1);
    Label1[3]->hide();
    Text2->hide();
    Option1[0] = named(new QRadioButton(QStringLiteral("已终止履行合同"), Picture2), QStringLiteral("Option1_0"));
    Option1[1] = named(new QRadioButton(QStringLiteral("已到期未终止履行合同"), Picture2), QStringLiteral("Option1_1"));
    Option2 = named(new QRadioButton(QStringLiteral("全部(合同较多时会影响速度)"), Picture2), QStringLiteral("Option2"));
    Option4 = named(new QRadioButton(QStringLiteral("签约中"), Picture2), QStringLiteral("Option4"));
    for (QRadioButton *b : {Option1[0], Option1[1], Option2, Option4})
        options->addWidget(b, row++, 0, 1, 2);
    Frame2 = named(new QGroupBox(QStringLiteral("已终止合同时间范围筛选条件"), Picture2), QStringLiteral("Frame2"));
    auto *frame = new QGridLayout(Frame2);
    const QStringList o5 = {QStringLiteral("按生效日期"), QStringLiteral("按终止日期"), QStringLiteral("按中止日期")};
    for (int i = 0; i < 3; ++i)
        frame->addWidget(Option5[size_t(i)] = named(new QRadioButton(o5[i], Frame2), QStringLiteral("Option5_%1").arg(i)), 0, i);
    DTPicker1 = named(new common::DateField(Frame2), QStringLiteral("DTPicker1"));
    DTPicker2 = named(new common::DateField(Frame2), QStringLiteral("DTPicker2"));
    frame->addWidget(new QLabel(QStringLiteral("日期范围 从"), Frame2), 1, 0);
    frame->addWidget(DTPicker1, 1, 1);
    frame->addWidget(new QLabel(QStringLiteral("至"), Frame2), 2, 0);
    frame->addWidget(DTPicker2, 2, 1);
    Frame2->setEnabled(false);
    options->addWidget(Frame2, row++, 0, 1, 2);
    Command1 = button(Picture2, QStringLiteral("Command1"), QStringLiteral("确定"));
    Command11 = button(Picture2, QStringLiteral("Command11"), QStringLiteral("关闭"));
    auto *optionButtons = new QHBoxLayout;
    optionButtons->addStretch();
    optionButtons->addWidget(Command1);
    optionButtons->addWidget(Command11);
    options->addLayout(optionButtons, row, 0, 1, 2);
    Picture2->resize(Picture2->sizeHint());
    for (int i = 0; i < 4; ++i)
        connect(Option3[size_t(i)], &QRadioButton::clicked, this, [this, i] {
            Frame2->setEnabled(false);
            Label1[3]->setVisible(i > 0);
            Text2->setVisible(i > 0);
            if (i > 0)
                Text2->setFocus();
        });
    connect(Option1[0], &QRadioButton::clicked, this, [this] {
        Frame2->setEnabled(true);
        Label1[3]->hide();
        Text2->hide();
    });
    for (QRadioButton *b : {Option1[1], Option2, Option4})
        connect(b, &QRadioButton::clicked, this, [this] {
            Frame2->setEnabled(false);
            Label1[3]->hide();
            Text2->hide();
        });

    Picture3 = new contract_list::LocatePanel(this, MSFlexGrid1);
    Picture3->lookup = [this](const QString &text) {
        return contract_list::counterpartyLookup(listScope(), text, true);
    };
    Picture3->rowClick = [this] { MSFlexGrid1_Click(); };
    Picture3->onClosed = [this] {
        Picture1->setEnabled(true);
        MSFlexGrid1->setEnabled(true);
    };

    resize(1000, 640);

    connect(MSFlexGrid1, &grid::FlexGrid::Click, this, [this] { MSFlexGrid1_Click(); });
    // A row the user reaches by the keys gets the row actions too; Space or Enter on the grid acts
    // as a click on its current row.
    connect(MSFlexGrid1, &grid::FlexGrid::RowColChange, this, [this] {
        if (MSFlexGrid1->hasFocus() && !QApplication::mouseButtons())
            rowHandling(false);
    });
    platform::installEnterKey(MSFlexGrid1, [this] { MSFlexGrid1_Click(); }, platform::EnterKeys::EnterAndSpace);
    connect(MSFlexGrid1, &grid::FlexGrid::MouseDown, this, [this](int, int, double x, double y) {
        // The sort put another contract under the current row: the buttons follow that contract. A
        // list that shows no row chosen chooses none by a sort.
        const bool chosen = contract_list::contractShownChosen(*MSFlexGrid1) != 0;
        if (contract_list::sortByHeader(*MSFlexGrid1, x, y) && chosen)
            rowHandling(false);
    });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Picture2->hide(); });
    // The filter panel keeps the keys: Tab stays in it, Escape closes it as 关闭 does, and closed
    // it leaves the focus on the grid it filters.
    platform::installPopupKeys(Picture2, {.opener = [this] { return static_cast<QWidget *>(MSFlexGrid1); },
                                          .keepsTab = true});
    // A click takes the department the tree shows chosen (none after a click that took the choice
    // away); a department the keys choose is clicked as well.
    TreeView1->setNodeClick([this](QTreeWidgetItem *node) { return TreeView1_NodeClick(node); });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { LoadContractList(); });
    // Enter on a department does what a double click does: takes it (where nothing did yet) and
    // lists the contracts. A department refused, or merely framed (the tree given the focus with
    // none chosen), is none: the tree stays open.
    platform::installPopupKeys(TreeView1, {.opener = [this] { return static_cast<QWidget *>(Command12); },
                                           .choose = [this] {
                                               if (TreeView1->enterChoice())
                                                   LoadContractList();
                                           },
                                           .dropsFrom = {Text1, Command12},
                                           .open = [this] {
                                               if (Command12->isVisible() && Command12->isEnabled())
                                                   Command12_Click();
                                           }});

    shell::setEffectivenessListRefresher([this] { refresh(Reading::Again); });
    contract_list::GridFocus::install(this, MSFlexGrid1, Picture1, [this] { Form_Activate(); });
    Form_Load();
}

frm合同生效处理::~frm合同生效处理() { shell::setEffectivenessListRefresher({}); }

void frm合同生效处理::Form_Load()
{
    const shell::SignInContext &s = shell::Session::signIn();
    StatusPanels[1]->setText(s.CurrentUserName);
    StatusPanels[3]->setText(s.CurrentDeptName);
    StatusPanels[5]->setText(s.CurrentPostName);
    common::keepStatusClock(StatusPanels[7], StatusPanels[8]);
    DTPicker1->setDate(QDate::currentDate());
    DTPicker2->setDate(QDate::currentDate());
    RightsDecided = false;
    contract_list::setUpContractGrid(*MSFlexGrid1);
    for (QPushButton *b : {Command3, Command5, Command6, Command7, Command8, Command9})
        b->setEnabled(false);
    // A database that does not answer is told once; the activation that follows the opening
    // leaves it at that, and the next one (the menu item chosen again) reads again.
    LoadFailed = !readTree();
}

bool frm合同生效处理::readTree()
{
    if (TreeRead)
        return true;
    try {
        common::LoadDepartmentTree(TreeView1, shell::Session::signIn().CurrentUserId);
        TreeRead = true;
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
    return TreeRead;
}

void frm合同生效处理::chosenAgain()
{
    if (!RightsDecided)
        Form_Activate();
}

RightsMode frm合同生效处理::rightsMode() const
{
    if (Tag.isEmpty())
        return RightsMode::Undecided;
    return Tag.toInt() == 0 ? RightsMode::Handler : RightsMode::AllDepartments;
}

contract_list::ListScope frm合同生效处理::listScope()
{
    return {rightsMode(), &HandlerRights, Check1->isChecked(), Text1Tag};
}

void frm合同生效处理::emptyGrid() { contract_list::emptyContractGrid(*MSFlexGrid1, *Label1[2]); }

void frm合同生效处理::disableListButtons()
{
    m_chosenId = 0;
    for (QPushButton *b : {Command2, Command3, Command5, Command6, Command7, Command8, Command9, Command10})
        b->setEnabled(false);
}

void frm合同生效处理::Form_Activate()
{
    shell::ChildWindows::maximize(this);
    if (RightsDecided)
        return;
    if (std::exchange(LoadFailed, false) || !readTree())
        return; // told; the rights are decided at the next activation
    const shell::SignInContext &s = shell::Session::signIn();
    bool load = false;
    try {
        Hourglass busy;
        contract_list::resetDepartmentStrip(this, s.CurrentDeptCode);
        contract_list::RightsDecision d = contract_list::decideRights(s.CurrentDeptCode, s.CurrentPostCode);
        HandlerRights = std::move(d.rights);
        Tag = contract_list::rightsTag(d.mode);
        if (d.mode != RightsMode::Undecided) {
            Command12->show();
            TreeView1->setEnabled(true);
            Check1->setEnabled(true);
            Check1->setText(d.mode == RightsMode::AllDepartments ? QStringLiteral("所有部门的合同")
                                                                 : QStringLiteral("所有授权部门的合同"));
            for (QPushButton *b : {Command3, Command6, Command10})
                b->setEnabled(true);
            load = d.mode == RightsMode::AllDepartments || HandlerRights.covers(Text1Tag);
        }
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e); // decided at the next activation
        return;
    }
    RightsDecided = true;
    if (rightsMode() == RightsMode::Undecided) {
        inform(QStringLiteral("您没有获得【合同事务处理人】授权！"));
        emptyGrid();
        disableListButtons();
        Command13->setEnabled(false);
    } else if (!load) {
        Prompt::show(QStringLiteral("您不属于您所在的部门的合同事务处理人，无法显示相关合同信息\r\n\r\n请选择合同所属部门"));
        emptyGrid();
        disableListButtons();
    } else {
        LoadContractList();
    }
}

void frm合同生效处理::LoadContractList() { loadList(Reading::Anew, {}); }

void frm合同生效处理::loadList(Reading how, const QString &reselect)
{
    if (rightsMode() == RightsMode::Undecided)
        return;
    const int chosen = m_chosenId;
    const int top = MSFlexGrid1->TopRow();
    TreeView1->hide();
    // The row actions wait until the user chooses a row.
    for (QPushButton *b : {Command2, Command5, Command7, Command8, Command9})
        b->setEnabled(false);
    try {
        contract_list::ContractList list;
        {
            Hourglass busy;
            list = contract_list::readList(contract_list::worklistStatement(listScope()));
        }
        if (list.noRight) {
            if (Check1->isChecked())
                Prompt::show(QStringLiteral("您没有这个部门的合同事务的处理权限"));
            else
                inform(QStringLiteral("您没有这个部门的合同事务的处理权限"));
            return;
        }
        const qsizetype count = list.rows.size();
        grid::FlexGrid &g = *MSFlexGrid1;
        contract_list::writeContractRows(g, std::move(list.rows), font(), false);
        Label1[2]->setText(QStringLiteral("共有【%1】份合同").arg(count));
        const int row = how == Reading::Again ? contract_list::rowOfContract(g, chosen) : contract_list::rowOfNumber(g, reselect);
        if (row < 1) {
            // No row is handled, and none shows as chosen: the current cell alone.
            contract_list::chooseNoRow(g);
            m_chosenId = 0;
            return;
        }
        g.setRow(row);
        contract_list::keepInView(g, how == Reading::Again ? top : -1, row);
        // The row chosen again is handled as one reached by the keys: the buttons follow it.
        rowHandling(false);
    } catch (const std::exception &e) {
        // Nothing of the list read before stays under the department or tick now chosen.
        emptyGrid();
        common::ErrorNumberMessage(e);
    }
}

void frm合同生效处理::Command1_Click() { refresh(Reading::Anew); }

void frm合同生效处理::refresh(Reading how)
{
    loadList(how, Command1Tag);
    Picture2->hide();
}

bool frm合同生效处理::hasRow() const { return MSFlexGrid1->Rows() > 1 && MSFlexGrid1->Row() >= 1; }

QString frm合同生效处理::cell(int c) const { return MSFlexGrid1->TextMatrix(MSFlexGrid1->Row(), c); }

bool frm合同生效处理::有起草权限()
{
    if (!hasRow())
        return false;
    const grid::FlexGrid &g = *MSFlexGrid1;
    return HandlerRights.flagsFor(cell(contract_list::deptCodeCol(g)), cell(contract_list::typeCodeCol(g)))
           & contract_list::MayDraft;
}

void frm合同生效处理::takeRowDepartment()
{
    Text1Tag = cell(contract_list::deptCodeCol(*MSFlexGrid1));
    Text1->setText(Text1Tag + QLatin1Char(' ') + cell(col::所属部门));
}

QStringList frm合同生效处理::获取授权类型() const { return HandlerRights.typesIn(Text1Tag); }

void frm合同生效处理::MSFlexGrid1_Click() { rowHandling(true); }

void frm合同生效处理::rowHandling(bool withMessages)
{
    if (!hasRow())
        return;
    grid::FlexGrid &g = *MSFlexGrid1;
    takeRowDepartment();
    g.setCol(0);
    g.setColSel(g.Cols() - 1);
    m_chosenId = cell(contract_list::contractIdCol(g)).toInt();
    for (QPushButton *b : {Command7, Command8, Command9, Command5})
        b->setEnabled(false);
    if (rightsMode() != RightsMode::AllDepartments && !有起草权限())
        return;
    Command7->setText(ledger::moneyKindOf(cell(col::合同性质)) == ledger::PlanKind::Payment ? QStringLiteral("合同付款处理")
                                                                                          : QStringLiteral("合同收款处理"));
    // A contract ready to take effect is told so once, at the first click on its row: not again at
    // a later click (a return to the list among them, over the form of another contract).
    const int contractId = cell(contract_list::contractIdCol(g)).toInt();
    if (withMessages && db::storedFact(cell(col::合同状态)) == QStringLiteral("签约中") && !m_toldReady.contains(contractId)) {
        // The stored row tells an approved contract from the renewal made at termination.
        try {
            if (const std::optional<ledger::LifeState> life = ledger::readLife(cell(col::合同编号));
                life && ledger::allows(*life, ledger::ContractAction::TakeEffect)) {
                m_toldReady.insert(contractId);
                inform(contract_list::awaitingEffectText(cell(col::合同编号), cell(col::行政审批编号), *life));
            }
        } catch (const std::exception &e) {
            common::ErrorNumberMessage(e);
        }
    }
    for (QPushButton *b : {Command7, Command8, Command9, Command2})
        b->setEnabled(true);
}

void frm合同生效处理::Command2_Click()
{
    if (!hasRow())
        return;
    // The row is the current row at the press, whatever moved it (a click, the keys, a reload):
    // its department, its type and the rights of that pair decide.
    takeRowDepartment();
    Command1Tag = cell(col::合同编号);
    shell::ContractFormRequest request;
    request.variant = shell::ContractFormVariant::Effectiveness;
    request.deptCode = Text1Tag;
    request.deptName = Text1->text().section(QLatin1Char(' '), 1);
    request.contractNumber = Command1Tag;
    request.contractId = cell(contract_list::contractIdCol(*MSFlexGrid1)).toInt();
    if (rightsMode() == RightsMode::AllDepartments) {
        request.mode = QStringLiteral("修改");
    } else {
        request.mode = 有起草权限() ? QStringLiteral("修改") : QStringLiteral("查看");
        request.permittedTypes = 获取授权类型();
    }
    try {
        shell::openContractForm(request);
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
}

void frm合同生效处理::Command3_Click()
{
    shell::ContractFormRequest request;
    request.mode = QStringLiteral("新增");
    request.deptCode = Text1Tag;
    request.deptName = Text1->text().section(QLatin1Char(' '), 1);
    if (rightsMode() == RightsMode::Handler)
        request.permittedTypes = HandlerRights.draftTypesIn(Text1Tag);
    try {
        shell::openContractForm(request);
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
}

void frm合同生效处理::Command4_Click()
{
    RightsDecided = false;
    close();
}

// Never enabled: this list holds no contract that was never submitted.
void frm合同生效处理::Command5_Click() {}

void frm合同生效处理::Command6_Click()
{
    Picture2->setVisible(!Picture2->isVisible());
    Picture2->move((width() - Picture2->width()) / 2, (height() - Picture2->height()) / 2);
    Picture2->raise();
}

void frm合同生效处理::Command7_Click()
{
    if (!hasRow())
        return;
    // The stored contract decides; this list reaches no payment or receipt window itself. Refused
    // (the contract not in force, or gone), or in force since and so no longer waiting, the
    // contract is shown as stored: the worklist is read again.
    try {
        if (const ledger::Result<ledger::PlanKind> money = ledger::moneyToMove(cell(col::合同编号), cell(contract_list::contractIdCol(*MSFlexGrid1)).toInt()); !money)
            inform(money.refusal().text);
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
        return;
    }
    refresh(Reading::Again);
}

void frm合同生效处理::Command8_Click()
{
    if (!hasRow())
        return;
    if (const QString gone = contract_list::openPerformancePlanOfRow(*MSFlexGrid1); !gone.isEmpty()) {
        inform(gone);
        refresh(Reading::Again);
    }
}

void frm合同生效处理::Command9_Click()
{
    if (!hasRow())
        return;
    // The termination writes: only for a row the post may draw up, whatever moved the row here.
    if (rightsMode() != RightsMode::AllDepartments && !有起草权限()) {
        inform(QStringLiteral("您没有该合同的起草权限，不能进行合同到期/中止处理！"));
        return;
    }
    // Each termination stored shows in the contract's row at once; after the dialog the worklist
    // is read again, the contract chosen again.
    grid::FlexGrid &g = *MSFlexGrid1;
    const int row = g.Row();
    const QString number = cell(col::合同编号);
    const int id = cell(contract_list::contractIdCol(g)).toInt();
    switch (frm合同到期处理::openFor(number, id, cell(col::合同名称),
                                     [&g, row, id] { contract_list::showStoredTermination(g, row, id, false); })) {
    case frm合同到期处理::ListAfter::Stands: return;
    case frm合同到期处理::ListAfter::Stored:
        Command1Tag = number;
        refresh(Reading::Again);
        return;
    case frm合同到期处理::ListAfter::ReadAgain: // told by the dialog (gone, voided or changed elsewhere)
        refresh(Reading::Again);
        return;
    }
}

void frm合同生效处理::Command10_Click()
{
    frmToExcel *w = frmToExcel::instance();
    w->Config(MSFlexGrid1, QStringLiteral("合同列表"), Text1->text() + QStringLiteral("合同信息"));
    w->show();
    w->raise();
}

void frm合同生效处理::Command12_Click()
{
    const QRect box = Text1->geometry();
    TreeView1->move(box.left(), box.bottom() + 1 + platform::twipsToPixelsY(10));
    TreeView1->setVisible(!TreeView1->isVisible());
    TreeView1->raise();
}

void frm合同生效处理::Command13_Click()
{
    if (MSFlexGrid1->Rows() <= 1)
        return;
    Picture1->setEnabled(false);
    MSFlexGrid1->setEnabled(false);
    Picture3->open();
}

void frm合同生效处理::Check1_Click()
{
    emptyGrid();
    Command3->setEnabled(!Check1->isChecked());
    Command1_Click();
}

bool frm合同生效处理::TreeView1_NodeClick(QTreeWidgetItem *node)
{
    if (!node || rightsMode() == RightsMode::Undecided)
        return false;
    const QString code = common::departmentCodeOf(node);
    if (rightsMode() == RightsMode::Handler) {
        if (!HandlerRights.covers(code)) {
            Prompt::show(QStringLiteral("不是您有授权的合同事务处理部门，无法显示相关合同信息"));
            emptyGrid();
            disableListButtons();
            return false;
        }
        for (QPushButton *b : {Command6, Command7, Command8, Command9, Command10})
            b->setEnabled(true);
        Command3->setEnabled(!Check1->isChecked());
    }
    Text1->setText(node->text(0));
    Text1Tag = code;
    return true;
}
