/*
 * Builds the axial screen on a circle measurement frame in one of two modes: sharing the
 * application's axial controller, or owning one made for the coaxial-mode loader. Both
 * constructors pass the controller through AxialContext, so the frame base finds it in its
 * context. The slope and offset getters ask that controller for the trend of whichever method the
 * radio group selects.
 */
#include "Axial/qt/AxialMeasurementAllFrame.h"

#include <QTabWidget>

#include "Axial/AxialMeasController.h"
#include "Measurement/qt/RadioGroup.h"

namespace kyr5 {

namespace {

// Returns a copy of the given context with Kind set to Axial and Controller pointing at
// controller, so the frame base is built on that controller.
TCircleScreenContext AxialContext(TCircleScreenContext context, TAxialMeasController& controller) {
    context.Kind = TCircleScreenKind::Axial;
    context.Controller = &controller;
    return context;
}

} // namespace

TAxialControllerHolder::TAxialControllerHolder(std::unique_ptr<TAxialMeasController> Controller)
    : FCoAxialMeasurementController(std::move(Controller)) {}

TAxialControllerHolder::~TAxialControllerHolder() = default;

TAxialMeasurementAllFrame::TAxialMeasurementAllFrame(TCircleScreenContext context,
                                                     TAxialMeasController& controller,
                                                     QWidget* parent)
    : TAxialControllerHolder(nullptr),
      TCircleMeasurementFrame(AxialContext(std::move(context), controller), parent),
      FController(controller) {}

// TAxialControllerHolder is the first base, so FCoAxialMeasurementController already holds the
// moved-in controller when the frame base and FController dereference it. The controller passed in
// must not be null.
TAxialMeasurementAllFrame::TAxialMeasurementAllFrame(
    TCircleScreenContext context, std::unique_ptr<TAxialMeasController> controller, QWidget* parent)
    : TAxialControllerHolder(std::move(controller)),
      TCircleMeasurementFrame(AxialContext(std::move(context), *FCoAxialMeasurementController),
                              parent),
      FController(*FCoAxialMeasurementController) {
    // Coaxial mode only: the navigation is collapsed and the statistic page is shown first.
    CollapseNavigation();
    pgcMeasurement->setCurrentWidget(tbshtStatistic);
}

TAxialMeasurementAllFrame::~TAxialMeasurementAllFrame() {
    // The view leaves the controller before a controller of its own goes.
    Release();
}

TAxialMeasurementAllFrame* TAxialMeasurementAllFrame::CoAxialCreate(TCircleScreenContext context,
                                                                    const TMeasDevices& devices,
                                                                    QWidget* parent) {
    return new TAxialMeasurementAllFrame(std::move(context),
                                         std::make_unique<TAxialMeasController>(devices), parent);
}

int TAxialMeasurementAllFrame::MethodChoice() const {
    return rgMethodChoice1->ItemIndex();
}

// Each getter passes the radio group's current index to the controller, so a new selection changes
// the result on the next call.
double TAxialMeasurementAllFrame::getXSlope() const {
    return FController.getXSlope(MethodChoice());
}

double TAxialMeasurementAllFrame::getYSlope() const {
    return FController.getYSlope(MethodChoice());
}

double TAxialMeasurementAllFrame::getXOffset() const {
    return FController.getXOffset(MethodChoice());
}

double TAxialMeasurementAllFrame::getYOffset() const {
    return FController.getYOffset(MethodChoice());
}

} // namespace kyr5
