/*
 * Exports a VAT invoice to outside invoicing software as a GBK XML interface file, then ties the
 * issued invoice to a blank receipt number. setRequest fills the item and buyer grids.
 * prepareExport checks the type, the config file, the numbering rule, the goods codes and the GBK
 * text, then fixes the document number m_djh that names every file. Automatic export writes to the
 * auto-import folder and polls the result file on a 200 ms timer; manual export writes to the
 * manual folder and shows the receipt panel at once. The user then locates the number in a book
 * (票据定位), may void skipped numbers, and finishes through the ledger (onFinish).
 */
#include "receipt_books/frm增值税发票打印.h"

#include "common/boxbounds.h"
#include "common/errors.h"
#include "common/receiptbooks.h"
#include "grid/flexgrid.h"
#include "ledger/numbers.h"
#include "platform/codepage.h"
#include "platform/focushandover.h"
#include "platform/programfolder.h"
#include "platform/prompt.h"
#include "platform/seqfile.h"
#include "platform/textentry.h"
#include "platform/waitingwindow.h"
#include "platform/wrappinglabel.h"
#include "receipt_books/vatdata.h"
#include "shell/invoicingopener.h"
#include "shell/signin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace receipt_books {

using platform::Prompt;
using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kSettingsHint = QStringLiteral("按取消打印后，按[开票项目设置]按钮，点击[接口文件目录设置]进行设置");

// The saved invoice type is kept in ZPDYPJLX.INI in the program folder: 票据类型列表 reads its first
// field and onTypeChosen rewrites it.
QString typeFilePath() { return platform::ProgramFolder::file(QStringLiteral("ZPDYPJLX.INI")); }

// True only for the Yes answer; any other answer counts as no.
bool ask(const QString &text)
{
    return Prompt::show(text, {}, PromptIcon::Question, PromptButtons::YesNo) == PromptAnswer::Yes;
}

// Enter in the number box starts the search.
class EnterFilter : public QObject {
public:
    EnterFilter(QObject *parent, std::function<void()> onEnter) : QObject(parent), m_onEnter(std::move(onEnter)) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            // Return and keypad Enter both run the callback and are consumed, so the box does not
            // handle them as well; every other event passes on.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_onEnter();
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> m_onEnter;
};

} // namespace

frm增值税发票打印::frm增值税发票打印(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("增值税发票打印"));
    buildControls();
    // A failure while listing the types is reported, but the window is still built.
    try {
        票据类型列表();
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
    // The version box keeps its default 10.0 unless the version file exists.
    if (QFileInfo::exists(platform::ProgramFolder::file(QStringLiteral("商品编码版本号.BBH"))))
        Text2->setText(goodsCodeVersion());
}

frm增值税发票打印::~frm增值税发票打印()
{
    // The list's model empties itself as the list goes, after this window's own part has gone.
    disconnect(List1->model(), nullptr, this, nullptr);
}

void frm增值税发票打印::buildControls()
{
    auto label = [this](int i, const QString &text) {
        // Label1(3) names the interface file written, by its whole path.
        Label1[size_t(i)] = i == 3 ? new platform::WrappingLabel(text, this) : new QLabel(text, this);
        Label1[size_t(i)]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        return Label1[size_t(i)];
    };
    auto button = [this](const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        return b;
    };
    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(label(0, QStringLiteral("增票类型")));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setMinimumWidth(200);
    top->addWidget(Combo1);
    top->addStretch();
    top->addWidget(label(10, QStringLiteral("商品编码版本号")));
    Text2 = new QLineEdit(QStringLiteral("10.0"), this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setMaximumWidth(80);
    top->addWidget(Text2);
    Command8 = button(QStringLiteral("Command8"), QStringLiteral("保存"));
    top->addWidget(Command8);
    outer->addLayout(top);

    outer->addWidget(label(1, QStringLiteral("发票项目明细")));
    MSFlexGrid1 = new grid::FlexGrid(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    // Nine columns: eight shown, plus column 8, which holds the goods code.
    MSFlexGrid1->setCols(9);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setFixedCols(0);
    const QStringList heads{QStringLiteral("项目"), QStringLiteral("规格型号"), QStringLiteral("单位"), QStringLiteral("数量"),
                            QStringLiteral("单价"), QStringLiteral("金额"), QStringLiteral("税率"), QStringLiteral("税额"), QString()};
    for (int c = 0; c < 9; ++c) {
        MSFlexGrid1->setTextMatrix(0, c, heads.at(c));
        MSFlexGrid1->setFixedAlignment(c, 4);
        MSFlexGrid1->setColAlignment(c, c <= 1 ? 1 : c == 2 ? 4 : 7);
        MSFlexGrid1->setColWidth(c, c == 0 ? 2200 : 1100);
    }
    // Column 8 has zero width; prepareExport refuses to export while any row leaves it blank.
    MSFlexGrid1->setColWidth(8, 0);
    outer->addWidget(MSFlexGrid1, 1);
    label(2, QStringLiteral("合计："));
    outer->addWidget(Label1[2]);

    MSFlexGrid2 = new grid::FlexGrid(this);
    MSFlexGrid2->setObjectName(QStringLiteral("MSFlexGrid2"));
    MSFlexGrid2->setCols(2);
    // Six rows: the heading and the five buyer fields, which setRequest fills in the order of the
    // captions.
    MSFlexGrid2->setRows(6);
    MSFlexGrid2->setFixedCols(0);
    MSFlexGrid2->setTextMatrix(0, 0, QStringLiteral("内容名称"));
    MSFlexGrid2->setTextMatrix(0, 1, QStringLiteral("内容"));
    const QStringList captions{QStringLiteral("名称"), QStringLiteral("纳税人税别号"), QStringLiteral("地址、电话"),
                               QStringLiteral("开户行及账号"), QStringLiteral("备注")};
    for (int r = 1; r <= 5; ++r)
        MSFlexGrid2->setTextMatrix(r, 0, captions.at(r - 1));
    MSFlexGrid2->setFixedAlignment(0, 4);
    MSFlexGrid2->setFixedAlignment(1, 4);
    MSFlexGrid2->setColAlignment(1, 1);
    MSFlexGrid2->setColWidth(0, 1600);
    MSFlexGrid2->setColWidth(1, 6000);
    MSFlexGrid2->setMinimumHeight(150);
    outer->addWidget(MSFlexGrid2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    Command1 = button(QStringLiteral("Command1"), QStringLiteral("批量导出文件"));
    Command5 = button(QStringLiteral("Command5"), QStringLiteral("手动导出文件"));
    Command3 = button(QStringLiteral("Command3"), QStringLiteral("取消打印"));
    buttons->addWidget(Command1);
    buttons->addWidget(Command5);
    buttons->addWidget(Command3);
    outer->addLayout(buttons);

    // Picture1 is the receipt panel. It stays hidden until an export reaches the locate step
    // through showReceiptPanel.
    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::StyledPanel);
    auto *panel = new QGridLayout(Picture1);
    auto inPanel = [this](QWidget *w) {
        w->setParent(Picture1);
        return w;
    };
    panel->addWidget(inPanel(label(3, QStringLiteral("自动定位票据为："))), 0, 0, 1, 4);
    panel->addWidget(inPanel(label(5, QStringLiteral("自动定位票据为："))), 1, 0);
    Text1 = new QLineEdit(Picture1);
    Text1->setObjectName(QStringLiteral("Text1"));
    common::boundByColumn(Text1, QStringLiteral("票据"), QStringLiteral("票据编号"));
    panel->addWidget(Text1, 1, 1);
    panel->addWidget(inPanel(label(7, QStringLiteral("如果未能自动定位您可以输入票据编号。"))), 1, 2, 1, 2);
    panel->addWidget(inPanel(label(8, QStringLiteral("票据入库单"))), 2, 0);
    Combo2 = new QComboBox(Picture1);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    panel->addWidget(Combo2, 2, 1);
    panel->addWidget(inPanel(label(4, QStringLiteral("票据"))), 3, 0);
    List1 = new QListWidget(Picture1);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setSelectionMode(QAbstractItemView::MultiSelection);
    List1->setMaximumHeight(110);
    panel->addWidget(List1, 3, 1);
    panel->addWidget(inPanel(label(6, QStringLiteral("可能是废票处理"))), 3, 2);
    label(9, QString())->hide();
    Command4 = new QPushButton(QStringLiteral("标志为废票"), Picture1);
    Command4->setObjectName(QStringLiteral("Command4"));
    // 标志为废票 and 打印完成 start disabled. The list's model signals turn on the first; a located number
    // or 导出成功 turns on the second.
    Command4->setEnabled(false);
    Command2 = new QPushButton(QStringLiteral("打印完成"), Picture1);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setEnabled(false);
    Command6 = new QPushButton(QStringLiteral("导出成功"), Picture1);
    Command6->setObjectName(QStringLiteral("Command6"));
    Command7 = new QPushButton(QStringLiteral("导出失败"), Picture1);
    Command7->setObjectName(QStringLiteral("Command7"));
    // Only manual export shows 导出成功 and 导出失败.
    Command6->hide();
    Command7->hide();
    auto *panelButtons = new QHBoxLayout;
    panelButtons->addWidget(Command4);
    panelButtons->addStretch();
    panelButtons->addWidget(Command6);
    panelButtons->addWidget(Command7);
    panelButtons->addWidget(Command2);
    panel->addLayout(panelButtons, 4, 0, 1, 4);
    outer->addWidget(Picture1);
    Picture1->hide();

    // While an automatic export waits for its result, the timer runs onWaitTick every 200 ms.
    m_wait = new QTimer(this);
    m_wait->setInterval(200);
    connect(m_wait, &QTimer::timeout, this, [this] { onWaitTick(); });
    connect(Combo1, &QComboBox::activated, this, [this] { onTypeChosen(); });
    connect(Combo2, &QComboBox::activated, this, [this] {
        // After a search the entries carry the located number's ID in their book.
        if (Combo2->currentData().isValid())
            Text1->setProperty("tag", QString::number(Combo2->currentData().toInt()));
        // Picking a book lists again the blank numbers below the typed number in that book.
        ListBlankReceiptNumbers();
    });
    connect(Command1, &QPushButton::clicked, this, [this] { automaticExport(); });
    connect(Command5, &QPushButton::clicked, this, [this] { manualExport(); });
    connect(Command3, &QPushButton::clicked, this, [this] { close(); });
    connect(Command4, &QPushButton::clicked, this, [this] { onVoidSkipped(); });
    // 标志为废票 is on only while the list holds numbers to void, whatever filled or emptied it.
    const auto followEntries = [this] { Command4->setEnabled(List1->count() > 0); };
    connect(List1->model(), &QAbstractItemModel::rowsInserted, this, followEntries);
    connect(List1->model(), &QAbstractItemModel::rowsRemoved, this, followEntries);
    connect(List1->model(), &QAbstractItemModel::modelReset, this, followEntries);
    connect(Command2, &QPushButton::clicked, this, [this] { onFinish(); });
    // 导出成功 turns on 打印完成, but onFinish still refuses until a number has been located.
    connect(Command6, &QPushButton::clicked, this, [this] {
        Command2->setEnabled(true);
        Prompt::show(QStringLiteral("请输入票据编号"));
    });
    // 导出失败 either closes the window or hides the panel and turns the export buttons back on for
    // another try.
    connect(Command7, &QPushButton::clicked, this, [this] {
        if (!ask(QStringLiteral("是否继续尝试打印？"))) {
            close();
            return;
        }
        Picture1->hide();
        setExportButtons(true);
    });
    connect(Command8, &QPushButton::clicked, this, [this] {
        if (Text2->text().trimmed().isEmpty()) {
            Prompt::show(QStringLiteral("请输入商品编码版本号"));
            return;
        }
        // A version that GBK cannot encode is refused before anything is written.
        if (const QString lacking = platform::gbkRefusal({{QStringLiteral("商品编码版本号"), Text2->text()}},
                                                         QStringLiteral("商品编码版本号文件存不下它，版本号没有保存！"));
            !lacking.isEmpty()) {
            Prompt::show(lacking);
            return;
        }
        if (const platform::FileWritten written = saveGoodsCodeVersion(Text2->text()); !written)
            Prompt::show(QStringLiteral("商品编码版本号文件无法写入：") + written.reason());
    });
    // The filter is parented to the window, so it lives as long as the window does.
    Text1->installEventFilter(new EnterFilter(this, [this] { 票据定位(); }));
    resize(820, 620);
}

void frm增值税发票打印::setRequest(const VatPrintRequest &r)
{
    m_mode = r.mode;
    m_office = r.officeEntry;
    MSFlexGrid1->setRedraw(false);
    // One heading row plus one row per item, so rows from an earlier request are dropped;
    // QStringList::value leaves short rows' cells empty.
    MSFlexGrid1->setRows(1 + int(r.items.size()));
    for (int i = 0; i < r.items.size(); ++i)
        for (int c = 0; c < 9; ++c)
            MSFlexGrid1->setTextMatrix(i + 1, c, r.items.at(i).value(c));
    MSFlexGrid1->setRedraw(true);
    // Only the first five buyer values are used; missing ones become empty cells.
    for (int i = 0; i < 5; ++i)
        MSFlexGrid2->setTextMatrix(i + 1, 1, r.buyer.value(i));
}

// True while an automatic export polls for its result.
bool frm增值税发票打印::waiting() const { return m_wait->isActive(); }

// ---------------------------------------------------------------- types and books

void frm增值税发票打印::票据类型列表()
{
    Combo1->clear();
    Combo1->addItems(vatReceiptTypes());
    // No type is selected unless the saved one is still among the types offered.
    Combo1->setCurrentIndex(-1);
    if (const auto kept = platform::readSequentialFields(typeFilePath()); kept && !kept->isEmpty()) {
        m_savedType = kept->first();
        const int i = Combo1->findText(m_savedType);
        if (i >= 0) {
            Combo1->setCurrentIndex(i);
            // Setting the index in code does not emit activated, so the books are listed here.
            // Because the entry equals m_savedType, nothing is asked.
            onTypeChosen();
        }
    }
}

void frm增值税发票打印::onTypeChosen()
{
    const QString entry = Combo1->currentText();
    // Only a type that differs from the saved one leads to the save question; the books are listed
    // again either way.
    if (entry != m_savedType) {
        // A type the choice file cannot hold is told in place of the question, whose 是 could not save it.
        if (const QString lacking = platform::gbkRefusal({{QStringLiteral("票据类型"), entry}},
                                                         QStringLiteral("选择文件存不下它，这个选择没有保存！"));
            !lacking.isEmpty())
            Prompt::show(lacking);
        else if (ask(QStringLiteral("您选择了") + entry
                     + QStringLiteral("这个票据类型，为增票的票据类型，是否要保存这个选择？") + kCrLf
                     + QStringLiteral("(保存这个选择后，以后每次进入这个窗体时就不必选择了)") + kCrLf + kCrLf
                     + QStringLiteral("[是] 保存     [否] 不保存"))) {
            // m_savedType changes only after the file is written, so after a failed write the
            // question comes again next time.
            if (const platform::FileWritten written = platform::writeGbkLines(typeFilePath(), {entry}))
                m_savedType = entry;
            else
                Prompt::show(QStringLiteral("无法写入文件") + QDir::toNativeSeparators(typeFilePath()) + QStringLiteral("\r\n")
                             + written.reason());
        }
    }
    票据簿列表();
}

void frm增值税发票打印::票据簿列表()
{
    Combo2->clear();
    List1->clear();
    try {
        // The books are those open for the signed-in department and the type's prefix, the text
        // before its first blank, e.g. "A1 special" gives "A1".
        for (const common::ReceiptBook &b : common::openReceiptBooks(shell::Session::signIn().CurrentDeptCode,
                                                                      Combo1->currentText().section(QLatin1Char(' '), 0, 0)))
            Combo2->addItem(b.bookNumber);
    } catch (const std::exception &e) {
        common::ErrorNumberDescriptionMessage(e);
    }
    // No book is selected after listing, so onFinish refuses until a search fills the entries with
    // IDs.
    Combo2->setCurrentIndex(-1);
}

bool frm增值税发票打印::ListBlankReceiptNumbers(const QString &stored)
{
    // The wait cursor is restored on both the success path and the failure path.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    List1->clear();
    try {
        // The blank numbers of the book below the located one: the numbers the printer may have skipped.
        // With no number typed nothing lies below it: none is listed.
        const QString typed = Text1->text().trimmed();
        const std::vector<common::ReceiptNumber> below =
            typed.isEmpty() ? std::vector<common::ReceiptNumber>{} : common::blankReceiptNumbers(Combo2->currentText(), typed);
        for (const common::ReceiptNumber &n : below) {
            // The located number itself is not offered for voiding.
            if (n.number == typed)
                continue;
            auto *item = new QListWidgetItem(n.number, List1);
            // Each entry keeps its number ID for onVoidSkipped.
            item->setData(Qt::UserRole, n.id);
        }
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        // With stored empty the raw error is shown; otherwise the message tells what was already
        // stored but could not be shown. Both paths return false.
        if (stored.isEmpty())
            Prompt::show(QString::fromStdString(e.what()));
        else // the list was emptied before it was read: it shows no number, not the numbers before
            common::StoredNotReadMessage(stored, QStringLiteral("空白票据号码"), e);
        return false;
    }
    QApplication::restoreOverrideCursor();
    return true;
}

// ---------------------------------------------------------------- export

QString frm增值税发票打印::resultFile() const
{
    // The name is built from m_djh, so it names this export's file only after prepareExport has
    // set the number.
    return fileInFolder(m_config.resultFolder, m_djh + QStringLiteral("_开票结果.txt"));
}

// The checks every export makes, then the numbering; false (after its message) when one fails.
bool frm增值税发票打印::prepareExport(bool manual)
{
    if (Combo1->currentIndex() < 0) {
        Prompt::show(QStringLiteral("请选择票据类型"));
        return false;
    }
    const QString cfg = vatConfigPath(m_office);
    // A missing config file and an unreadable one give the same refusal.
    const auto config = QFileInfo::exists(cfg) ? readVatConfig(cfg) : std::nullopt;
    if (!config) {
        Prompt::show(QStringLiteral("未找到“") + QDir::toNativeSeparators(cfg) + QStringLiteral("”这个接口配置文件，暂时无法打印")
                     + kCrLf + kSettingsHint);
        return false;
    }
    // Automatic export needs both the import folder and the result folder; manual export needs
    // only the manual import folder.
    if ((!manual && (config->autoImport.isEmpty() || config->resultFolder.isEmpty()))) {
        Prompt::show(QStringLiteral("接口配置文件“") + QDir::toNativeSeparators(cfg) + QStringLiteral("”缺少导入或结果目录，暂时无法打印")
                     + kCrLf + kSettingsHint);
        return false;
    }
    if (manual && config->manualImport.isEmpty()) {
        Prompt::show(QStringLiteral("您未设置手动导入目录，暂时无法进行手动导入票据信息"));
        return false;
    }
    // m_config is replaced only after the config checks pass.
    m_config = *config;
    std::optional<NumberingRule> rule;
    try {
        rule = numberingRule(officeCode());
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
        return false;
    }
    // A rule without a prefix counts as no rule.
    if (!rule || !rule->hasPrefix) {
        Prompt::show(QStringLiteral("未设置导出文件编号规则，请先设置规则。暂时无法导出文件"));
        return false;
    }
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        if (MSFlexGrid1->TextMatrix(r, 8).trimmed().isEmpty()) {
            Prompt::show(QStringLiteral("未设置") + MSFlexGrid1->TextMatrix(r, 0) + QStringLiteral("项目的商品编号，暂时无法打印")
                         + kCrLf + QStringLiteral("按取消打印后，按[开票项目设置]按钮在开票项目设置中进行设置"));
            return false;
        }
    QList<QStringList> items;
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r) {
        QStringList row;
        for (int c = 0; c < 9; ++c)
            row << MSFlexGrid1->TextMatrix(r, c);
        items << row;
    }
    if (const QString problem = vatItemProblem(items); !problem.isEmpty()) {
        Prompt::show(problem);
        return false;
    }
    // The interface file is GBK: a character GBK lacks is told before any file is removed or written.
    if (const QString lacking = platform::gbkRefusal(interfaceFileTexts(shownInvoice()),
                                                     QStringLiteral("接口文件存不下它，接口文件没有写入！"));
        !lacking.isEmpty()) {
        Prompt::show(lacking);
        return false;
    }
    // The number is set last, after every check, so a failed check leaves m_prefix, m_start and
    // m_djh as the last successful export set them.
    m_prefix = rule->prefix;
    m_start = rule->start;
    m_djh = documentNumber(m_prefix, m_start);
    return true;
}

VatInvoice frm增值税发票打印::shownInvoice() const
{
    VatInvoice v;
    v.documentNumber = m_djh;
    for (int r = 1; r <= 5; ++r)
        v.buyer << MSFlexGrid2->TextMatrix(r, 1);
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r) {
        QStringList row;
        for (int c = 0; c < 9; ++c)
            row << MSFlexGrid1->TextMatrix(r, c);
        v.items << row;
    }
    v.goodsCodeVersion = Text2->text();
    // The issuer is the signed-in user's name.
    v.issuer = shell::Session::signIn().CurrentUserName;
    return v;
}

bool frm增值税发票打印::建立接口文件(bool manual)
{
    const VatInvoice v = shownInvoice();
    // The XML is named after m_djh, the same name that automaticExport removes and
    // withdrawAutomaticFile takes back.
    const QString path = fileInFolder(manual ? m_config.manualImport : m_config.autoImport, m_djh + QStringLiteral(".XML"));
    if (const platform::FileWritten written = platform::writeGbkLines(path, interfaceFileLines(v)); !written) {
        Prompt::show(QStringLiteral("接口文件“") + QDir::toNativeSeparators(path) + QStringLiteral("”无法写入：") + written.reason());
        return false;
    }
    // Label1(3) shows the whole path of the file just written and the mode it was written for.
    Label1[3]->setText((manual ? QStringLiteral("手动导入，导入文件：") : QStringLiteral("自动导入，导入文件："))
                       + QDir::toNativeSeparators(path));
    return true;
}

void frm增值税发票打印::setExportButtons(bool enabled)
{
    Command1->setEnabled(enabled);
    Command5->setEnabled(enabled);
    Command3->setEnabled(enabled);
}

void frm增值税发票打印::automaticExport()
{
    if (!prepareExport(false))
        return;
    // Only this document's earlier result and interface files go.
    QFile::remove(resultFile());
    QFile::remove(fileInFolder(m_config.autoImport, m_djh + QStringLiteral(".XML")));
    // A result file left behind would be read as this export's result, so the export stops here.
    if (QFileInfo::exists(resultFile())) {
        Prompt::show(QStringLiteral("结果文件“") + QDir::toNativeSeparators(resultFile()) + QStringLiteral("”无法删除，暂时无法导出"));
        return;
    }
    // While the outside software works the export buttons are off: the focus waits on the window
    // (no list of it takes the keys meanwhile) till the wait ends.
    platform::handFocusOver({Command1, Command5, Command3}, this);
    setExportButtons(false);
    // If the write fails, the buttons come back and focus returns to 批量导出文件, if the window still
    // holds it.
    if (!建立接口文件(false)) {
        setExportButtons(true);
        focusOnceWaited(Command1);
        return;
    }
    Label1[7]->show();
    // A fresh watch is made for each export, after the old result has been removed.
    m_result = ResultFileWatch(resultFile());
    startWaiting();
}

void frm增值税发票打印::startWaiting()
{
    // The clock restarts on every wait, so a wait that onWaitTick starts again gets the full limit
    // once more.
    m_waitClock.start();
    m_wait->start();
    // Replacing the pointer destroys any earlier waiting window.
    m_waitingWindow = std::make_unique<platform::WaitingWindow>(
        this, QStringLiteral("正在等待开票软件的开票结果，请稍等......\n\n收到开票结果之后才能关闭窗口！"));
}

void frm增值税发票打印::stopWaiting()
{
    m_wait->stop();
    // closeEvent also calls this when nothing waits: stopping an idle timer and resetting an empty
    // pointer do nothing.
    m_waitingWindow.reset();
}

bool frm增值税发票打印::withdrawAutomaticFile()
{
    const QString xml = fileInFolder(m_config.autoImport, m_djh + QStringLiteral(".XML"));
    // True only when the file was still there and has been removed. False means the outside
    // software took it or it could not be deleted.
    return QFileInfo::exists(xml) && QFile::remove(xml);
}

void frm增值税发票打印::onWaitTick()
{
    // While the window says why it stays open, the result waits for the answer.
    if (m_waitingWindow && m_waitingWindow->telling())
        return;
    // The result is read once the outside software has finished writing it.
    if (m_result.complete()) {
        stopWaiting();
        解析回写文件();
        return;
    }
    // Polling goes on while a result exists but is incomplete, or until m_waitLimit seconds pass.
    // E.g. with a limit of 30, the give-up step runs on the first tick after 30000 ms.
    if (m_result.exists() || m_waitClock.elapsed() <= qint64(m_waitLimit) * 1000)
        return;
    stopWaiting();
    // The interface file comes back out of the import folder before anything else is offered, so
    // that the outside software cannot issue this invoice once more from it. Taken already: the
    // invoice may be on its way, and only the wait goes on.
    if (!withdrawAutomaticFile()) {
        if (ask(QStringLiteral("开票软件已经读取接口文件“")
                + QDir::toNativeSeparators(fileInFolder(m_config.autoImport, m_djh + QStringLiteral(".XML")))
                + QStringLiteral("”，发票可能正在开具，不能转成手动导出") + kCrLf + kCrLf + QStringLiteral("是否继续等待开票结果？"))) {
            startWaiting();
            return;
        }
        // Declining to wait longer closes the window; the invoice may still be issued outside.
        close();
        return;
    }
    if (m_result.exists()) { // it came just now: wait for it
        startWaiting();
        return;
    }
    // The interface file has been withdrawn at this point, so nothing will be issued from it while
    // the user decides.
    if (!ask(QStringLiteral("税控盘软件无反应，请确定开票软件是否正常") + kCrLf + kCrLf + QStringLiteral("是否要继续打印？"))) {
        close();
        return;
    }
    // Switching runs the whole manual export again: the checks, a new number, and the file in the
    // manual folder.
    if (ask(QStringLiteral("是否要转成手动导出模式？"))) {
        setExportButtons(true);
        manualExport();
        // Focus goes to 导出成功 when the manual export reached the panel, and otherwise back to
        // 手动导出文件.
        focusOnceWaited(Command6->isVisible() ? Command6 : Command5);
        return;
    }
    setExportButtons(true);
    focusOnceWaited(Command1);
}

void frm增值税发票打印::focusOnceWaited(QWidget *next)
{
    // Focus moves only if the window itself still holds it and the target can take it, so focus
    // the user moved elsewhere stays there.
    if (platform::windowFocus(this) == this && next->isVisible() && next->isEnabled())
        next->setFocus(Qt::OtherFocusReason);
}

void frm增值税发票打印::manualExport()
{
    if (!prepareExport(true))
        return;
    const QString folder = m_config.manualImport;
    // The manual folder is created when it is missing.
    if (!QDir().mkpath(QDir::fromNativeSeparators(folder))) {
        Prompt::show(QStringLiteral("手动导入目录“") + folder + QStringLiteral("”无法建立"));
        return;
    }
    // The export buttons go off while the file is written: the focus waits on the window, and then
    // is back on the button pressed if the file failed, else on the panel's next step (导出成功).
    const platform::FocusParked parked({Command1, Command5, Command3}, this, {Command6});
    setExportButtons(false);
    // 打印完成 stays off until 导出成功 or a located number turns it on.
    Command2->setEnabled(false);
    if (!建立接口文件(true)) {
        setExportButtons(true);
        return;
    }
    Label1[7]->hide();
    Label1[5]->setText(QStringLiteral("请定位票据"));
    Command6->show();
    Command7->show();
    showReceiptPanel();
}

void frm增值税发票打印::showReceiptPanel()
{
    Picture1->show();
    Picture1->raise();
}

void frm增值税发票打印::解析回写文件()
{
    const QString path = resultFile();
    // Only the first line of the result file is parsed.
    const std::optional<QString> line = platform::readFirstLine(path);
    // With no result, the user locates the number by hand in the panel.
    if (!line) {
        Prompt::show(QStringLiteral("未找到") + QDir::toNativeSeparators(path) + QStringLiteral("文件"));
        Text1->clear();
        Label1[5]->setText(QStringLiteral("请手动定位票据编号"));
        showReceiptPanel();
        focusOnceWaited(Text1);
        return;
    }
    const VatResult r = parseResultLine(*line);
    // After a failure only the two export buttons are turned back on; 取消打印 is left as it is, and
    // the panel is not shown.
    if (r.outcome == VatResult::Failed) {
        Prompt::show(QStringLiteral("批量导出失败"));
        Command1->setEnabled(true);
        Command5->setEnabled(true);
        focusOnceWaited(Command1);
        return;
    }
    // The invoice number from the result is searched just as a typed one would be.
    Text1->setText(r.invoiceNumber);
    票据定位();
    showReceiptPanel();
    // The number located: the book it was found in is to be checked ("请核对票据入库单编号").
    focusOnceWaited(Combo2->count() > 0 ? static_cast<QWidget *>(Combo2) : Text1);
}

// ---------------------------------------------------------------- locate, void, finish

void frm增值税发票打印::票据定位()
{
    // With no books for the type there is nothing to search.
    if (Combo2->count() == 0) {
        Prompt::show(QStringLiteral("没有领用过 ") + Combo1->currentText() + QStringLiteral(" 票据"));
        return;
    }
    QStringList books;
    for (int i = 0; i < Combo2->count(); ++i)
        books << Combo2->itemText(i);
    std::vector<common::LocatedNumber> found;
    try {
        // The search covers every listed book, not only the selected one.
        found = common::locateBlankNumber(Text1->text().trimmed(), books);
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
        return;
    }
    if (found.empty()) {
        // The number refused stays selected whole: the next one typed replaces it.
        platform::selectRefusedText(Text1);
        Prompt::show(QStringLiteral("票据定位失败，请核对票据的编号是否正确"));
        // Clearing the tag and listing the books again drops the IDs, so onFinish refuses until a
        // search succeeds.
        Text1->setProperty("tag", QVariant());
        票据簿列表();
        return;
    }
    // The entries become the books where the number was found, each carrying that book's number
    // ID; the first one is chosen.
    Combo2->clear();
    for (const auto &f : found)
        Combo2->addItem(f.bookNumber, f.id);
    Combo2->setCurrentIndex(0);
    // m_locatedNumber lets onFinish reject a box that was typed over after this search.
    m_locatedNumber = Text1->text().trimmed();
    Text1->setProperty("tag", QString::number(found.front().id));
    ListBlankReceiptNumbers();
    Prompt::show(QStringLiteral("请核对票据入库单编号"));
    Command2->setEnabled(true);
}

void frm增值税发票打印::onVoidSkipped()
{
    // The IDs come from the selected entries, stored by ListBlankReceiptNumbers.
    QList<int> ids;
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->isSelected())
            ids << List1->item(i)->data(Qt::UserRole).toInt();
    if (ids.isEmpty()) {
        Prompt::show(QStringLiteral("您没有选择任何要标志为作废的票据"));
        return;
    }
    const shell::SignInContext &s = shell::Session::signIn();
    try {
        // The chosen numbers are voided as 打印错误 under the signed-in department and user, stamped
        // with the current time.
        const ledger::Done voided =
            ledger::voidBlankNumbers(ids, s.CurrentDeptCode, QStringLiteral("打印错误"), s.CurrentUserId, QDateTime::currentDateTime());
        if (!voided) {
            // Nothing was voided: the list shows what is still blank, the numbers chosen among it
            // still chosen.
            Prompt::show(voided.refusal().text, voided.refusal().title);
            ListBlankReceiptNumbers();
            for (int i = 0; i < List1->count(); ++i)
                if (ids.contains(List1->item(i)->data(Qt::UserRole).toInt()))
                    List1->item(i)->setSelected(true);
            return;
        }
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
        return;
    }
    // Said once the list shows what is still blank; a list not read again tells the void as stored.
    if (ListBlankReceiptNumbers(QStringLiteral("作废处理完成")))
        Prompt::show(QStringLiteral("作废处理完成"));
}

void frm增值税发票打印::onFinish()
{
    const QString tag = Text1->property("tag").toString();
    const QString typed = Text1->text().trimmed();
    // A book entry carries a number's ID only as a search found it there.
    if (Combo2->currentIndex() < 0 || !Combo2->currentData().isValid() || tag.isEmpty() || typed.isEmpty()) {
        Prompt::show(QStringLiteral("请定位票据"));
        return;
    }
    // The box typed over since: the number it shows is not the one located.
    if (typed != m_locatedNumber) {
        Prompt::show(QStringLiteral("票据 ") + typed + QStringLiteral(" 还没有定位，请定位票据"));
        return;
    }
    const shell::SignInContext &s = shell::Session::signIn();
    const int index = Combo2->currentIndex();
    // The ID comes from the chosen book entry, which can differ from the tag when the user picks
    // another book where the number was found.
    const int id = Combo2->itemData(index).toInt();
    try {
        const ledger::Done finished = ledger::finishVatInvoice(officeCode(), m_start, id, Combo2->currentText(),
                                                               typed, s.CurrentDeptCode, s.CurrentUserId);
        if (!finished) {
            Prompt::show(finished.refusal().text);
            // A number taken or a book closed elsewhere is to be located again; any other refusal
            // (the post's right) leaves it located.
            if (finished.refusal().kind == ledger::Refusal::Kind::NumberTaken) {
                // Focus leaves 打印完成 for the number box before the button is disabled.
                platform::handFocusOver({Command2}, Text1);
                Command2->setEnabled(false);
                票据簿列表();
            }
            return;
        }
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
        return;
    }
    // Only in mode 合同收款 is the result handed back to the caller.
    if (m_mode == QStringLiteral("合同收款"))
        shell::handBackPrintResult(shell::PrintResult::bill(Combo2->currentText(), typed, id));
    close();
}

void frm增值税发票打印::closeEvent(QCloseEvent *e)
{
    // Closing stops any wait, so no tick runs against a closed window.
    stopWaiting();
    QWidget::closeEvent(e);
}

} // namespace receipt_books
