#pragma once
// The main window: a multiple-document frame with the post's menu, in which the list, query,
// statistics and record windows open.
#include "shell/menurights.h"
#include "shell/singleinstance.h"

#include <QHash>
#include <QMainWindow>

class QAction;
class QMdiArea;

namespace shell {

class BannerBox;

class MDIForm1 : public QMainWindow, public SingleInstance<MDIForm1> {
    Q_OBJECT
public:
    MDIForm1();

    // Shows the main window after the first sign-in and runs its load once.
    static void openFirst();
    void MDIForm_Load();

    // The rights filter for the signed-in post.
    void 权限设置();
    void enableEveryItem();

    void 注销_Click();
    void 其它模块_Click();
    void 联系我们_Click();
    void 退出_Click();

    // The menu item (a control of this window) of that name; nullptr when there is none.
    QAction *menuItem(const QString &name) const;
    QStringList menuItemNames() const;
    QMdiArea *area() const { return m_area; }
    BannerBox *Picture1 = nullptr;

    static QString suiteLogoffWindowTitle() { return QStringLiteral("Velbrook2011 zhuxiao"); }
    static QString suiteMainWindowTitle() { return QStringLiteral("Orvane系统2011版 "); }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Item {
        QString name;
        QString caption;
        QAction *action;
    };
    QAction *addItem(QWidget *menu, const QString &name, const QString &window = {}, bool hourglass = true);
    void openWindow(const QString &window, bool hourglass, const QString &caption = {});
    void applyStates(const QList<MenuItemState> &states);
    void keepExitReachable();
    void drawBackground();

    QList<Item> m_items;
    QMdiArea *m_area = nullptr;
    bool m_loaded = false;
};

} // namespace shell
