#include "Axial/DynamicPolarUpdater.h"

#include <vector>

#include "Common/Assert.h"
#include "Common/Markers.h"

namespace kyr5 {

TDynamicPolarUpdater::TDynamicPolarUpdater() : X(kMissingCircleCentre), Y(kMissingCircleCentre) {}

void TDynamicPolarUpdater::start() {
    if (!FisListCreated) {
        ListOfPoints = std::make_unique<TCircularArray>(kBufferSize);
        FisListCreated = true;
    }
    isMeasuring = true;
}

void TDynamicPolarUpdater::stop() {
    if (FisListCreated) {
        // Only the positions held: slots not written since the last clear would pull the
        // centre towards the origin (or towards positions from before the clear).
        std::vector<TDPoint3D> points;
        points.reserve(ListOfPoints->Count());
        for (unsigned i = 0; i < ListOfPoints->Count(); ++i) {
            points.push_back(ListOfPoints->GetItem(i));
        }
        if (CircleFit.circleFittingHyper(points)) {
            X = CircleFit.FX;
            Y = CircleFit.FY;
        } else {
            // No circle through the points: no centre either.
            CircleFit.FR = 0;
        }
    }
    isMeasuring = false;
}

void TDynamicPolarUpdater::addPoint(double x0, double y0) {
    if (FisListCreated) {
        ListOfPoints->Add(TDPoint3D(x0, y0, 0));
    }
}

void TDynamicPolarUpdater::clear() {
    if (FisListCreated) {
        ListOfPoints->Clear();
    }
}

double TDynamicPolarUpdater::Checked(double& value) {
    KYR5_ASSERT(!isMeasuring, "You cannot read values while measuring",
                "Axial/DynamicPolarUpdater");
    if (CircleFit.FR < kMinRadius || CircleFit.FR > kMaxRadius) {
        value = kMissingCircleCentre;
    }
    return value;
}

double TDynamicPolarUpdater::getX() {
    return Checked(X);
}

double TDynamicPolarUpdater::getY() {
    return Checked(Y);
}

} // namespace kyr5
