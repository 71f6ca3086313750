#include "Axial/qt/AxialMeasurementAllFrame.h"

#include "Axial/AxialMeasController.h"
#include "Measurement/qt/RadioGroup.h"

namespace kyr5 {

namespace {

TCircleScreenContext AxialContext(TCircleScreenContext context, TAxialMeasController& controller) {
    context.Kind = TCircleScreenKind::Axial;
    context.Controller = &controller;
    return context;
}

} // namespace

TAxialMeasurementAllFrame::TAxialMeasurementAllFrame(TCircleScreenContext context,
                                                     TAxialMeasController& controller,
                                                     QWidget* parent)
    : TCircleMeasurementFrame(AxialContext(std::move(context), controller), parent),
      FController(controller) {}

int TAxialMeasurementAllFrame::MethodChoice() const {
    return rgMethodChoice1->ItemIndex();
}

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
