// uncertainty_coverage [RUNS]: how often value ± U (k = 2) holds the true value over RUNS
// simulated measurements (default 1000) with known noise. Prints one line per figure.
// Not part of the test suite; the coverage test runs a smaller count with fixed seeds.
#include <cstdio>
#include <cstdlib>

#include "Evaluation/CoverageRig.h"

namespace {

using namespace kyr5;
using namespace kyr5::test;

void Print(const char* Name, const TCoverage& c) {
    std::printf("%-58s %5d runs  %6.2f %% covered\n", Name, c.Runs, 100.0 * c.Fraction());
}

void Straightness(const char* Shape, TGuideShape Kind, int Runs) {
    const char* Methods[] = {"end points", "least squares", "minimum zone"};
    for (int Method = 0; Method < 3; ++Method) {
        TStraightnessRig Rig;
        Rig.Shape = Kind;
        TCoverage Value;
        TCoverage Slope;
        StraightnessCoverage(Rig, Method, Runs, 100 + Method, Value, Slope);
        char Name[128];
        std::snprintf(Name, sizeof Name, "straightness, %s guide, %s", Shape, Methods[Method]);
        Print(Name, Value);
        std::snprintf(Name, sizeof Name, "reference slope, %s guide, %s", Shape, Methods[Method]);
        Print(Name, Slope);
    }
}

} // namespace

int main(int argc, char** argv) {
    const int Runs = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (Runs <= 0) {
        std::fprintf(stderr, "usage: uncertainty_coverage [RUNS]\n");
        return 2;
    }
    Straightness("kinked", TGuideShape::Kinked, Runs);
    Straightness("wave", TGuideShape::Wave, Runs);
    TCoverage Trend[3];
    TCoverage Tilt;
    AxialCoverage(TAxialRig{}, Runs, 200, Trend, Tilt);
    Print("axial: tool axis 1 tilt (least-squares centre trend)", Tilt);
    Print("axial: X trend, end points", Trend[0]);
    Print("axial: X trend, least squares", Trend[1]);
    Print("axial: X trend, minimum zone", Trend[2]);
    return 0;
}
