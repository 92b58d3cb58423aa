#pragma once
// The busy pointer for the whole program while an OA window works; restored when it goes out of
// scope, also after an error.
#include <QApplication>

namespace oa_files {

class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace oa_files
