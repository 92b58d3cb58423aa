#pragma once
// The login window: the first window of the program, and the re-login after a log-off (mode
// "切换"). It settles who works with the program and in which post.
#include "shell/signinservice.h"
#include "shell/singleinstance.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace shell {

class frmLogin : public QDialog, public SingleInstance<frmLogin> {
    Q_OBJECT
public:
    frmLogin();

    QString Tag; // empty: first sign-in; "切换": re-login

    QLineEdit *TxtUser;
    QLineEdit *txtPassword;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;
    QLabel *Label1; // version caption
    QLabel *Label2; // "请您选择要登录的岗位"
    QListWidget *List1;

    // Takes the launcher's sign-in from the command-line text when there is one; otherwise (or
    // when it cannot be taken) the dialog is shown with its version caption.
    void Form_Load(const QString &launchArguments);
    void cmdOK_Click();
    void cmdCancel_Click();
    void List1_DblClick();

    // Puts the window into its re-login mode.
    void prepareRelogin();
    static QString versionCaption();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void signedIn();
    // Shows or hides the post list with its label. The window grows by the list's height while it
    // shows and takes its own height back when the list hides, every control in its place again.
    void showPostList(bool shown);
    int m_heightWithoutPosts = -1; // the window's height before the list showed; -1 while hidden
    bool m_signedIn = false;
    QList<PostChoice> m_posts;
};

} // namespace shell
