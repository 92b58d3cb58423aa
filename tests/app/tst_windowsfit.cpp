// Every window of the program on a 1366×768 screen: each is opened as the program opens it (the
// window registry of src/app/windows.cpp, the openers the windows register, the windows those
// open), on the demo data, at the size it gets there — a child at most the maximised main
// window's area, a dialog at most the screen's working area less its frame — and every visible
// control must lie within what is on the screen, or inside a scroll area that can bring it there.
//
// The screens: the offscreen platform is given one screen of 1366×728, the working area of a
// 1366×768 screen less a 40-pixel taskbar (screen-1366x768.json); the same windows are opened again
// with the desktop's text at 125 % on that screen (its taskbar 50 pixels: 1093×574 in the program's
// units) and at 150 % on a 1920×1080 one (1280×680). With CONTRACTS_SCREENSHOTS naming a folder,
// each window's picture is written there for a person to look at.
#include "app/windows.h"
#include "openwindows.h"
#include "common/boxbounds.h"
#include "contract/contractrecordform.h"
#include "contract_list/frm合同到期处理.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/schema.h"
#include "grid/flexgrid.h"
#include "grid/frmtoexcel.h"
#include "grid/frm输出到Excel文件.h"
#include "payments/frm会计科目浏览.h"
#include "payments/frm合同付款处理.h"
#include "payments/frm财务凭证打印.h"
#include "payments/frm财务科目浏览.h"
#include "platform/dialogrunner.h"
#include "platform/prompt.h"
#include "platform/screenfit.h"
#include "receipt_books/frm增值税发票打印.h"
#include "receipt_books/frm打印文件导出.h"
#include "receipt_books/frm自定义票据打印.h"
#include "receipts/frm票据查询.h"
#include "routing/frm合同会签提交处理.h"
#include "routing/frm合同流转路径修改.h"
#include "shell/childwindows.h"
#include "shell/contractform.h"
#include "shell/frmlogin.h"
#include "shell/invoicingopener.h"
#include "shell/mdiform1.h"
#include "shell/oafilesopener.h"
#include "shell/paymentsopener.h"
#include "shell/plansopener.h"
#include "shell/programlook.h"
#include "shell/receiptsopener.h"
#include "shell/signin.h"
#include "support/testdb.h"
#include "support/testmain.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlQuery>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <memory>

using app_test::settle;
using testing_support::TestDb;

namespace {

// The offscreen platform reads its screen from the file; a platform chosen by hand is left alone.
const bool kScreenConfigured = [] {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + CONTRACTS_SCREEN_CONFIG);
    return true;
}();


// What the user works with: controls, not the containers that hold them.
bool isControl(const QWidget *w)
{
    if (auto *l = qobject_cast<const QLabel *>(w))
        return !l->text().trimmed().isEmpty() || !l->pixmap().isNull();
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w)
           || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
           || qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QTextEdit *>(w)
           || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QCalendarWidget *>(w)
           || qobject_cast<const QTabBar *>(w) || qobject_cast<const QStatusBar *>(w)
           || qobject_cast<const QMenuBar *>(w) || qobject_cast<const grid::FlexGrid *>(w);
}

// A part of another control (a combo box's edit, a calendar's buttons, a grid's editor).
bool insideControl(const QWidget *w, const QWidget *top)
{
    for (const QWidget *p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (isControl(p) && !qobject_cast<const QLabel *>(p))
            return true;
    return false;
}

QString describe(const QWidget *w)
{
    QString text;
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        text = b->text();
    else if (auto *l = qobject_cast<const QLabel *>(w))
        text = l->text().left(20);
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    return text.isEmpty() ? name : name + QStringLiteral(" \"") + text + QLatin1Char('"');
}

QString rectText(const QRect &r)
{
    return QStringLiteral("(%1,%2 %3×%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Why the control cannot be reached, or an empty text. Walks from the control up to its
// top-level window: at each step the control's rectangle must lie within its parent, except
// within a scroll area's page, which the scroll area brings into view; the top-level window
// must lie within the screen's working area.
QString whyUnreachable(QWidget *control)
{
    constexpr int slack = 1;
    QRect r(QPoint(0, 0), control->size());
    if (r.isEmpty())
        return describe(control) + QStringLiteral(" has no room ") + rectText(r);
    QWidget *c = control;
    while (!c->isWindow()) {
        // r is in c's coordinates.
        QWidget *p = c->parentWidget();
        if (auto *area = qobject_cast<QScrollArea *>(p ? p->parentWidget() : nullptr); area && area->widget() == c) {
            // Within the page, the scroll bars bring it into view.
            const QRect page(QPoint(0, 0), c->size());
            if (!page.adjusted(-slack, -slack, slack, slack).contains(r))
                return describe(control) + QStringLiteral(" lies outside the scrolled page of ") + describe(area);
            const QSize view = area->viewport()->size();
            if ((c->width() > view.width() + slack && area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
                || (c->height() > view.height() + slack && area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff))
                return describe(control) + QStringLiteral(" is on a page that ") + describe(area) + QStringLiteral(" cannot scroll");
            r = area->viewport()->geometry();
            c = area;
            continue;
        }
        r.translate(c->pos());
        const QRect room = p->rect();
        if (!room.adjusted(-slack, -slack, slack, slack).contains(r))
            return describe(control) + QStringLiteral(" at ") + rectText(r) + QStringLiteral(" is cut off by ") + describe(p)
                   + QStringLiteral(" of ") + QString::number(room.width()) + QStringLiteral("×") + QString::number(room.height());
        c = p;
    }
    const QRect area = platform::workingArea(c);
    const QRect onScreen = r.translated(c->geometry().topLeft());
    if (!area.adjusted(-slack, -slack, slack, slack).contains(onScreen))
        return describe(control) + QStringLiteral(" at ") + rectText(onScreen) + QStringLiteral(" is off the screen's working area ")
               + rectText(area);
    return {};
}

// Why the focus, in `focused`, is where the user cannot see it: out of reach, or scrolled out of
// the view of a scroll area that holds it; an empty text otherwise.
QString whyFocusUnseen(QWidget *focused)
{
    if (const QString why = whyUnreachable(focused); !why.isEmpty())
        return QStringLiteral("the focus is in ") + why;
    for (QWidget *w = focused->parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w); area && area->widget() && area->widget()->isAncestorOf(focused)) {
            const QRect r(focused->mapTo(area->viewport(), QPoint(0, 0)), focused->size());
            if (!area->viewport()->rect().adjusted(-1, -1, 1, 1).contains(r))
                return QStringLiteral("the focus is in ") + describe(focused) + QStringLiteral(", scrolled out of view at ") + rectText(r);
        }
    return {};
}

bool laidOutBy(const QLayout *layout, const QWidget *w)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == w || (item->layout() && laidOutBy(item->layout(), w)))
            return true;
    }
    return false;
}

// The panels and pop-ups a window keeps hidden until a button or a key shows them over its
// controls: frames, trees, lists and calendars placed by the window, not by a layout.
QList<QWidget *> hiddenPanels(QWidget *holder)
{
    QList<QWidget *> panels;
    for (QWidget *w : holder->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w->isWindow() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (!w->isHidden()) {
            if (!isControl(w) || qobject_cast<QLabel *>(w))
                panels << hiddenPanels(w);
            continue;
        }
        const bool panelKind = (qobject_cast<QFrame *>(w) && !qobject_cast<QLabel *>(w)) || qobject_cast<QCalendarWidget *>(w);
        if (panelKind && !(holder->layout() && laidOutBy(holder->layout(), w)))
            panels << w;
    }
    return panels;
}

// The main window's frame on the screen: as the platform gives it, or where the platform draws
// none (the main window placed here as Windows places it maximised, under its caption) with the
// frame Windows draws around its client area.
QRect mainWindowFrame(const QWidget *mainWindow)
{
    const QRect frame = mainWindow->frameGeometry();
    if (frame != mainWindow->geometry())
        return frame;
    const QSize allowance = platform::frameAllowance(nullptr);
    const int side = allowance.width() / 2;
    return frame.adjusted(-side, -(allowance.height() - side), side, side);
}

// Why a window opened over the main window is not within the main window's frame, or an empty text.
QString whyPastTheMainWindow(const QWidget *window, const QWidget *mainWindow)
{
    const QWidget *owner = nullptr;
    for (const QWidget *p = window->parentWidget(); p; p = p->window()->parentWidget())
        owner = p->window();
    if (!window->isWindow() || owner != mainWindow || !mainWindow->isVisible())
        return {};
    const QRect room = mainWindowFrame(mainWindow);
    const QRect frame = window->frameGeometry();
    if (room.contains(frame))
        return {};
    return describe(window) + QStringLiteral(" at ") + rectText(frame) + QStringLiteral(" runs past the main window at ") + rectText(room)
           + QStringLiteral(" (left %1, right %2, top %3, bottom %4 px)")
                 .arg(std::max(0, room.left() - frame.left()))
                 .arg(std::max(0, frame.right() - room.right()))
                 .arg(std::max(0, room.top() - frame.top()))
                 .arg(std::max(0, frame.bottom() - room.bottom()));
}

// Whether the label is one of the window's own that shows its whole text: in the window or in its
// status bar, not a part of another control (a calendar's, a grid's, a combo box's).
bool shownWhole(const QLabel *label, const QWidget *window)
{
    for (const QWidget *p = label->parentWidget(); p && p != window; p = p->parentWidget())
        if (isControl(p) && !qobject_cast<const QLabel *>(p) && !qobject_cast<const QStatusBar *>(p))
            return false;
    return true;
}

// Why the label does not show its whole text (narrower or lower than its text needs), or an empty
// text.
QString whyTextCut(const QLabel *label)
{
    constexpr int slack = 1;
    if (label->text().isEmpty() || !label->pixmap().isNull())
        return {};
    const bool wraps = label->wordWrap() || label->hasHeightForWidth();
    const QSize needed = wraps ? QSize(label->minimumSizeHint().width(), label->heightForWidth(label->width())) : label->sizeHint();
    if (needed.width() <= label->width() + slack && needed.height() <= label->height() + slack)
        return {};
    return describe(label) + QStringLiteral(" shows %1×%2 of the %3×%4 its text needs")
                                 .arg(label->width())
                                 .arg(label->height())
                                 .arg(needed.width())
                                 .arg(needed.height());
}

QStringList unreachableControls(QWidget *window)
{
    QStringList problems;
    const QRect frame = window->window()->frameGeometry();
    const QSize largest = platform::workingArea(window).size() - QSize(0, 23);
    if (window->isWindow() && (window->width() > largest.width() || window->height() > largest.height()))
        problems << describe(window) + QStringLiteral(" is ") + rectText(frame) + QStringLiteral(", larger than the screen lets it be");
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->isWindow() || !w->isVisibleTo(window))
            continue;
        if (auto *label = qobject_cast<QLabel *>(w); label && shownWhole(label, window))
            if (const QString why = whyTextCut(label); !why.isEmpty())
                problems << why;
        if (!isControl(w) || insideControl(w, window))
            continue;
        if (const QString why = whyUnreachable(w); !why.isEmpty())
            problems << why;
    }
    return problems;
}


// What another program may have stored in a name, a unit, an address, a reason or a path: as much
// as the column holds, words of Chinese with a few Latin ones among them, one of them too long for
// any line.
const QString kLongTextTail = [] {
    QString tail;
    while (tail.size() < 600)
        tail += QStringLiteral("（东湖苑二期及西岸花园物业管理服务中心 Donghu Garden Property Services，"
                               "DonghuGardenPropertyManagementServiceCentreNo2 区域）");
    return tail;
}();

// Every stored name, unit (对方单位, departments, offices), address, reason and path of the demo made
// as long as its column holds: the stored text followed by kLongTextTail. Keys and codes stay.
void storeTextsAsLongAsTheirColumns()
{
    static const QStringList kinds = {QStringLiteral("名称"), QStringLiteral("单位"), QStringLiteral("地址"), QStringLiteral("原因"),
                                      QStringLiteral("姓名"), QStringLiteral("签约人"), QStringLiteral("标题"), QStringLiteral("文件名"),
                                      QStringLiteral("开户行"), QStringLiteral("审批人"), QStringLiteral("检查人"), QStringLiteral("开票人"),
                                      QStringLiteral("收款人"), QStringLiteral("付款人"), QStringLiteral("报销人"), QStringLiteral("制单人"),
                                      QStringLiteral("地点"), QStringLiteral("GYD_Name"), QStringLiteral("XM"), QStringLiteral("合同类型"),
                                      QStringLiteral("阶段")};
    for (const db::SchemaTable &t : db::Schema::tables()) {
        QSet<QString> keys(t.primaryKey.cbegin(), t.primaryKey.cend());
        for (const db::SchemaIndex &i : t.indexes)
            if (i.unique)
                keys.unite(QSet<QString>(i.columns.cbegin(), i.columns.cend()));
        for (const db::SchemaColumn &c : t.columns) {
            const int length = common::columnLength(t.name, c.name);
            const bool ofTheKind = std::any_of(kinds.cbegin(), kinds.cend(), [&](const QString &k) { return c.name.contains(k); });
            if (length < 50 || !ofTheKind || keys.contains(c.name) || t.name == QStringLiteral("系统设置表"))
                continue;
            db::exec(QStringLiteral("UPDATE %1 SET %2 = substr(%2 || ?, 1, %3) WHERE %2 IS NOT NULL AND %2 <> ''")
                         .arg(t.name, c.name)
                         .arg(length),
                     {kLongTextTail});
        }
    }
}

// The stored name of the contract, as an opener reads it.
QString contractName(const QString &number)
{
    return TestDb::value(QStringLiteral("SELECT 合同名称 FROM 合同信息 WHERE 合同编号 = ?"), {number}).toString();
}

// The department's node text as a list's tree shows it: code, a blank, the stored name.
QString departmentText(const QString &code)
{
    return code + QLatin1Char(' ')
           + TestDb::value(QStringLiteral("SELECT 职能部门名称 FROM 职能部门new WHERE 职能部门编号 = ?"), {code}).toString();
}

} // namespace

class WindowsFitTest : public QObject {
    Q_OBJECT

public:
    explicit WindowsFitTest(QSize workingArea = {1366, 728}, QString screenName = QStringLiteral("1366×768"), bool longTexts = false)
        : m_workingArea(workingArea), m_screenName(std::move(screenName)), m_longTexts(longTexts)
    {
    }

private:
    const QSize m_workingArea; // the screen's, in the program's units
    const QString m_screenName;
    const bool m_longTexts; // every stored name, unit, address, reason and path as long as its column

    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<platform::PromptRecorder> m_prompts;
    std::unique_ptr<platform::ScopedDialogHandler> m_dialogs;
    QString m_current; // the window being opened
    QStringList m_checked;
    QStringList m_problems;
    // What a dialog under check does while it is shown (after the check), by class name.
    QHash<QString, std::function<void(QDialog &)>> m_inside;

    static shell::MDIForm1 *mainWindow() { return shell::MDIForm1::instance(); }

    void check(const QString &name, QWidget *window)
    {
        settle();
        if (window->isWindow() && window->isMaximized()) {
            // Maximised on Windows, a window has the working area less its 23-pixel caption.
            window->setWindowState(Qt::WindowNoState);
            window->setGeometry(platform::workingArea(window).adjusted(0, 23, 0, 0));
            settle();
        }
        m_checked << name;
        if (const QString why = whyPastTheMainWindow(window, mainWindow()); !why.isEmpty())
            m_problems << name + QStringLiteral(": ") + why;
        for (const QString &p : unreachableControls(window))
            m_problems << name + QStringLiteral(": ") + p;
        checkFocus(name, window);
        saveScreenshot(name, window);
        checkPanels(name, window, window);
    }

    void checkFocus(const QString &name, QWidget *window)
    {
        QWidget *focused = window->focusWidget();
        if (focused && focused->isVisible())
            if (const QString why = whyFocusUnseen(focused); !why.isEmpty())
                m_problems << name + QStringLiteral(": ") + why;
    }

    static void saveScreenshot(const QString &name, QWidget *window)
    {
        const QString folder = qEnvironmentVariable("CONTRACTS_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        QString file = name;
        file.replace(QLatin1Char('/'), QLatin1Char('-'));
        window->window()->grab().save(QDir(folder).filePath(QStringLiteral("fit-") + file + QStringLiteral(".png")));
    }

    // Each panel the window shows over its controls, shown in turn (and the pop-ups shown over it):
    // its controls within reach, the focus it takes in view.
    void checkPanels(const QString &name, QWidget *window, QWidget *holder)
    {
        for (QWidget *panel : hiddenPanels(holder)) {
            const QString panelName = name + QLatin1Char('>') + describe(panel);
            QWidget *focusBefore = window->focusWidget();
            // Shown as its window shows it: at least as large as its layout asks.
            panel->resize(panel->size().expandedTo(panel->sizeHint()));
            panel->show();
            panel->raise();
            settle();
            m_checked << panelName;
            QList<QWidget *> controls = panel->findChildren<QWidget *>();
            controls.prepend(panel);
            for (QWidget *w : controls)
                if (w->isVisibleTo(window)) {
                    if (isControl(w) && !insideControl(w, window))
                        if (const QString why = whyUnreachable(w); !why.isEmpty())
                            m_problems << panelName + QStringLiteral(": ") + why;
                    if (auto *label = qobject_cast<QLabel *>(w); label && shownWhole(label, window))
                        if (const QString why = whyTextCut(label); !why.isEmpty())
                            m_problems << panelName + QStringLiteral(": ") + why;
                }
            if (const QString why = whyUnreachable(panel); !why.isEmpty() && !isControl(panel))
                m_problems << panelName + QStringLiteral(": ") + why;
            checkFocus(panelName, window);
            saveScreenshot(panelName, window);
            checkPanels(panelName, window, panel);
            panel->hide();
            if (focusBefore && focusBefore->isVisible())
                focusBefore->setFocus();
            settle();
        }
    }

    // Opens through `open`; every dialog run on the way and the child windows it adds are checked.
    void verifyOpened(const QString &name, const std::function<void()> &open)
    {
        m_checked.clear();
        m_problems.clear();
        m_current = name;
        QMdiArea *area = shell::ChildWindows::area();
        const QList<QMdiSubWindow *> before = area->subWindowList();
        open();
        settle();
        for (QMdiSubWindow *s : area->subWindowList())
            if (!before.contains(s) && s->widget() && s->isVisible())
                check(name + QLatin1Char('/') + s->widget()->objectName(), s->widget());
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible() && top != mainWindow() && top->windowType() != Qt::Popup && top->windowType() != Qt::ToolTip)
                check(name + QLatin1Char('/') + top->objectName(), top);
        shell::ChildWindows::closeAll();
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible() && top != mainWindow() && top->windowType() != Qt::Popup)
                top->close();
        settle();
        for (const QString &p : std::as_const(m_problems))
            qWarning().noquote() << p;
        QVERIFY2(!m_checked.isEmpty(), qPrintable(name + QStringLiteral(" opened no window")));
        QVERIFY2(m_problems.isEmpty(), qPrintable(m_problems.join(QLatin1Char('\n'))));
    }

    void verifyByName(const QString &windowName)
    {
        verifyOpened(windowName, [windowName] { QVERIFY(shell::WindowRegistry::open(windowName)); });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(kScreenConfigured);
        QVERIFY2(platform::workingArea().size() == m_workingArea,
                 qPrintable(QStringLiteral("the screen's working area is %1×%2, not %3×%4 (%5): run on the offscreen platform")
                                .arg(platform::workingArea().width())
                                .arg(platform::workingArea().height())
                                .arg(m_workingArea.width())
                                .arg(m_workingArea.height())
                                .arg(m_screenName)));
        shell::applyProgramLook();
        m_db = std::make_unique<TestDb>(true);
        if (m_longTexts)
            storeTextsAsLongAsTheirColumns();
        m_prompts = std::make_unique<platform::PromptRecorder>();
        // 1001 合同管理员 of 合同管理部, by the names stored.
        shell::Session::signIn().setValues(
            {QStringLiteral("1001"), TestDb::value(QStringLiteral("SELECT 姓名 FROM 员工档案 WHERE 工号 = '1001'")).toString(),
             QStringLiteral("D01"), departmentText(QStringLiteral("D01")).section(QLatin1Char(' '), 1), QStringLiteral("P01"),
             TestDb::value(QStringLiteral("SELECT 岗位名称 FROM 岗位信息new WHERE 岗位代号 = 'P01'")).toString()});
        app::registerWindows();
        m_dialogs = std::make_unique<platform::ScopedDialogHandler>([this](QDialog &d) {
            d.show();
            settle();
            check(m_current + QLatin1Char('/') + d.objectName(), &d);
            const auto inside = m_inside.constFind(d.objectName());
            if (inside != m_inside.cend())
                (*inside)(d);
            d.hide();
            return int(QDialog::Rejected);
        });
        // The main window as large as the screen lets a window be (the program maximises it, which
        // on Windows leaves 1366×705 under the caption; this is a little less).
        shell::MDIForm1 *w = mainWindow();
        w->show();
        const QSize frame = platform::frameAllowance(w);
        w->setGeometry(QRect(platform::workingArea().topLeft() + QPoint(frame.width() / 2, frame.height() - frame.width() / 2),
                             platform::largestClientSize(w)));
        settle();
    }

    void cleanupTestCase()
    {
        shell::ChildWindows::closeAll();
        delete mainWindow();
        m_dialogs.reset();
        m_prompts.reset();
        m_db.reset();
        db::DbConnection::close();
    }

    // The main window restored to less than the screen, narrower than 关联文件检索's design: the
    // window opened from the record form's 关联文件检索 (pressed with the mouse), and every other
    // window opened over the main window, keeps within it with its controls within reach.
    void windowsOverARestoredMainWindow()
    {
        shell::MDIForm1 *w = mainWindow();
        const QRect maximised = w->geometry();
        const auto back = qScopeGuard([&] {
            w->setGeometry(maximised);
            settle();
        });
        w->setGeometry(maximised.adjusted(maximised.width() / 16, maximised.height() / 16, -maximised.width() / 16, 0));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        verifyOpened(QStringLiteral("关联文件检索 of the record form"), [] {
            shell::openContractForm(app_test::contract(shell::ContractFormVariant::Record, QStringLiteral("新增"), QStringLiteral("D01"),
                                                       QStringLiteral("合同管理部")));
            auto *form = dynamic_cast<contract::ContractRecordForm *>(shell::ChildWindows::area()->activeSubWindow()->widget());
            QVERIFY(form);
            auto *search = form->findChild<QPushButton *>(QStringLiteral("Command1"));
            QVERIFY(search && search->isVisible() && search->isEnabled());
            platform::revealInScrollArea(search);
            QTest::mouseClick(search, Qt::LeftButton);
        });
        oaFileWindows();
        accountSubjects();
        planDialog();
        performancePlan();
        paymentPickersAndVoucher();
        receiptWindow();
        invoicingWindows();
        routeDialogs();
        terminationAndExports();
    }

    void mainWindowItself()
    {
        m_checked.clear();
        m_problems.clear();
        check(QStringLiteral("MDIForm1"), mainWindow());
        QVERIFY2(m_problems.isEmpty(), qPrintable(m_problems.join(QLatin1Char('\n'))));
    }

    void login()
    {
        verifyOpened(QStringLiteral("frmLogin"), [] {
            shell::frmLogin *w = shell::frmLogin::instance();
            w->show();
        });
        delete shell::frmLogin::instance();
    }

    // ---- the menu's windows (the window registry)
    void contractList() { verifyByName(QStringLiteral("frm合同管理")); }
    void effectivenessWorklist() { verifyByName(QStringLiteral("frm合同生效处理")); }
    void contractQuery() { verifyByName(QStringLiteral("frm合同查询")); }
    void expiryReminder() { verifyByName(QStringLiteral("Frm合同到期提醒")); }
    void planStatistics() { verifyByName(QStringLiteral("frm合同收付款统计")); }
    void summaryStatistics() { verifyByName(QStringLiteral("frm合同汇总统计")); }
    void stampDuty() { verifyByName(QStringLiteral("frm合同印花税明细表")); }
    void about() { verifyByName(QStringLiteral("frmAbout")); }
    void accountSubjects() { verifyByName(QStringLiteral("frm会计科目浏览")); }
    void subjectConversion() { verifyByName(QStringLiteral("frm会计科目转换")); }

    // ---- the record form and its variants
    void recordFormNew()
    {
        verifyOpened(QStringLiteral("Frm合同信息-新增"), [] {
            shell::openContractForm(app_test::contract(shell::ContractFormVariant::Record, QStringLiteral("新增"), QStringLiteral("D01"),
                                                       QStringLiteral("合同管理部")));
        });
    }
    void recordFormEdit()
    {
        verifyOpened(QStringLiteral("Frm合同信息-修改"), [] {
            shell::openContractForm(app_test::contract(shell::ContractFormVariant::Record, QStringLiteral("修改"), QStringLiteral("D01"),
                                                       QStringLiteral("合同管理部"), QStringLiteral("FW-00000101")));
        });
    }
    // The flow panel of a contract in approval, opened over the form.
    void recordFormFlow()
    {
        verifyOpened(QStringLiteral("Frm合同信息-流转情况"), [] {
            shell::openContractForm(app_test::contract(shell::ContractFormVariant::Record, QStringLiteral("修改"), QStringLiteral("D10"),
                                                       QStringLiteral("东湖管理处"), QStringLiteral("CG-00000002")));
            auto *form = qobject_cast<QMdiArea *>(shell::ChildWindows::area())->activeSubWindow()->widget();
            auto *f = dynamic_cast<contract::ContractRecordForm *>(form);
            QVERIFY(f);
            QTest::mouseClick(f->Command9, Qt::LeftButton);
            QVERIFY(f->Picture10->isVisible());
        });
    }
    void effectivenessForm()
    {
        verifyOpened(QStringLiteral("Frm合同信息生效处理"), [] {
            shell::openContractForm(app_test::contract(shell::ContractFormVariant::Effectiveness, QStringLiteral("修改"), QStringLiteral("D01"),
                                                       QStringLiteral("合同管理部"), QStringLiteral("FW-00000021")));
        });
    }
    void viewForm()
    {
        verifyOpened(QStringLiteral("Frm合同信息查看"), [] {
            shell::openContractForm(app_test::contract(shell::ContractFormVariant::View, QStringLiteral("修改"), QStringLiteral("D01"),
                                                       QStringLiteral("合同管理部"), QStringLiteral("FW-00000101")));
        });
    }

    // The status buttons of the record form and its variants (确定, 提交/流转情况, 删除, 作废 in the
    // bottom bar; 合同签订/合同生效, 合同中止, 续签, 补充 in the status frame) lie wholly within what
    // the window shows as it opens, without scrolling, in every state that shows them, on a
    // 1366×768 screen; with the desktop's text larger, or names in the status bar as long as their
    // columns, within reach.
    void statusButtonsInView_data()
    {
        QTest::addColumn<shell::ContractFormVariant>("variant");
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QString>("number");
        using V = shell::ContractFormVariant;
        for (const auto &[variant, name] : {std::pair{V::Record, "record form"}, std::pair{V::Effectiveness, "effectiveness form"},
                                            std::pair{V::View, "view form"}})
            for (const auto &[dept, number] : {std::pair{"D01", "FW-00000202"}, std::pair{"D01", "FW-00000003"},
                                               std::pair{"D01", "FW-00000021"}, std::pair{"D01", "FW-00000101"},
                                               std::pair{"D10", "WX-00000006"}})
                QTest::newRow(qPrintable(QString::fromUtf8(name) + QStringLiteral(", ") + QString::fromUtf8(number)))
                    << variant << QString::fromUtf8(dept) << QString::fromUtf8(number);
    }
    void statusButtonsInView()
    {
        QFETCH(shell::ContractFormVariant, variant);
        QFETCH(QString, dept);
        QFETCH(QString, number);
        QVERIFY(shell::openContractForm(app_test::contract(variant, QStringLiteral("修改"), dept, QString(), number)));
        settle();
        auto *form = dynamic_cast<contract::ContractRecordForm *>(shell::ChildWindows::area()->activeSubWindow()->widget());
        QVERIFY(form);
        QCOMPARE(form->Text1.text(1), number);
        m_problems.clear();
        check(QStringLiteral("status-") + QString::fromUtf8(QTest::currentDataTag()), form);
        QVERIFY2(m_problems.isEmpty(), qPrintable(m_problems.join(QLatin1Char('\n'))));
        if (m_workingArea != QSize(1366, 728) || m_longTexts) {
            // With larger text, or names in the status bar that take several lines, the page is
            // taller than the window: it scrolls (checked above).
            shell::ChildWindows::closeAll();
            settle();
            return;
        }
        QStringList shown;
        for (QPushButton *b : {form->Command2, form->Command9, form->Command3, form->Command10, form->Command18,
                               form->Command19, form->Command20, form->Command31}) {
            if (!b->isVisibleTo(form))
                continue;
            shown << b->text();
            // What the window shows of it: within its scroll area's viewport where it has one,
            // within the window otherwise.
            QWidget *view = form;
            for (QWidget *w = b->parentWidget(); w && w != form; w = w->parentWidget())
                if (auto *area = qobject_cast<QScrollArea *>(w)) {
                    view = area->viewport();
                    break;
                }
            const QRect r(b->mapTo(view, QPoint(0, 0)), b->size());
            QVERIFY2(view->rect().contains(r), qPrintable(b->text() + QStringLiteral(" at ") + rectText(r) + QStringLiteral(" outside ")
                                                            + rectText(view->rect())));
            QVERIFY2(form->rect().contains(QRect(b->mapTo(form, QPoint(0, 0)), b->size())), qPrintable(b->text()));
        }
        QVERIFY(!shown.isEmpty());
        shell::ChildWindows::closeAll();
        settle();
    }

    // ---- the windows of a contract
    void planDialog()
    {
        verifyOpened(QStringLiteral("frm合同收付款计划设置"), [] {
            shell::PlanDialogRequest r;
            r.contractNumber = QStringLiteral("FW-00000101");
            r.contractId = TestDb::contractId(r.contractNumber);
            r.contractName = contractName(r.contractNumber);
            r.amount = QStringLiteral("96000.00");
            r.caption = QStringLiteral("合同付款计划设置");
            r.planKind = QStringLiteral("付款");
            r.mode = QStringLiteral("修改");
            QVERIFY(shell::openPlanDialog(r));
        });
    }
    void performancePlan()
    {
        for (const QString &mode : {QStringLiteral("编辑"), QStringLiteral("浏览")})
            verifyOpened(QStringLiteral("frm合同履行计划-") + mode, [mode] {
                QVERIFY(shell::openPerformancePlan({QStringLiteral("FW-00000106"), TestDb::contractId(QStringLiteral("FW-00000106")),
                                                    contractName(QStringLiteral("FW-00000106")), mode,
                                                    QStringLiteral("合同履行情况及检查记录")}));
            });
    }
    void paymentWindow()
    {
        verifyOpened(QStringLiteral("frm合同付款处理"), [] {
            shell::PaymentWindowRequest r = app_test::demoPaymentRequest();
            r.contractName = contractName(r.contractNumber);
            r.deptText = departmentText(QStringLiteral("D01"));
            QVERIFY(shell::openPaymentWindow(r));
        });
    }
    // The payee (对方单位) shows whole in the payment window as the list opens it for each of the
    // demo's payable contracts in force; the user closes it with 关闭 before the next one.
    void paymentCounterpartyShownWhole()
    {
        if (m_longTexts)
            QSKIP("a name longer than its box is scrolled in the box");
        QStringList shownWhole, cut;
        m_inside.insert(QStringLiteral("frm合同付款处理"), [&](QDialog &d) {
            auto &w = static_cast<frm合同付款处理 &>(d);
            const QLineEdit *payee = w.Text5;
            const QString shown = payee->text();
            const int frame = payee->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, payee);
            const int room = payee->contentsRect().width() - 2 * frame - 4; // less the box's frame and margins
            const int needed = payee->fontMetrics().horizontalAdvance(shown);
            if (!shown.isEmpty() && needed <= room)
                shownWhole << shown;
            else
                cut << QStringLiteral("%1: \"%2\" needs %3 pixels, the box shows %4").arg(w.Text3[0]->text(), shown).arg(needed).arg(room);
            QTest::mouseClick(w.Command2, Qt::LeftButton);
        });
        db::Query q = db::exec(QStringLiteral("SELECT C.ID, C.合同编号, C.合同名称, C.合同金额, C.对应部门 || ' ' || D.职能部门名称, K.对应科目"
                                              " FROM 合同信息 C INNER JOIN 合同类型 K ON C.合同类型 = K.合同类型编号"
                                              " INNER JOIN 职能部门new D ON D.职能部门编号 = C.对应部门"
                                              " WHERE K.合同类别 = '付款合同' AND C.合同状态 = '履行中' ORDER BY C.ID"));
        QList<shell::PaymentWindowRequest> requests;
        while (q.next()) {
            shell::PaymentWindowRequest r;
            r.contractId = q.value(0).toInt();
            r.contractNumber = q.value(1).toString();
            r.contractName = q.value(2).toString();
            r.amount = q.value(3).toString();
            r.deptText = q.value(4).toString();
            r.subjectCode = q.value(5).toString();
            requests << r;
        }
        QVERIFY(requests.size() > 3);
        if (frm合同付款处理::exists()) // left hidden, not closed, by the check of another test
            delete frm合同付款处理::instance();
        for (const shell::PaymentWindowRequest &r : requests) {
            QVERIFY(shell::openPaymentWindow(r));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the window closed by 关闭
        }
        m_inside.remove(QStringLiteral("frm合同付款处理"));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        QCOMPARE(shownWhole.size(), requests.size());
    }

    // What a window names only after a button: the payment window's 支付情况察看 the contract's
    // number and name over its payment list, the record form's 续签 the contract's name over the
    // renewal panel.
    void storedTextShownByAButton()
    {
        m_inside.insert(QStringLiteral("frm合同付款处理"), [this](QDialog &d) {
            auto &w = static_cast<frm合同付款处理 &>(d);
            QTest::mouseClick(w.Command3, Qt::LeftButton);
            settle();
            QVERIFY(w.Picture1->isVisible());
            check(QStringLiteral("frm合同付款处理/支付情况察看"), &w);
            QTest::mouseClick(w.Command2, Qt::LeftButton);
        });
        const auto inside = qScopeGuard([this] { m_inside.remove(QStringLiteral("frm合同付款处理")); });
        paymentWindow();
        QVERIFY(m_checked.contains(QStringLiteral("frm合同付款处理/支付情况察看")));
        verifyOpened(QStringLiteral("Frm合同信息-续签"), [] {
            shell::openContractForm(app_test::contract(shell::ContractFormVariant::Record, QStringLiteral("修改"), QStringLiteral("D01"),
                                                       QString(), QStringLiteral("FW-00000101")));
            auto *form = dynamic_cast<contract::ContractRecordForm *>(shell::ChildWindows::area()->activeSubWindow()->widget());
            QVERIFY(form);
            platform::revealInScrollArea(form->Command20);
            QTest::mouseClick(form->Command20, Qt::LeftButton);
            QVERIFY(form->Picture6->isVisible());
            QVERIFY(form->Label1[33]->text().contains(contractName(QStringLiteral("FW-00000101"))));
        });
    }

    void paymentPickersAndVoucher()
    {
        verifyOpened(QStringLiteral("frm财务科目浏览"), [] { platform::DialogRunner::exec(*frm财务科目浏览::instance()); });
        verifyOpened(QStringLiteral("frm财务凭证打印"), [] { platform::DialogRunner::exec(*frm财务凭证打印::instance()); });
    }
    void receiptWindow()
    {
        verifyOpened(QStringLiteral("frm合同收款"), [] {
            QVERIFY(shell::openReceiptWindow({QStringLiteral("GG-00000102"), contractName(QStringLiteral("GG-00000102")),
                                              departmentText(QStringLiteral("D01")), QDate(2025, 1, 1), QDate(2027, 12, 31)}));
        });
        verifyOpened(QStringLiteral("frm票据查询"), [] {
            frm票据查询 w(mainWindow());
            w.Tag = QStringLiteral("GG-00000102");
            w.List1Tag = QStringLiteral("D01");
            platform::DialogRunner::exec(w);
        });
    }
    void invoicingWindows()
    {
        verifyOpened(QStringLiteral("frm开票项目设置New"), [] { QVERIFY(shell::openInvoiceItemSettings(QStringLiteral("01"))); });
        verifyOpened(QStringLiteral("frm百旺增值税发票打印"), [] { QVERIFY(shell::openPaperVatInvoice(app_test::demoPaperVatRequest())); });
    }
    void receiptPrintWindows()
    {
        verifyOpened(QStringLiteral("frm自定义票据打印"), [] { shell::ChildWindows::show(new receipt_books::frm自定义票据打印); });
        verifyOpened(QStringLiteral("frm增值税发票打印"), [] { shell::ChildWindows::show(new receipt_books::frm增值税发票打印); });
        verifyOpened(QStringLiteral("frm打印文件导出"), [] { shell::ChildWindows::show(new receipt_books::frm打印文件导出); });
    }
    void oaFileWindows()
    {
        verifyOpened(QStringLiteral("frm行政文件浏览"), [] {
            const auto r = shell::oaFileViewRequestForNumber(QStringLiteral("HTSP202502-0003"), {QStringLiteral("P01")});
            QVERIFY(r);
            QVERIFY(shell::openOaFileViewer(*r));
        });
        verifyOpened(QStringLiteral("frm合同关联文件检索"), [] { shell::searchOaFile(); });
    }
    void routeDialogs()
    {
        verifyOpened(QStringLiteral("frm合同会签提交处理"), [] {
            routing::Frm合同会签提交处理 d(mainWindow());
            d.Tag = QStringLiteral("合同信息");
            d.setContract(QStringLiteral("WX-00000001"), TestDb::contractId(QStringLiteral("WX-00000001")), contractName(QStringLiteral("WX-00000001")),
                          QStringLiteral("FK01 ") + TestDb::value(QStringLiteral("SELECT 合同类型 FROM 合同类型 WHERE 合同类型编号 = 'FK01'")).toString());
            platform::DialogRunner::exec(d);
        });
        verifyOpened(QStringLiteral("frm合同流转路径修改"), [] {
            auto *d = new routing::Frm合同流转路径修改(mainWindow());
            d->setAttribute(Qt::WA_DeleteOnClose);
            d->openFor(QStringLiteral("CG-00000002"), QString());
        });
    }
    void terminationAndExports()
    {
        verifyOpened(QStringLiteral("frm合同到期处理"), [] {
            frm合同到期处理::openFor(QStringLiteral("FW-00000101"), testing_support::TestDb::contractId(QStringLiteral("FW-00000101")),
                                    contractName(QStringLiteral("FW-00000101")));
        });
        verifyOpened(QStringLiteral("frmToExcel"), [] {
            auto *g = new grid::FlexGrid(mainWindow()); // the grid a list window would hand over
            g->hide();
            g->setRows(2);
            g->setCols(3);
            frmToExcel *w = frmToExcel::instance();
            w->Config(g, QStringLiteral("合同列表"), QStringLiteral("合同信息"));
            w->show();
        });
        verifyOpened(QStringLiteral("frm输出到Excel文件"), [] { frm输出到Excel文件::instance()->show(); });
    }
};

// The same windows with the desktop's text at 125 % on a 1366×768 screen, and at 150 % on a
// 1920×1080 one.
class WindowsFitAt125Test : public WindowsFitTest {
    Q_OBJECT
public:
    WindowsFitAt125Test() : WindowsFitTest({1093, 574}, QStringLiteral("1366×768 at 125 %")) {}
};

class WindowsFitAt150Test : public WindowsFitTest {
    Q_OBJECT
public:
    WindowsFitAt150Test() : WindowsFitTest({1280, 680}, QStringLiteral("1920×1080 at 150 %")) {}
};

// The same windows on the demo with every stored name, unit, address, reason and path as long as
// its column holds, on a 1366×768 screen at 100 % and at 125 %: each label shows its whole text.
class WindowsFitLongTextTest : public WindowsFitTest {
    Q_OBJECT
public:
    WindowsFitLongTextTest() : WindowsFitTest({1366, 728}, QStringLiteral("1366×768, long texts"), true) {}
};

class WindowsFitLongTextAt125Test : public WindowsFitTest {
    Q_OBJECT
public:
    WindowsFitLongTextAt125Test() : WindowsFitTest({1093, 574}, QStringLiteral("1366×768 at 125 %, long texts"), true) {}
};

REGISTER_TEST(WindowsFitTest);
REGISTER_TEST(WindowsFitLongTextTest);
REGISTER_TEST_ON_SCREEN(WindowsFitLongTextAt125Test, CONTRACTS_SCREEN_125, "1.25");
REGISTER_TEST_ON_SCREEN(WindowsFitAt125Test, CONTRACTS_SCREEN_125, "1.25");
REGISTER_TEST_ON_SCREEN(WindowsFitAt150Test, CONTRACTS_SCREEN_150, "1.5");
#include "tst_windowsfit.moc"
