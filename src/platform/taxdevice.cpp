#include "platform/taxdevice.h"

#include "platform/codepage.h"
#include "platform/programfolder.h"
#include "platform/settingsstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <cstring>
#include <vector>

namespace platform {

namespace {
// The name of the element a place of an XML request stands in ("报文<ghdwmc>"); "报文" alone
// outside any element.
QString requestElementAt(const QString &request, qsizetype at)
{
    const qsizetype open = request.lastIndexOf(QLatin1Char('<'), at);
    if (open < 0 || request.mid(open + 1, 1) == QStringLiteral("/"))
        return QStringLiteral("报文");
    qsizetype end = open + 1;
    while (end < request.size() && request.at(end) != QLatin1Char('>') && !request.at(end).isSpace())
        ++end;
    return QStringLiteral("报文<") + request.mid(open + 1, end - open - 1) + QLatin1Char('>');
}
} // namespace

QString TaxDevice::libraryPath()
{
    const QString p = SettingsStore::value(QStringLiteral("TaxDevice"), QStringLiteral("Library")).trimmed();
    if (p.isEmpty())
        return {};
    if (QFileInfo(p).isAbsolute())
        return p;
    // A bare name is looked for beside the program, then in the program folder.
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(p);
    return QFileInfo::exists(beside) ? beside : QDir(ProgramFolder::path()).filePath(p);
}

bool TaxDevice::exchange(const QString &request, QString *reply, QString *error)
{
    reply->clear();
    const QString path = libraryPath();
    if (path.isEmpty()) {
        *error = QStringLiteral("没有设置税控钥匙接口库（TaxDevice/Library）");
        return false;
    }
    QLibrary library(path);
    if (!library.load()) {
        *error = QStringLiteral("税控钥匙接口库无法加载：") + path;
        return false;
    }
    using Entry = int (*)(const char *, char *);
    const auto entry = reinterpret_cast<Entry>(library.resolve("PostAndRecvEx"));
    if (!entry) {
        *error = QStringLiteral("税控钥匙接口库没有 PostAndRecvEx 入口");
        return false;
    }
    // A request GBK cannot carry whole is not sent: the key would read "?" in its place.
    QByteArray req;
    if (!toGbkExact(request, &req)) {
        *error = gbkRefusal({{requestElementAt(request, firstCharacterGbkLacks(request)->at), request}},
                            QStringLiteral("报文没有发送给税控钥匙！"));
        return false;
    }
    // The reply area lies inside a larger zeroed guard, so that a library writing past the area
    // does not overwrite other memory; nothing past the area is read.
    std::vector<char> guard(size_t(ReplyAreaSize) * 4, '\0');
    entry(req.constData(), guard.data());
    const void *nul = std::memchr(guard.data(), '\0', size_t(ReplyAreaSize));
    if (!nul) {
        *error = QStringLiteral("税控钥匙的应答超出了应答区");
        return false;
    }
    *reply = fromGbk(QByteArray(guard.data(), int(static_cast<const char *>(nul) - guard.data())));
    return true;
}

} // namespace platform
