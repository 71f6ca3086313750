/*
 * Startup checks run before any window opens. Each check returns true when it passes; otherwise it
 * reports the failure through ShowError and returns false. ShowError prints the text to standard
 * error first, then shows a modal message box that blocks until the user closes it.
 */
#include "Shell/qt/Startup.h"

#include <cstdio>

#include <QMessageBox>

#include "Shell/SingleInstance.h"

namespace kyr5 {

bool TStartup::CheckSingleInstance(const TSingleInstance& instance) {
    if (instance.IsFirst()) {
        return true;
    }
    ShowError(QStringLiteral("Program is already running!"));
    return false;
}

bool TStartup::CheckScreenSize(QSize screen) {
    // Both sides must reach the minimum; a 1920 x 700 screen fails on height alone.
    if (screen.width() >= kMinimumScreenWidth && screen.height() >= kMinimumScreenHeight) {
        return true;
    }
    ShowError(QStringLiteral("Minimum supported resolution: %1 x %2!")
                  .arg(kMinimumScreenWidth)
                  .arg(kMinimumScreenHeight));
    return false;
}

void TStartup::ShowError(const QString& text) {
    std::fprintf(stderr, "kyr5: %s\n", text.toLocal8Bit().constData());
    QMessageBox::critical(nullptr, QStringLiteral("Error"), text);
}

} // namespace kyr5
