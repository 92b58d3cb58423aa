#pragma once
// The program's first start on a database file not there yet, a process of its own
// (tests/support/workers/first_start.cpp), killed (SIGKILL) where it stands at a point of the commit
// that makes the database under its work name: "before-its-first-page", "part-of-its-pages",
// "every-page" (the journal not yet removed) or "journal-removed" (not yet put in place).
#include <QString>

namespace testing_support {

// An empty text once the first start stood at the point and was killed there; what it said
// otherwise.
QString killAFirstStartAt(const QString &file, const QString &point);

} // namespace testing_support
