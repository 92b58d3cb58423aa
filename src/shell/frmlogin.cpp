/*
 * Runs the login dialog, which signs a user in and opens the main window, or re-signs in from the
 * main window when Tag is "切换". Form_Load first tries a sign-in carried by the launch arguments
 * and, when it fails or is refused, shows the window for a typed one. cmdOK_Click checks the name
 * and password and connects from the settings, then either takes the only post, the one already
 * chosen, or shows List1 for the user to choose. Every path that signs in stores the context
 * through takeSignIn and ends in signedIn, which either opens the main window or accepts the
 * dialog. m_posts holds the posts in the order of List1's rows.
 */
#include "shell/frmlogin.h"

#include "common/errors.h"
#include "ledger/signedinpost.h"
#include "platform/desktop.h"
#include "platform/prompt.h"
#include "platform/textentry.h"
#include "shell/connection.h"
#include "shell/mdiform1.h"
#include "shell/signin.h"

#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

using platform::Prompt;
using platform::PromptIcon;

namespace shell {

namespace {

// The sign-in context and the post the ledger holds for its commands, set together (empty: none).
void takeSignIn(const QStringList &values)
{
    // Both the session and the ledger get the same department and post, so they never disagree; an
    // empty list clears them both.
    Session::signIn().setValues(values);
    ledger::holdSignedInPost({Session::signIn().CurrentDeptCode, Session::signIn().CurrentPostCode});
}

} // namespace

frmLogin::frmLogin()
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(Prompt::applicationTitle());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *title = new QLabel(QStringLiteral("合同管理系统"), this);
    title->setObjectName(QStringLiteral("title"));
    QFont tf = title->font();
    tf.setPointSizeF(tf.pointSizeF() * 1.8);
    tf.setBold(true);
    title->setFont(tf);
    title->setAlignment(Qt::AlignCenter);
    title->setMinimumHeight(64);
    title->setStyleSheet(QStringLiteral("QLabel#title { color: white; background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1f4e8c, stop:1 #4f86c6); }"));

    TxtUser = new QLineEdit(this);
    TxtUser->setObjectName(QStringLiteral("TxtUser"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Enter in a box moves on to the next box and presses no button (on a focused button it
    // presses that button, as in every window).
    for (QPushButton *b : {cmdOK, cmdCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2 = new QLabel(QStringLiteral("请您选择要登录的岗位"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    Label2->setVisible(false);
    List1->setVisible(false);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 12);
    grid->addWidget(title, 0, 0, 1, 4);
    auto *userLabel = new QLabel(QStringLiteral("用户名："), this);
    auto *passLabel = new QLabel(QStringLiteral("密  码："), this);
    grid->addWidget(userLabel, 1, 1);
    grid->addWidget(TxtUser, 1, 2);
    grid->addWidget(passLabel, 2, 1);
    grid->addWidget(txtPassword, 2, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 3, 1, 1, 2);
    grid->addWidget(Label2, 4, 1, 1, 2);
    grid->addWidget(List1, 5, 1, 1, 2);
    grid->addWidget(Label1, 6, 1, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnMinimumWidth(2, 220);
    grid->setHorizontalSpacing(8);
    setTabOrder(TxtUser, txtPassword);
    setTabOrder(txtPassword, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
    connect(TxtUser, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    connect(txtPassword, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    // Entering either box selects its whole text, by a click as by Tab.
    platform::selectWholeTextOnEntry(TxtUser);
    platform::selectWholeTextOnEntry(txtPassword);
    // These filters feed eventFilter: TxtUser for hiding the post list, List1 for Enter and Space.
    TxtUser->installEventFilter(this);
    List1->installEventFilter(this);
    setMinimumWidth(420);
}

QString frmLogin::versionCaption()
{
    return QStringLiteral("V%1.%2版").arg(CONTRACTS_VERSION_MAJOR).arg(CONTRACTS_VERSION_MINOR);
}

void frmLogin::Form_Load(const QString &launchArguments)
{
    // The arguments are stored even when they are empty or rejected, before any parsing.
    Session::setLaunchArguments(launchArguments);
    if (!launchArguments.isEmpty()) {
        const auto values = SignInService::parseLaunchString(launchArguments);
        if (!values) {
            Prompt::show(QStringLiteral("启动参数不足十项，请在登录窗口中登录。"), QStringLiteral("系统提示"),
                         PromptIcon::Information);
        } else {
            takeSignIn(*values);
            // The sign-in context is set before connecting, so the check below and the main window
            // both see it.
            if (ConnectFromSettings()) {
                QString refusal;
                try {
                    refusal = SignInService::checkLaunchSignIn(*values);
                } catch (const std::exception &e) {
                    common::ErrorNumberMessage(e);
                    // "-" marks a failure already reported by ErrorNumberMessage, so no second
                    // message is shown for it.
                    refusal = QStringLiteral("-");
                }
                if (refusal.isEmpty()) {
                    // The main window's load closes this window; a box it tells before the program
                    // waits for the user has deleted it then, and it is left alone.
                    const QPointer<frmLogin> self(this);
                    MDIForm1::openFirst();
                    if (self)
                        close();
                    return;
                }
                if (refusal != QLatin1String("-"))
                    Prompt::show(refusal, QStringLiteral("系统提示"), PromptIcon::Information);
                // A refused launch sign-in is cleared, and the window is then shown for a typed
                // sign-in.
                takeSignIn({});
            }
        }
    }
    // Reached when there are no launch arguments, they are too few, the connection fails or the
    // sign-in is refused.
    Label1->setText(versionCaption());
    show();
    raise();
    activateWindow();
    TxtUser->setFocus();
}

void frmLogin::cmdOK_Click()
{
    if (TxtUser->text().isEmpty()) {
        Prompt::show(QStringLiteral("用户名不能为空!"), {}, PromptIcon::Information);
        return;
    }
    if (txtPassword->text().isEmpty()) {
        Prompt::show(QStringLiteral("密码不能为空!"), {}, PromptIcon::Information);
        return;
    }
    // A post chosen in the list shown for this user is taken once the user and password hold.
    QStringList chosen;
    // The choice is read before anything is cleared, so a post picked in the list survives the
    // repeated checks below; a row past m_posts is ignored.
    if (List1->isVisible() && List1->currentItem() && List1->currentItem()->isSelected()
        && List1->currentRow() < m_posts.size())
        chosen = m_posts.at(List1->currentRow()).values;
    // Any earlier sign-in is dropped before connecting, so a failed attempt leaves no context
    // behind.
    takeSignIn({});
    if (!ConnectFromSettings()) {
        // A failed connection ends the program; ConnectFromSettings has already told the user why.
        platform::Desktop::endProgram(0);
        close();
        return;
    }
    const QString user = TxtUser->text();
    if (SignInService::isSuperUserPair(user, txtPassword->text())) {
        Session::signIn().CurrentUserId = Session::superUserId();
        // The super user holds no department or post; the third value is passed as true for this
        // case only.
        ledger::holdSignedInPost({{}, {}, true});
        signedIn();
        return;
    }
    try {
        if (!SignInService::passwordMatches(user, txtPassword->text())) {
            Prompt::show(QStringLiteral("用户名或密码不正确,请重新输入!"), {}, PromptIcon::Information);
            return;
        }
        const QList<PostChoice> posts = SignInService::currentPosts(user);
        if (posts.isEmpty()) {
            Prompt::show(QStringLiteral("对不起，您没有岗位，请选择系统管理员"));
            return;
        }
        m_posts = posts;
        List1->clear();
        // One post is taken at once (row 0); with several, take stays -1 unless the post chosen
        // earlier is among them. With posts A, B and C and B chosen before, take becomes 1.
        int take = posts.size() == 1 ? 0 : -1;
        for (int i = 0; i < posts.size(); ++i) {
            List1->addItem(posts.at(i).caption);
            if (!chosen.isEmpty() && posts.at(i).values == chosen)
                take = i;
        }
        if (take >= 0) {
            List1->setCurrentRow(take);
            // List1_DblClick takes the row only when it is selected; setCurrentRow selects it in
            // the list's default single-selection mode.
            List1_DblClick();
            return;
        }
        // The first post is chosen and the list has the keyboard: arrows choose, Enter or Space takes.
        showPostList(true);
        List1->setCurrentRow(0);
        List1->setFocus();
    } catch (const std::exception &e) {
        common::ErrorNumberMessage(e);
    }
}

void frmLogin::List1_DblClick()
{
    const int i = List1->currentRow();
    // A double-click, Enter or Space on a row that is not selected, or a row with no post behind
    // it, takes nothing.
    if (i < 0 || i >= m_posts.size() || !List1->currentItem() || !List1->currentItem()->isSelected())
        return;
    QStringList values;
    for (const QString &v : m_posts.at(i).values)
        values << v.trimmed();
    takeSignIn(values);
    signedIn();
}

void frmLogin::signedIn()
{
    // Set before closing so that closeEvent does not end the program.
    m_signedIn = true;
    if (Tag == QLatin1String("切换")) {
        // A re-login returns to the main window that is already open, through the dialog's
        // accepted result.
        accept();
        close();
        return;
    }
    MDIForm1::openFirst();
    close();
}

void frmLogin::cmdCancel_Click()
{
    // Ends the program first, then rejects the dialog; reject closes it without another end
    // request, since endRequested then holds.
    platform::Desktop::endProgram(0);
    QDialog::reject();
}

// Esc presses the Cancel button.
void frmLogin::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Closing the first login window without signing in ends the program like Cancel; a re-login
// window closed that way returns to the main window.
void frmLogin::closeEvent(QCloseEvent *event)
{
    // Only the first login window (empty Tag), still shown and not already ending the program,
    // ends it on close; a re-login window closes quietly.
    if (!m_signedIn && Tag.isEmpty() && isVisible() && !platform::Desktop::endRequested())
        platform::Desktop::endProgram(0);
    QDialog::closeEvent(event);
}

void frmLogin::showPostList(bool shown)
{
    // isVisibleTo compares with the list's own visibility, so the check also holds while the
    // window itself is hidden.
    if (shown == List1->isVisibleTo(this))
        return;
    if (shown)
        m_heightWithoutPosts = height();
    Label2->setVisible(shown);
    List1->setVisible(shown);
    // A negative height means nothing is remembered, and the window keeps its size.
    if (shown || m_heightWithoutPosts < 0)
        return;
    // The layout's minimum drops with the list; the window goes back to its height before it.
    layout()->activate();
    // The layout is activated first so that minimumSizeHint no longer counts the hidden list.
    resize(width(), qMax(m_heightWithoutPosts, minimumSizeHint().height()));
    m_heightWithoutPosts = -1;
}

void frmLogin::prepareRelogin()
{
    // A re-login starts from the name and password alone, with no post list and no password left
    // from before.
    showPostList(false);
    Tag = QStringLiteral("切换");
    m_signedIn = false;
    txtPassword->clear();
    Label1->setText(versionCaption());
}

bool frmLogin::eventFilter(QObject *watched, QEvent *event)
{
    // Enter or Space on the chosen post takes it, as a double-click does.
    if (watched == List1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && List1->currentItem()
            && List1->currentItem()->isSelected()) {
            List1_DblClick();
            return true;
        }
    }
    if (watched == TxtUser && event->type() == QEvent::FocusIn)
        showPostList(false);
    return QDialog::eventFilter(watched, event);
}

} // namespace shell
