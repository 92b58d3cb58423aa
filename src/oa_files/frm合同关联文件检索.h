#pragma once
// frm合同关联文件检索 "合同关联文件检索": picks one approved OA file to link to a contract. Lists the
// finished, consented files of the user's posts (and of posts delegating their office work to
// them) or drafted by him, 49 to a page; opens any of them in the viewer; hands the confirmed
// choice back to the opener. The filter panel narrows the list by file kind and two date ranges
// and saves the filter in screen/condition.Ini.
#include "oa_files/oafiledata.h"
#include "shell/oafilesopener.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace grid {
class FlexGrid;
class RowFollower;
}

namespace oa_files {

class frm合同关联文件检索 : public QDialog {
public:
    explicit frm合同关联文件检索(QWidget *parent = nullptr);

    // Loads, activates and runs the window modally; the confirmed choice, or nothing.
    std::optional<shell::OaFileChoice> run();

    // ---- operations
    void Form_Load();
    void Form_Activate();
    // The posts and the grid's layout; the saved filter put into the filter panel unless the panel
    // is to keep what it holds (back from the viewer).
    void 初始化(bool restoreFilter = true);
    void 发件箱刷新(const QString &condition);
    void 审批完成文件列表(int page);
    QString 获取筛选条件() const;
    void LoadFileTypeTree();
    void Image2_Click(int index);
    void MSFlexGrid1_Click();
    void MSFlexGrid1_DblClick();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void TreeView2_NodeCheck();
    void DTPicker1_Change(int index);

    // ---- controls
    grid::FlexGrid *MSFlexGrid1 = nullptr;
    QWidget *Picture1 = nullptr;
    QLineEdit *Text1 = nullptr;
    QString Text1Tag;
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr;
    std::array<QToolButton *, 4> Image2{}; // 16..19
    QLabel *Label1_95 = nullptr;
    QWidget *Picture2 = nullptr;
    QTreeWidget *TreeView2 = nullptr;
    QLineEdit *Text2 = nullptr;
    QString Text2Tag;
    QCheckBox *Check1 = nullptr, *Check2 = nullptr;
    std::array<QDateEdit *, 4> DTPicker1{};
    std::array<QLineEdit *, 2> Text3{};
    QPushButton *Command4 = nullptr, *Command5 = nullptr, *Command6 = nullptr;

    // ---- state
    QStringList posts;
    std::vector<OaFileListEntry> entries;
    int currentPage = 0;
    int pages = 0;
    int pageSizeTag = 50;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutControls();
    void restoreSavedFilter();
    void setPickers(int which); // 0: sending range, 1: end range
    bool dayCountsServe();      // false: a day count was refused, its box has the focus
    void showPageLabel();
    void openViewer(int entryIndex);
    // Back from the viewer: the list read again by the filter it was read by, on the page of the
    // file chosen (the page shown when that file is no longer listed), its row chosen.
    void listAgainAsShown();
    void chooseCurrentRow();
    grid::RowFollower *m_rowChosen = nullptr; // the file Text1 names
    bool m_settingPickers = false;
    QString m_listCondition; // the filter condition the list was last read by
    bool m_loadingTree = false;
    std::optional<shell::OaFileChoice> m_choice;
};

// Registers the search as the shell's OA file searcher.
void registerOaFileSearch();

} // namespace oa_files
