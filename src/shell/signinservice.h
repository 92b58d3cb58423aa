#pragma once
// The data work of the sign-in: password test, current posts of a user, the launcher's sign-in.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace shell {

// One post the user may sign in with: the ten sign-in texts in their fixed order, and the text
// shown in the post list.
struct PostChoice {
    QStringList values;
    QString caption;
};

class SignInService {
public:
    // True when the employee exists with that password. The user name is taken as typed, the
    // password trimmed of surrounding blanks.
    static bool passwordMatches(const QString &user, const QString &password);
    // The current posts of an active employee, in the order the database returns them.
    static QList<PostChoice> currentPosts(const QString &user);

    // The built-in super user's pair (from the settings), matched exactly.
    static bool isSuperUserPair(const QString &user, const QString &password);

    // The ten values of the launcher's sign-in string, untrimmed; nothing when it has fewer.
    static std::optional<QStringList> parseLaunchString(const QString &arguments);
    // Checks a launch sign-in against the database as the dialog would: the employee is active,
    // the post is current for him and belongs to the named department. Empty text when it holds,
    // else the message to show.
    static QString checkLaunchSignIn(const QStringList &values);
};

} // namespace shell
