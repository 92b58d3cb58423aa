/*
 * Runs the first start as a child process and reads its standard output until one whole line has
 * come, which says whether it stopped at the point. kill() and finished() then end it, and the
 * destructor kills whatever still runs.
 */
#include "support/firststart.h"

#include "support/waits.h"

namespace testing_support {

FirstStart::FirstStart(const QString &file, const QString &point)
{
    m_process.start(QStringLiteral(FIRST_START_PROGRAM), {file, point});
    // Stops at the first newline, or once no output comes within kAwaitedMs, so a child that says
    // nothing leaves m_said empty instead of hanging.
    while (!m_said.endsWith(QLatin1Char('\n')) && m_process.waitForReadyRead(kAwaitedMs))
        m_said += QString::fromUtf8(m_process.readAllStandardOutput());
}

FirstStart::~FirstStart()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(kAwaitedMs);
    }
}

bool FirstStart::kill()
{
    if (!stopped() || m_process.state() == QProcess::NotRunning)
        return false;
    m_process.kill();
    m_process.waitForFinished(kAwaitedMs);
    // Only a crash exit counts, which SIGKILL gives; a child that had already ended on its own
    // reports a normal exit, so the result is false.
    return m_process.exitStatus() == QProcess::CrashExit;
}

QString FirstStart::finished()
{
    m_process.waitForFinished(kAwaitedMs);
    return m_said + QString::fromUtf8(m_process.readAllStandardOutput() + m_process.readAllStandardError());
}

QString killAFirstStartAt(const QString &file, const QString &point)
{
    FirstStart start(file, point);
    if (!start.stopped())
        return start.finished();
    return start.kill() ? QString() : QStringLiteral("not killed");
}

} // namespace testing_support
