#include "common/blobfile.h"

#include "platform/prompt.h"
#include "platform/systemerror.h"
#include "platform/wholefile.h"

#include <QFile>

using platform::Prompt;
using platform::PromptIcon;

namespace common {

namespace {
constexpr int kPiece = 2048;
}

void BlobField::append(const QByteArray &piece)
{
    m_isNull = false;
    m_bytes.append(piece);
    m_pieces.append(int(piece.size()));
}

QList<int> blobPieces(qint64 size)
{
    QList<int> pieces;
    if (size <= 0)
        return pieces;
    if (size % kPiece)
        pieces << int(size % kPiece);
    for (qint64 i = 0; i < size / kPiece; ++i)
        pieces << kPiece;
    return pieces;
}

QString ReadFileToField(BlobField &field, const QString &filePath)
{
    QFile f(filePath);
    if (!f.open(QIODevice::ReadOnly))
        return platform::fileErrorText(f.errorString(), platform::FileUse::Read);
    QList<QByteArray> read;
    for (int size : blobPieces(f.size())) {
        const QByteArray piece = f.read(size);
        if (piece.size() != size)
            return f.errorString().isEmpty() ? QStringLiteral("读取文件出错") : platform::fileErrorText(f.errorString(), platform::FileUse::Read);
        read.append(piece);
    }
    // The field changes only when the whole file was read.
    for (const QByteArray &piece : read)
        field.append(piece);
    return {};
}

bool SaveFileToField(BlobField &field, const QString &filePath)
{
    const QString failed = ReadFileToField(field, filePath);
    if (failed.isEmpty())
        return true;
    Prompt::show(failed, QStringLiteral("写图像数据出错!"), PromptIcon::Information);
    return false;
}

bool SaveFieldToFile(const QVariant &fieldValue, const QString &filePath)
{
    if (fieldValue.isNull())
        return false;
    const QByteArray bytes = fieldValue.toByteArray();
    if (bytes.isEmpty())
        return false;
    // Written whole before it takes its name, at its own name: a copy the program keeps for its own
    // work (to be opened or shown), never written through a link there.
    const platform::FileWritten done = platform::writeFileWhole(filePath, bytes, platform::AtName::Own);
    if (!done)
        Prompt::show(done.reason(), QStringLiteral("下载文件出错!"), PromptIcon::Critical);
    return done.ok();
}

} // namespace common
