#include "payments/frm财务科目浏览.h"

#include "common/errors.h"
#include "grid/windowhelpers.h"
#include "payments/frm合同付款处理.h"
#include "payments/subjectpicker.h"
#include "platform/prompt.h"
#include "platform/showprogress.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSet>
#include <QTreeWidget>

using platform::Prompt;
using platform::PromptIcon;

frm财务科目浏览::frm财务科目浏览()
{
    setObjectName(QStringLiteral("frm财务科目浏览"));
    setWindowTitle(QStringLiteral("财务科目浏览"));
    payments::buildSubjectPicker(this, QStringLiteral("退出"));
    m_icon = style()->standardIcon(QStyle::SP_FileIcon);
    // The boxes keep what the opener gave until the user picks a node: a click, or the keys that
    // select one. A node made current by the opening (the preselection, the first node the tree
    // makes current when it takes the focus) is not selected by the user and changes nothing.
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { TreeView1_NodeClick(item); });
    connect(TreeView1, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!m_preselecting)
            TreeView1_NodeClick(TreeView1->selectedItems().value(0));
    });
    grid::CenterInMDI(this);
}

void frm财务科目浏览::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Built once when shown: a message box closing over the picker builds nothing again.
    if (!m_loaded) {
        m_loaded = true;
        Form_Activate();
    }
}

void frm财务科目浏览::Form_Activate()
{
    LoadBudgetAccountTree();
    platform::showProgress();
    if (!TreeView1Tag.isEmpty() || !frm合同付款处理::exists())
        return;
    frm合同付款处理 *w = frm合同付款处理::instance();
    QString code;
    if (Command1Tag == QStringLiteral("合同付款"))
        code = w->Text10->text();
    else if (Command1Tag == QStringLiteral("合同付款(税)"))
        code = w->Text16->text();
    if (QTreeWidgetItem *item = code.isEmpty() ? nullptr : m_nodes.value(code)) {
        const QScopedValueRollback<bool> preselecting(m_preselecting, true);
        TreeView1->setCurrentItem(item);
        TreeView1->scrollToItem(item);
    }
}

QTreeWidgetItem *frm财务科目浏览::addNode(const payments::SubjectRow &row, QTreeWidgetItem *parent)
{
    const QStringList text{row.code + QLatin1Char(' ') + row.name};
    // A root is built apart from the tree, its branch under it, and the roots join the tree at the
    // end of the load: one insertion for the view instead of one per subject.
    auto *item = new QTreeWidgetItem(text);
    if (parent)
        parent->addChild(item);
    else
        m_newRoots << item;
    item->setData(0, Qt::UserRole, row.code + QStringLiteral(" K"));
    item->setIcon(0, m_icon);
    m_nodes.insert(row.code, item);
    return item;
}

QTreeWidgetItem *frm财务科目浏览::placeRow(const payments::SubjectRow &row)
{
    if (QTreeWidgetItem *existing = m_nodes.value(row.code))
        return existing;
    if (row.parent.isEmpty())
        return addNode(row, nullptr);
    QTreeWidgetItem *parent = m_nodes.value(row.parent);
    if (!parent) {
        const QString placed = AddShangJi(row.parent);
        parent = placed.isEmpty() ? nullptr : m_nodes.value(placed);
        if (!parent)
            return nullptr;
    }
    return addNode(row, parent);
}

bool frm财务科目浏览::chainTo(const QString &code, QList<payments::SubjectRow> &chain) const
{
    QSet<QString> seen;
    QString c = code;
    while (!c.isEmpty() && !m_nodes.contains(c)) {
        const auto it = m_chart.constFind(c);
        if (it == m_chart.constEnd() || seen.contains(c))
            return false;
        seen.insert(c);
        chain.prepend(*it);
        c = it->parent;
    }
    return true;
}

QString frm财务科目浏览::AddShangJi(const QString &code)
{
    if (m_nodes.contains(code))
        return code;
    if (!m_chartLoaded) {
        // One statement for every missing ancestor of the tree: the subjects that are some
        // subject's parent, not the whole chart.
        m_chartLoaded = true;
        for (const payments::SubjectRow &r : payments::loadParentSubjects())
            m_chart.insert(r.code, r);
    }
    QList<payments::SubjectRow> chain;
    if (!chainTo(code, chain))
        return {};
    for (const payments::SubjectRow &r : chain)
        addNode(r, r.parent.isEmpty() ? nullptr : m_nodes.value(r.parent));
    return code;
}

void frm财务科目浏览::LoadBudgetAccountTree()
{
    const QString category = Text1Tag[1];
    std::vector<payments::SubjectRow> rows;
    try {
        rows = payments::loadBudgetSubjects(Command2Tag, Text1Tag[0], category, Tag);
    } catch (const std::exception &e) {
        // A read that failed (the database held, gone) is told as such, never as a category
        // without subjects; the tree stays empty and the picker reads again when opened again.
        common::ErrorDescriptionMessage(e);
        return;
    }
    if (rows.empty()) {
        Prompt::show(QStringLiteral("无费用类别【") + category + QStringLiteral("】对应的预算科目！\n请重新选择类别！"),
                     QStringLiteral("系统提示"), PromptIcon::Information);
        return;
    }
    QStringList leftOut;
    try {
        for (const payments::SubjectRow &row : rows) {
            if (!placeRow(row))
                leftOut << row.code;
        }
    } catch (const std::exception &e) {
        common::ErrorDescriptionMessage(e);
    }
    TreeView1->addTopLevelItems(m_newRoots);
    m_newRoots.clear();
    if (!leftOut.isEmpty())
        Prompt::show(QStringLiteral("以下科目的上级科目在财务科目中不存在，未能列出：\n") + leftOut.join(QStringLiteral("、")));
}

void frm财务科目浏览::TreeView1_NodeClick(const QTreeWidgetItem *item)
{
    if (!item)
        return;
    if (item->childCount() > 0) {
        Text1[0]->clear();
        Text1[1]->clear();
        return;
    }
    payments::showSubject(item, Text1);
}

// Writes back what the boxes hold: the node the user picked, or, with none picked, what the opener
// gave. An empty tree offers nothing to choose.
void frm财务科目浏览::Command1_Click()
{
    if (TreeView1->topLevelItemCount() == 0)
        return;
    if (TreeView1Tag.isEmpty() && frm合同付款处理::exists()) {
        frm合同付款处理 *w = frm合同付款处理::instance();
        if (Command1Tag == QStringLiteral("合同付款")) {
            w->Text10->setText(Text1[0]->text());
            w->Text9->setText(Text1[1]->text());
        } else if (Command1Tag == QStringLiteral("合同付款(税)")) {
            w->Text16->setText(Text1[0]->text());
            w->Text15->setText(Text1[1]->text());
        }
    }
    close();
}
