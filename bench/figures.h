#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

// Timings of one measured step, printed as their median and worst.
struct Figures
{
    std::vector<double> samples;

    void add(double milliseconds) { samples.push_back(milliseconds); }
    void print(const char *what)
    {
        std::sort(samples.begin(), samples.end());
        std::printf("%-52s median %7.3f ms, max %7.3f ms (%zu runs)\n", what,
                    samples[samples.size() / 2], samples.back(), samples.size());
        samples.clear();
    }
};

// The milliseconds since the timer started.
inline double elapsed(QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}
