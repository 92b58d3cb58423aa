#include "plans/frm合同履行计划.h"

#include "common/attachmentcopy.h"
#include "common/boxbounds.h"
#include "common/datefield.h"
#include "common/datetext.h"
#include "common/errors.h"
#include "grid/flexgrid.h"
#include "grid/rowtools.h"
#include "ledger/contractlife.h"
#include "ledger/life.h"
#include "ledger/rowversions.h"
#include "platform/focushandover.h"
#include "platform/desktop.h"
#include "platform/dialogrunner.h"
#include "platform/filedialogs.h"
#include "platform/prompt.h"
#include "platform/storedtext.h"
#include "platform/typedwork.h"
#include "plans/gridfit.h"
#include "platform/widgetnames.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using platform::Prompt;
using platform::named;
using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

namespace {

// A write the ledger refused, under the refusal's own title, as the other windows show it.
void showNodeRefusal(const ledger::Refusal &refusal) { Prompt::show(refusal.text, refusal.title, PromptIcon::Information); }
// The same for a delete, which carries nothing typed: a contract gone loses no typed work with it.
void showDeleteRefusal(const ledger::Refusal &refusal, const QString &contractNumber)
{
    Prompt::show(ledger::refusalOfUntypedPress(refusal, contractNumber), refusal.title, PromptIcon::Information);
}

const QString kEdit = QStringLiteral("编辑");
const QString kAddNode = QStringLiteral("新增");
const QString kCancelAddCaption = QStringLiteral("取消新增");
const QString kCountLabel = QStringLiteral("附件资料数量");
const QString kCopyArea = QStringLiteral("履行情况附件");
constexpr int kCellPixels = 40;

// The cell pictures: a sheet with 资料 in red (on blue while selected), and a grey plus.
QPixmap cellPicture(StripCell::Kind kind, bool selected)
{
    QPixmap p(kCellPixels, kCellPixels);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    if (kind == StripCell::Add) {
        g.setPen(QPen(QColor(150, 150, 150), 4));
        g.drawLine(20, 8, 20, 32);
        g.drawLine(8, 20, 32, 20);
    } else if (kind == StripCell::Attachment) {
        if (selected)
            g.fillRect(p.rect(), QColor(0, 90, 200));
        g.setPen(QColor(90, 90, 90));
        g.setBrush(Qt::white);
        g.drawRect(8, 5, 24, 30);
        g.setPen(Qt::red);
        QFont f = g.font();
        f.setPixelSize(9);
        g.setFont(f);
        g.drawText(QRect(8, 5, 24, 30), Qt::AlignCenter, QStringLiteral("资料"));
    }
    return p;
}

QPixmap crossPicture()
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QPen(Qt::red, 3));
    g.drawLine(3, 3, 13, 13);
    g.drawLine(13, 3, 3, 13);
    return p;
}

QGroupBox *frame(const QString &title, const QString &name, QWidget *parent)
{
    return named(new QGroupBox(title, parent), name);
}

} // namespace

std::function<QString()> &frm合同履行计划::fileChooser()
{
    static std::function<QString()> chooser = [] {
        QFileDialog dialog(platform::windowInUse());
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        platform::startFileDialog(dialog, platform::FileDialogStart::Documents);
        // Every file of the folder, one without an extension too.
        dialog.setNameFilter(QStringLiteral("所有文件 (*)"));
        if (platform::DialogRunner::exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
    return chooser;
}

frm合同履行计划::frm合同履行计划(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm合同履行计划"));
    setWindowTitle(QStringLiteral("合同履行控制节点计划"));
    // The window and its grids in 微软雅黑 9 pt; the columns are fitted to their texts in it.
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    buildControls();
}

void frm合同履行计划::registerOpener()
{
    shell::setPerformancePlanOpener([](const shell::PerformancePlanRequest &r) {
        frm合同履行计划 dialog(platform::windowInUse());
        dialog.apply(r);
        dialog.Form_Activate();
        platform::DialogRunner::exec(dialog);
        if (r.shownAtClose)
            r.shownAtClose(dialog.storedAsShown());
    });
}

bool frm合同履行计划::storedAsShown() const
{
    try {
        const QList<plans::ControlNodeRow> stored = plans::loadControlNodes(Text4[0]->text(), m_contractId);
        if (stored.size() != m_versions.size())
            return false;
        for (const plans::ControlNodeRow &n : stored) {
            const auto shown = m_versions.constFind(n.id);
            if (shown == m_versions.cend() || shown->version != n.version || shown->files != n.asRead().files)
                return false;
        }
        return true;
    } catch (const std::exception &) {
        return false; // not read: the opener takes nothing as shown
    }
}

void frm合同履行计划::apply(const shell::PerformancePlanRequest &r)
{
    Text4[0]->setText(r.contractNumber);
    m_contractId = r.contractId;
    Text4[1]->setText(r.contractName);
    Tag = r.mode;
    if (!r.caption.isEmpty())
        setWindowTitle(r.caption);
}

void frm合同履行计划::buildControls()
{
    resize(760, 600);
    auto *top = new QVBoxLayout(this);
    Frame1 = frame(QStringLiteral("合同信息"), QStringLiteral("Frame1"), this);
    auto *f1 = new QHBoxLayout(Frame1);
    Text4[0] = named(new QLineEdit(Frame1), QStringLiteral("Text4_0"));
    Text4[1] = named(new QLineEdit(Frame1), QStringLiteral("Text4_1"));
    f1->addWidget(named(new QLabel(QStringLiteral("合同编号"), Frame1), QStringLiteral("Label1_0")));
    f1->addWidget(Text4[0], 1);
    f1->addWidget(named(new QLabel(QStringLiteral("合同名称"), Frame1), QStringLiteral("Label2")));
    f1->addWidget(Text4[1], 2);
    top->addWidget(Frame1);

    // The node editor ("编辑").
    editPage = new QWidget(this);
    auto *e = new QVBoxLayout(editPage);
    e->setContentsMargins(0, 0, 0, 0);
    Frame2 = frame(QStringLiteral("节点控制计划信息"), QStringLiteral("Frame2"), editPage);
    auto *f2 = new QVBoxLayout(Frame2);
    MSFlexGrid1 = named(new grid::FlexGrid(Frame2), QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setSelectionMode(1);
    // The node editor and 删除 work on the node shown chosen, reached by a key as by a click.
    MSFlexGrid1->setRowsChosenWhole(true);
    f2->addWidget(MSFlexGrid1);
    e->addWidget(Frame2, 1);
    Frame3 = frame(QStringLiteral("节点控制计划编辑"), QStringLiteral("Frame3"), editPage);
    auto *f3 = new QGridLayout(Frame3);
    Text1 = named(new QLineEdit(Frame3), QStringLiteral("Text1"));
    common::boundByColumn(Text1, QStringLiteral("合同履行计划表"), QStringLiteral("阶段"));
    Text2 = named(new QPlainTextEdit(Frame3), QStringLiteral("Text2"));
    Text2->setFixedHeight(60);
    Text2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text3 = named(new QLineEdit(Frame3), QStringLiteral("Text3"));
    Text3->setMaximumWidth(140);
    f3->addWidget(new QLabel(QStringLiteral("阶段"), Frame3), 0, 0);
    f3->addWidget(Text1, 0, 1);
    f3->addWidget(new QLabel(QStringLiteral("时间节点"), Frame3), 0, 2);
    f3->addWidget(Text3, 0, 3);
    f3->addWidget(new QLabel(QStringLiteral("要求"), Frame3), 1, 0);
    f3->addWidget(Text2, 1, 1, 1, 3);
    e->addWidget(Frame3);
    auto *buttons = new QHBoxLayout;
    auto button = [this, buttons](const QString &text, const QString &name) {
        auto *b = named(new QPushButton(text, editPage), name);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    buttons->addStretch();
    Command3 = button(kAddNode, QStringLiteral("Command3"));
    Command1 = button(QStringLiteral("确定"), QStringLiteral("Command1"));
    Command4 = button(QStringLiteral("删除"), QStringLiteral("Command4"));
    Command2 = button(QStringLiteral("关闭"), QStringLiteral("Command2"));
    e->addLayout(buttons);
    top->addWidget(editPage, 1);

    // The checks ("浏览").
    Picture1 = named(new QWidget(this), QStringLiteral("Picture1"));
    auto *p = new QVBoxLayout(Picture1);
    p->setContentsMargins(0, 0, 0, 0);
    Frame4 = frame(QStringLiteral("节点完成情况检查"), QStringLiteral("Frame4"), Picture1);
    auto *f4 = new QVBoxLayout(Frame4);
    MSFlexGrid2 = named(new grid::FlexGrid(Frame4), QStringLiteral("MSFlexGrid2"));
    MSFlexGrid2->setSelectionMode(1);
    // The check editor works on the node shown chosen, reached by a key as by a click.
    MSFlexGrid2->setRowsChosenWhole(true);
    f4->addWidget(MSFlexGrid2);
    p->addWidget(Frame4, 1);
    Frame5 = frame(QStringLiteral("完成情况"), QStringLiteral("Frame5"), Picture1);
    auto *f5 = new QGridLayout(Frame5);
    Text5 = named(new QPlainTextEdit(Frame5), QStringLiteral("Text5"));
    Text5->setFixedHeight(70);
    Text5->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text6 = named(new QLineEdit(Frame5), QStringLiteral("Text6"));
    common::boundByColumn(Text6, QStringLiteral("合同履行计划表"), QStringLiteral("检查人"));
    DTPicker1 = named(new common::DateField(QDate::currentDate(), Frame5), QStringLiteral("DTPicker1"));
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DTPicker1->setCalendarPopup(true);
    MSFlexGrid3 = named(new QWidget(Frame5), QStringLiteral("MSFlexGrid3"));
    MSFlexGrid3->setFixedHeight(kCellPixels + 4);
    auto *strip = new QHBoxLayout(MSFlexGrid3);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);
    strip->addStretch();
    Label1_4 = named(new QLabel(kCountLabel + QStringLiteral("0"), Frame5), QStringLiteral("Label1_4"));
    Command5 = named(new QPushButton(QStringLiteral("确定"), Frame5), QStringLiteral("Command5"));
    Command6 = named(new QPushButton(QStringLiteral("退出"), Frame5), QStringLiteral("Command6"));
    Command5->setEnabled(false);
    f5->addWidget(Text5, 0, 0, 2, 2);
    f5->addWidget(new QLabel(QStringLiteral("检查人"), Frame5), 0, 2);
    f5->addWidget(Text6, 0, 3);
    f5->addWidget(new QLabel(QStringLiteral("检查日期"), Frame5), 1, 2);
    f5->addWidget(DTPicker1, 1, 3);
    f5->addWidget(Command5, 0, 4);
    f5->addWidget(Command6, 1, 4);
    f5->addWidget(new QLabel(QStringLiteral("附件资料"), Frame5), 2, 0);
    f5->addWidget(MSFlexGrid3, 2, 1, 1, 2);
    f5->addWidget(Label1_4, 2, 3);
    f5->setColumnStretch(1, 1);
    Picture2 = named(new QToolButton(Frame5), QStringLiteral("Picture2"));
    Picture2->setIcon(crossPicture());
    Picture2->setAutoRaise(true);
    Picture2->setFixedSize(17, 17);
    Picture2->hide();
    p->addWidget(Frame5);
    top->addWidget(Picture1, 1);
    Picture1->hide();

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    // 新增 empties the node editor, 取消新增 shows the current node in it: what it holds is asked about first.
    connect(Command3, &QPushButton::clicked, this, [this] {
        if (m_nodeWork->mayReplace())
            Command3_Click();
    });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(MSFlexGrid1, &grid::FlexGrid::Click, this, [this] { MSFlexGrid1_Click(); });
    connect(MSFlexGrid2, &grid::FlexGrid::Click, this, [this] { MSFlexGrid2_Click(); });
    // The editor shows the node the grid shows current: a key (or the window) making another node
    // current fills it from that node, as a click does, so 确定 and 保存附件 write what is seen.
    m_nodeShown = new grid::RowFollower(MSFlexGrid1, [this] { MSFlexGrid1_Click(); });
    m_checkShown = new grid::RowFollower(MSFlexGrid2, [this] { MSFlexGrid2_Click(); });
    // What is typed into an editor belongs to the node it shows (or to the node to add): a key or a
    // press that would show another node in it asks first. The check's work holds the files added
    // to the strip and not stored yet.
    const auto notYetConfirmed = [](QGroupBox *frame) {
        return [frame] { return platform::untakenWorkQuestion(frame->title()); };
    };
    m_nodeWork = new grid::RowWork(MSFlexGrid1, platform::TypedWork({Text1, Text2, Text3}), notYetConfirmed(Frame3));
    m_nodeWork->setOffered([this] { return !m_nodesLocked; });
    m_checkWork = new grid::RowWork(MSFlexGrid2, platform::TypedWork({Text5, Text6, DTPicker1}, [this] {
                                        QStringList files;
                                        for (const StripCell &c : std::as_const(Cells))
                                            if (c.kind == StripCell::Attachment && c.id == 0)
                                                files << c.path;
                                        return files;
                                    }),
                                    notYetConfirmed(Frame5));
    m_checkWork->setOffered([this] { return m_checksOffered; });
    connect(Picture2, &QToolButton::clicked, this, [this] { Picture2_Click(); });
}

void frm合同履行计划::failed(const std::exception &e) { common::ErrorDescriptionMessage(e); }

ledger::NodeAsRead frm合同履行计划::nodeAsRead(const grid::FlexGrid &g, int row, int idCol) const
{
    const qint64 id = g.TextMatrix(row, idCol).toLongLong();
    ledger::NodeAsRead read = m_versions.value(id);
    read.id = id;
    read.stage = g.TextMatrix(row, 1);
    return read;
}

void frm合同履行计划::Form_Activate()
{
    try {
        loadNodes();
    } catch (const std::exception &e) {
        failed(e);
    }
}

void frm合同履行计划::loadNodes()
{
    try {
        if (Tag != kEdit)
            loadBrowseLayout();
        else
            loadEditLayout();
    } catch (const std::exception &) {
        // Nodes it could not read are neither added to, changed nor checked from here; reopened,
        // the window reads them again.
        if (Tag == kEdit)
            lockNodeEditing();
        m_checksOffered = false;
        throw;
    }
}

// ---- "编辑": the node editor

void frm合同履行计划::writeNodeRow(int row, qint64 id, const QString &stage, const QString &requirement, const QString &due)
{
    grid::FlexGrid &g = *MSFlexGrid1;
    g.setTextMatrix(row, 0, QString::number(row));
    g.setTextMatrix(row, 1, stage);
    g.setTextMatrix(row, 2, requirement);
    g.setTextMatrix(row, 3, due);
    g.setTextMatrix(row, 4, QString::number(id));
    plans::widenToRow(g, row, 0, 3, this, true);
}

void frm合同履行计划::loadEditLayout()
{
    Picture1->hide();
    editPage->show();
    m_nodeShown->release();
    m_nodeWork->clear();
    grid::FlexGrid &g = *MSFlexGrid1;
    g.setFormatString(QStringLiteral("序  |阶段          |内容（要求）                        |时间节点    |"));
    g.setRows(1);
    g.setColWidth(4, 0);
    const QList<plans::ControlNodeRow> nodes = plans::loadControlNodes(Text4[0]->text(), m_contractId);
    m_versions.clear();
    for (const plans::ControlNodeRow &n : nodes) {
        g.setRows(g.Rows() + 1);
        g.setRow(g.Rows() - 1);
        writeNodeRow(g.Rows() - 1, n.id, n.stage, n.requirement, n.due);
        m_versions.insert(n.id, n.asRead());
    }
    for (int c = 1; c <= 3; ++c)
        g.setColAlignment(c, 1);
    if (nodes.isEmpty()) {
        // Empty for a new node: nothing of a node shown before (one deleted elsewhere) to add again.
        Text1->clear();
        platform::showStoredText(Text2, QString());
        Text3->clear();
        enterAddState();
    } else {
        // The editor shows the current node (the last one), so that 确定 changes what is seen.
        Command3->setText(kAddNode);
        Command4->setEnabled(true);
        MSFlexGrid1_Click();
    }
    offerNodeEditing();
}

bool frm合同履行计划::lifeRefuses(ledger::ContractAction action) const
{
    const std::optional<ledger::LifeState> life = ledger::readLifeOfRow(m_contractId);
    return life && !ledger::allows(*life, action);
}

void frm合同履行计划::offerNodeEditing()
{
    m_nodesLocked = lifeRefuses(ledger::ContractAction::ChangePerformancePlan);
    if (m_nodesLocked)
        lockNodeEditing();
}

void frm合同履行计划::lockNodeEditing()
{
    m_nodesLocked = true;
    // The stored contract's nodes are no longer changed here: the editor shows them, and what was
    // typed stays in its boxes to be read.
    platform::handFocusOver({Command1, Command3, Command4}, MSFlexGrid1);
    for (QPushButton *b : {Command1, Command3, Command4})
        b->setEnabled(false);
    Text1->setReadOnly(true);
    Text2->setReadOnly(true);
    Text3->setReadOnly(true);
}

void frm合同履行计划::nodeRefused(const ledger::Refusal &refusal)
{
    showNodeRefusal(refusal);
    offerNodeEditing();
}

bool frm合同履行计划::nodeGone(const ledger::Refusal &refusal)
{
    return refusal.text == ledger::nodeGoneText() || refusal.text == ledger::nodeGoneCheckText();
}

void frm合同履行计划::nodeGoneRefused(const ledger::Refusal &refusal)
{
    try {
        loadNodes();
    } catch (const std::exception &e) {
        // The grid was emptied before the reading: it shows no node, none of those before.
        common::ErrorCodeMessage(common::storedNotReadText(ledger::refusalBeforeReread(refusal.text), QStringLiteral("履行计划")), e);
        return;
    }
    showNodeRefusal(refusal);
}

void frm合同履行计划::enterAddState()
{
    Command3->setText(kCancelAddCaption);
    Command4->setEnabled(false);
    m_nodeShown->release(); // the editor holds a new node
    m_nodeWork->emptiedForNew();
    Text1->setFocus();
}

void frm合同履行计划::Command3_Click()
{
    Text1->clear();
    platform::showStoredText(Text2, QString());
    Text3->clear();
    if (Command3->text() == kAddNode) {
        enterAddState();
        return;
    }
    Command3->setText(kAddNode);
    grid::FlexGrid &g = *MSFlexGrid1;
    if (g.Rows() > 1) {
        g.setRow(g.Rows() - 1);
        Command4->setEnabled(true);
        MSFlexGrid1_Click();
    }
}

void frm合同履行计划::MSFlexGrid1_Click()
{
    grid::FlexGrid &g = *MSFlexGrid1;
    if (g.Rows() <= 1 || g.Row() < 1)
        return;
    Text1->setText(g.TextMatrix(g.Row(), 1));
    platform::showStoredText(Text2, g.TextMatrix(g.Row(), 2));
    Text3->setText(g.TextMatrix(g.Row(), 3));
    g.setCol(0);
    g.setRowSel(g.Row());
    g.setColSel(g.Cols() - 1);
    m_nodeShown->hold();
    m_nodeWork->filledFrom(g.Row());
    if (Command3->text() == kCancelAddCaption) {
        Command3->setText(kAddNode);
        Command4->setEnabled(!m_nodesLocked);
    }
}

void frm合同履行计划::Command1_Click()
{
    if (Text1->text().trimmed().isEmpty()) {
        Prompt::show(QStringLiteral("请输入阶段！"), {}, PromptIcon::Information);
        Text1->setFocus();
        return;
    }
    const std::optional<QDate> due = common::readDate(Text3->text().trimmed());
    if (!due) {
        Prompt::show(QStringLiteral("请输入时间节点"));
        Text3->setFocus();
        Text3->selectAll();
        return;
    }
    grid::FlexGrid &g = *MSFlexGrid1;
    try {
        if (Command3->text() == kCancelAddCaption) {
            const auto added = ledger::addControlNode(Text4[0]->text(), m_contractId, Text1->text(),
                                                      platform::storedTextOf(Text2), *due);
            if (!added) {
                nodeRefused(added.refusal());
                return;
            }
            const qint64 id = added.value();
            std::optional<plans::ControlNodeRow> n;
            try {
                n = plans::loadControlNode(id);
            } catch (const std::exception &e) {
                // Stored all the same: the row shows it as typed (a later change reads it first).
                common::StoredNotShownMessage(QStringLiteral("时间节点已添加！"), e);
                n = plans::ControlNodeRow{};
                n->id = id;
                n->stage = Text1->text();
                n->requirement = platform::storedTextOf(Text2).trimmed();
                n->due = common::dateText(*due);
            }
            if (!n)
                return;
            if (!n->version.isEmpty())
                m_versions.insert(id, n->asRead());
            g.setRows(g.Rows() + 1);
            g.setRow(g.Rows() - 1);
            writeNodeRow(g.Rows() - 1, id, n->stage, n->requirement, n->due);
            Text1->clear();
            platform::showStoredText(Text2, QString());
            Text3->clear();
            m_nodeWork->taken();
            return;
        }
        if (g.Rows() <= 1 || g.Row() < 1)
            return;
        bool numeric = false;
        const qint64 id = g.TextMatrix(g.Row(), 4).toLongLong(&numeric);
        if (!numeric)
            return;
        // A node nobody changed here is not written: what another workstation stored in it stands.
        // A requirement whose box was not changed stays as stored, byte for byte.
        const std::optional<QString> requirement =
            platform::storedTextChanged(Text2) ? std::optional(platform::storedTextOf(Text2)) : std::nullopt;
        if (Text1->text().trimmed() == g.TextMatrix(g.Row(), 1) && (!requirement || requirement->trimmed() == g.TextMatrix(g.Row(), 2))
            && common::dateText(*due) == g.TextMatrix(g.Row(), 3)) {
            m_nodeWork->taken(); // what the boxes hold is the node as shown
            return;
        }
        const auto changed = ledger::changeControlNode(Text4[0]->text(), m_contractId, nodeAsRead(g, g.Row(), 4), Text1->text(),
                                                       requirement, *due);
        if (!changed) {
            if (nodeGone(changed.refusal()))
                return nodeGoneRefused(changed.refusal());
            // Changed elsewhere: the node as stored now, with the fields typed here put back.
            if (const auto n = nodeChangedElsewhere(changed.refusal(), id))
                showNodeKeepingTyped(g.Row(), *n);
            nodeRefused(changed.refusal());
            return;
        }
        m_nodeWork->taken(); // stored for its node
        try {
            const std::optional<plans::ControlNodeRow> n = plans::loadControlNode(id);
            if (!n)
                return;
            m_versions.insert(id, n->asRead());
            writeNodeRow(g.Row(), id, n->stage, n->requirement, n->due);
        } catch (const std::exception &e) {
            // Stored all the same: the row shows it as typed (a later change reads it first).
            common::StoredNotShownMessage(QStringLiteral("时间节点已修改！"), e);
            m_versions.remove(id);
            writeNodeRow(g.Row(), id, Text1->text(), requirement ? requirement->trimmed() : g.TextMatrix(g.Row(), 2),
                         common::dateText(*due));
        }
    } catch (const std::exception &e) {
        failed(e);
    }
}

void frm合同履行计划::showNodeKeepingTyped(int row, const plans::ControlNodeRow &n)
{
    grid::FlexGrid &g = *MSFlexGrid1;
    const bool stageTyped = Text1->text().trimmed() != g.TextMatrix(row, 1);
    const bool requirementTyped = platform::storedTextOf(Text2).trimmed() != g.TextMatrix(row, 2).trimmed();
    const std::optional<QDate> due = common::readDate(Text3->text().trimmed());
    const bool dueTyped = !due || common::dateText(*due) != g.TextMatrix(row, 3);
    m_versions.insert(n.id, n.asRead());
    writeNodeRow(row, n.id, n.stage, n.requirement, n.due);
    if (!stageTyped)
        Text1->setText(n.stage);
    if (!requirementTyped)
        platform::showStoredText(Text2, n.requirement);
    if (!dueTyped)
        Text3->setText(n.due);
}

void frm合同履行计划::Command4_Click()
{
    grid::FlexGrid &g = *MSFlexGrid1;
    if (g.Rows() <= 1 || g.Row() < 1)
        return;
    const int row = g.Row();
    const auto refused = [&](const ledger::Refusal &refusal) {
        // Changed elsewhere (the node, or its files): the node as stored now, read again.
        if (const auto n = nodeChangedElsewhere(refusal, g.TextMatrix(row, 4).toLongLong()))
            showNodeKeepingTyped(row, *n);
        showDeleteRefusal(refusal, Text4[0]->text());
        offerNodeEditing();
    };
    // A refusal the stored rows give now comes before the question; the delete judges again.
    try {
        if (const ledger::Done judged = ledger::judgeControlNodeDelete(Text4[0]->text(), m_contractId, nodeAsRead(g, row, 4)); !judged) {
            refused(judged.refusal());
            return;
        }
    } catch (const std::exception &e) {
        failed(e);
        return;
    }
    // The question names the node that is deleted: the current row's stage.
    if (Prompt::show(QStringLiteral("是否确认删除%1信息？").arg(g.TextMatrix(row, 1)), QString(), PromptIcon::None,
                     PromptButtons::YesNo)
        == PromptAnswer::No)
        return;
    try {
        const auto deleted = ledger::deleteControlNode(Text4[0]->text(), m_contractId, nodeAsRead(g, row, 4));
        if (!deleted) {
            refused(deleted.refusal());
            return;
        }
        // A node another workstation deleted first leaves the grid all the same, said so.
        if (!deleted.value())
            Prompt::show(ledger::rowDeletedElsewhereText(QStringLiteral("控制节点【%1】").arg(g.TextMatrix(row, 1))), QString(),
                         PromptIcon::Information);
    } catch (const std::exception &e) {
        failed(e);
        return;
    }
    if (g.Rows() <= 2) {
        g.setRows(1);
        enterAddState();
        return;
    }
    g.RemoveItem(row);
    for (int r = row; r < g.Rows(); ++r)
        g.setTextMatrix(r, 0, QString::number(r));
    g.setRow(qMin(row, g.Rows() - 1));
    MSFlexGrid1_Click();
}

void frm合同履行计划::Command2_Click() { reject(); }

void frm合同履行计划::keyPressEvent(QKeyEvent *event)
{
    // Escape asks while an editor holds what its 确定 did not store.
    if (platform::escapeKeepsTypedWork(event, [this] { return m_nodeWork->holdsWork() || m_checkWork->holdsWork(); }))
        return;
    QDialog::keyPressEvent(event);
}

// ---- the checks

void frm合同履行计划::loadBrowseLayout()
{
    editPage->hide();
    Picture1->show();
    m_checkShown->release();
    m_checkWork->clear();
    // No node is chosen yet: the check's boxes hold nothing of a node shown before.
    Text5->clear();
    Text6->clear();
    grid::FlexGrid &g = *MSFlexGrid2;
    g.setFormatString(QStringLiteral("序  |阶段        |要求                    |时间节点    |完成情况              |检查人    |检查日期    |^资料 |"));
    g.setRows(1);
    g.setColWidth(8, 0);
    m_versions.clear();
    for (const plans::ControlNodeRow &n : plans::loadControlNodes(Text4[0]->text(), m_contractId)) {
        g.setRows(g.Rows() + 1);
        const int row = g.Rows() - 1;
        g.setRow(row);
        showCheckRow(row, n);
    }
    for (int c = 1; c <= 6; ++c)
        g.setColAlignment(c, 1);
    DTPicker1->setDate(QDate::currentDate());
    stripStartUp();
    m_checksOffered = !lifeRefuses(ledger::ContractAction::CheckPerformance);
}

void frm合同履行计划::showCheckRow(int row, const plans::ControlNodeRow &n)
{
    grid::FlexGrid &g = *MSFlexGrid2;
    const QStringList cells{QString::number(row), n.stage, n.requirement, n.due, n.notes, n.checker, n.checkDate,
                            n.attachments > 0 ? QStringLiteral(" 有") : QString(), QString::number(n.id)};
    for (int c = 0; c < cells.size(); ++c)
        g.setTextMatrix(row, c, cells[c]);
    plans::widenToRow(g, row, 0, 6, this, true);
    m_versions.insert(n.id, n.asRead());
}

std::optional<plans::ControlNodeRow> frm合同履行计划::nodeChangedElsewhere(const ledger::Refusal &refusal, qint64 id) const
{
    if (refusal.kind != ledger::Refusal::Kind::Changed)
        return std::nullopt;
    for (const plans::ControlNodeRow &n : plans::loadControlNodes(Text4[0]->text(), m_contractId))
        if (n.id == id)
            return n;
    return std::nullopt;
}

void frm合同履行计划::MSFlexGrid2_Click()
{
    Picture2->hide();
    grid::FlexGrid &g = *MSFlexGrid2;
    if (g.Rows() <= 1 || g.Row() < 1)
        return;
    const int row = g.Row();
    platform::showStoredText(Text5, g.TextMatrix(row, 4));
    Text6->setText(g.TextMatrix(row, 5));
    if (const auto d = common::readDate(g.TextMatrix(row, 6)))
        DTPicker1->setDate(*d);
    if (!g.TextMatrix(row, 7).isEmpty())
        附件刷新(g.TextMatrix(row, 8).toLongLong());
    else
        stripReset();
    g.setCol(0);
    g.setRowSel(row);
    g.setColSel(g.Cols() - 1);
    m_checkShown->hold();
    m_checkWork->filledFrom(row);
    Command5->setEnabled(m_checksOffered);
}

void frm合同履行计划::Command5_Click()
{
    if (Text5->toPlainText().isEmpty()) {
        Prompt::show(QStringLiteral("请输入检查检查情况"));
        return;
    }
    if (Text6->text().isEmpty()) {
        Prompt::show(QStringLiteral("请输入检查人"));
        return;
    }
    grid::FlexGrid &g = *MSFlexGrid2;
    if (g.Rows() <= 1 || g.Row() < 1)
        return;
    const int row = g.Row();
    QList<plans::PendingAttachment> pending;
    QList<int> pendingCells;
    for (int i = 0; i < Cells.size(); ++i)
        if (Cells[i].kind == StripCell::Attachment && Cells[i].id == 0) {
            pending.append({Cells[i].name, Cells[i].path});
            pendingCells << i;
        }
    // The check is written only when it differs from what the row shows: a check nobody changed
    // here leaves what another workstation stored in the node, and only new files are added.
    std::optional<ledger::NodeCheck> check;
    if (platform::storedTextOf(Text5) != g.TextMatrix(row, 4) || Text6->text() != g.TextMatrix(row, 5)
        || common::dateText(DTPicker1->date()) != g.TextMatrix(row, 6))
        check = ledger::NodeCheck{platform::storedTextOf(Text5), Text6->text(), DTPicker1->date()};
    // The files are read before anything is written; one that cannot be read is left out whole.
    const plans::ReadAttachments read = plans::readPendingAttachments(pending);
    if (!check && read.files.isEmpty() && read.unreadable.isEmpty())
        return;
    QList<qint64> storedIds;
    const qint64 nodeId = g.TextMatrix(row, 8).toLongLong();
    try {
        const auto checked = ledger::recordNodeCheck(Text4[0]->text(), m_contractId, nodeAsRead(g, row, 8), check, read.files);
        if (!checked) {
            if (nodeGone(checked.refusal()))
                return nodeGoneRefused(checked.refusal());
            // Changed elsewhere: the node as stored now, with the check's fields typed here put
            // back; the files not stored yet stay in the strip.
            if (const auto n = nodeChangedElsewhere(checked.refusal(), nodeId)) {
                const bool notesTyped = platform::storedTextOf(Text5) != g.TextMatrix(row, 4);
                const bool checkerTyped = Text6->text() != g.TextMatrix(row, 5);
                const bool dateTyped = common::dateText(DTPicker1->date()) != g.TextMatrix(row, 6);
                showCheckRow(row, *n);
                if (!notesTyped)
                    platform::showStoredText(Text5, n->notes);
                if (!checkerTyped)
                    Text6->setText(n->checker);
                if (const auto d = common::readDate(n->checkDate); d && !dateTyped)
                    DTPicker1->setDate(*d);
            }
            showNodeRefusal(checked.refusal());
            return;
        }
        storedIds = checked.value();
    } catch (const std::exception &e) {
        failed(e);
        return;
    }
    try {
        // The row as stored now: the check, the files' marker, the node's new version.
        if (const std::optional<plans::ControlNodeRow> n = plans::loadControlNode(nodeId)) {
            showCheckRow(row, *n);
            platform::showStoredText(Text5, n->notes);
            Text6->setText(n->checker);
            if (const auto d = common::readDate(n->checkDate))
                DTPicker1->setDate(*d);
        }
    } catch (const std::exception &e) {
        // Stored all the same; the files stored are marked so below (a later check reads the node first).
        common::StoredNotShownMessage(QStringLiteral("检查情况已保存！"), e);
        m_versions.remove(nodeId);
    }
    for (int k = 0; k < pendingCells.size(); ++k)
        Cells[pendingCells[k]].id = read.stored.value(k) < 0 ? 0 : storedIds.value(read.stored.value(k));
    m_checkWork->taken(); // stored for its node (a file that could not be read is told below)
    if (!read.unreadable.isEmpty())
        Prompt::show(QStringLiteral("以下附件资料无法读取，没有保存：\n") + read.unreadable.join(QLatin1Char('\n')),
                     QStringLiteral("写图像数据出错!"), PromptIcon::Information);
}

void frm合同履行计划::Command6_Click() { reject(); }

// ---- the attachment strip

void frm合同履行计划::stripStartUp()
{
    Cells = QList<StripCell>(5);
    CurrentCell = -1;
    Picture2->hide();
    stripShow();
}

void frm合同履行计划::stripReset()
{
    Cells = {StripCell{StripCell::Add}};
    CurrentCell = -1;
    Label1_4->setText(kCountLabel + QStringLiteral("0"));
    stripShow();
}

void frm合同履行计划::附件刷新(qint64 nodeId)
{
    Cells.clear();
    CurrentCell = -1;
    try {
        for (const plans::StoredAttachment &a : plans::listAttachments(nodeId))
            Cells.append({StripCell::Attachment, a.name, QString(), a.id});
    } catch (const std::exception &e) {
        failed(e);
    }
    const int listed = int(Cells.size());
    Cells.append(StripCell{StripCell::Add});
    Label1_4->setText(kCountLabel + QString::number(listed));
    stripShow();
}

void frm合同履行计划::stripShow()
{
    auto *layout = static_cast<QHBoxLayout *>(MSFlexGrid3->layout());
    if (layout->count() - 1 != Cells.size()) {
        // The cells are rebuilt when their number changes; a cell may be the sender of this
        // click, so the old ones go once control has returned to the event loop.
        while (layout->count() > 1) {
            QLayoutItem *item = layout->takeAt(0);
            item->widget()->hide();
            item->widget()->deleteLater();
            delete item;
        }
        for (int i = 0; i < Cells.size(); ++i) {
            auto *b = new QToolButton(MSFlexGrid3);
            b->setObjectName(QStringLiteral("cell%1").arg(i));
            b->setFixedSize(kCellPixels, kCellPixels);
            b->setIconSize(QSize(kCellPixels, kCellPixels));
            b->setAutoRaise(true);
            b->setProperty("cell", i);
            b->installEventFilter(this);
            connect(b, &QToolButton::clicked, this, [this, i] { MSFlexGrid3_Click(i); });
            layout->insertWidget(i, b);
            b->show(); // laid out at once: the delete mark is placed over a cell right after this
        }
    }
    for (int i = 0; i < Cells.size(); ++i) {
        auto *b = static_cast<QToolButton *>(layout->itemAt(i)->widget());
        b->setIcon(cellPicture(Cells[i].kind, Cells[i].selected));
        b->setToolTip(Cells[i].name);
    }
}

bool frm合同履行计划::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched->property("cell").isValid()) {
        MSFlexGrid3_DblClick(watched->property("cell").toInt());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frm合同履行计划::placeDeleteMark()
{
    auto *layout = MSFlexGrid3->layout();
    if (CurrentCell < 0 || CurrentCell >= layout->count() - 1)
        return;
    QWidget *cell = layout->itemAt(CurrentCell)->widget();
    layout->activate();
    const QPoint topRight = cell->mapTo(Frame5, QPoint(cell->width() - Picture2->width(), 0));
    Picture2->move(topRight);
    Picture2->show();
    Picture2->raise();
}

void frm合同履行计划::MSFlexGrid3_Click(int cell)
{
    if (cell < 0 || cell >= Cells.size() || Cells[cell].kind == StripCell::Blank)
        return;
    for (StripCell &c : Cells)
        c.selected = false;
    if (Cells[cell].kind == StripCell::Add) {
        Picture2->hide();
        CurrentCell = -1;
        const QString path = fileChooser()();
        if (path.isEmpty()) {
            stripShow();
            return;
        }
        Cells[cell] = {StripCell::Attachment, common::fileNameOf(path), path, 0, true};
        Cells.append(StripCell{StripCell::Add});
    } else {
        Cells[cell].selected = true;
    }
    CurrentCell = cell;
    stripShow();
    placeDeleteMark();
}

void frm合同履行计划::下载文件()
{
    if (CurrentCell < 0 || Cells[CurrentCell].id <= 0)
        return;
    StripCell &c = Cells[CurrentCell];
    const QString name = c.name;
    std::optional<std::pair<QString, QVariant>> file;
    try {
        file = plans::attachmentFile(c.id);
    } catch (const std::exception &e) {
        failed(e); // the strip stays as it was: a reread would only fail again
        return;
    }
    if (!file) {
        // Deleted on another workstation since the strip listed it: said so, and the strip shows
        // the node's files as stored.
        Prompt::show(ledger::rowDeletedElsewhereText(QStringLiteral("附件资料【%1】").arg(name)), QStringLiteral("系统提示"),
                     PromptIcon::Information);
        rereadStrip();
        return;
    }
    const QString path = common::attachmentCopyPath(QString::number(c.id), file->first, kCopyArea);
    switch (common::openAttachmentCopy(file->second, path)) {
    case common::CopyOpen::NotViewable:
        Prompt::show(QStringLiteral("该附件不是可以浏览的文件，不能打开！"), QStringLiteral("系统提示"), PromptIcon::Information);
        break;
    case common::CopyOpen::NotOpened:
        c.path = path;
        Prompt::show(common::copyNotOpenedText(), QStringLiteral("系统提示"), PromptIcon::Information);
        break;
    case common::CopyOpen::Opened:
        c.path = path;
        break;
    case common::CopyOpen::NotWritten: // an empty file opens nothing; a failed write is told by the writer
        break;
    }
}

void frm合同履行计划::rereadStrip()
{
    grid::FlexGrid &g = *MSFlexGrid2;
    if (g.Rows() <= 1 || g.Row() < 1)
        return;
    // The files not stored yet stay in the strip after the stored ones.
    QList<StripCell> pending;
    for (const StripCell &c : std::as_const(Cells))
        if (c.kind == StripCell::Attachment && c.id == 0)
            pending << StripCell{StripCell::Attachment, c.name, c.path, 0};
    Picture2->hide();
    附件刷新(g.TextMatrix(g.Row(), 8).toLongLong());
    for (const StripCell &c : std::as_const(pending))
        Cells.insert(Cells.size() - 1, c);
    stripShow();
}

void frm合同履行计划::MSFlexGrid3_DblClick(int cell)
{
    if (cell < 0 || cell >= Cells.size() || Cells[cell].kind != StripCell::Attachment)
        return;
    CurrentCell = cell;
    // A stored file whose copy is gone since is written again.
    if (Cells[cell].path.isEmpty() || (Cells[cell].id > 0 && !QFileInfo::exists(Cells[cell].path))) {
        下载文件(); // writes the copy and opens it
        return;
    }
    if (common::isProgramFile(Cells[cell].path))
        return;
    if (!QFileInfo::exists(Cells[cell].path))
        Prompt::show(QStringLiteral("文件【%1】已不存在，不能打开！").arg(QDir::toNativeSeparators(Cells[cell].path)),
                     QStringLiteral("系统提示"), PromptIcon::Information);
    else if (!platform::Desktop::openWithApplication(Cells[cell].path))
        Prompt::show(common::copyNotOpenedText(), QStringLiteral("系统提示"), PromptIcon::Information);
}

void frm合同履行计划::Picture2_Click()
{
    if (CurrentCell < 0 || CurrentCell >= Cells.size() || Cells[CurrentCell].kind != StripCell::Attachment)
        return;
    const StripCell c = Cells[CurrentCell];
    // A refusal the stored rows give now (the contract gone, its node deleted) comes before the
    // question; the delete judges again.
    if (c.id > 0) {
        try {
            if (const ledger::Done judged = ledger::judgeNodeFileDelete(Text4[0]->text(), m_contractId, c.id); !judged) {
                if (nodeGone(judged.refusal()))
                    return nodeGoneRefused(judged.refusal());
                showDeleteRefusal(judged.refusal(), Text4[0]->text());
                return;
            }
        } catch (const std::exception &e) {
            failed(e);
            return;
        }
    }
    if (Prompt::show(QStringLiteral("确认要删除%1这个附件资料？").arg(c.name), QString(), PromptIcon::None, PromptButtons::YesNo)
        == PromptAnswer::No)
        return;
    bool deletedHere = true;
    try {
        if (c.id > 0) {
            const auto deleted = ledger::deleteNodeFile(Text4[0]->text(), m_contractId, c.id);
            if (!deleted) {
                if (nodeGone(deleted.refusal()))
                    return nodeGoneRefused(deleted.refusal());
                showDeleteRefusal(deleted.refusal(), Text4[0]->text());
                return;
            }
            deletedHere = deleted.value();
        }
    } catch (const std::exception &e) {
        failed(e);
        return;
    }
    // A file another workstation deleted first leaves the strip all the same, said so.
    if (!deletedHere)
        Prompt::show(ledger::rowDeletedElsewhereText(QStringLiteral("附件资料【%1】").arg(c.name)), QString(),
                     PromptIcon::Information);
    Cells.removeAt(CurrentCell);
    if (Cells[CurrentCell].kind == StripCell::Attachment) {
        Cells[CurrentCell].selected = true;
        stripShow();
        placeDeleteMark();
    } else {
        CurrentCell = -1;
        Picture2->hide();
        stripShow();
    }
}
