#pragma once
// Whole files kept in blob columns. The bytes move in pieces of at most 2048 bytes: first the
// remainder (size mod 2048) when it is not zero, then the full pieces. The stored value is the
// file byte for byte, with no header or trailer.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

namespace common {

// The value of a blob field in a row that is being written: the caller binds value() in its
// INSERT or UPDATE. Null until something is appended.
class BlobField {
public:
    void append(const QByteArray &piece);
    QVariant value() const { return m_isNull ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(m_bytes); }
    bool isNull() const { return m_isNull; }
    const QList<int> &pieces() const { return m_pieces; }

private:
    QByteArray m_bytes;
    bool m_isNull = true;
    QList<int> m_pieces;
};

// The piece sizes for a file of the given size (remainder first).
QList<int> blobPieces(qint64 size);

// Appends the file's bytes to the field. An empty file appends nothing and is reported stored.
// Failure: the error's description under "写图像数据出错!" (information), false.
bool SaveFileToField(BlobField &field, const QString &filePath);
// The same without a word: empty when the file was appended, else the error's description (the
// field unchanged). For a caller that reports several files in one message.
QString ReadFileToField(BlobField &field, const QString &filePath);

// Writes the field's bytes into the file whole (platform/wholefile.h), replacing an older file of
// that name only once written. The file is a copy the program keeps for its own work (an attachment
// to be opened, an OA file's picture): written at its own name, a link there replaced, never
// followed. Null or empty: false, no message, no file. Failure: the cause in the program's words
// under "下载文件出错!" (critical), false; the older file as it was, no part of the new one left.
bool SaveFieldToFile(const QVariant &fieldValue, const QString &filePath);

} // namespace common
