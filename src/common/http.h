#pragma once
// HTTP POST of a text body to the invoice web services, waiting for the complete reply while the
// windows stay responsive.
//
// The body goes on the wire as UTF-8 with "Content-Length" its length in bytes. The wait runs a
// local event loop: every window keeps painting and working, except the window that asked, which
// ignores mouse and keyboard until the reply is in, so that a handler waiting for a reply is not
// started a second time by another click, and is not closed meanwhile: its work goes on to its end.
// The window that asked is the one the caller names (`asking`, any widget of it: its child frame
// in the main window, else its own window), from the moment the request leaves, whatever window is
// active or has the focus then (right after a box has closed, none is).
//
// Result kinds: 1 the reply as text (decoded by the charset of its content type, else UTF-8),
// 2 the reply's bytes (QByteArray), 3 the bytes through BytesToText, any other kind the empty text.
// An HTTP error status is a reply like any other. When no reply comes (the service cannot be
// reached, or gives no complete reply within Http/TimeoutSeconds, default 60) a message box with
// the failure's description is shown and the result is the empty text.
#include <QString>
#include <QVariant>

class QWidget;

namespace common {

// The content type is chosen by the invoice kind: "全电发票" form-urlencoded, "纸质发票" JSON,
// any other text none.
QVariant PostHttpRequest(const QString &url, const QString &body, int resultKind, const QString &invoiceKind,
                         QWidget *asking);
// The same with the JSON content type.
QVariant PostJsonRequest(const QString &url, const QString &body, int resultKind, QWidget *asking);

// The description shown when no complete reply came within the time-out.
QString httpTimeoutText(double seconds);

} // namespace common
