#pragma once
// The timing of the benchmarks: the best of three rounds (or of as many as a benchmark names), in
// milliseconds.
#include <QElapsedTimer>
#include <algorithm>
#include <type_traits>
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

// The time of one round: what run() returns where it times the part that counts itself (a round
// that prepares and clears away around it), else the whole call.
template <class F>
double roundTime(F &&run)
{
    if constexpr (std::is_same_v<std::invoke_result_t<F &>, double>)
        return run();
    else
        return timed(run);
}

// The best round of each of two runs, the rounds taken in turn (a, b, a, b, ...): both meet the
// machine alike, also when it is slower for a while (a build beside it).
template <class A, class B>
std::pair<double, double> bestOfEach(int rounds, A &&a, B &&b)
{
    std::pair<double, double> best{1e300, 1e300};
    for (int i = 0; i < rounds; ++i) {
        best.first = std::min(best.first, roundTime(a));
        best.second = std::min(best.second, roundTime(b));
    }
    return best;
}

} // namespace bench
