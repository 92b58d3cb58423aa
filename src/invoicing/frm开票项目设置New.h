#pragma once
// The invoice item settings window: for each management office, the invoice item behind every
// active charge item (tax-control item number and name, rate, taxable account, three VAT
// attributes). Opened modally by the receipt window with the office code in Combo1's tag.
#include "invoicing/taxitems.h"
#include "platform/typedwork.h"

#include <QDialog>
#include <QHash>
#include <functional>

class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTreeWidget;
namespace grid {
class CellEditor;
class FlexGrid;
}

namespace invoicing {

class frm开票项目设置New : public QDialog {
public:
    // Grid columns.
    enum { ColNo, ColItem, ColDisplay, ColAccount, ColSkdh, ColSkxm, ColRate, ColSpecial, ColConstraint,
           ColZeroRate, ColId, ColCount };

    explicit frm开票项目设置New(QWidget *parent = nullptr);

    // The office code handed over by the opening window.
    void setOfficeTag(const QString &officeCode);
    // Opens the window modally for an office (the receipt window's way in).
    static void openModal(const QString &officeCode);

    // The first activation: items listed, the caller's office located and loaded.
    void activate();
    // Office choice (Combo1 click): index into Combo1. Shows the office's settings as stored; false
    // when they could not be read. `stored`: the words of a save just made, said with the failure
    // of that reading.
    bool chooseOffice(int index, const QString &stored = {});
    // A click on a grid cell.
    void cellClick(int row, int col);
    // Enter in the editor (also the pickers' hand-over).
    void editorEnter();
    // Command3: opens or closes the picker of the current column.
    void pickerButton();
    // Command6: the attribute picker's choice into the cell.
    void confirmAttribute();
    // Command11: the account picker's choice into the cell.
    void confirmAccount();
    void save();                 // Command1
    void openApplyPanel();       // the link 应用到其他项目
    void closeApplyPanel();      // Command13
    void apply();                // Command4
    void locate();               // Command7
    void resetLocate();          // a click into Text3
    // The office's numbering as stored, into the panel; false (told) when it cannot be read.
    bool 获取编号();
    void confirmNumbering();     // Command10
    void closeNumberingPanel();  // Command14
    void exportToExcel();        // Command16
    void quit();                 // Command2

    grid::FlexGrid *grid() const { return m_grid; }
    QComboBox *officeList() const { return m_combo1; }
    QLineEdit *editor() const { return m_text1; }
    QLineEdit *locateBox() const { return m_text3; }
    QPushButton *locateButton() const { return m_command7; }
    QPushButton *pickerButtonWidget() const { return m_command3; }
    QPushButton *applyLink() const { return m_link0; }
    QPushButton *saveButton() const { return m_command1; }
    QPushButton *exportButton() const { return m_command16; }
    QFrame *attributePanel() const { return m_picture2; }
    QFrame *accountPanel() const { return m_picture5; }
    QFrame *applyPanel() const { return m_picture1; }
    QFrame *numberingPanel() const { return m_picture4; }
    QListWidget *attributeList() const { return m_treeView2; }
    QLineEdit *attributeChoice() const { return m_text2; }
    QTreeWidget *accountTree() const { return m_treeView1; }
    QLineEdit *accountChoice() const { return m_text6; }
    QListWidget *applyList() const { return m_list1; }
    QLineEdit *numberingBox(int i) const { return m_text5[i]; }
    QLabel *numberingExplanationLabel() const { return m_label1_11; }
    QString officeCode() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Whether anything typed would be lost with the window (Escape asks then).
    bool typedSinceRead() const;
    // Whether a grid cell differs from the office's settings as last read.
    bool cellsTyped() const;
    // The entries of the apply panel's list that are ticked.
    QStringList tickedOffices() const;
    // After a refusal: the office shown read again as its choice reads it, the offices ticked for
    // 应用 kept ticked (no other office was chosen); false when it could not be read.
    bool readShownOfficeAgain();
    // A pop-up panel over the window; the focus goes back to `openedFrom` when it closes (none: the
    // grid).
    QFrame *newPanel(const QString &name, const QString &title, const QString &closeName,
                     std::function<void()> onClose, QWidget *openedFrom = nullptr);
    void closePicker(QFrame *panel);
    // The picker shown, if any.
    QFrame *shownPicker() const;
    // Whether what 已选择 of the picker shown holds may be given up, by the user's word when it
    // differs from what the picker opened with (asked before a row is chosen on the grid, a link
    // opens its panel, another office is chosen or 保存 runs); true when no picker holds such a
    // choice.
    bool pickerChoiceMayGo();
    // A picker's 确定 for its cell: the editor laid over that cell again when a scroll or a
    // resize closed it meanwhile; false when the editor is on no cell or the picker went with its row.
    bool editorOnPickerCell(const QFrame *picker);
    // The account tree of the account picker, from 财务科目; once, when the window loads.
    void LoadAccountTree();
    void hidePanelsAndEditor();
    // No office's settings shown: the items alone, nothing to save, export or apply.
    void showNoOffice();
    void placePicker(QFrame *panel);
    // The picker button at the right end of the editor.
    void placePickerButton();
    QList<SettingRow> gridRows() const;
    // A refusal of the save told; a row changed elsewhere shows the office again with the cells typed here.
    void showSaveRefusal(const ledger::Refusal &refusal, const QList<SettingRow> &rows);
    // The keys' checks judge the key a press types as common::judgedKeyCode gives it (never 0); a
    // number's filter drops a key that types several characters at once.
    bool keyAllowed(const QKeyEvent &key) const;
    // The whole editor text passes the keys' check of the current column (a paste, an input method).
    bool textAllowed(const QString &text) const;
    bool numberingKeyAllowed(int box, const QKeyEvent &key) const;

    QHash<QString, int> m_rowOfItem;    // charge item code -> grid row
    QHash<QString, QString> m_ownAccount; // charge item code -> its own account text
    // The office's settings as the grid shows them, read when the office was chosen: the save
    // writes against them and is refused when the rows moved since.
    QHash<QString, invoicing::ItemSetting> m_shown;
    // The grid's rows as the office's settings filled them, by item: a row that differs was typed in.
    QHash<QString, invoicing::SettingRow> m_loadedRows;
    bool m_loaded = false;
    // The entry of Combo1 whose settings the grid shows (-1: none read yet).
    int m_shownIndex = -1;
    QString m_officeTag;

    QComboBox *m_combo1 = nullptr;
    QLineEdit *m_text3 = nullptr;
    QPushButton *m_command7 = nullptr;
    QPushButton *m_link0 = nullptr;
    QPushButton *m_link1 = nullptr;
    QPushButton *m_link2 = nullptr;
    QFrame *m_picture6 = nullptr;
    QFrame *m_picture7 = nullptr;
    grid::FlexGrid *m_grid = nullptr;
    QLineEdit *m_text1 = nullptr;
    grid::CellEditor *m_cellEditor = nullptr; // m_text1 over the cell it was opened on
    QPushButton *m_command3 = nullptr;
    QPushButton *m_command1 = nullptr;
    QPushButton *m_command2 = nullptr;
    QPushButton *m_command16 = nullptr;
    QProgressBar *m_progress = nullptr;
    QStatusBar *m_status = nullptr;
    QFrame *m_picture1 = nullptr;
    QListWidget *m_list1 = nullptr;
    QFrame *m_picture2 = nullptr;
    QLabel *m_label1_3 = nullptr;
    QListWidget *m_treeView2 = nullptr;
    QLineEdit *m_text2 = nullptr;
    QFrame *m_picture4 = nullptr;
    QLineEdit *m_text5[2] = {};
    // What the numbering panel read: the version of the office's row, the texts it showed and
    // whether the row holds them (not the 888 and 1 shown for a Null).
    QString m_numberingVersion;
    QString m_numberingTexts[2];
    bool m_numberingStored = false;
    QLabel *m_label1_11 = nullptr;
    QFrame *m_picture5 = nullptr;
    QLabel *m_label1_14 = nullptr;
    QTreeWidget *m_treeView1 = nullptr;
    QLineEdit *m_text6 = nullptr;
    // 已选择 of both pickers, marked as a picker opens for its cell.
    platform::TypedWork m_pickerChoice{{}};
    QFrame *m_picture8 = nullptr;
    QPoint m_dragFrom;
    bool m_dragging = false;
};

} // namespace invoicing
