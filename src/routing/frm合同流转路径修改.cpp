#include "platform/widgetnames.h"
#include "routing/frm合同流转路径修改.h"

#include "common/departmenttree.h"
#include "common/errors.h"
#include "grid/flexgrid.h"
#include "platform/prompt.h"
#include "platform/screenunits.h"
#include "platform/windowkeys.h"
#include "routing/routeeditor.h"
#include "routing/routes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <climits>

namespace routing {

using platform::named;
using platform::Prompt;
using platform::PromptIcon;

namespace {

const QColor kFlowed(200, 190, 250);
const int kIdCol = 7;

} // namespace

Frm合同流转路径修改::Frm合同流转路径修改(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm合同流转路径修改"));
    setWindowTitle(QStringLiteral("合同流转路径修改"));
    auto *v = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    Label21 = named(new QLabel(QStringLiteral("部门"), this), QStringLiteral("Label21"));
    Text13 = named(new QLineEdit(this), QStringLiteral("Text13"));
    Command3 = named(new QToolButton(this), QStringLiteral("Command3"));
    Command3->setArrowType(Qt::DownArrow);
    Label22 = named(new QLabel(QStringLiteral("岗位"), this), QStringLiteral("Label22"));
    Combo5 = named(new QComboBox(this), QStringLiteral("Combo5"));
    Combo5->setEditable(true);
    Check1 = named(new QCheckBox(QStringLiteral("单级流转"), this), QStringLiteral("Check1"));
    Check1->setEnabled(false);
    Label23 = named(new QLabel(QStringLiteral("环节序号"), this), QStringLiteral("Label23"));
    Text14 = named(new QLineEdit(this), QStringLiteral("Text14"));
    Text14->setEnabled(false);
    Check2 = named(new QCheckBox(QStringLiteral("决策权"), this), QStringLiteral("Check2"));
    auto *dept = new QHBoxLayout;
    dept->setSpacing(0);
    dept->addWidget(Text13, 1);
    dept->addWidget(Command3);
    g->addWidget(Label21, 0, 0);
    g->addLayout(dept, 0, 1);
    g->addWidget(Label22, 0, 2);
    g->addWidget(Combo5, 0, 3);
    g->addWidget(Check1, 1, 0, 1, 2);
    g->addWidget(Label23, 1, 2);
    g->addWidget(Text14, 1, 3);
    g->addWidget(Check2, 1, 4);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    v->addLayout(g);

    MSFlexGrid1 = named(new grid::FlexGrid(this), QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setFormatString(QStringLiteral("^序|<合同编号|<部门|<岗位|<决策权|环节序号|流转方式|"));
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setColWidth(kIdCol, 0);
    v->addWidget(MSFlexGrid1, 1);

    auto *buttons = new QHBoxLayout;
    Command32[0] = named(new QPushButton(QStringLiteral("↑"), this), QStringLiteral("Command32_0"));
    Command32[1] = named(new QPushButton(QStringLiteral("↓"), this), QStringLiteral("Command32_1"));
    Command6 = named(new QPushButton(QStringLiteral("添加"), this), QStringLiteral("Command6"));
    Command8 = named(new QPushButton(QStringLiteral("删除"), this), QStringLiteral("Command8"));
    for (QPushButton *b : Command32)
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(Command6);
    buttons->addWidget(Command8);
    v->addLayout(buttons);

    // The tree drops down below the department box, over the controls beneath it.
    TreeView1 = named(new QTreeWidget(this), QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->hide();
    resize(760, 460);

    connect(Text13, &QLineEdit::textChanged, this, [this] { Text13_Change(); });
    connect(Command3, &QToolButton::clicked, this, [this] { Command3_Click(); });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { TreeView1_DblClick(); });
    // Enter takes the current department as a double click does.
    platform::installPopupKeys(TreeView1, {.opener = [this] { return static_cast<QWidget *>(Command3); },
                                           .choose = [this] { TreeView1_DblClick(); }});
    connect(MSFlexGrid1, &grid::FlexGrid::Click, this, [this] { MSFlexGrid1_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(Command32[0], &QPushButton::clicked, this, [this] { Command32_Click(0); });
    connect(Command32[1], &QPushButton::clicked, this, [this] { Command32_Click(1); });
}

void Frm合同流转路径修改::tell(const QString &text)
{
    Prompt::show(text, QString(), PromptIcon::Information);
}

void Frm合同流转路径修改::openFor(const QString &contractNumber, const QString &flowedSteps)
{
    Tag = contractNumber;
    Text13->setProperty("Tag", flowedSteps);
    m_flowedReported = false;
    if (isVisible())
        Form_Activate();
    else
        show();
}

void Frm合同流转路径修改::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        Form_Activate();
}

void Frm合同流转路径修改::Form_Activate()
{
    try {
        DataToTreeView();
        LoadRouteGrid();
        const std::optional<bool> parallel = routeIsParallel(Tag);
        if (!parallel) {
            tell(QStringLiteral("合同【%1】没有流转路径！").arg(Tag));
            return;
        }
        Check1->setChecked(*parallel);
        for (QPushButton *b : Command32)
            b->setEnabled(!*parallel);
    } catch (const std::exception &e) {
        tell(common::ErrorInfo::from(e).description);
    }
}

void Frm合同流转路径修改::DataToTreeView()
{
    TreeView1->clear();
    QHash<QString, QTreeWidgetItem *> nodes;
    for (const EditorDepartment &d : editorDepartments()) {
        QTreeWidgetItem *parent = d.parentCode.isEmpty() ? nullptr : nodes.value(d.parentCode);
        auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView1);
        node->setText(0, d.code + QLatin1Char(' ') + d.name);
        node->setData(0, common::DepartmentKeyRole, QStringLiteral("B") + d.code);
        nodes.insert(d.code, node);
    }
    TreeView1->expandAll();
}

int Frm合同流转路径修改::flowedSteps()
{
    const QString text = Text13->property("Tag").toString().trimmed();
    bool ok = false;
    const int n = text.toInt(&ok);
    if (ok)
        return n;
    if (!m_flowedReported) {
        m_flowedReported = true;
        tell(QStringLiteral("已流转环节数【%1】不是整数，所有环节都按已流转处理！").arg(text));
    }
    return INT_MAX;
}

void Frm合同流转路径修改::fitCell(int row, int col)
{
    const QFontMetrics fm(font());
    const int wanted = int(platform::pixelsToTwipsX(fm.horizontalAdvance(MSFlexGrid1->TextMatrix(row, col)))) + 90;
    if (wanted > MSFlexGrid1->ColWidth(col))
        MSFlexGrid1->setColWidth(col, wanted);
}

void Frm合同流转路径修改::LoadRouteGrid()
{
    grid::FlexGrid *g = MSFlexGrid1;
    try {
        const std::vector<EditorStep> steps = editorSteps(Tag);
        const int flowed = flowedSteps();
        g->setRedraw(false);
        g->setRows(1);
        for (const EditorStep &s : steps) {
            const int r = g->Rows();
            g->setRows(r + 1);
            g->setRow(r);
            const QStringList cells{QString::number(r),
                                    Tag,
                                    s.deptCode + QLatin1Char(' ') + (s.deptName.isEmpty() ? s.deptCode : s.deptName),
                                    s.postCode + QLatin1Char(' ') + (s.postName.isEmpty() ? s.postCode : s.postName),
                                    s.decides ? QStringLiteral("有") : QStringLiteral("无"),
                                    QString::number(s.order),
                                    s.singleLevel ? QStringLiteral("单级流转") : QStringLiteral("多级流转"),
                                    QString::number(s.id)};
            for (int c = 0; c < cells.size(); ++c)
                g->setTextMatrix(r, c, cells[c]);
            for (int c = 0; c <= 6; ++c) {
                fitCell(r, c);
                if (flowed >= r) {
                    g->setRow(r);
                    g->setCol(c);
                    g->setCellBackColor(kFlowed);
                }
            }
        }
        g->setRedraw(true);
        if (g->Rows() > 1)
            g->setRow(g->Rows() - 1);
    } catch (const std::exception &e) {
        g->setRedraw(true);
        tell(common::ErrorInfo::from(e).description);
    }
}

void Frm合同流转路径修改::Text13_Change()
{
    Combo5->clear();
    const QString text = Text13->text();
    if (text.trimmed().isEmpty())
        return;
    try {
        Combo5->addItems(editorPosts(codeOf(text)));
    } catch (const std::exception &e) {
        tell(common::ErrorInfo::from(e).description);
    }
    Combo5->setCurrentIndex(-1);
    Combo5->setEditText(QString());
}

void Frm合同流转路径修改::Command3_Click()
{
    if (TreeView1->isVisible()) {
        TreeView1->hide();
        return;
    }
    const QPoint below = Text13->mapTo(this, QPoint(0, Text13->height()));
    TreeView1->setGeometry(below.x(), below.y(), Text13->width() + Command3->width(), qMin(300, height() - below.y() - 8));
    TreeView1->show();
    TreeView1->raise();
}

void Frm合同流转路径修改::TreeView1_DblClick()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node)
        return;
    Text13->setText(node->text(0));
    TreeView1->hide();
}

void Frm合同流转路径修改::selectRow(int row)
{
    if (row < 1 || row >= MSFlexGrid1->Rows())
        return;
    MSFlexGrid1->setRow(row);
    MSFlexGrid1->setCol(0);
    MSFlexGrid1->setColSel(MSFlexGrid1->Cols() - 1);
}

void Frm合同流转路径修改::MSFlexGrid1_Click()
{
    selectRow(MSFlexGrid1->Row());
}

bool Frm合同流转路径修改::currentRowFlowed() const
{
    return MSFlexGrid1->cellBackColor(MSFlexGrid1->Row(), 0) == kFlowed;
}

void Frm合同流转路径修改::Command6_Click()
{
    grid::FlexGrid *g = MSFlexGrid1;
    const QString dept = Text13->text().trimmed();
    const QString post = Combo5->currentText().trimmed();
    if (dept.isEmpty()) {
        tell(QStringLiteral("请选择部门！"));
        return;
    }
    if (post.isEmpty()) {
        tell(QStringLiteral("请选择岗位！"));
        return;
    }
    for (int r = 1; r < g->Rows(); ++r)
        if (codeOf(g->TextMatrix(r, 3)) == codeOf(post)) {
            tell(QStringLiteral("此岗位信息已存在！"));
            return;
        }
    const bool parallel = Check1->isChecked();
    const int r = g->Rows();
    AddedStep added;
    try {
        added = addEditorStep(Tag, codeOf(dept), codeOf(post), Check2->isChecked(), parallel);
    } catch (const std::exception &e) {
        tell(common::ErrorInfo::from(e).description);
        return;
    }
    g->setRows(r + 1);
    g->setRow(r);
    const QString mode = r == 1 ? (parallel ? QStringLiteral("单级流转") : QStringLiteral("多级流转")) : g->TextMatrix(1, 6);
    // The grid shows the number the step was stored with.
    const QStringList cells{QString::number(r), Tag, dept, post, Check2->isChecked() ? QStringLiteral("有") : QStringLiteral("无"),
                            QString::number(added.order), mode, QString::number(added.id)};
    for (int c = 0; c < cells.size(); ++c)
        g->setTextMatrix(r, c, cells[c]);
    for (int c = 0; c <= 6; ++c)
        fitCell(r, c);
}

void Frm合同流转路径修改::Command8_Click()
{
    grid::FlexGrid *g = MSFlexGrid1;
    const int r = g->Row();
    bool numeric = false;
    const int id = r >= 1 && r < g->Rows() ? g->TextMatrix(r, kIdCol).toInt(&numeric) : 0;
    if (!numeric)
        return;
    const QString post = codeOf(g->TextMatrix(r, 3));
    // The step's stored number, as loaded (a route may start from 0).
    const int n = g->TextMatrix(r, 5).toInt();
    try {
        bool deleted = false;
        if (Check1->isChecked()) {
            deleted = deleteParallelStep(Tag, id, post);
        } else {
            if (currentRowFlowed()) {
                tell(QStringLiteral("已经流转不能删除！"));
                return;
            }
            deleted = deleteSerialStep(Tag, id, n, post);
        }
        if (!deleted) {
            tell(QStringLiteral("该环节已被他人修改，请重新打开流转路径！"));
            LoadRouteGrid();
            return;
        }
    } catch (const std::exception &e) {
        tell(common::ErrorInfo::from(e).description);
        return;
    }
    if (g->Rows() == 2)
        g->setRows(1);
    else
        g->RemoveItem(r);
    for (int i = 1; i < g->Rows(); ++i) {
        g->setTextMatrix(i, 0, QString::number(i));
        // The later steps moved up by one in the table; the grid shows what is stored.
        if (!Check1->isChecked() && g->TextMatrix(i, 5).toInt() > n)
            g->setTextMatrix(i, 5, QString::number(g->TextMatrix(i, 5).toInt() - 1));
    }
}

void Frm合同流转路径修改::Command32_Click(int index)
{
    grid::FlexGrid *g = MSFlexGrid1;
    const int r = g->Row();
    if (r < 1 || r >= g->Rows())
        return;
    if (currentRowFlowed()) {
        tell(QStringLiteral("已经流转不能改变环节序号！"));
        return;
    }
    // Rows are neighbours in the grid; each swap writes the two steps' stored numbers.
    const int steps = g->Rows() - 1;
    auto swapWith = [&](int other) {
        return swapSteps(g->TextMatrix(r, kIdCol).toInt(), g->TextMatrix(r, 5).toInt(), g->TextMatrix(other, kIdCol).toInt(),
                         g->TextMatrix(other, 5).toInt());
    };
    int target = 0;
    try {
        bool moved = true;
        if (index == 0) {
            const int flowed = flowedSteps();
            // The first row not yet passed cannot go higher.
            if (flowed == INT_MAX || r - 1 <= flowed)
                target = flowed == INT_MAX ? steps : flowed + 1;
            else {
                moved = swapWith(r - 1);
                target = r - 1;
            }
        } else {
            if (r >= steps)
                target = r;
            else {
                moved = swapWith(r + 1);
                target = r + 1;
            }
        }
        if (!moved) {
            tell(QStringLiteral("该环节已被他人修改，请重新打开流转路径！"));
            target = r;
        }
    } catch (const std::exception &e) {
        tell(common::ErrorInfo::from(e).description);
        return;
    }
    LoadRouteGrid();
    selectRow(qMin(target, g->Rows() - 1));
}

} // namespace routing
