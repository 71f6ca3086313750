/*
 * Steps the button width down until the row fits, then centres the row.
 */
#include "Shell/MethodButtonLayout.h"

#include <cmath>

namespace kyr5 {

TMethodButtonLayout::TMethodButtonLayout(int panelWidth, int panelHeight, int buttonCount) {
    const int gaps = buttonCount > 1 ? (buttonCount - 1) * kGap : 0;
    // With 4 buttons on a 1000-pixel panel, 4w+60 ≤ 1000 gives a width of 230 and a left edge of
    // 10; if nothing fits, the width stays 10 and the left edge goes negative.
    for (int width = kWidestButton; width >= kWidthStep; width -= kWidthStep) {
        FButtonWidth = width;
        if (buttonCount * width + gaps <= panelWidth) {
            break;
        }
    }
    const int rowWidth = buttonCount * FButtonWidth + gaps;
    FLeft = static_cast<int>(std::lround((panelWidth - rowWidth) / 2.0));
    FTop = static_cast<int>(std::lround((panelHeight - kButtonHeight) / 2.0));
}

} // namespace kyr5
