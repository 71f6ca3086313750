#pragma once

namespace kyr5 {

// Element of every series, fit and chart list. In measurement series X and Y are
// the beam position or a deviation and Z the position along the measured axis.
struct TDPoint3D {
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;

    constexpr TDPoint3D() = default;
    constexpr TDPoint3D(double x, double y, double z) : X(x), Y(y), Z(z) {}

    constexpr TDPoint3D operator+(const TDPoint3D& o) const { return {X + o.X, Y + o.Y, Z + o.Z}; }
    constexpr TDPoint3D operator-(const TDPoint3D& o) const { return {X - o.X, Y - o.Y, Z - o.Z}; }
    // Component-wise product.
    constexpr TDPoint3D operator*(const TDPoint3D& o) const { return {X * o.X, Y * o.Y, Z * o.Z}; }
    constexpr TDPoint3D operator*(double f) const { return {X * f, Y * f, Z * f}; }
    constexpr bool operator==(const TDPoint3D&) const = default;
};

// Single-precision point of the detector's calibration grid.
struct TPoint3D {
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;

    constexpr TPoint3D() = default;
    constexpr TPoint3D(float x, float y, float z) : X(x), Y(y), Z(z) {}

    constexpr TPoint3D operator+(const TPoint3D& o) const { return {X + o.X, Y + o.Y, Z + o.Z}; }
    constexpr TPoint3D operator-(const TPoint3D& o) const { return {X - o.X, Y - o.Y, Z - o.Z}; }
    constexpr TPoint3D operator*(const TPoint3D& o) const { return {X * o.X, Y * o.Y, Z * o.Z}; }
    constexpr TPoint3D operator*(float f) const { return {X * f, Y * f, Z * f}; }
    constexpr bool operator==(const TPoint3D&) const = default;
};

} // namespace kyr5
