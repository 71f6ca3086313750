#pragma once

namespace kyr5 {

// Where the method-choice page puts its row of measurement buttons: all of them in one row,
// 150 pixels high, 20 pixels apart, each as wide as the largest of 300, 290, 280, ... pixels
// for which the row fits the panel (10 pixels at the least); the row centred both ways.
class TMethodButtonLayout {
public:
    static constexpr int kButtonHeight = 150;
    static constexpr int kGap = 20;
    static constexpr int kWidestButton = 300;
    static constexpr int kWidthStep = 10;

    TMethodButtonLayout(int panelWidth, int panelHeight, int buttonCount);

    int ButtonWidth() const { return FButtonWidth; }
    int Left() const { return FLeft; } // of the first button
    int Top() const { return FTop; }
    // Left edge of button i (0-based).
    int ButtonLeft(int index) const { return FLeft + index * (FButtonWidth + kGap); }

private:
    int FButtonWidth = kWidthStep;
    int FLeft = 0;
    int FTop = 0;
};

} // namespace kyr5
