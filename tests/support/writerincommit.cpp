/*
 * Drives the writer_in_commit worker as a child process. The constructor starts it and reads its
 * output up to the first full line, so committing() can tell whether it stopped in its commit.
 * finish() sends the line the worker waits for and collects what it says next, while kill() ends
 * it where it stands. shorterThanItsHeader compares a database file's size with the size its
 * header gives.
 */
#include "support/writerincommit.h"

#include "support/waits.h"

#include <QFile>
#include <QtEndian>

namespace testing_support {

WriterInItsCommit::WriterInItsCommit(const QString &file, const QString &statements, StopsAt stop)
{
    QStringList arguments{file, statements};
    if (stop == StopsAt::LogHeader)
        arguments << QStringLiteral("log-header");
    m_process.start(QStringLiteral(WRITER_IN_COMMIT_PROGRAM), arguments);
    // Stops at the first newline, or once a wait of kAwaitedMs brings nothing; a worker that fails
    // early leaves "failed ..." here instead of "committing\n".
    while (!m_said.endsWith(QLatin1Char('\n')) && m_process.waitForReadyRead(kAwaitedMs))
        m_said += QString::fromUtf8(m_process.readAllStandardOutput());
}

WriterInItsCommit::~WriterInItsCommit() { finish(); }

bool WriterInItsCommit::finish()
{
    // Already ended, e.g. by kill(): only its exit counts, and a crash exit gives false.
    if (m_process.state() == QProcess::NotRunning)
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    // Any line makes the worker's fgets return, and its commit goes on.
    m_process.write("\n");
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(kAwaitedMs))
        m_process.kill();
    m_said += QString::fromUtf8(m_process.readAllStandardOutput());
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0 && m_said.endsWith(QStringLiteral("committed\n"));
}

bool WriterInItsCommit::kill()
{
    if (!committing() || m_process.state() == QProcess::NotRunning)
        return false;
    m_process.kill();
    m_process.waitForFinished(kAwaitedMs);
    return m_process.exitStatus() == QProcess::CrashExit;
}

bool shorterThanItsHeader(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray h = f.read(100);
    // Missing or under 100 bytes: no header to compare.
    if (h.size() < 100)
        return false;
    const quint16 given = qFromBigEndian<quint16>(h.constData() + 16);
    // A stored page size of 1 stands for 65536. Example: size 4096 and count 10 give 40960, so a
    // file of 8192 bytes is shorter.
    const quint64 pageSize = given == 1 ? 65536 : given;
    return quint64(f.size()) < qFromBigEndian<quint32>(h.constData() + 28) * pageSize;
}

} // namespace testing_support
