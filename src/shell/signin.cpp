/*
 * Keeps the sign-in context, the organisation name and the launch arguments in file-scope globals.
 * Session's static methods read and write these globals, so the whole program shares one copy of
 * each.
 */
#include "shell/signin.h"

namespace shell {

namespace {
SignInContext g_signIn;
QString g_organisation;
QString g_launch;
} // namespace

QStringList SignInContext::values() const
{
    return {CurrentUserId, CurrentUserName, CurrentDeptCode, CurrentDeptName, CurrentPostCode,
            CurrentPostName, CurrentDeptCategoryCode, CurrentDeptCategoryName,
            CurrentPostCategoryCode, CurrentPostCategoryName};
}

// Fills the fields in the order values() returns them. Missing entries become empty strings and
// entries past the tenth are ignored, so clear() empties all ten.
void SignInContext::setValues(const QStringList &ten)
{
    QString *fields[] = {&CurrentUserId, &CurrentUserName, &CurrentDeptCode, &CurrentDeptName,
                         &CurrentPostCode, &CurrentPostName, &CurrentDeptCategoryCode,
                         &CurrentDeptCategoryName, &CurrentPostCategoryCode, &CurrentPostCategoryName};
    for (int i = 0; i < 10; ++i)
        *fields[i] = i < ten.size() ? ten.at(i) : QString();
}

SignInContext &Session::signIn() { return g_signIn; }
// The check compares the user id alone against the fixed text 超级用户.
bool Session::isSuperUser() { return g_signIn.CurrentUserId == superUserId(); }
QString Session::organisationName() { return g_organisation; }
void Session::setOrganisationName(const QString &name) { g_organisation = name; }
QString Session::launchArguments() { return g_launch; }
void Session::setLaunchArguments(const QString &arguments) { g_launch = arguments; }

} // namespace shell
