#pragma once

#include <QList>

// The width rule of the document tab bar: given the natural width of each tab and the bar's
// width, the adjustment of each tab (positive when widened, negative when shrunk).
class TabLayout
{
public:
    static QList<int> widthOffsets(const QList<int> &naturalWidths, int barWidth);

    static const int Margin = 10;
    static const int TabSpacing = 5;
    static const int MaximumWidenedWidth = 180;
};
