#pragma once

#include <functional>
#include <memory>

class QWidget;

namespace kyr5 {

class TLang;
class TMainLoop;
class TOpenDialog;
class TServiceDeviceSelector;

// The save dialogs of the service pages.
enum class TServiceFileDialog {
    LogFile,  // a beam-position or accelerometer log: "Log File|*.txt", name "Log_"
    ChartFile // the test chart's first two series
};

// What every service page works with.
struct TServiceContext {
    TMainLoop* MainLoop = nullptr;
    const TLang* Lang = nullptr;
    TServiceDeviceSelector* Selector = nullptr;
    std::function<std::unique_ptr<TOpenDialog>(QWidget* parent, TServiceFileDialog kind)> Dialog;
};

} // namespace kyr5
