#pragma once

#include <QSize>
#include <QString>

namespace kyr5 {

class TSingleInstance;

// The checks the program makes before any window: one copy at a time, a screen large
// enough. A failed check shows its error box and tells the caller to end the process.
class TStartup {
public:
    static constexpr int kMinimumScreenWidth = 1280;
    static constexpr int kMinimumScreenHeight = 720;

    // False (after "Program is already running!") when another copy holds the lock.
    static bool CheckSingleInstance(const TSingleInstance& instance);
    // False (after "Minimum supported resolution: 1280 x 720!") for a smaller screen.
    static bool CheckScreenSize(QSize screen);
    // An error box with the caption "Error" and the error icon; also on standard error.
    static void ShowError(const QString& text);
};

} // namespace kyr5
