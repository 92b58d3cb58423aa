#pragma once
// The parts the two contract list windows (合同管理 and the effectiveness worklist 合同生效处理) build
// alike: the title, the department strip, the action bar under the grid, the status bar and the
// pop-up panels. The strip and the bar fill the window's own members of the same names and connect
// them to the window's handlers, so both windows keep one set of control names and captions.
#include "common/departmenttree.h"
#include "platform/widgetnames.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QToolButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <span>

class QFrame;
class QStatusBar;

namespace grid {
class FlexGrid;
}

namespace contract_list {

using platform::named;

QPushButton *button(QWidget *parent, const QString &name, const QString &caption);

// A pop-up panel of the window: raised, filled, hidden until asked for.
QFrame *popupPanel(QWidget *parent, const QString &name);

// The list's title "Label3" in large bold type.
QLabel *listTitle(QWidget *parent, const QString &caption);

// The status bar "StatusBar1": operator, department and post (label and value each), then as many
// empty panels as the window needs; the panel at stretchPanel takes the spare width.
QStatusBar *buildStatusBar(QWidget *parent, std::span<QLabel *> panels, int stretchPanel);

// The department strip above the grid: 所属部门 with its box and drop-down button, the
// all-departments box, 合同筛选 and 定位查找. The window adds what follows them.
template <class Window>
QHBoxLayout *buildDepartmentStrip(Window *w)
{
    w->Label1[0] = named(new QLabel(QStringLiteral("所属部门"), w), QStringLiteral("Label1_0"));
    w->Text1 = named(new QLineEdit(w), QStringLiteral("Text1"));
    w->Text1->setReadOnly(true);
    w->Text1->setMinimumWidth(200);
    w->Command12 = named(new QToolButton(w), QStringLiteral("Command12"));
    w->Command12->setArrowType(Qt::DownArrow);
    w->Command12->hide();
    w->Check1 = named(new QCheckBox(QStringLiteral("所有授权部门的合同"), w), QStringLiteral("Check1"));
    w->Check1->setEnabled(false); // until the rights are decided
    w->Command6 = button(w, QStringLiteral("Command6"), QStringLiteral("合同筛选"));
    w->Command13 = button(w, QStringLiteral("Command13"), QStringLiteral("定位查找"));

    auto *strip = new QHBoxLayout;
    strip->addWidget(w->Label1[0]);
    auto *box = new QHBoxLayout;
    box->setSpacing(0);
    box->addWidget(w->Text1);
    box->addWidget(w->Command12);
    strip->addLayout(box);
    strip->addSpacing(12);
    strip->addWidget(w->Check1);
    strip->addSpacing(12);
    strip->addWidget(w->Command6);
    strip->addWidget(w->Command13);

    QObject::connect(w->Command12, &QToolButton::clicked, w, [w] { w->Command12_Click(); });
    QObject::connect(w->Check1, &QCheckBox::clicked, w, [w] { w->Check1_Click(); });
    QObject::connect(w->Command6, &QPushButton::clicked, w, [w] { w->Command6_Click(); });
    QObject::connect(w->Command13, &QPushButton::clicked, w, [w] { w->Command13_Click(); });
    return strip;
}

// Before the rights are decided: the department of the signed-in post chosen in the tree and shown
// in the department box, the drop-down hidden, the all-departments box cleared and disabled.
template <class Window>
void resetDepartmentStrip(Window *w, const QString &deptCode)
{
    if (QTreeWidgetItem *node = common::findDepartmentNode(w->TreeView1, deptCode)) {
        w->TreeView1->setCurrentItem(node);
        w->Text1->setText(node->text(0));
        w->Text1Tag = deptCode;
    }
    w->Command12->hide();
    w->Check1->setChecked(false);
    w->Check1->setEnabled(false);
}

// The action bar "Picture1" under the grid: the count label, then the row and list actions.
// Command2 carries the window's own caption (修改/查看, 生效处理).
template <class Window>
QFrame *buildActionBar(Window *w, const QString &command2Caption)
{
    QFrame *bar = named(new QFrame(w), QStringLiteral("Picture1"));
    w->Picture1 = bar;
    w->Label1[2] = named(new QLabel(QStringLiteral("共有【0】份合同"), bar), QStringLiteral("Label1_2"));
    w->Command7 = button(bar, QStringLiteral("Command7"), QStringLiteral("合同付款处理"));
    w->Command8 = button(bar, QStringLiteral("Command8"), QStringLiteral("合同履行计划"));
    w->Command9 = button(bar, QStringLiteral("Command9"), QStringLiteral("合同到期/中止处理"));
    w->Command3 = button(bar, QStringLiteral("Command3"), QStringLiteral("新增"));
    w->Command2 = button(bar, QStringLiteral("Command2"), command2Caption);
    w->Command5 = button(bar, QStringLiteral("Command5"), QStringLiteral("删除"));
    w->Command10 = button(bar, QStringLiteral("Command10"), QStringLiteral("输出EXCEL"));
    w->Command4 = button(bar, QStringLiteral("Command4"), QStringLiteral("关闭"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 2, 2, 2);
    row->addWidget(w->Label1[2]);
    row->addStretch();
    for (QPushButton *b : {w->Command7, w->Command8, w->Command9, w->Command3, w->Command2, w->Command5,
                           w->Command10, w->Command4})
        row->addWidget(b);

    QObject::connect(w->Command7, &QPushButton::clicked, w, [w] { w->Command7_Click(); });
    QObject::connect(w->Command8, &QPushButton::clicked, w, [w] { w->Command8_Click(); });
    QObject::connect(w->Command9, &QPushButton::clicked, w, [w] { w->Command9_Click(); });
    QObject::connect(w->Command3, &QPushButton::clicked, w, [w] { w->Command3_Click(); });
    QObject::connect(w->Command2, &QPushButton::clicked, w, [w] { w->Command2_Click(); });
    QObject::connect(w->Command5, &QPushButton::clicked, w, [w] { w->Command5_Click(); });
    QObject::connect(w->Command10, &QPushButton::clicked, w, [w] { w->Command10_Click(); });
    QObject::connect(w->Command4, &QPushButton::clicked, w, [w] { w->Command4_Click(); });
    return bar;
}

// 合同履行计划 (for reading) of the contract of the grid's current row, while that contract is
// stored: one gone since is not opened, and the words that say so are returned (the caller tells
// them and shows its list as stored); empty otherwise. A reading that fails is told here.
QString openPerformancePlanOfRow(const grid::FlexGrid &g);

} // namespace contract_list
