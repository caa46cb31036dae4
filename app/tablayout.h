#pragma once

#include <QList>

// The width rule of the document tab bar: given the natural width of each tab and the bar's
// width, the adjustment of each tab (positive when widened, negative when shrunk).
class TabLayout
{
public:
    static QList<int> widthOffsets(const QList<int> &naturalWidths, int barWidth);

    static constexpr int Margin = 10;
    static constexpr int TabSpacing = 5;
    static constexpr int MaximumWidenedWidth = 180;
};
