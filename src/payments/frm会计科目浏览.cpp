#include "payments/frm会计科目浏览.h"

#include "common/codetree.h"
#include "grid/windowhelpers.h"
#include "payments/frm会计科目转换.h"
#include "payments/frm合同付款处理.h"
#include "payments/subjectdata.h"
#include "payments/subjectpicker.h"
#include "platform/listchoice.h"
#include "platform/prompt.h"
#include "shell/childwindows.h"

#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>

frm会计科目浏览::frm会计科目浏览()
{
    setObjectName(QStringLiteral("frm会计科目浏览"));
    setWindowTitle(QStringLiteral("会计科目浏览"));
    payments::buildSubjectPicker(this, QStringLiteral("取消"));
    TreeView1->setFont(QFont(QStringLiteral("宋体"), 9));
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { TreeView1_NodeClick(item); });
    // A node made current by the keys is taken as a click takes it.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) { TreeView1_NodeClick(item); });
    connect(TreeView1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) { TreeView1_NodeClick(item); });
}

void frm会计科目浏览::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
}

void frm会计科目浏览::Form_Load()
{
    grid::CenterInMDI(this);
    try {
        LoadAccountTree();
        QTreeWidgetItem *first = TreeView1->topLevelItem(0);
        if (!first)
            throw std::runtime_error(QStringLiteral("财务科目中没有科目！").toStdString());
        TreeView1->setCurrentItem(first);
        TreeView1_NodeClick(first);
    } catch (const std::exception &e) {
        platform::Prompt::show(QString::fromStdString(e.what()), QStringLiteral("系统提示"), platform::PromptIcon::Information);
    }
}

void frm会计科目浏览::LoadAccountTree()
{
    TreeView1->clear();
    const std::vector<payments::SubjectRow> rows = payments::loadAllSubjects();
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    QStringList codes, parents;
    QList<QTreeWidgetItem *> items;
    for (const payments::SubjectRow &r : rows) {
        auto *item = new QTreeWidgetItem(QStringList{r.code + QLatin1Char(' ') + r.name});
        item->setData(0, Qt::UserRole, QStringLiteral("$") + r.code);
        item->setIcon(0, icon);
        codes << r.code;
        parents << r.parent;
        items << item;
    }
    // Each subject hangs under its parent, wherever the parent sorts; one whose parent is missing,
    // or whose parent chain leads back to itself, stays at the top level and is reported.
    const common::CodeTreePlacement placed = common::placeUnderParents(codes, parents);
    common::addPlacedItems(TreeView1, items, placed);
    QString fault;
    if (placed.unknownParent >= 0 && (placed.looped < 0 || placed.unknownParent < placed.looped))
        fault = QStringLiteral("科目【%1】的上级科目【%2】不存在！").arg(codes[placed.unknownParent], parents[placed.unknownParent]);
    else if (placed.looped >= 0)
        fault = QStringLiteral("科目【%1】的上级科目形成循环！").arg(codes[placed.looped]);
    TreeView1->collapseAll();
    if (!fault.isEmpty())
        throw std::runtime_error(fault.toStdString());
}

// A node of the tree fills the boxes while the tree shows a node chosen: one merely framed (the
// first, as the tree takes the focus with none chosen) is none.
void frm会计科目浏览::TreeView1_NodeClick(QTreeWidgetItem *item)
{
    if (!platform::chosenItem(TreeView1) || !item)
        return;
    payments::showSubject(item, Text1);
}

void frm会计科目浏览::Command1_Click()
{
    if (!platform::chosenItem(TreeView1))
        return;
    if (Tag == QStringLiteral("合同付款") && frm合同付款处理::exists()) {
        frm合同付款处理 *w = frm合同付款处理::instance();
        w->Text10->setText(Text1[0]->text());
        w->Text9->setText(Text1[1]->text());
    } else if (Tag == QStringLiteral("会计科目转换") && frm会计科目转换::exists()) {
        // The conversion window takes the subject as "code name".
        frm会计科目转换::instance()->Text3->setText(Text1[0]->text() + QLatin1Char(' ') + Text1[1]->text());
    }
    close();
}

void frm会计科目浏览::registerWindow()
{
    shell::WindowRegistry::add(QStringLiteral("frm会计科目浏览"), [] {
        frm会计科目浏览 *w = frm会计科目浏览::instance();
        w->show();
        w->raise();
    });
}
