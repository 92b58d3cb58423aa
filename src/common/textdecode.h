#pragma once
// Decoding of web-service replies: bytes in the workstation's double-byte code page (GBK) to
// text, and Base64 text to bytes.
#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace common {

// A byte below 0x80 is one character; a byte from 0x80 up is the first of a two-byte GBK
// character together with the byte after it (a pair that GBK does not define gives U+FFFD).
// A first byte in the last position has no partner: throws TextDecodeError.
QString BytesToText(const QByteArray &bytes);

class TextDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Lax Base64 decoding that never fails. Only the characters before the first "=" count (L of
// them) and the result has floor(3L/4) bytes. The text is read in groups of four from its start;
// a character outside the alphabet (line breaks and blanks included) has the value 63 and a
// position past the end of the text the value 0; bytes beyond the result size are dropped.
// Correctly padded input decodes exactly.
QByteArray Base64Decode(const QString &text);

} // namespace common
