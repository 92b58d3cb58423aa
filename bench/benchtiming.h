#pragma once
// The timing of the benchmarks: the best of three rounds, in milliseconds.
#include <QElapsedTimer>
#include <algorithm>

namespace bench {

template <class F>
double bestOf3(F &&run)
{
    double best = 1e300;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace bench
