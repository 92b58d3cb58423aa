#pragma once
// The budget subject picker of the payment window: the subjects a claim of the chosen nature and
// category may be booked to, each under its ancestors in the chart of accounts. "选择" writes the
// code and name in its boxes (the opener's until the user picks a node) into the payment window's
// subject or tax-subject fields.
#include "payments/subjectdata.h"
#include "shell/singleinstance.h"

#include <QDialog>
#include <QHash>
#include <QIcon>
#include <array>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class frm财务科目浏览 : public QDialog, public shell::SingleInstance<frm财务科目浏览> {
public:
    frm财务科目浏览();

    // ---- opening parameters
    QString Tag;          // department code
    QString Command1Tag;  // mode: "合同付款" or "合同付款(税)"
    QString Command2Tag;  // query family: "分摊单" or the claim queries
    std::array<QString, 2> Text1Tag; // expense nature, expense category
    QString TreeView1Tag; // non-empty: no preselection, no write-back

    void Form_Activate();
    void LoadBudgetAccountTree();
    // Adds the subject with its missing ancestors; its code, or "" when the chart lacks it (or an
    // ancestor, or its parent chain loops).
    QString AddShangJi(const QString &code);
    // A node the user picked: its code and name into the boxes; a node with children empties them.
    void TreeView1_NodeClick(const QTreeWidgetItem *item);
    void Command1_Click();

    QTreeWidget *TreeView1 = nullptr;
    std::array<QLineEdit *, 2> Text1{};
    QPushButton *Command1 = nullptr, *Command2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTreeWidgetItem *addNode(const payments::SubjectRow &row, QTreeWidgetItem *parent);
    QTreeWidgetItem *placeRow(const payments::SubjectRow &row);
    QHash<QString, QTreeWidgetItem *> m_nodes;           // by code
    QList<QTreeWidgetItem *> m_newRoots;                 // built apart, handed to the tree at once
    // The chain of `code` up to a subject in the tree or a root, from m_chart, root first; false when
    // a code is missing or the chain loops.
    bool chainTo(const QString &code, QList<payments::SubjectRow> &chain) const;
    // The subjects ancestors are placed from: the chart's parents, read once an ancestor is missing.
    QHash<QString, payments::SubjectRow> m_chart;
    bool m_chartLoaded = false;
    bool m_loaded = false;
    bool m_preselecting = false;
    QIcon m_icon;
};
