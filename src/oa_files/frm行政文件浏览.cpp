/*
 * Shows one OA administrative file read-only in a dialog and lets the user follow its chain of
 * related files. OaFilePane lays out one file: header boxes, index links, and stacked panels for
 * the body (HTML view or RTF view), the attachment list and the review opinions. Its show* methods
 * move and raise those panels. The dialog holds two panes: the requested file in Picture12, and a
 * related file in Picture26 inside the overlay Picture25. Every label of both panes is a LinkLabel
 * whose click reaches Label1_Click with the label's index. setRequest must come before showModal,
 * whose Form_Activate reads the file by the id kept in Tag, and registerOaFileViewer makes the
 * shell open a fresh modal viewer for each request.
 */
#include "oa_files/frm行政文件浏览.h"

#include "common/attachmentcopy.h"
#include "common/errors.h"
#include "common/numbertext.h"
#include "db/query.h"
#include "grid/flexgrid.h"
#include "oa_files/busycursor.h"
#include "oa_files/oabodyview.h"
#include "oa_files/twips.h"
#include "platform/focushandover.h"
#include "platform/dialogrunner.h"
#include "platform/prompt.h"
#include "platform/screenunits.h"
#include "platform/showprogress.h"
#include "platform/windowkeys.h"
#include "shell/childwindows.h"
#include "shell/signin.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMdiArea>
#include <QMouseEvent>
#include <QSqlQuery>
#include <cmath>

using platform::Prompt;

namespace oa_files {

namespace {

// Pixels to twips across, the unit the grids' column widths are given in.
double twX(double pixels) { return platform::pixelsToTwipsX(pixels); }

// Colour of the 浏览 cells that open an attachment.
const QColor kBlue(0, 0, 255);

// The viewer's own error form: number, "|", description.
void reportError(const std::exception &e)
{
    // Number and description joined by "|"; e.g. number 5 with "no data" reads "5|no data".
    const common::ErrorInfo info = common::ErrorInfo::from(e);
    Prompt::show(info.number + QLatin1Char('|') + info.description);
}

// Every label the panes make is one of these, so any of them can report a click; Label1_Click
// decides which clicks do something.
class LinkLabel : public QLabel {
public:
    LinkLabel(const QString &text, QWidget *parent, std::function<void()> click)
        : QLabel(text, parent), m_click(std::move(click))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        // Fires only for a left-button release still inside the label, so a press dragged off it
        // is dropped.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_click)
            m_click();
    }

private:
    std::function<void()> m_click;
};

using LabelMaker = std::function<QLabel *(int index, const QString &text, QWidget *parent)>;
// The window's constructor sets it while its two panes are built, so each label gets the window's
// click handler and its index; it is emptied once they are.
LabelMaker &labelMaker()
{
    static LabelMaker maker;
    return maker;
}

// Appends blanks to a header caption so the format string gives its column room; e.g. ("序", 6)
// gives 序 followed by six blanks.
QString padded(const QString &caption, int blanks) { return caption + QString(blanks, QLatin1Char(' ')); }

// Names and label indices of the main file's pane. The related pane's set below uses other
// indices, which must not repeat between the two, since the window keeps its labels by index
// alone.
const OaPaneNames kMainPane{QStringLiteral("Picture12"), QStringLiteral("Text2"), 144, 152, 143, 142, 141, 136, 135,
                            121, 120, 124, 122, {151, 148, 150, 149, 147, 146, 145}, 10, 9, 11,
                            QStringLiteral("MSFlexGrid11"), QStringLiteral("MSFlexGrid12"), QStringLiteral("WebBrowser3"),
                            QStringLiteral("RichTextBox1"), 5910};
const OaPaneNames kRelatedPane{QStringLiteral("Picture26"), QStringLiteral("Text5"), 165, 157, 166, 167, 168, 169, 155,
                               137, 138, 139, 154, {158, 161, 159, 160, 162, 163, 164}, 8, 13, 12,
                               QStringLiteral("MSFlexGrid17"), QStringLiteral("MSFlexGrid18"), QStringLiteral("WebBrowser4"),
                               QStringLiteral("RichTextBox2"), 6180};

} // namespace

// ---------------------------------------------------------------- the pane

OaFilePane::OaFilePane(const OaPaneNames &n, QWidget *parent) : QWidget(parent)
{
    setObjectName(n.page);
    setAutoFillBackground(true);
    // Geometry here is given in twips through px/py.
    resize(px(12675), py(10575));
    LabelMaker &make = labelMaker();

    // The main pane's heading reads 公告 at first; setRequest replaces it with the request's kind
    // caption, while the related pane keeps 关联文件.
    heading = make(n.heading, n.page == kMainPane.page ? QStringLiteral("公告") : QStringLiteral("关联文件"), this);
    QFont big = heading->font();
    big.setPointSize(12);
    big.setBold(true);
    heading->setFont(big);
    // As high as its large type needs (the boxes below leave the room).
    heading->setGeometry(px(180), py(60), px(3000), std::max(py(330), heading->sizeHint().height()));

    backLink = make(n.back, QStringLiteral("返回"), this);
    backLink->setGeometry(px(11280), py(60), px(1140), py(255));
    backLink->setAlignment(Qt::AlignCenter);
    backLink->setStyleSheet(QStringLiteral("color: white; background: rgb(0,128,128);"));

    // Each header box: left, top and width in twips. Its caption sits 960 twips to the left and is
    // 900 wide, leaving a 60-twip gap.
    struct Box { int left, top, width; const char *caption; };
    static const Box boxes[7] = {{1020, 540, 6225, "文件标题"}, {8220, 540, 2745, "文件编号"}, {10770, 930, 1815, "发送时间"},
                                 {1020, 930, 4065, "拟稿部门"}, {6000, 930, 1245, "拟稿人"},   {8220, 930, 1575, "紧急程度"},
                                 {11910, 540, 645, "流转方式"}};
    QFont boxFont = font();
    boxFont.setBold(true);
    std::array<QLabel *, 7> captions{};
    for (int i = 0; i < 7; ++i) {
        const Box &b = boxes[i];
        QLabel *caption = make(n.captions[size_t(i)], QString::fromUtf8(b.caption), this);
        captions[size_t(i)] = caption;
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caption->setGeometry(px(b.left - 960), py(b.top), px(900), py(315));
        auto *box = new QLineEdit(this);
        box->setObjectName(n.texts + QLatin1Char('_') + QString::number(i));
        box->setReadOnly(true);
        box->setFont(i == 2 ? font() : boxFont); // the sending time fits its box only in the regular weight
        box->setStyleSheet(QStringLiteral("color: blue; background: white;"));
        box->setGeometry(px(b.left), py(b.top), px(b.width), py(315));
        // Text follows boxes: 0 title, 1 number, 2 sending time, 3 drafting department, 4 drafter,
        // 5 urgency, 6 flow type.
        Text[size_t(i)] = box;
    }
    // The sending time ("yyyy-mm-dd hh:mm:ss") fits its box: the box grows to the left with its
    // caption, and the urgency box before them (a two-character text) gives up that room.
    {
        QLineEdit *time = Text[2];
        // E.g. a 150-pixel time text in a 140-pixel box gives need 162 and grow 22: the box starts
        // 22 pixels further left, its caption moves 22 left and the urgency box is 22 narrower.
        const int need = time->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 12;
        if (const int grow = need - time->width(); grow > 0) {
            time->setGeometry(time->x() - grow, time->y(), need, time->height());
            captions[2]->move(captions[2]->x() - grow, captions[2]->y());
            Text[5]->resize(Text[5]->width() - grow, Text[5]->height());
        }
    }

    QLabel *caption = make(n.caption, QStringLiteral("阅处索引："), this);
    caption->setGeometry(px(0), py(1350), px(1060), py(255));
    // The links sit 1140 twips apart and are 1080 wide: body at 1080, attachments at 2220,
    // opinions at 3360, related file at 4500.
    int left = 1080;
    for (int index : {n.linkBody, n.linkAttach, n.linkOpinion, n.linkRelated}) {
        const QString text = index == n.linkBody     ? QStringLiteral("正文")
                             : index == n.linkAttach ? QStringLiteral("附件")
                             : index == n.linkOpinion ? QStringLiteral("审阅情况")
                                                      : QStringLiteral("关联文件");
        QLabel *link = make(index, text, this);
        link->setAlignment(Qt::AlignCenter);
        link->setStyleSheet(QStringLiteral("QLabel { color: white; background: rgb(128,128,255); }"
                                           " QLabel:disabled { color: rgb(210,210,230); }"));
        link->setGeometry(px(left), py(1350), px(1080), py(255));
        left += 1140;
        if (index == n.linkBody)
            linkBody = link;
        else if (index == n.linkAttach)
            linkAttach = link;
        else if (index == n.linkOpinion)
            linkOpinion = link;
        else
            linkRelated = link;
    }
    // Shown only for a file with a related file: setRequest and 相关关联文件显示 show it for a non-empty
    // key.
    linkRelated->hide();

    // A full-width panel at the given top and height in twips, named Picture6_ followed by its
    // index.
    auto panel = [&](int index, int top, int height) {
        auto *w = new QWidget(this);
        w->setObjectName(QStringLiteral("Picture6_%1").arg(index));
        w->setAutoFillBackground(true);
        w->setGeometry(0, py(top), px(12675), py(height));
        return w;
    };
    attachPanel = panel(n.attachPanel, 1650, 1395);
    QLabel *attachTitle = make(n.attachTitle, QStringLiteral("附件"), attachPanel);
    attachTitle->setGeometry(px(90), py(60), px(600), py(285));
    countLabel = make(n.count, QStringLiteral("0件"), attachPanel);
    countLabel->setStyleSheet(QStringLiteral("color: blue;"));
    countLabel->setGeometry(px(720), py(60), px(900), py(285));
    attachGrid = new grid::FlexGrid(attachPanel);
    attachGrid->setObjectName(n.attachGrid);
    attachGrid->setGeometry(px(90), py(390), px(12495), py(945));
    // Hidden until the attachment link is clicked; showAttachments then pushes the body panel
    // below it.
    attachPanel->hide();

    bodyPanel = panel(n.bodyPanel, 3090, 4155);
    web = new OaBodyView(bodyPanel);
    web->setObjectName(n.web);
    web->setGeometry(px(90), py(30), px(12525), py(2145));
    // The HTML and RTF views share one place; whichever was shown last is raised over the other.
    rich = new OaBodyView(bodyPanel);
    rich->setObjectName(n.rich);
    rich->setGeometry(px(90), py(30), px(12525), py(3195));

    opinionPanel = panel(n.opinionPanel, n.opinionTop, 3825);
    QLabel *opinionTitle = make(n.opinionTitle, QStringLiteral("审阅情况"), opinionPanel);
    opinionTitle->setStyleSheet(QStringLiteral("color: red;"));
    opinionTitle->setGeometry(px(90), py(60), px(1200), py(285));
    opinionBack = make(n.opinionBack, QStringLiteral("返回"), opinionPanel);
    opinionBack->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    opinionBack->setGeometry(px(11700), py(60), px(800), py(285));
    opinionGrid = new grid::FlexGrid(opinionPanel);
    opinionGrid->setObjectName(n.opinionGrid);
    opinionGrid->setGeometry(px(30), py(390), px(12555), py(3285));
    // Five columns: number, reviewer and opinion, plus two untitled ones from the closing "||",
    // which fillOpinions fills with the remark and the reply date.
    opinionGrid->setFormatString(padded(QStringLiteral("序"), 6) + QLatin1Char('|') + padded(QStringLiteral("<审阅人"), 48)
                                 + QLatin1Char('|') + padded(QStringLiteral("<审阅意见"), 124) + QStringLiteral("||"));
    opinionGrid->setRows(1);
    for (int c = 0; c < opinionGrid->Cols(); ++c) // the blanks only widen the columns
        opinionGrid->setTextMatrix(0, c, opinionGrid->TextMatrix(0, c).trimmed());
    // Opinions of several lines wrap, and fillOpinions heightens their rows to fit.
    opinionGrid->setWordWrap(true);
    opinionPanel->hide();

    // Both attachment grids alike: four columns, no header; the last one holds the key.
    attachGrid->setCols(4);
    attachGrid->setFixedCols(0);
    attachGrid->setRows(0);
    attachGrid->setColWidth(1, 1000);
    attachGrid->setColWidth(2, 1000);
    attachGrid->setColWidth(3, 0);
    // Column 0 (the file name) takes what the two 1000-twip columns leave, less 270 twips more;
    // e.g. a 12495-twip grid gives 10225.
    attachGrid->setColWidth(0, std::max(0, int(std::lround(twX(attachGrid->width()))) - 2270));
    attachGrid->setColAlignment(0, 2);
    attachGrid->setColAlignment(1, 4);
    attachGrid->setColAlignment(2, 4);
    attachGrid->setSelectionMode(1);
    // A double click opens the attachment of the row shown chosen: one row, by a key as by a click.
    attachGrid->setRowsChosenWhole(true);
}

// Stretches a panel from top down to the pane's bottom, never to a negative height, then fits the
// views inside the panels to their new heights.
void OaFilePane::stretchToBottom(QWidget *panel, int top)
{
    panel->setGeometry(panel->x(), top, panel->width(), std::max(0, height() - top));
    layoutPanels();
}

// A new file starts on its body. The attachment and opinion panels are hidden, and the body panel
// begins where the attachment panel would.
void OaFilePane::startView()
{
    opinionPanel->hide();
    attachPanel->hide();
    stretchToBottom(bodyPanel, attachPanel->y());
    bodyPanel->show();
}

void OaFilePane::showBody()
{
    stretchToBottom(bodyPanel, attachPanel->y());
    bodyPanel->show();
    bodyPanel->raise();
}

// The body panel moves below the attachment panel, so the attachment list shows above the body.
void OaFilePane::showAttachments()
{
    attachPanel->show();
    attachPanel->raise();
    stretchToBottom(bodyPanel, attachPanel->y() + attachPanel->height());
}

// Laid over the attachment and body panels, since layoutPanels gives it their area; hideOpinions
// uncovers them as they were.
void OaFilePane::showOpinions()
{
    opinionPanel->show();
    opinionPanel->raise();
}

void OaFilePane::hideOpinions() { opinionPanel->hide(); }

void OaFilePane::layoutPanels()
{
    // The opinion panel covers everything from the attachment panel's top down.
    opinionPanel->setGeometry(0, attachPanel->y(), opinionPanel->width(), std::max(0, height() - attachPanel->y()));
    // 45 twips are left free under the grid and under the body views.
    opinionGrid->resize(opinionGrid->width(), std::max(0, opinionPanel->height() - opinionGrid->y() - py(45)));
    const int bodyHeight = std::max(0, bodyPanel->height() - web->y() - py(45));
    web->resize(web->width(), bodyHeight);
    rich->resize(rich->width(), bodyHeight);
}

void OaFilePane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The body panel reaches the pane's bottom at any height (a dialog made to fit a small
    // screen): the body scrolls inside its view.
    bodyPanel->resize(bodyPanel->width(), std::max(0, height() - bodyPanel->y()));
    layoutPanels();
}

// Lists the attachments from scratch and redraws once at the end. Each row holds the name,
// original or revised, a blue underlined 浏览 cell, and the id in the hidden column 3 that opening
// reads.
void OaFilePane::fillAttachments(const std::vector<OaAttachment> &rows)
{
    grid::FlexGrid &g = *attachGrid;
    g.setRedraw(false);
    g.setRows(0);
    g.setCols(4);
    for (const OaAttachment &a : rows) {
        const int r = g.Rows();
        g.setRows(r + 1);
        g.setTextMatrix(r, 0, a.fileName);
        g.setTextMatrix(r, 1, a.revision ? QStringLiteral("修订附件") : QStringLiteral("原始附件"));
        g.setTextMatrix(r, 2, QStringLiteral("浏览"));
        g.setTextMatrix(r, 3, QString::number(a.id));
        g.setRow(r);
        g.setCol(2);
        g.setCellForeColor(kBlue);
        g.setCellFontUnderline(true);
    }
    g.setRedraw(true);
    // The count and the attachment link follow the list: an empty list reads 0件 and disables the
    // link, so Label1_Click ignores it.
    countLabel->setText(QString::number(rows.size()) + QStringLiteral("件"));
    linkAttach->setEnabled(!rows.empty());
}

void OaFilePane::fillOpinions(const std::vector<OpinionRow> &rows, const OpinionViewer &viewer)
{
    grid::FlexGrid &g = *opinionGrid;
    // Row 0 is the header; each call starts over from it.
    g.setRows(1);
    g.setColAlignment(1, 1);
    g.setColAlignment(2, 1);
    const QFontMetrics fm(font());
    const double lineHeight = platform::pixelsToTwipsY(fm.boundingRect(QStringLiteral("国")).height());
    for (const OpinionRow &row : rows) {
        // Hidden opinions leave no gap: column 0 holds the grid row, so the rows shown are
        // numbered 1, 2, 3 in turn.
        if (!opinionVisible(row, viewer))
            continue;
        const int r = g.Rows();
        g.setRows(r + 1);
        g.setTextMatrix(r, 0, QString::number(r));
        g.setTextMatrix(r, 1, opinionReviewerText(row));
        const QString text = opinionText(row);
        g.setTextMatrix(r, 2, text);
        g.setTextMatrix(r, 3, row.remark.isNull() ? QString() : row.remark.toString());
        g.setTextMatrix(r, 4, row.replyDate.isNull() ? QString() : dateTimeText(row.replyDate));
        if (text.isEmpty())
            continue;
        // Lines are counted as one per CRLF piece, plus width / column width more for each piece
        // wider than the column (text width plus 90 twips). E.g. pieces of 2000 and 13000 twips in
        // a 6000-twip column give 2 + 13090/6000 = 4 lines; with a 240-twip line height the row
        // wants 1260 twips.
        const QStringList pieces = text.split(QStringLiteral("\r\n"));
        qint64 lines = pieces.size();
        // At least 1, so the division below is never by zero.
        const int colWidth = std::max(1, g.ColWidth(2));
        for (const QString &piece : pieces) {
            const double width = twX(fm.horizontalAdvance(piece)) + 90;
            if (width > colWidth)
                lines += std::lround(width) / colWidth;
        }
        const double wanted = lineHeight * double(lines) + 300;
        // A row grows only past the grid's minimum height; shorter opinions keep it.
        if (wanted > g.RowHeightMin())
            g.setRowHeight(r, int(std::lround(wanted)));
    }
    // The reviewer's column fits its longest line (department, post and name): the blanks of its
    // header give it a width only in a face whose blank is as wide as a character.
    const QFontMetrics cellMetrics(g.font());
    // Starts from the present width, so the column only ever widens; each line adds 120 twips to
    // its text width.
    int reviewerWidth = g.ColWidth(1);
    for (int r = 1; r < g.Rows(); ++r)
        for (const QString &line : g.TextMatrix(r, 1).split(QStringLiteral("\r\n")))
            reviewerWidth = std::max(reviewerWidth, int(std::lround(twX(cellMetrics.horizontalAdvance(line)))) + 120);
    if (reviewerWidth != g.ColWidth(1))
        g.setColWidth(1, reviewerWidth);
}

// Empties only what is read from the file itself. Title, number, time, urgency and flow type stay,
// since the caller sets them before the file is read.
void OaFilePane::clearFile()
{
    Text[3]->clear();
    Text[4]->clear();
    web->clear();
    rich->clear();
    fillAttachments({});
    opinionGrid->setRows(1);
}

void OaFilePane::showHtmlBody(const QString &nrHtmlPath)
{
    web->showHtmlFile(nrHtmlPath);
    web->show();
    web->raise();
}

// Raises the RTF view over the web view; showHtmlBody does the opposite.
void OaFilePane::showRtfBody(const QString &rtf)
{
    rich->clear();
    rich->showRtf(rtf);
    rich->show();
    rich->raise();
}

// ---------------------------------------------------------------- the window

frm行政文件浏览::frm行政文件浏览(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm行政文件浏览"));
    setWindowTitle(QStringLiteral("行政文件浏览"));
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    // Every label the two panes make below becomes a LinkLabel that reports its index to
    // Label1_Click, and it is kept in m_labels for label().
    labelMaker() = [this](int index, const QString &text, QWidget *parent) -> QLabel * {
        auto *l = new LinkLabel(text, parent, [this, index] { Label1_Click(index); });
        l->setObjectName(QStringLiteral("Label1_%1").arg(index));
        m_labels[index] = l;
        return l;
    };
    Picture11 = new QWidget(this);
    Picture11->setObjectName(QStringLiteral("Picture11"));
    Picture11->resize(px(13905), py(10665));
    // Picture12 shows the requested file inside Picture11. Picture26 sits inside the overlay
    // Picture25, shows a related file, and stays hidden until one is opened.
    Picture12 = new OaFilePane(kMainPane, Picture11);
    Picture25 = new QWidget(this);
    Picture25->setObjectName(QStringLiteral("Picture25"));
    Picture25->setAutoFillBackground(true);
    Picture25->resize(px(13515), py(10665));
    Picture26 = new OaFilePane(kRelatedPane, Picture25);
    Picture26->resize(px(12675), py(9255));
    Picture25->hide();
    // The related file laid over the file keeps the keys: Tab stays in it, Escape closes it (not the
    // viewer) and the focus goes back to where it was opened from.
    platform::installPopupKeys(Picture25, {.keepsTab = true});
    // Emptied so that no later pane gets this window's handler.
    labelMaker() = nullptr;

    // Loading: the main window's inner area gives the size.
    QSize size(px(13905), py(10665));
    // With an MDI area the viewer takes its viewport's size; otherwise it keeps the fixed design
    // size.
    if (QMdiArea *area = shell::ChildWindows::area())
        size = area->viewport()->size();
    resize(size);
    // On both panes' attachment grids, a click on the 浏览 column or a double click anywhere opens
    // the row's attachment.
    connect(Picture12->attachGrid, &grid::FlexGrid::Click, this, [this] { MSFlexGrid11_Click(); });
    connect(Picture12->attachGrid, &grid::FlexGrid::DblClick, this, [this] { MSFlexGrid11_DblClick(); });
    connect(Picture26->attachGrid, &grid::FlexGrid::Click, this, [this] { MSFlexGrid17_Click(); });
    connect(Picture26->attachGrid, &grid::FlexGrid::DblClick, this, [this] { MSFlexGrid17_DblClick(); });
}

// The label made with that index, or null for an index no pane used.
QLabel *frm行政文件浏览::label(int index) const
{
    const auto it = m_labels.find(index);
    return it == m_labels.end() ? nullptr : it->second;
}

// Fills the main pane's header from the request. It keeps what Form_Activate needs: the file id as
// text in Tag and the body format in formatTag.
void frm行政文件浏览::setRequest(const shell::OaFileViewRequest &r)
{
    Picture12->Text[0]->setText(r.title);
    Picture12->Text[1]->setText(r.number);
    Picture12->Text[2]->setText(dateTimeText(r.sent)); // one form, whichever window opened the viewer
    Picture12->Text[5]->setText(r.urgency);
    Picture12->Text[6]->setText(r.flowType);
    Picture12->heading->setText(r.kindCaption);
    posts = r.postCodes;
    Picture12->startView();
    Picture12->linkRelated->hide();
    // The related link shows only for a key that has something besides blanks; the trimmed key is
    // what 相关关联文件显示 looks up.
    relatedTag.clear();
    if (!r.relatedFileKey.trimmed().isEmpty()) {
        relatedTag = r.relatedFileKey.trimmed();
        Picture12->linkRelated->show();
    }
    Tag = QString::number(r.uniqueId);
    formatTag = r.templateType;
}

// Reads and shows the file before the window runs modally; returns the dialog's result.
int frm行政文件浏览::showModal()
{
    Form_Activate();
    return platform::DialogRunner::exec(*this);
}

// Tag holds the id as text; its leading number, rounded, is the file id, e.g. "1234" gives 1234.
void frm行政文件浏览::Form_Activate() { 处理文件显示(int(std::lround(common::leadingNumber(Tag))), formatTag); }

void frm行政文件浏览::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Both outer areas stay centred across the dialog and fill its height; each pane is centred in
    // its area at its own design width.
    for (QWidget *pane : {Picture11, Picture25})
        pane->setGeometry((width() - pane->width()) / 2, 0, pane->width(), height());
    Picture12->setGeometry((Picture11->width() - Picture12->width()) / 2, 0, Picture12->width(), Picture11->height());
    Picture26->setGeometry((Picture25->width() - Picture26->width()) / 2, 0, Picture26->width(), Picture25->height());
}

// Shows one file in a pane: header names, body, attachments, then opinions. For the overlay pane
// (related) there is no progress display, and its opinions are read with auxFirst false.
void frm行政文件浏览::showFile(OaFilePane *pane, int fileId, const QString &format, bool related)
{
    BusyCursor busy;
    pane->fileId = fileId;
    // Nothing of the file the pane showed before stays under this one's title: a reading that
    // fails leaves what was read of this file, or nothing.
    pane->clearFile();
    bool deptUnknown = false;
    QString deptCode;
    try {
        // A missing header leaves the department, drafter and body empty.
        const auto header = loadOaFileHeader(fileId);
        if (header && !header->deptKnown) {
            deptUnknown = true;
            deptCode = header->deptCode;
        }
        if (!related)
            platform::showProgress();
        pane->Text[3]->setText(header ? header->deptName : QString());
        pane->Text[4]->setText(header ? header->drafterName : QString());
        const QString body = header ? header->body : QString();
        // Any format other than exactly "RTF" is taken as HTML.
        if (format != QStringLiteral("RTF")) {
            // A body not written whole is not shown, nor its pictures written; the cause is told.
            const platform::FileWritten written = writeNrHtml(body);
            if (written)
                下载文件图片(fileId);
            pane->showHtmlBody(written ? nrHtmlPath() : QString());
            if (!written)
                Prompt::show(nrHtmlNotWrittenText(written));
        } else {
            pane->showRtfBody(body);
        }
        pane->fillAttachments(loadOaAttachments(fileId));
    } catch (const std::exception &e) {
        reportError(e);
    }
    // Outside the try, so the opinions are read even when reading the header, body or attachments
    // failed.
    fillOpinions(pane, fileId, !related);
    for (QLineEdit *box : pane->Text)
        box->setCursorPosition(0); // long texts show their beginning
    // The file is shown without its department's name; the user is told why the box is empty.
    if (deptUnknown)
        Prompt::show(unknownDeptText(deptCode));
}

void frm行政文件浏览::处理文件显示(int fileId, const QString &format) { showFile(Picture12, fileId, format, false); }

void frm行政文件浏览::相关处理文件显示(int fileId, const QString &format) { showFile(Picture26, fileId, format, true); }

void frm行政文件浏览::下载文件图片(int fileId) { writeOaPictures(fileId); }

// Stores in auxSteps the auxiliary steps of this file for the user's posts and returns their
// count. fillOpinions reads auxSteps right after, so this call must come first.
int frm行政文件浏览::获取本人辅审主流程(int fileId)
{
    auxSteps = auxiliarySteps(fileId, posts);
    return int(auxSteps.size());
}

void frm行政文件浏览::fillOpinions(OaFilePane *pane, int fileId, bool auxFirst)
{
    try {
        获取本人辅审主流程(fileId);
        const shell::SignInContext &s = shell::Session::signIn();
        // The viewer (user, post and auxiliary steps) decides which opinions the pane shows.
        pane->fillOpinions(loadOpinionRows(fileId, auxFirst), OpinionViewer{s.CurrentUserId, s.CurrentPostCode, auxSteps});
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        reportError(e);
    }
}

void frm行政文件浏览::处理审批意见列表(int fileId) { fillOpinions(Picture12, fileId, true); }

void frm行政文件浏览::相关处理审批意见列表(int fileId) { fillOpinions(Picture26, fileId, false); }

// Opens a related file over the viewer, read by key and shown in Picture26 inside Picture25. A
// failed read or an unknown key changes nothing. A file opened from the overlay replaces the one
// there, so following a chain keeps a single overlay.
void frm行政文件浏览::相关关联文件显示(const QString &key)
{
    BusyCursor busy;
    std::optional<RelatedFile> file;
    try {
        file = loadRelatedFile(key);
    } catch (const std::exception &e) {
        reportError(e);
        return;
    }
    if (!file)
        return;
    OaFilePane *p = Picture26;
    p->Text[0]->setText(file->title);
    p->Text[1]->setText(file->number);
    // The related file's date is shown as read, not passed through dateTimeText.
    p->Text[2]->setText(file->sendDate);
    p->Text[5]->setText(file->urgency);
    p->Text[6]->setText(file->flowType);
    p->startView();
    p->linkRelated->hide();
    // nextRelatedTag serves the overlay's own related link (label 155); relatedTag stays the main
    // file's.
    nextRelatedTag.clear();
    if (!file->relatedKey.isEmpty()) {
        nextRelatedTag = file->relatedKey;
        p->linkRelated->show();
    }
    相关处理文件显示(file->id, file->templateType);
    Picture25->show();
    Picture25->raise();
}

// Reads the attachment by id, writes a copy and opens it; an id no longer in the table goes to
// attachmentGone.
void frm行政文件浏览::OpenOaAttachment(int attachmentId)
{
    BusyCursor busy;
    try {
        db::Query q = db::exec(QStringLiteral("SELECT 附件标题, 扩展名, 附件内容 FROM XZ文件附件 WHERE UniqueID = ?"), {attachmentId});
        if (!q.next()) {
            attachmentGone(attachmentId);
            return;
        }
        const QVariant bytes = q.value(2);
        const QString title = q.value(0).toString(), extension = q.value(1).toString();
        q.finish(); // no statement held while a box is up: other windows go on meanwhile
        // Null or zero-length content is refused before any copy is written.
        if (bytes.isNull() || bytes.toByteArray().isEmpty()) {
            Prompt::show(QStringLiteral("附件内容为空"));
            return;
        }
        const QString path = oaAttachmentCopyPath(attachmentId, title, extension);
        switch (common::openAttachmentCopy(bytes, path)) {
        case common::CopyOpen::NotViewable:
            Prompt::show(QStringLiteral("该附件是程序文件或文件名无效，不能打开"));
            break;
        case common::CopyOpen::NotOpened:
            Prompt::show(common::copyNotOpenedText());
            break;
        // Opened and NotWritten bring no box here.
        case common::CopyOpen::Opened:
        case common::CopyOpen::NotWritten:
            break;
        }
    } catch (const std::exception &e) {
        reportError(e);
    }
}

void frm行政文件浏览::attachmentGone(int attachmentId)
{
    // The pane that lists it names it, and lists its file's attachments again.
    for (OaFilePane *pane : {Picture12, Picture26}) {
        const grid::FlexGrid &g = *pane->attachGrid;
        for (int r = 0; r < g.Rows(); ++r) {
            if (int(common::leadingNumber(g.TextMatrix(r, 3))) != attachmentId)
                continue;
            Prompt::show(QStringLiteral("附件【%1】已被删除，不能打开！").arg(g.TextMatrix(r, 0)));
            try {
                pane->fillAttachments(loadOaAttachments(pane->fileId));
            } catch (const std::exception &e) {
                reportError(e);
            }
            return;
        }
    }
}

void frm行政文件浏览::gridClick(grid::FlexGrid *g)
{
    // A single click opens only on the 浏览 column (2); anywhere else it just picks the row.
    if (g->Rows() > 0 && g->Col() == 2)
        gridDblClick(g);
}

void frm行政文件浏览::gridDblClick(grid::FlexGrid *g)
{
    // With no rows or no current row, nothing opens.
    if (g->Rows() <= 0 || g->Row() < 0 || g->Row() >= g->Rows())
        return;
    // Column 3 holds the attachment id as text.
    OpenOaAttachment(int(common::leadingNumber(g->TextMatrix(g->Row(), 3))));
}

void frm行政文件浏览::MSFlexGrid11_Click() { gridClick(Picture12->attachGrid); }
void frm行政文件浏览::MSFlexGrid11_DblClick() { gridDblClick(Picture12->attachGrid); }
void frm行政文件浏览::MSFlexGrid17_Click() { gridClick(Picture26->attachGrid); }
void frm行政文件浏览::MSFlexGrid17_DblClick() { gridDblClick(Picture26->attachGrid); }

void frm行政文件浏览::Label1_Click(int index)
{
    // A disabled link, such as the attachment link of a file without attachments, does nothing.
    if (QLabel *l = label(index); l && !l->isEnabled())
        return;
    // Indices of the main pane's labels act on Picture12 and those of the related pane on
    // Picture26. 152 closes the viewer, 157 closes only the overlay, and any unlisted label does
    // nothing.
    switch (index) {
    case 142: Picture12->showBody(); break;
    case 141: Picture12->showAttachments(); break;
    case 136: Picture12->showOpinions(); break;
    case 122: Picture12->hideOpinions(); break;
    case 135: 相关关联文件显示(relatedTag); break;
    case 152: reject(); break;
    case 167: Picture26->showBody(); break;
    case 168: Picture26->showAttachments(); break;
    case 169: Picture26->showOpinions(); break;
    case 154: Picture26->hideOpinions(); break;
    case 155: 相关关联文件显示(nextRelatedTag); break;
    case 157: Picture25->hide(); break;
    default: break;
    }
}

void registerOaFileViewer()
{
    // Each request opens a new viewer over the window in use and waits until it closes; the viewer
    // is destroyed on return and its result is not used.
    shell::setOaFileViewerOpener([](const shell::OaFileViewRequest &request) {
        frm行政文件浏览 viewer(platform::windowInUse());
        viewer.setRequest(request);
        viewer.showModal();
    });
}

} // namespace oa_files
