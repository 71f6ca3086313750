#pragma once

class QApplication;

namespace kyr5 {

// The program's look: Qt's Fusion style with a light slate palette and style sheet.
class TAppStyle {
public:
    static void Apply(QApplication& application);
};

} // namespace kyr5
