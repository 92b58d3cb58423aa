#include "support/firststart.h"

#include <QProcess>

namespace testing_support {

QString killAFirstStartAt(const QString &file, const QString &point)
{
    QProcess start;
    start.start(QStringLiteral(FIRST_START_PROGRAM), {file, point});
    QString said;
    while (!said.endsWith(QLatin1Char('\n')) && start.waitForReadyRead(30000))
        said += QString::fromUtf8(start.readAllStandardOutput());
    if (said != QLatin1String("stopped\n")) {
        start.waitForFinished(30000);
        return said + QString::fromUtf8(start.readAllStandardOutput() + start.readAllStandardError());
    }
    start.kill();
    start.waitForFinished(30000);
    return start.exitStatus() == QProcess::CrashExit ? QString() : QStringLiteral("not killed");
}

} // namespace testing_support
