#pragma once

#include <QString>

namespace kyr5 {

// A long caption of a navigation-bar button on two lines, broken at the blank nearest its
// middle, so that a full bar keeps whole words on a 1280-pixel screen. Short captions and
// single words stay as they are.
QString BarCaption(const QString& text);

} // namespace kyr5
