#pragma once
// The timing of the benchmarks: the best of three rounds (or of as many as a benchmark names), in
// milliseconds.
#include <QElapsedTimer>
#include <algorithm>
#include <utility>

namespace bench {

template <class F>
double timed(F &&run)
{
    QElapsedTimer t;
    t.start();
    run();
    return t.nsecsElapsed() / 1e6;
}

template <class F>
double bestOf3(F &&run)
{
    double best = 1e300;
    for (int i = 0; i < 3; ++i)
        best = std::min(best, timed(run));
    return best;
}

// The best round of each of two runs, the rounds taken in turn (a, b, a, b, ...): both meet the
// machine alike, also when it is slower for a while (a build beside it).
template <class A, class B>
std::pair<double, double> bestOfEach(int rounds, A &&a, B &&b)
{
    std::pair<double, double> best{1e300, 1e300};
    for (int i = 0; i < rounds; ++i) {
        best.first = std::min(best.first, timed(a));
        best.second = std::min(best.second, timed(b));
    }
    return best;
}

} // namespace bench
