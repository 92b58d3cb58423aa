/*
 * The main window builds its whole menu bar in the constructor and records every submenu, item and
 * separator in m_items in creation order; applyStates relies on that order to map rights results
 * back to actions. Items that name a window open it through WindowRegistry, under a wait cursor
 * unless told otherwise. openFirst shows the single instance and runs MDIForm_Load once, which
 * filters the menu, runs the OA approval sync, closes the login window and may open the expiry
 * reminder. Log-off, exit and closing the frame each ask ChildWindows to close everything first
 * and stop when the user keeps a window.
 */
#include "shell/mdiform1.h"

#include "common/errors.h"
#include "platform/codepage.h"
#include "platform/desktop.h"
#include "platform/dialogrunner.h"
#include "platform/programfolder.h"
#include "platform/prompt.h"
#include "platform/settingsstore.h"
#include "shell/banner.h"
#include "shell/childwindows.h"
#include "shell/frmlogin.h"
#include "shell/oasync.h"
#include "shell/signin.h"

#include <QAction>
#include <QApplication>
#include <QScopeGuard>
#include <QCloseEvent>
#include <QDir>
#include <QMdiArea>
#include <QMenuBar>
#include <QVBoxLayout>

using platform::Prompt;

namespace shell {

MDIForm1::MDIForm1()
{
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(Prompt::applicationTitle());

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Picture1 = new BannerBox(central);
    m_area = new QMdiArea(central);
    m_area->setObjectName(QStringLiteral("mdiArea"));
    layout->addWidget(Picture1);
    layout->addWidget(m_area, 1);
    setCentralWidget(central);
    ChildWindows::setArea(m_area);
    // Resizes of the viewport reach eventFilter, which redraws the stretched background picture.
    m_area->viewport()->installEventFilter(this);

    QMenuBar *bar = menuBar();
    // A submenu's action is recorded as an item whose name and caption are both the submenu name,
    // so rights can disable a whole submenu; the menu object itself gets the name with "_menu".
    auto submenu = [this, bar](const QString &name) {
        QMenu *m = bar->addMenu(name);
        m->setObjectName(name + QStringLiteral("_menu"));
        m->menuAction()->setObjectName(name);
        m_items.append({name, name, m->menuAction()});
        return m;
    };
    // Separators get an empty name so menuItem and menuItemNames skip them, and the caption "-"
    // that MenuRights::apply keeps enabled.
    auto separator = [this](QMenu *m) {
        QAction *s = m->addSeparator();
        m_items.append({QString(), QStringLiteral("-"), s});
    };

    // The rights key stays "合同管理C" while the shown text and caption become "合同管理"; m_items.last()
    // is the entry submenu just appended.
    QMenu *contracts = submenu(QStringLiteral("合同管理C"));
    contracts->menuAction()->setText(QStringLiteral("合同管理"));
    m_items.last().caption = QStringLiteral("合同管理");
    addItem(contracts, QStringLiteral("合同信息"), QStringLiteral("frm合同管理"));
    addItem(contracts, QStringLiteral("合同生效处理"), QStringLiteral("frm合同生效处理"));

    QMenu *stats = submenu(QStringLiteral("统计查询"));
    addItem(stats, QStringLiteral("合同收付款统计"), QStringLiteral("frm合同收付款统计"));
    addItem(stats, QStringLiteral("合同到期提醒"), QStringLiteral("Frm合同到期提醒"));
    addItem(stats, QStringLiteral("合同汇总统计"), QStringLiteral("frm合同汇总统计"));
    separator(stats);
    // false: this window opens without the wait cursor.
    addItem(stats, QStringLiteral("合同查询报表"), QStringLiteral("frm合同查询"), false);
    separator(stats);
    addItem(stats, QStringLiteral("合同印花税明细表"), QStringLiteral("frm合同印花税明细表"));

    // A top-level action with no window; its click is connected by hand just below.
    QAction *others = addItem(bar, QStringLiteral("其它模块"));
    connect(others, &QAction::triggered, this, &MDIForm1::其它模块_Click);

    QMenu *exit = submenu(QStringLiteral("退出系统"));
    connect(addItem(exit, QStringLiteral("退出")), &QAction::triggered, this, &MDIForm1::退出_Click);
    connect(addItem(exit, QStringLiteral("注销")), &QAction::triggered, this, &MDIForm1::注销_Click);

    QMenu *about = submenu(QStringLiteral("关于"));
    addItem(about, QStringLiteral("关于软件"), QStringLiteral("frmAbout"), false);
    connect(addItem(about, QStringLiteral("联系我们")), &QAction::triggered, this, &MDIForm1::联系我们_Click);

    resize(1100, 720);
}

QAction *MDIForm1::addItem(QWidget *menu, const QString &name, const QString &window, bool hourglass)
{
    auto *a = new QAction(name, menu);
    a->setObjectName(name);
    menu->addAction(a);
    m_items.append({name, name, a});
    // Items without a window get no connection here; the caller connects triggered itself.
    if (!window.isEmpty())
        connect(a, &QAction::triggered, this, [this, window, hourglass, name] { openWindow(window, hourglass, name); });
    return a;
}

void MDIForm1::openWindow(const QString &window, bool hourglass, const QString &caption)
{
    // An unregistered window still goes to open, with the caption for its prompt, and the wait
    // cursor is never set.
    if (!WindowRegistry::has(window)) {
        WindowRegistry::open(window, caption); // says plainly that the window is not available yet
        return;
    }
    if (!hourglass) {
        WindowRegistry::open(window);
        return;
    }
    // The pointer comes back however the opening ends.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor even when open throws.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    WindowRegistry::open(window);
}

QAction *MDIForm1::menuItem(const QString &name) const
{
    // The first item of that name wins; separators, with empty names, never match, not even an
    // empty query.
    for (const Item &i : m_items)
        if (!i.name.isEmpty() && i.name == name)
            return i.action;
    return nullptr;
}

QStringList MDIForm1::menuItemNames() const
{
    QStringList names;
    for (const Item &i : m_items)
        if (!i.name.isEmpty())
            names << i.name;
    return names;
}

void MDIForm1::openFirst()
{
    MDIForm1 *w = instance();
    w->showMaximized();
    w->raise();
    w->activateWindow();
    // m_loaded makes a second call only show and raise the window.
    if (!w->m_loaded) {
        w->m_loaded = true;
        w->MDIForm_Load();
    }
}

void MDIForm1::MDIForm_Load()
{
    // A super user keeps every item enabled as built.
    if (!Session::isSuperUser())
        权限设置();
    行政合同审批同步();
    // Checking exists first avoids creating a login window only to close it.
    if (frmLogin::exists())
        frmLogin::instance()->close();
    try {
        const SignInContext &s = Session::signIn();
        // The reminder opens only when the settings want it and the window is registered; a
        // failing sign-in read or query is reported here and does not stop the start-up.
        if (MenuRights::reminderWanted(s.CurrentDeptCode, s.CurrentPostCode)
            && WindowRegistry::has(QStringLiteral("Frm合同到期提醒")))
            WindowRegistry::open(QStringLiteral("Frm合同到期提醒"), QStringLiteral("合同到期提醒"));
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
}

// states must match m_items in length and order, as 权限设置 builds them; the exit submenu is
// re-enabled afterwards whatever the states say.
void MDIForm1::applyStates(const QList<MenuItemState> &states)
{
    for (int i = 0; i < m_items.size(); ++i)
        m_items[i].action->setEnabled(states.at(i).enabled);
    keepExitReachable();
}

// Log-off and exit must always be reachable: their submenu stays enabled.
void MDIForm1::keepExitReachable()
{
    if (QAction *exit = menuItem(QStringLiteral("退出系统")))
        exit->setEnabled(true);
}

void MDIForm1::权限设置()
{
    QList<MenuItemState> states;
    for (const Item &i : m_items)
        states.append({i.name, i.caption, i.action->isEnabled()});
    // The first pass applies no pairs, so if reading the post's pairs throws, the menu stays at
    // the restricted set (always-on items and separators) instead of the previous post's rights.
    MenuRights::apply(states, {});
    applyStates(states);
    try {
        MenuRights::apply(states, MenuRights::pairsForPost(Session::signIn().CurrentPostCode));
        applyStates(states);
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
}

void MDIForm1::enableEveryItem()
{
    for (const Item &i : m_items)
        i.action->setEnabled(true);
}

void MDIForm1::注销_Click()
{
    // A window whose typed work the user keeps (No to its question) keeps the sign-in too.
    if (!ChildWindows::closeAllUnlessKept())
        return;
    // Started with launch arguments, log-off is signalled by writing "注销" into Command.Dll in the
    // program folder and activating the suite's log-off window; the local login is not shown. A
    // failed write is told, yet the activation still runs.
    if (!Session::launchArguments().isEmpty()) {
        if (const platform::FileWritten written =
                platform::writeGbkLines(platform::ProgramFolder::file(QStringLiteral("Command.Dll")), {QStringLiteral("注销")});
            !written)
            Prompt::show(QStringLiteral("无法写入注销文件 Command.Dll：") + written.reason(), QStringLiteral("系统提示"),
                         platform::PromptIcon::Exclamation);
        platform::Desktop::activateWindowByTitle(suiteLogoffWindowTitle());
        return;
    }
    // Otherwise the login window runs modally in its re-login mode and is closed afterwards if it
    // still exists.
    frmLogin *login = frmLogin::instance();
    login->prepareRelogin();
    platform::DialogRunner::exec(*login);
    if (frmLogin::exists())
        login->close();
    // The menu is rebuilt for whoever is signed in now, which may be a different post than before.
    if (Session::isSuperUser())
        enableEveryItem();
    else
        权限设置();
}

void MDIForm1::其它模块_Click()
{
    // Only a program started with launch arguments belongs to the suite; others get the refusal
    // message.
    if (!Session::launchArguments().isEmpty())
        platform::Desktop::activateWindowByTitle(suiteMainWindowTitle());
    else
        Prompt::show(QStringLiteral("对不起，您不属于多模块系统。"));
}

void MDIForm1::联系我们_Click()
{
    // The contact page is the installation's own (setting Contact/Url); the program knows none.
    const QString url = platform::SettingsStore::value(QStringLiteral("Contact"), QStringLiteral("Url")).trimmed();
    // A blank or whitespace-only setting counts as unset; the message names the settings file only
    // when its location is known.
    if (url.isEmpty()) {
        QString text = QStringLiteral("联系页面的地址没有设置！\n\n请在程序设置的【Contact】节中以 Url 设置联系页面的地址。");
        if (const QString file = platform::SettingsStore::location(); !file.isEmpty())
            text += QStringLiteral("\n设置文件：") + QDir::toNativeSeparators(file);
        Prompt::show(text, QStringLiteral("系统提示"), platform::PromptIcon::Information);
        return;
    }
    if (!platform::Desktop::openWithApplication(url))
        Prompt::show(QStringLiteral("无法打开浏览器显示联系页面：") + url, QStringLiteral("系统提示"),
                     platform::PromptIcon::Information);
}

void MDIForm1::退出_Click()
{
    // A child window whose typed work the user keeps (No to its question) keeps the program.
    if (ChildWindows::closeAllUnlessKept())
        platform::Desktop::endProgram(0);
}

void MDIForm1::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the frame open when a child window is kept.
    if (!ChildWindows::closeAllUnlessKept()) {
        event->ignore();
        return;
    }
    event->accept();
    platform::Desktop::endProgram(0);
}

bool MDIForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area->viewport() && event->type() == QEvent::Resize)
        drawBackground();
    // The event is passed on, so the filter never swallows the viewport's resize.
    return QMainWindow::eventFilter(watched, event);
}

// MDI.BMP from the program folder, stretched over the client area; plain when it is missing.
void MDIForm1::drawBackground()
{
    // The picture is read from disk again on every resize and stretched without keeping its
    // aspect; a missing file or an empty viewport falls back to the palette's Dark brush.
    const QSize size = m_area->viewport()->size();
    QImage picture(platform::ProgramFolder::file(QStringLiteral("MDI.BMP")));
    if (picture.isNull() || size.isEmpty()) {
        m_area->setBackground(palette().brush(QPalette::Dark));
        return;
    }
    m_area->setBackground(QBrush(QPixmap::fromImage(
        picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))));
}

} // namespace shell
