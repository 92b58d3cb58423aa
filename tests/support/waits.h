#pragma once
// How long a test waits for what it expects to come: a reply from a service, another process's
// work (a workstation, a worker, a tool the test runs), a window or a tick the program shows after
// its own work. Long enough for a machine loaded far past its processors (a sanitizer build beside
// other builds): each such wait ends as soon as what it waits for comes, so a quiet run takes no
// longer. A wait meant to run out (a service that never answers, a database another workstation
// holds) stays short, its figure set where it is made.
#include <QString>

namespace testing_support {

constexpr int kAwaitedMs = 60000;

// The same, in seconds, as the program's time-out settings take it (Http/TimeoutSeconds).
inline QString awaitedSeconds() { return QString::number(kAwaitedMs / 1000); }

} // namespace testing_support
