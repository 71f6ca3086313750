#pragma once

#include <limits>
#include <vector>

#include <QString>

#include "Common/LivenessToken.h"

class QLabel;

namespace kyr5 {

class TMainLoop;

// Finds the largest font size at which a label's text fits the label: the widest line
// within the width and all rows within the height. A group of labels shares the smallest
// of their sizes, so result labels side by side read alike.
class TFontLabelScaler {
public:
    void init(int minFontSize, int maxFontSize);
    // Gives labels 0 to n of the list the smallest of their fitted sizes.
    void calculateFittedFontSize(const std::vector<QLabel*>& lblList, int n);
    void fitLabelText(QLabel* lbl);
    // Queues fitLabelText to the main thread; dropped when the label or the scaler is gone.
    void fitLabelTextAndSynchronize(TMainLoop& mainLoop, QLabel* lbl);

    // The fitted size of one label, between the minimum and the maximum.
    int FittedFontSize(const QLabel& lbl) const;

private:
    int WidthFit(const QLabel& lbl, const std::vector<QString>& lines) const;
    int HeightFit(const QLabel& lbl, const std::vector<QString>& lines) const;

    int FMaxFontSize = std::numeric_limits<int>::max();
    int FMinFontSize = 1;
    TLivenessToken FLiveness;
};

} // namespace kyr5
