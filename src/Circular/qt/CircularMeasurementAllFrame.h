#pragma once

#include <functional>
#include <memory>

#include "Measurement/qt/CircleMeasurementFrame.h"

namespace kyr5 {

class TCircularMeasController;
struct TMeasDevices;

// Holds the circular controller so that it exists before the screen built on it.
struct TCircularControllerHolder {
    explicit TCircularControllerHolder(const TMeasDevices& devices);
    ~TCircularControllerHolder();
    std::unique_ptr<TCircularMeasController> FController;
};

// The circular screen. It creates the circular controller with itself, publishes it through
// Publish (the application-wide reference the CNC set-up and the report use) and frees it,
// clearing the reference, when it goes.
class TCircularMeasurementAllFrame final : private TCircularControllerHolder,
                                           public TCircleMeasurementFrame {
public:
    using TPublish = std::function<void(TCircularMeasController*)>;

    TCircularMeasurementAllFrame(TCircleScreenContext context, const TMeasDevices& devices,
                                 TPublish publish, QWidget* parent = nullptr);
    ~TCircularMeasurementAllFrame() override;

    TCircularMeasController& Controller() const { return *FController; }

private:
    TPublish FPublish;
};

} // namespace kyr5
