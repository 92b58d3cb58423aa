#pragma once
// The sign-in context: who works with the program and in which post. Set at sign-in (from the
// login window or the launcher's command line) and read throughout the program.
#include <QString>
#include <QStringList>

namespace shell {

struct SignInContext {
    QString CurrentUserId;   // the employee's 工号, or "超级用户" for the built-in super user
    QString CurrentUserName;
    QString CurrentDeptCode;
    QString CurrentDeptName;
    QString CurrentPostCode;
    QString CurrentPostName;
    QString CurrentDeptCategoryCode;
    QString CurrentDeptCategoryName;
    QString CurrentPostCategoryCode;
    QString CurrentPostCategoryName;

    // The ten texts in their fixed order (the order of the launch string).
    QStringList values() const;
    void setValues(const QStringList &ten);
    void clear() { setValues({}); }
};

class Session {
public:
    static SignInContext &signIn();
    static bool isSuperUser();
    static QString superUserId() { return QStringLiteral("超级用户"); }

    // The operating organisation's name, printed at the head of vouchers and grid reports.
    static QString organisationName();
    static void setOrganisationName(const QString &name);

    // The command line the program was started with; non-empty means the suite's launcher
    // started it.
    static QString launchArguments();
    static void setLaunchArguments(const QString &arguments);
};

} // namespace shell
