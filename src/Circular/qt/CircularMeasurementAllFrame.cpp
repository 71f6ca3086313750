/*
 * Builds the circular screen on a controller that exists before the screen does. The private
 * holder base is constructed first, which makes *FController valid when the frame base receives
 * its context. The controller is published after construction and unpublished before the frame
 * releases it.
 */
#include "Circular/qt/CircularMeasurementAllFrame.h"

#include "Circular/CircularMeasController.h"

namespace kyr5 {

namespace {

// Takes the context by value, sets the circular kind and points it at the controller, then returns
// the copy to the frame base.
TCircleScreenContext CircularContext(TCircleScreenContext context,
                                     TCircularMeasController& controller) {
    context.Kind = TCircleScreenKind::Circular;
    context.Controller = &controller;
    return context;
}

} // namespace

TCircularControllerHolder::TCircularControllerHolder(const TMeasDevices& devices)
    : FController(std::make_unique<TCircularMeasController>(devices)) {}

TCircularControllerHolder::~TCircularControllerHolder() = default;

TCircularMeasurementAllFrame::TCircularMeasurementAllFrame(TCircleScreenContext context,
                                                           const TMeasDevices& devices,
                                                           TPublish publish, QWidget* parent)
    : TCircularControllerHolder(devices),
      TCircleMeasurementFrame(CircularContext(std::move(context), *FController), parent),
      FPublish(std::move(publish)) {
    // An empty publish function is skipped both here and in the destructor.
    if (FPublish) {
        FPublish(FController.get());
    }
}

TCircularMeasurementAllFrame::~TCircularMeasurementAllFrame() {
    if (FPublish) {
        // The reference is cleared first, so nothing reached through the publish function can see
        // a controller that is being freed.
        FPublish(nullptr);
    }
    // The view leaves the controller before the controller goes.
    Release();
}

} // namespace kyr5
