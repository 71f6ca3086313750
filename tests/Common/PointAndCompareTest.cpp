/*
 * Checks the component-wise arithmetic of both point types, the tolerance rules of TolerantEqual
 * and TolerantCompare, and the fixed values of two marker constants.
 */
#include <gtest/gtest.h>

#include "Common/Markers.h"
#include "Common/Point3D.h"
#include "Common/TolerantCompare.h"

namespace kyr5 {
namespace {

TEST(Point3D, OperatorsWorkComponentWise) {
    const TDPoint3D a(1, 2, 3);
    const TDPoint3D b(0.5, -1, 4);
    EXPECT_EQ(a + b, TDPoint3D(1.5, 1, 7));
    EXPECT_EQ(a - b, TDPoint3D(0.5, 3, -1));
    EXPECT_EQ(a * b, TDPoint3D(0.5, -2, 12));
    EXPECT_EQ(a * 2.0, TDPoint3D(2, 4, 6));
    EXPECT_EQ(TPoint3D(1, 2, 3) + TPoint3D(1, 1, 1), TPoint3D(2, 3, 4));
}

TEST(TolerantCompare, RelativeForLargeAbsoluteNearZero) {
    struct TCase {
        double A, B;
        bool Equal;
    };
    // Each pair sits just inside or just outside the tolerance. Near 1.0, a gap of 1e-13 is equal
    // and 1e-11 is not. At 1e6 the tolerance grows to 1e-6. At zero an absolute floor of 1e-12
    // applies, so 2e-12 differs.
    const TCase cases[] = {
        {1.0, 1.0 + 1e-13, true}, {1.0, 1.0 + 1e-11, false},
        {1e6, 1e6 + 1e-7, true},                      // 1e6 * 1e-12 = 1e-6 tolerance
        {1e6, 1e6 + 1e-5, false}, {0.0, 1e-12, true}, // absolute floor
        {0.0, 2e-12, false},      {-1.0, -1.0000000000001, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TolerantEqual(c.A, c.B), c.Equal) << c.A << " vs " << c.B;
        // The swapped call checks that the comparison is symmetric.
        EXPECT_EQ(TolerantEqual(c.B, c.A), c.Equal);
    }
    EXPECT_EQ(TolerantCompare(1.0, 2.0), -1);
    EXPECT_EQ(TolerantCompare(2.0, 1.0), 1);
    // A difference within tolerance compares as 0, not -1.
    EXPECT_EQ(TolerantCompare(2.0, 2.0 + 1e-14), 0);
}

TEST(Markers, HaveTheirFixedValues) {
    EXPECT_EQ(kMissingValue, 2147483647.0);
    EXPECT_EQ(kMissingCircleCentre, 4294967295.0);
}

} // namespace
} // namespace kyr5
