#pragma once
// The tax-control key. It is reached only through a library exporting one entry,
// PostAndRecvEx(request, reply): the request a NUL-terminated GBK text, the reply area a buffer the
// library fills with a NUL-terminated GBK text. The library is named by the setting
// TaxDevice/Library (a path; a bare name is looked for beside the program, then in the program folder). On Windows that
// is the vendor's DLL; on Linux only the simulator taxdevice_sim exists.
#include <QString>

namespace platform {

class TaxDevice {
public:
    // The size of the reply area the library may fill, its NUL included.
    static constexpr int ReplyAreaSize = 2000;

    // The library path from the settings (resolved), or empty when none is set.
    static QString libraryPath();
    // One call of PostAndRecvEx. False, with a reason in error, when no library or entry can be
    // loaded, when the request holds a character GBK lacks (nothing is sent; the reason names the
    // character and the element it stands in), or when the reply fills the whole area without its
    // closing NUL (nothing past the area is read). The reply is the text up to the NUL, decoded from GBK.
    static bool exchange(const QString &request, QString *reply, QString *error);
};

} // namespace platform
