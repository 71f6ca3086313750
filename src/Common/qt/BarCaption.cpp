/*
 * Splits a caption longer than twelve characters by turning the blank closest to its middle into a
 * line break.
 */
#include "Common/qt/BarCaption.h"

#include <cstdlib>

namespace kyr5 {

namespace {

constexpr int kOneLineLength = 12;

} // namespace

QString BarCaption(const QString& text) {
    if (text.size() <= kOneLineLength) {
        return text;
    }
    const int middle = static_cast<int>(text.size()) / 2;
    int best = -1;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char(' ') &&
            (best < 0 || std::abs(i - middle) < std::abs(best - middle))) {
            best = i;
        }
    }
    if (best < 0) {
        return text;
    }
    QString broken = text;
    broken[best] = QLatin1Char('\n');
    return broken;
}

} // namespace kyr5
