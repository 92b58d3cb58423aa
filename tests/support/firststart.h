#pragma once
// The program's first start on a database file not there yet, a process of its own
// (tests/support/workers/first_start.cpp), stopped where it stands at a point of the commit that
// makes the database under its work name: "before-its-first-page", "part-of-its-pages",
// "every-page" (the journal not yet removed) or "journal-removed" (not yet put in place); or one
// that makes it slowly ("slowly": each of its statements checked slowly, as on a loaded machine),
// once it has begun making it.
#include <QProcess>
#include <QString>

namespace testing_support {

class FirstStart {
public:
    // Started, and awaited until it stands at the point (or, slowly, makes the database).
    FirstStart(const QString &file, const QString &point);
    ~FirstStart();
    FirstStart(const FirstStart &) = delete;
    FirstStart &operator=(const FirstStart &) = delete;

    // Whether it stands at the point; what it said otherwise.
    bool stopped() const { return m_said == QLatin1String("stopped\n"); }
    bool making() const { return m_said == QLatin1String("making\n"); }
    QString said() const { return m_said; }
    // Kills it (SIGKILL) where it stands: true once it stood at its point and was killed.
    bool kill();
    // Awaits its end: what it said, "made" where it made the database.
    QString finished();

private:
    QProcess m_process;
    QString m_said;
};

// An empty text once the first start stood at the point and was killed there; what it said
// otherwise.
QString killAFirstStartAt(const QString &file, const QString &point);

} // namespace testing_support
