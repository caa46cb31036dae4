/*
 * Works out how many pixels to add to or take from each tab's natural width so that the row suits
 * the bar. Spare room is shared among tabs below the widening limit, while a shortage is taken
 * from the widest tabs first, with extremes() finding them before each pass. The result has one
 * offset per tab, in the same order, and stays all zero when the row fits exactly.
 */
#include "tablayout.h"

#include <algorithm>

namespace {
// Describes the current widths: 100, 100 and 60 give largest 100, count 2 and second largest 60.
// The second is 0 when all tabs are equally wide.
struct Extremes
{
    int largest = 0;
    int largestCount = 0;
    int secondLargest = 0;
};

Extremes extremes(const QList<int> &widths, const QList<int> &offsets)
{
    Extremes e;
    for (int i = 0; i < widths.count(); ++i) {
        const int width = widths.at(i) + offsets.at(i);
        if (width > e.largest) {
            e.secondLargest = e.largest;
            e.largest = width;
            e.largestCount = 1;
        } else if (width == e.largest) {
            ++e.largestCount;
        } else if (width > e.secondLargest) {
            e.secondLargest = width;
        }
    }
    return e;
}
} // namespace

QList<int> TabLayout::widthOffsets(const QList<int> &naturalWidths, int barWidth)
{
    const int count = naturalWidths.count();
    QList<int> offsets;
    offsets.reserve(count);
    int narrowCount = 0;
    int total = 0;
    for (int width : naturalWidths) {
        offsets.append(0);
        if (width < MaximumWidenedWidth)
            ++narrowCount;
        total += width;
    }
    if (count == 0)
        return offsets;
    total += TabSpacing * (count - 1);
    int excess = total + 2 * Margin - barWidth;

    if (excess < 0) {
        int free = -excess;
        while (narrowCount != 0 && free >= narrowCount) {
            // The loop condition keeps this share at 1 or more. Tabs that reach the limit drop out
            // and what they could not take goes into the next round; a rest smaller than the
            // number of narrow tabs stays unused, as 10 pixels over 3 tabs leave 1.
            const int cap = std::min(free / narrowCount, MaximumWidenedWidth);
            int stillNarrow = 0;
            for (int i = 0; i < count; ++i) {
                const int current = naturalWidths.at(i) + offsets.at(i);
                if (current >= MaximumWidenedWidth)
                    continue;
                const int add = std::min(MaximumWidenedWidth - current, cap);
                offsets[i] += add;
                free -= add;
                if (current + add < MaximumWidenedWidth)
                    ++stillNarrow;
            }
            narrowCount = stillNarrow;
        }
    } else if (excess > 0) {
        Extremes e = extremes(naturalWidths, offsets);
        // The pass limit also ends the loop when every width is down to 0 and nothing more can be
        // cut.
        for (int pass = 0; pass < 10 && excess >= 0; ++pass) {
            // Cuts no further than the next width, so that those tabs join in on the following
            // pass. Widths 100, 100 and 60 with an excess of 50 give min(26, 40) = 26, leaving 74,
            // 74 and 60 and an excess of -2.
            const int cut = std::min(excess / e.largestCount + 1, e.largest - e.secondLargest);
            for (int i = 0; i < count; ++i) {
                if (naturalWidths.at(i) + offsets.at(i) == e.largest) {
                    offsets[i] -= cut;
                    excess -= cut;
                }
            }
            e = extremes(naturalWidths, offsets);
        }
    }
    return offsets;
}
