#pragma once

#include <memory>

#include "Axial/CircularArray.h"
#include "Evaluation/CircleFitter.h"

namespace kyr5 {

// The live circle centre: the newest 500 beam positions and a Hyper circle fit over them.
// A fit whose radius is outside the plausible range of a turning spindle (500 to 3000
// detector micrometres) gives the missing-centre marker.
class TDynamicPolarUpdater {
public:
    static constexpr unsigned kBufferSize = 500;
    static constexpr double kMinRadius = 500;
    static constexpr double kMaxRadius = 3000;

    TDynamicPolarUpdater();

    void start();
    // Fits the circle over the positions held since the last clear.
    void stop();
    void addPoint(double x0, double y0);
    void clear();
    // Fail while measuring; the missing-centre marker when the radius is out of range.
    double getX();
    double getY();

    bool IsListCreated() const { return FisListCreated; }
    bool IsMeasuring() const { return isMeasuring; }

private:
    double Checked(double& value);

    std::unique_ptr<TCircularArray> ListOfPoints;
    TCircleFitter CircleFit;
    double X;
    double Y;
    bool isMeasuring = false;
    bool FisListCreated = false;
};

} // namespace kyr5
