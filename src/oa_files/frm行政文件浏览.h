#pragma once
// frm行政文件浏览 "行政文件浏览": one OA file read-only, with its header, body (rich text or HTML
// with its pictures), attachments and approval opinions; a related file opens in a second pane
// over the first. Modal; the opener fills it from a shell::OaFileViewRequest.
#include "oa_files/oafiledata.h"
#include "shell/oafilesopener.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <array>
#include <map>

namespace grid {
class FlexGrid;
}

namespace oa_files {

class OaBodyView;

// One pane: the page with header boxes, the link row and the attachment, body and opinion panels.
// The main pane and the related pane are two of these with their own control names.
struct OaPaneNames {
    QString page, texts;
    int heading, back, caption, linkBody, linkAttach, linkOpinion, linkRelated;
    int attachTitle, count, opinionTitle, opinionBack;
    std::array<int, 7> captions; // caption label of Text(i)
    int attachPanel, bodyPanel, opinionPanel;
    QString attachGrid, opinionGrid, web, rich;
    int opinionTop;
};

class OaFilePane : public QWidget {
public:
    OaFilePane(const OaPaneNames &names, QWidget *parent);

    std::array<QLineEdit *, 7> Text{};
    QLabel *heading = nullptr;
    QLabel *backLink = nullptr;
    QLabel *linkBody = nullptr, *linkAttach = nullptr, *linkOpinion = nullptr, *linkRelated = nullptr;
    QLabel *countLabel = nullptr, *opinionBack = nullptr;
    QWidget *attachPanel = nullptr, *bodyPanel = nullptr, *opinionPanel = nullptr;
    grid::FlexGrid *attachGrid = nullptr, *opinionGrid = nullptr;
    OaBodyView *web = nullptr, *rich = nullptr;
    int fileId = 0; // the file the pane shows

    // The start view: header and body only.
    void startView();
    void showBody();       // 正文
    void showAttachments(); // 附件
    void showOpinions();    // 审阅情况
    void hideOpinions();    // 返回 on the opinion panel

    // Empties what the pane shows of its file (department, drafter, body, attachments, opinions);
    // the header boxes the opener or the related link fill stay.
    void clearFile();
    void fillAttachments(const std::vector<OaAttachment> &rows);
    void fillOpinions(const std::vector<OpinionRow> &rows, const OpinionViewer &viewer);
    void showHtmlBody(const QString &nrHtmlPath);
    void showRtfBody(const QString &rtf);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void stretchToBottom(QWidget *panel, int top);
    void layoutPanels();
};

class frm行政文件浏览 : public QDialog {
public:
    explicit frm行政文件浏览(QWidget *parent = nullptr);

    // Takes the opener's inputs (header texts, kind, posts, related link, start view).
    void setRequest(const shell::OaFileViewRequest &request);
    // Fills the window and runs it modally; returns when it is closed.
    int showModal();

    // ---- operations
    void Form_Activate();
    void 处理文件显示(int fileId, const QString &format);
    void 下载文件图片(int fileId);
    int 获取本人辅审主流程(int fileId);
    void 处理审批意见列表(int fileId);
    void 相关关联文件显示(const QString &key);
    void 相关处理文件显示(int fileId, const QString &format);
    void 相关处理审批意见列表(int fileId);
    void OpenOaAttachment(int attachmentId);
    void MSFlexGrid11_Click();
    void MSFlexGrid11_DblClick();
    void MSFlexGrid17_Click();
    void MSFlexGrid17_DblClick();
    void Label1_Click(int index);

    OaFilePane *Picture12 = nullptr; // main pane page
    OaFilePane *Picture26 = nullptr; // related pane page
    QWidget *Picture11 = nullptr;
    QWidget *Picture25 = nullptr;
    QString Tag;           // the file key
    QString formatTag;     // Shape5(59).Tag: the body format
    QStringList posts;     // Label1(147).Tag: the viewer's posts
    QString relatedTag;    // Label1(135).Tag
    QString nextRelatedTag; // Label1(155).Tag
    std::vector<int> auxSteps;

    QLabel *label(int index) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showFile(OaFilePane *pane, int fileId, const QString &format, bool related);
    void fillOpinions(OaFilePane *pane, int fileId, bool auxFirst);
    void gridClick(grid::FlexGrid *grid);
    void gridDblClick(grid::FlexGrid *grid);
    // An attachment deleted since its list was read: told, and the list read again.
    void attachmentGone(int attachmentId);
    std::map<int, QLabel *> m_labels;
};

// Registers the viewer as the shell's OA file viewer.
void registerOaFileViewer();

} // namespace oa_files
