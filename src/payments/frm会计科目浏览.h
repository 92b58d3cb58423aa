#pragma once
// The account-subject tree picker: the whole chart of accounts as a tree. The mode "合同付款"
// writes the chosen subject into the payment window's claim subject, "会计科目转换" writes
// "code name" into the conversion window's accounting subject; other modes write nothing.
#include "shell/singleinstance.h"

#include <QDialog>
#include <array>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class frm会计科目浏览 : public QDialog, public shell::SingleInstance<frm会计科目浏览> {
public:
    frm会计科目浏览();

    QString Tag; // the mode

    void Form_Load();
    // Fills the tree; a parent code missing from the chart or a parent chain that loops throws,
    // leaving the subjects not yet placed at the top level.
    void LoadAccountTree();
    void TreeView1_NodeClick(QTreeWidgetItem *item);
    void Command1_Click();
    static void registerWindow();

    QTreeWidget *TreeView1 = nullptr;
    std::array<QLineEdit *, 2> Text1{};
    QPushButton *Command1 = nullptr, *Command2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_loaded = false;
};
