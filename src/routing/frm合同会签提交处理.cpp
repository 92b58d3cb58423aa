#include "platform/widgetnames.h"
#include "routing/frm合同会签提交处理.h"

#include "common/departmenttree.h"
#include "common/errors.h"
#include "grid/flexgrid.h"
#include "grid/rowtools.h"
#include "grid/windowhelpers.h"
#include "ledger/contractwrite.h"
#include "platform/prompt.h"
#include "platform/typedwork.h"
#include "routing/customroute.h"
#include "shell/signin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace routing {

using platform::named;
using platform::Prompt;
using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

namespace {

const QString kAdd = QStringLiteral("添加");
const QString kChange = QStringLiteral("修改确定");
const QString kHeadMark = QStringLiteral("[主管]");

} // namespace

Frm合同会签提交处理::Frm合同会签提交处理(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm合同会签提交处理"));
    setWindowTitle(QStringLiteral("合同会签提交处理"));
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    auto *v = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    const std::array<QString, 3> captions{QStringLiteral("合同编号"), QStringLiteral("合同名称"), QStringLiteral("合同类型")};
    for (int i = 0; i < 3; ++i) {
        Label1[size_t(i)] = named(new QLabel(captions[size_t(i)], this), QStringLiteral("Label1_%1").arg(i));
        Text1[size_t(i)] = named(new QLineEdit(this), QStringLiteral("Text1_%1").arg(i));
        Text1[size_t(i)]->setReadOnly(true);
        top->addWidget(Label1[size_t(i)]);
        top->addWidget(Text1[size_t(i)], i == 1 ? 2 : 1);
    }
    v->addLayout(top);

    auto *middle = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    Label1[4] = named(new QLabel(QStringLiteral("流转路径"), this), QStringLiteral("Label1_4"));
    MSFlexGrid1 = named(new grid::FlexGrid(this), QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setCols(5);
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setFormatString(QStringLiteral("序|<部门") + QString(23, QLatin1Char(' ')) + QStringLiteral("|<岗位")
                                 + QString(20, QLatin1Char(' ')) + QStringLiteral("|<员工姓名") + QString(5, QLatin1Char(' '))
                                 + QStringLiteral("|^决策权"));
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setSelectionMode(1);
    // The step the post list, 删除 and ↑↓ work on is the row shown chosen, reached by a key as by a click.
    MSFlexGrid1->setRowsChosenWhole(true);
    left->addWidget(Label1[4]);
    left->addWidget(MSFlexGrid1, 1);
    middle->addLayout(left, 3);

    auto *right = new QVBoxLayout;
    Label1[5] = named(new QLabel(QStringLiteral("部门"), this), QStringLiteral("Label1_5"));
    TreeView1 = named(new QTreeWidget(this), QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    Label1[3] = named(new QLabel(QStringLiteral("岗位"), this), QStringLiteral("Label1_3"));
    Combo1 = named(new QComboBox(this), QStringLiteral("Combo1"));
    Check1 = named(new QCheckBox(QStringLiteral("决策权"), this), QStringLiteral("Check1"));
    right->addWidget(Label1[5]);
    right->addWidget(TreeView1, 1);
    auto *post = new QHBoxLayout;
    post->addWidget(Label1[3]);
    post->addWidget(Combo1, 1);
    post->addWidget(Check1);
    right->addLayout(post);
    middle->addLayout(right, 2);
    v->addLayout(middle, 1);

    auto *bottom = new QHBoxLayout;
    Label1[6] = named(new QLabel(QStringLiteral("次序调整"), this), QStringLiteral("Label1_6"));
    Command5[0] = named(new QPushButton(QStringLiteral("↑"), this), QStringLiteral("Command5_0"));
    Command5[1] = named(new QPushButton(QStringLiteral("↓"), this), QStringLiteral("Command5_1"));
    Check2 = named(new QCheckBox(QStringLiteral("平行会签"), this), QStringLiteral("Check2"));
    Command1 = named(new QPushButton(kAdd, this), QStringLiteral("Command1"));
    Command2 = named(new QPushButton(QStringLiteral("删除"), this), QStringLiteral("Command2"));
    Command3 = named(new QPushButton(QStringLiteral("提交确定"), this), QStringLiteral("Command3"));
    Command4 = named(new QPushButton(QStringLiteral("退出"), this), QStringLiteral("Command4"));
    bottom->addWidget(Label1[6]);
    for (QPushButton *b : Command5) {
        b->setFixedWidth(36);
        b->setEnabled(false);
        bottom->addWidget(b);
    }
    bottom->addSpacing(16);
    bottom->addWidget(Check2);
    bottom->addStretch(1);
    for (QPushButton *b : {Command1, Command2, Command3, Command4})
        bottom->addWidget(b);
    v->addLayout(bottom);
    resize(900, 520);

    // A click on the department shown chosen (a click whose node the question kept from being
    // chosen does nothing).
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) {
        if (node == TreeView1->currentItem())
            TreeView1_NodeClick(node);
    });
    // A department chosen by the keys lists its posts as a click does.
    connect(TreeView1, &QTreeWidget::itemSelectionChanged, this, [this] {
        QTreeWidgetItem *node = TreeView1->currentItem();
        if (node && node->isSelected())
            TreeView1_NodeClick(node);
    });
    connect(MSFlexGrid1, &grid::FlexGrid::Click, this, [this] { MSFlexGrid1_Click(); });
    // A step being changed is the one the grid shows current: when the keys (or a delete, a move)
    // make another step current, the post list, 决策权 and the tree show that step.
    m_stepShown = new grid::RowFollower(MSFlexGrid1, [this] { MSFlexGrid1_Click(); });
    // A post and 决策权 chosen for the step shown, or for the step to add, and not yet taken by
    // 修改确定 or 添加: a key or a press that would show another step asks first.
    m_stepWork = new grid::RowWork(MSFlexGrid1, platform::TypedWork({Combo1, Check1}),
                                   [] { return QStringLiteral("【岗位】和【决策权】的选择还没有确定，是否放弃？"); });
    // The route built here: its steps and 平行会签, against the route proposed.
    m_routeWork = platform::TypedWork({Check2}, [this] {
        QStringList cells;
        for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
            for (int c = 0; c < MSFlexGrid1->Cols(); ++c)
                cells << MSFlexGrid1->TextMatrix(r, c);
        return cells;
    });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5[0], &QPushButton::clicked, this, [this] { Command5_Click(0); });
    connect(Command5[1], &QPushButton::clicked, this, [this] { Command5_Click(1); });
    connect(Check2, &QCheckBox::toggled, this, [this] { Check2_Click(); });
    Form_Load();
}

void Frm合同会签提交处理::setContract(const QString &number, int shownId, const QString &name, const QString &typeText)
{
    m_shownId = shownId;
    Text1[0]->setText(number);
    Text1[1]->setText(name);
    Text1[2]->setText(typeText);
}

void Frm合同会签提交处理::reportError(const std::exception &e)
{
    const common::ErrorInfo info = common::ErrorInfo::from(e);
    Prompt::show(info.number + QLatin1Char(' ') + info.description, QString(), PromptIcon::None, PromptButtons::Ok);
}

void Frm合同会签提交处理::Form_Load()
{
    grid::CenterInMDI(this);
    try {
        common::LoadDepartmentTree(TreeView1, shell::Session::signIn().CurrentUserId);
        TreeView1->expandAll();
    } catch (const std::exception &e) {
        reportError(e);
    }
}

void Frm合同会签提交处理::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        Form_Activate();
}

int Frm合同会签提交处理::steps() const
{
    return MSFlexGrid1->Rows() - 1;
}

bool Frm合同会签提交处理::isHeadStep(int row) const
{
    return MSFlexGrid1->TextMatrix(row, 3).endsWith(kHeadMark);
}

void Frm合同会签提交处理::appendRow(const QString &dept, const QString &post, const QString &holder, bool decides)
{
    grid::FlexGrid *g = MSFlexGrid1;
    const int r = g->Rows();
    g->setRows(r + 1);
    g->setTextMatrix(r, 0, Check2->isChecked() ? QStringLiteral("0") : QString::number(r));
    g->setTextMatrix(r, 1, dept);
    g->setTextMatrix(r, 2, post);
    g->setTextMatrix(r, 3, holder);
    g->setTextMatrix(r, 4, decides ? QStringLiteral("有") : QString());
}

void Frm合同会签提交处理::Form_Activate()
{
    const QString typeText = Text1[2]->text();
    const qsizetype blank = typeText.indexOf(QLatin1Char(' '));
    const QString typeName = blank < 0 ? QString() : typeText.mid(blank + 1);
    try {
        const TypeFlags flags = typeFlags(typeName);
        MSFlexGrid1->setRows(1);
        MSFlexGrid1->hide();
        m_stepChosen = false;
        m_stepShown->release();
        m_stepWork->clear();
        Check2->setChecked(!flags.found || flags.singleLevel);
        Check2_Click(); // the same effect when the value did not change
        if (flags.found && flags.headApproval) {
            const shell::SignInContext &who = shell::Session::signIn();
            if (const std::optional<ProposedStep> head = headProposal(who.CurrentDeptCode, who.CurrentDeptName))
                appendRow(head->deptCode + QLatin1Char(' ') + head->deptName, head->postCode + QLatin1Char(' ') + head->postName,
                          head->holder + kHeadMark, true);
        }
        if (flags.found)
            for (const ProposedStep &s : typeProposal(typeName))
                appendRow(s.deptCode + QLatin1Char(' ') + s.deptName, s.postCode + QLatin1Char(' ') + s.postName, s.holder, s.decides);
    } catch (const std::exception &e) {
        // Nothing of a proposal read in part (the head's step without the type's) stands as the
        // route to submit: the steps are added by hand, as for a type without steps.
        MSFlexGrid1->setRows(1);
        MSFlexGrid1->show();
        Command3->setEnabled(false);
        reportError(e);
        m_routeWork.markSaved();
        return;
    }
    if (steps() == 0) {
        Prompt::show(QStringLiteral("没有设置%1的会签环节路径，您可以手动添加会签环节（至少一个）").arg(typeText), QString(),
                     PromptIcon::None, PromptButtons::Ok);
        Command3->setEnabled(false);
    }
    MSFlexGrid1->show();
    m_routeWork.markSaved();
}

void Frm合同会签提交处理::岗位列表(const QString &deptCode)
{
    Combo1->clear();
    try {
        for (const PostEntry &p : departmentPosts(deptCode))
            Combo1->addItem(p.text());
    } catch (const std::exception &e) {
        reportError(e);
    }
    Combo1->setCurrentIndex(-1);
}

void Frm合同会签提交处理::TreeView1_NodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // The post list is listed anew: a post or 决策权 chosen and not taken is asked about first; 否
    // keeps it, with the department whose posts are listed shown chosen again.
    if (!m_stepWork->mayReplace()) {
        const QSignalBlocker quiet(TreeView1);
        TreeView1->setCurrentItem(m_postsOf);
        return;
    }
    m_postsOf = node;
    Command1->setText(kAdd);
    m_stepShown->release();
    岗位列表(common::departmentCodeOf(node));
    m_stepWork->emptiedForNew();
}

void Frm合同会签提交处理::highlight(int row)
{
    MSFlexGrid1->setRow(row);
    MSFlexGrid1->setCol(0);
    MSFlexGrid1->setColSel(MSFlexGrid1->Cols() - 1);
}

void Frm合同会签提交处理::MSFlexGrid1_Click()
{
    grid::FlexGrid *g = MSFlexGrid1;
    const int r = g->Row();
    if (steps() == 0 || r < 1)
        return;
    const QString dept = codeOf(g->TextMatrix(r, 1));
    const QString post = codeOf(g->TextMatrix(r, 2));
    Check1->setChecked(!g->TextMatrix(r, 4).isEmpty());
    highlight(r);
    岗位列表(dept);
    for (int i = 0; i < Combo1->count(); ++i)
        if (codeOf(Combo1->itemText(i)) == post) {
            Combo1->setCurrentIndex(i);
            break;
        }
    m_postsOf = common::findDepartmentNode(TreeView1, dept);
    if (m_postsOf) {
        // The step's department shown in the tree is no department click: the step's post stays chosen.
        const QSignalBlocker quiet(TreeView1);
        TreeView1->setCurrentItem(m_postsOf);
    }
    m_stepChosen = true;
    m_stepShown->hold();
    m_stepWork->filledFrom(r);
    enableMoves();
    Command1->setText(kChange);
}

void Frm合同会签提交处理::Command1_Click()
{
    if (Combo1->currentIndex() < 0) {
        Prompt::show(QStringLiteral("请选择岗位"), QString(), PromptIcon::None, PromptButtons::Ok);
        return;
    }
    grid::FlexGrid *g = MSFlexGrid1;
    if (Command1->text() == kAdd) {
        QTreeWidgetItem *node = TreeView1->currentItem();
        if (!node || !node->isSelected()) {
            Prompt::show(QStringLiteral("请选择部门"), QString(), PromptIcon::None, PromptButtons::Ok);
            return;
        }
        appendRow(node->text(0), Combo1->currentText(), QString(), Check1->isChecked());
        highlight(g->Rows() - 1);
        Command3->setEnabled(true);
        m_stepWork->taken();
        return;
    }
    const int r = g->Row();
    if (r < 1 || r >= g->Rows())
        return;
    if (isHeadStep(r)) {
        Prompt::show(QStringLiteral("主管流程不能修改，如需更改，请在合同类型设置中取消部门主管审核设置！"), QString(), PromptIcon::None,
                     PromptButtons::Ok);
        return;
    }
    const QString text = Combo1->currentText();
    g->setTextMatrix(r, 2, text);
    const qsizetype bracket = text.indexOf(QLatin1Char('['));
    g->setTextMatrix(r, 3, bracket < 0 ? QString() : text.mid(bracket + 1).chopped(1));
    if (Check1->isChecked())
        g->setTextMatrix(r, 4, QStringLiteral("有"));
    m_stepWork->taken();
}

void Frm合同会签提交处理::Command2_Click()
{
    grid::FlexGrid *g = MSFlexGrid1;
    const int r = g->Row();
    if (steps() == 0 || r < 1)
        return;
    if (isHeadStep(r)) {
        Prompt::show(QStringLiteral("主管流程不能删除，如需删除，请在合同类型设置中取消部门主管审核设置！"), QString(), PromptIcon::None,
                     PromptButtons::Ok);
        return;
    }
    if (Prompt::show(QStringLiteral("确认要删除%1会签环节?").arg(g->TextMatrix(r, 1)), QString(), PromptIcon::None, PromptButtons::YesNo)
        != PromptAnswer::Yes)
        return;
    if (steps() == 1) {
        g->setRows(1);
        m_stepChosen = false;
        m_stepShown->release();
        m_stepWork->clear();
        enableMoves();
        Command3->setEnabled(false);
        Prompt::show(QStringLiteral("如果要提交会签，必须设置一个以上会签环节"), QString(), PromptIcon::None, PromptButtons::Ok);
        return;
    }
    g->RemoveItem(r);
    if (!Check2->isChecked())
        renumber();
    // The step being changed went: the post list shows the step now current in its place.
    if (m_stepShown->row() >= 0)
        MSFlexGrid1_Click();
}

void Frm合同会签提交处理::Command5_Click(int index)
{
    grid::FlexGrid *g = MSFlexGrid1;
    const int r = g->Row();
    const int other = index == 0 ? r - 1 : r + 1;
    if (r < 1 || other < 1 || other >= g->Rows())
        return;
    for (int c = 1; c <= 4; ++c) {
        const QString t = g->TextMatrix(r, c);
        g->setTextMatrix(r, c, g->TextMatrix(other, c));
        g->setTextMatrix(other, c, t);
    }
    // The step being changed moves with what was chosen for it.
    const bool held = m_stepShown->row() == r;
    m_stepShown->release();
    highlight(other);
    if (held) {
        m_stepShown->hold();
        m_stepWork->movedTo(other);
    }
}

void Frm合同会签提交处理::renumber()
{
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        MSFlexGrid1->setTextMatrix(r, 0, Check2->isChecked() ? QStringLiteral("0") : QString::number(r));
}

void Frm合同会签提交处理::Check2_Click()
{
    renumber();
    enableMoves();
}

void Frm合同会签提交处理::enableMoves()
{
    // The moves act on the chosen step: serial steps only, once a step was chosen.
    for (QPushButton *b : Command5)
        b->setEnabled(!Check2->isChecked() && m_stepChosen && steps() > 0);
}

void Frm合同会签提交处理::Command3_Click()
{
    // A post or 决策权 chosen and not taken by 添加 or 修改确定 is not in the route: asked about first.
    if (!m_stepWork->mayReplace())
        return;
    std::vector<RouteStep> route;
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        route.push_back({0, codeOf(MSFlexGrid1->TextMatrix(r, 1)), codeOf(MSFlexGrid1->TextMatrix(r, 2)),
                         short(MSFlexGrid1->TextMatrix(r, 4).isEmpty() ? 0 : 1)});
    if (route.empty())
        return;
    try {
        const ledger::Done done = submitCustomRoute(Text1[0]->text(), m_shownId, route, Check2->isChecked(), checks);
        if (!done) {
            Prompt::show(done.refusal().text, done.refusal().title, PromptIcon::Information);
            m_refused = true;
            reject();
            return;
        }
    } catch (const std::exception &e) {
        reportError(e);
        return;
    }
    m_submitted = true;
    accept();
}

void Frm合同会签提交处理::Command4_Click()
{
    reject();
}

void Frm合同会签提交处理::keyPressEvent(QKeyEvent *event)
{
    // Escape asks while the route differs from the one proposed, or a post or 决策权 chosen is not
    // taken yet.
    if (platform::escapeKeepsTypedWork(event, [this] { return m_routeWork.typed() || m_stepWork->holdsWork(); }))
        return;
    QDialog::keyPressEvent(event);
}

} // namespace routing
