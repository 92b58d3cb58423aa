/*
 * Runs the database side of sign-in: the password test, the posts a user currently holds, the
 * super-user pair from the settings, and the check of a launcher sign-in string. Both post queries
 * splice in the same two fragments, stillInPost and heldPost. As a result, they read leaving dates
 * and post codes the same way.
 */
#include "shell/signinservice.h"

#include "db/connection.h"
#include "db/query.h"
#include "db/storedfact.h"
#include "platform/settingsstore.h"
#include "shell/signin.h"

#include <QSqlQuery>

namespace shell {

namespace {
// The employee has not left, nor the post: the personnel system's dates as dates, '' none.
QString stillInPost()
{
    // The two date conditions are joined with AND and spliced into each post query's WHERE clause.
    const db::Dialect &d = db::DbConnection::dialect();
    return d.noDate(QStringLiteral("员工档案.离职日期")) + QStringLiteral(" AND ") + d.noDate(QStringLiteral("岗位员工new.离岗日期"));
}
// The post an employee holds, as every reader reads its code (db/storedfact.h).
QString heldPost() { return db::sameFactSql(QStringLiteral("岗位信息new.岗位代号"), QStringLiteral("岗位员工new.岗位代号")); }
} // namespace

bool SignInService::passwordMatches(const QString &user, const QString &password)
{
    // Only the password is trimmed; the user id must equal 工号 exactly.
    return db::exists(QStringLiteral("SELECT 1 FROM 员工档案 WHERE 工号 = ? AND 帐号密码 = ?"),
                      {user, password.trimmed()});
}

QList<PostChoice> SignInService::currentPosts(const QString &user)
{
    // The five arguments fill %1 to %5 in order: %1 is the still-in-post test in the WHERE clause,
    // and %2 to %5 are the join conditions. Columns 0 to 8 are the nine texts after the user id,
    // and column 9 is 主要岗位.
    db::Query q = db::exec(QStringLiteral(
        "SELECT 员工档案.姓名, 职能部门new.职能部门编号, 职能部门new.职能部门名称, 岗位信息new.岗位代号, "
        "岗位信息new.岗位名称, 职能部门类别.部门类别代号, 职能部门类别.部门类别名称, 岗位类别.岗位类别编号, "
        "岗位类别.岗位类别名称, 岗位员工new.主要岗位 FROM 岗位员工new "
        "INNER JOIN 岗位信息new ON %2 "
        "INNER JOIN 职能部门new ON %3 "
        "INNER JOIN 岗位类别 ON %4 "
        "INNER JOIN 职能部门类别 ON %5 "
        "INNER JOIN 员工档案 ON 岗位员工new.员工代号 = 员工档案.工号 "
        "WHERE 岗位员工new.员工代号 = ? AND %1")
                               .arg(stillInPost(), heldPost(),
                                    db::sameFactSql(QStringLiteral("职能部门new.职能部门编号"), QStringLiteral("岗位信息new.职能部门代号")),
                                    db::sameFactSql(QStringLiteral("岗位类别.岗位类别编号"), QStringLiteral("岗位信息new.岗位类别代号")),
                                    db::sameFactSql(QStringLiteral("职能部门类别.部门类别代号"), QStringLiteral("职能部门new.职能部门类别代号"))),
        {user});
    QList<PostChoice> posts;
    while (q.next()) {
        PostChoice p;
        // The user id comes first, then the nine columns in query order. This gives
        // SignInContext's order: name, department code and name, post code and name, then the
        // department-category and post-category pairs.
        p.values << user;
        for (int i = 0; i < 9; ++i)
            p.values << q.value(i).toString();
        const bool main = q.value(9).toInt() != 0;
        // For example, department 合同管理部 with post 合同管理员 held as the main post gives "合同管理部
        // 合同管理员(主要)". Any nonzero 主要岗位 counts as main.
        p.caption = q.value(2).toString() + QLatin1Char(' ') + q.value(4).toString() + QLatin1Char('(')
                    + (main ? QStringLiteral("主要") : QStringLiteral("兼职")) + QLatin1Char(')');
        posts << p;
    }
    return posts;
}

bool SignInService::isSuperUserPair(const QString &user, const QString &password)
{
    const QString name = platform::SettingsStore::value(QStringLiteral("SuperUser"), QStringLiteral("Name"));
    const QString pass = platform::SettingsStore::value(QStringLiteral("SuperUser"), QStringLiteral("Password"));
    // When either setting is empty nothing matches, so an unset super user cannot sign in with an
    // empty pair.
    return !name.isEmpty() && !pass.isEmpty() && user == name && password == pass;
}

std::optional<QStringList> SignInService::parseLaunchString(const QString &arguments)
{
    // Splits on every comma. With ten or more parts only the first ten are kept, and an empty part
    // stays an empty string in its place.
    const QStringList parts = arguments.split(QLatin1Char(','));
    if (parts.size() < 10)
        return std::nullopt;
    return parts.mid(0, 10);
}

QString SignInService::checkLaunchSignIn(const QStringList &v)
{
    // The super user is refused before any database read.
    if (v.value(0) == Session::superUserId())
        return QStringLiteral("启动参数不能以超级用户登录，请在登录窗口中登录。");
    // Index 4 is the post code and index 2 the department code, in SignInContext order. Both are
    // passed through storedFact to compare with the stored forms, and the post must sit in that
    // department.
    const bool valid = db::exists(QStringLiteral(
        "SELECT 1 FROM 岗位员工new "
        "INNER JOIN 员工档案 ON 岗位员工new.员工代号 = 员工档案.工号 "
        "INNER JOIN 岗位信息new ON %2 "
        "WHERE 岗位员工new.员工代号 = ? AND %3 = ? AND %4 = ? "
        "AND %1").arg(stillInPost(), heldPost(), db::storedFactSql(QStringLiteral("岗位员工new.岗位代号")),
                      db::storedFactSql(QStringLiteral("岗位信息new.职能部门代号"))),
        {v.value(0), db::storedFact(v.value(4)), db::storedFact(v.value(2))});
    // One message covers every failed case: the employee left, the post ended, or the post or
    // department does not match.
    if (!valid)
        return QStringLiteral("启动参数中的员工或岗位无效（员工已离职，或岗位不是他的现任岗位），请在登录窗口中登录。");
    return {};
}

} // namespace shell
