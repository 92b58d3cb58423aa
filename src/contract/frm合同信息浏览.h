#pragma once
// frm合同信息浏览 (caption "合同信息浏览"): one contract on three tabs, its header fields, its
// payment or receipt plan with what was paid or received, and its performance plan. It only reads.
// An opener puts the contract number into Text1 and the department code into the Tag of Text10
// and shows the window; each activation (shown, or come back to from another window) reloads the
// lists and the contract, the one whose number the number box holds, over whatever the user typed
// into its other boxes: the window stores nothing, so there is no work of his to keep.
#include "shell/singleinstance.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace grid {
class FlexGrid;
}

class frm合同信息浏览 : public QWidget, public shell::SingleInstance<frm合同信息浏览> {
public:
    frm合同信息浏览();

    void Form_Activate();
    void LoadBrowseLists();
    void ShowContractBrowse();
    void Check1_Click();
    void Combo2_Click();
    void DTPicker_DblClick(QDateEdit *picker);

    QLineEdit *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr, *Text4 = nullptr, *Text5 = nullptr,
              *Text6 = nullptr, *Text7 = nullptr, *Text8 = nullptr, *Text9 = nullptr, *Text10 = nullptr,
              *Text12 = nullptr, *Text13 = nullptr, *Text14 = nullptr, *Text15 = nullptr;
    QPlainTextEdit *Text11 = nullptr;
    QComboBox *Combo1 = nullptr, *Combo2 = nullptr, *Combo3 = nullptr, *Combo4 = nullptr;
    QDateEdit *DTPicker1 = nullptr, *DTPicker2 = nullptr, *DTPicker3 = nullptr, *DTPicker4 = nullptr;
    QCheckBox *Check1 = nullptr;
    QTabWidget *SSTab1 = nullptr;
    grid::FlexGrid *MSFlexGrid1 = nullptr, *MSFlexGrid2 = nullptr;
    QLabel *Label20 = nullptr;
    QPushButton *Command4 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitCell(grid::FlexGrid *g, int row, int col);
    // Empties what the window shows of a contract (the number aside).
    void clearContract();
    QString m_shownNumber; // the number of the contract the boxes and grids show

};
