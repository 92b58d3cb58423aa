#include "payments/frm财务科目浏览.h"

#include "common/codetree.h"
#include "common/errors.h"
#include "grid/windowhelpers.h"
#include "payments/frm合同付款处理.h"
#include "payments/subjectpicker.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using platform::Prompt;
using platform::PromptIcon;

frm财务科目浏览::frm财务科目浏览()
{
    setObjectName(QStringLiteral("frm财务科目浏览"));
    setWindowTitle(QStringLiteral("财务科目浏览"));
    payments::buildSubjectPicker(this, QStringLiteral("退出"));
    m_icon = style()->standardIcon(QStyle::SP_FileIcon);
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { TreeView1_NodeClick(); });
    // A node made current by the keys is taken as a click takes it.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { TreeView1_NodeClick(); });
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
    QApplication::processEvents();
    if (!TreeView1Tag.isEmpty() || !frm合同付款处理::exists())
        return;
    frm合同付款处理 *w = frm合同付款处理::instance();
    QString code;
    if (Command1Tag == QStringLiteral("合同付款"))
        code = w->Text10->text();
    else if (Command1Tag == QStringLiteral("合同付款(税)"))
        code = w->Text16->text();
    if (QTreeWidgetItem *item = code.isEmpty() ? nullptr : m_nodes.value(code)) {
        TreeView1->setCurrentItem(item);
        TreeView1->scrollToItem(item);
    }
}

void frm财务科目浏览::LoadBudgetAccountTree()
{
    const QString category = Text1Tag[1];
    std::vector<payments::SubjectRow> rows;
    try {
        rows = payments::loadBudgetSubjects(Command2Tag, Text1Tag[0], category, Tag);
    } catch (const std::exception &) {
        rows.clear(); // a statement that cannot run counts as an empty result
    }
    if (rows.empty()) {
        Prompt::show(QStringLiteral("无费用类别【") + category + QStringLiteral("】对应的预算科目！\n请重新选择类别！"),
                     QStringLiteral("系统提示"), PromptIcon::Information);
        return;
    }
    TreeView1->clear();
    m_nodes.clear();
    // The subjects, each once, and before each the ancestors it lacks, taken from the chart (read
    // once, when the first one is missing).
    QHash<QString, payments::SubjectRow> subjects;
    QStringList wanted;
    for (const payments::SubjectRow &row : rows) {
        if (!subjects.contains(row.code))
            subjects.insert(row.code, row);
        wanted << row.code;
    }
    bool chartRead = false;
    std::exception_ptr chartFailed;
    const QStringList codes = common::withAncestors(wanted, [&](const QString &code) -> std::optional<QString> {
        auto it = subjects.constFind(code);
        if (it == subjects.cend() && !chartRead) {
            chartRead = true;
            try {
                for (const payments::SubjectRow &r : payments::loadAllSubjects())
                    if (!subjects.contains(r.code))
                        subjects.insert(r.code, r);
            } catch (const std::exception &) {
                chartFailed = std::current_exception(); // shown once the tree stands
            }
            it = subjects.constFind(code);
        }
        return it == subjects.cend() ? std::nullopt : std::optional<QString>(it->parent);
    });
    QStringList parents;
    for (const QString &code : codes)
        parents << subjects.value(code).parent;
    // A subject whose parent or an ancestor is missing from the chart, or whose parents loop, is
    // left out with what hangs below it.
    const common::CodeTreePlacement placed = common::placeUnderParents(
        codes, parents, {common::CodeTreeRules::Unreachable::LeftOut, common::CodeTreeRules::SharedCode::ShownOnce});
    QList<QTreeWidgetItem *> items;
    for (int i = 0; i < int(codes.size()); ++i) {
        QTreeWidgetItem *item = nullptr;
        if (placed.shown(i)) {
            const payments::SubjectRow &r = subjects[codes[i]];
            item = new QTreeWidgetItem(QStringList{r.code + QLatin1Char(' ') + r.name});
            item->setData(0, Qt::UserRole, r.code + QStringLiteral(" K"));
            item->setIcon(0, m_icon);
            m_nodes.insert(r.code, item);
        }
        items << item;
    }
    common::addPlacedItems(TreeView1, items, placed);
    if (chartFailed) {
        try {
            std::rethrow_exception(chartFailed);
        } catch (const std::exception &e) {
            common::ErrorDescriptionMessage(e);
        }
    }
    QStringList leftOut;
    for (const payments::SubjectRow &row : rows)
        if (!m_nodes.contains(row.code))
            leftOut << row.code;
    if (!leftOut.isEmpty())
        Prompt::show(QStringLiteral("以下科目的上级科目在财务科目中不存在，未能列出：\n") + leftOut.join(QStringLiteral("、")));
}

void frm财务科目浏览::TreeView1_NodeClick()
{
    QTreeWidgetItem *item = TreeView1->currentItem();
    if (!item)
        return;
    if (item->childCount() > 0) {
        Text1[0]->clear();
        Text1[1]->clear();
        return;
    }
    payments::showSubject(item, Text1);
}

void frm财务科目浏览::Command1_Click()
{
    if (!TreeView1->currentItem())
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
