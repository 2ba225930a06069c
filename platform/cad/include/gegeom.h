// Geometry basics of the host's geometry library: tolerance, 2D/3D points and vectors, scales.
#pragma once

#include "adesk.h"

#include <cmath>

// Equal-point and equal-vector tolerances; both 1e-10 by default, as the host's global one.
class AcGeTol
{
public:
    constexpr AcGeTol() = default;
    constexpr double equalPoint() const { return m_equalPoint; }
    constexpr double equalVector() const { return m_equalVector; }
    // Only the point tolerance can be changed after construction; the vector tolerance keeps its
    // initial value.
    constexpr void setEqualPoint(double value) { m_equalPoint = value; }

private:
    // An absolute distance in drawing units, not scaled to the coordinates. From 524288 (2^19)
    // upwards neighbouring doubles lie at least 1.16e-10 apart, so there the default accepts only
    // coordinates that are exactly equal.
    double m_equalPoint = 1e-10;
    double m_equalVector = 1e-10;
};

// Holder of the library's global default tolerance (constant-initialised, no static constructor).
struct AcGeContext
{
    // The isEqualTo methods name this as their default argument, which is evaluated at each call,
    // so a change here affects every later comparison that passes no tolerance of its own.
    CAD_API static AcGeTol gTol;
};

class AcGeVector3d
{
public:
    constexpr AcGeVector3d() = default;
    constexpr AcGeVector3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}

    double length() const { return std::sqrt(x * x + y * y + z * z); }
    // The unit vector; the zero vector stays zero.
    AcGeVector3d normal() const
    {
        const double len = length();
        // The test keeps a zero length from being a divisor. It uses no tolerance, so a tiny
        // vector is still scaled up: (0, 0, 1e-12) gives (0, 0, 1), just as (3, 4, 0) with length
        // 5 gives (0.6, 0.8, 0).
        return len > 0.0 ? AcGeVector3d(x / len, y / len, z / len) : *this;
    }
    bool isEqualTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const
    {
        // Measures the length of the difference, so magnitude counts as well as direction: (1, 0,
        // 0) and (2, 0, 0) are 1 apart and not equal.
        return AcGeVector3d(x - v.x, y - v.y, z - v.z).length() <= tol.equalVector();
    }
    constexpr AcGeVector3d operator+(const AcGeVector3d& v) const
    {
        return {x + v.x, y + v.y, z + v.z};
    }
    constexpr AcGeVector3d operator-(const AcGeVector3d& v) const
    {
        return {x - v.x, y - v.y, z - v.z};
    }
    constexpr AcGeVector3d operator*(double s) const { return {x * s, y * s, z * s}; }
    constexpr AcGeVector3d operator-() const { return {-x, -y, -z}; }
    // Exact, member by member: 0.0 equals -0.0, and a NaN component makes a vector unequal even to
    // itself.
    constexpr bool operator==(const AcGeVector3d& v) const = default;

    static const AcGeVector3d kIdentity; // the zero vector, as the host names it
    static const AcGeVector3d kXAxis;
    static const AcGeVector3d kYAxis;
    static const AcGeVector3d kZAxis;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// Defined outside the class because a constexpr object needs a complete type; inline lets every
// source file that includes the header share one definition.
inline constexpr AcGeVector3d AcGeVector3d::kIdentity{0.0, 0.0, 0.0};
inline constexpr AcGeVector3d AcGeVector3d::kXAxis{1.0, 0.0, 0.0};
inline constexpr AcGeVector3d AcGeVector3d::kYAxis{0.0, 1.0, 0.0};
inline constexpr AcGeVector3d AcGeVector3d::kZAxis{0.0, 0.0, 1.0};

class AcGePoint2d
{
public:
    constexpr AcGePoint2d() = default;
    constexpr AcGePoint2d(double xx, double yy) : x(xx), y(yy) {}

    double distanceTo(const AcGePoint2d& p) const { return std::hypot(x - p.x, y - p.y); }
    bool isEqualTo(const AcGePoint2d& p, const AcGeTol& tol = AcGeContext::gTol) const
    {
        return distanceTo(p) <= tol.equalPoint();
    }
    constexpr bool operator==(const AcGePoint2d& p) const = default;

    static const AcGePoint2d kOrigin;

    double x = 0.0;
    double y = 0.0;
};

inline constexpr AcGePoint2d AcGePoint2d::kOrigin{0.0, 0.0};

class AcGePoint3d
{
public:
    constexpr AcGePoint3d() = default;
    constexpr AcGePoint3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}

    constexpr AcGePoint3d& set(double xx, double yy, double zz)
    {
        x = xx;
        y = yy;
        z = zz;
        return *this;
    }
    double distanceTo(const AcGePoint3d& p) const { return (*this - p).length(); }
    // Equal when the 3D distance is within tol.equalPoint(), inclusive; z takes part.
    bool isEqualTo(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const
    {
        return distanceTo(p) <= tol.equalPoint();
    }
    constexpr double operator[](unsigned i) const { return i == 0 ? x : (i == 1 ? y : z); }
    // Returns a reference into the point, so p[1] = 5.0 writes y. Any index above 1 selects z,
    // with no range check.
    constexpr double& operator[](unsigned i) { return i == 0 ? x : (i == 1 ? y : z); }
    // The operand on the right picks the overload: a point gives the vector from it to this point,
    // a vector gives a moved point.
    constexpr AcGeVector3d operator-(const AcGePoint3d& p) const
    {
        return {x - p.x, y - p.y, z - p.z};
    }
    constexpr AcGePoint3d operator+(const AcGeVector3d& v) const
    {
        return {x + v.x, y + v.y, z + v.z};
    }
    constexpr AcGePoint3d operator-(const AcGeVector3d& v) const
    {
        return {x - v.x, y - v.y, z - v.z};
    }
    constexpr AcGePoint3d& operator+=(const AcGeVector3d& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    // Exact comparison; use isEqualTo for the tolerance test.
    constexpr bool operator==(const AcGePoint3d& p) const = default;

    static const AcGePoint3d kOrigin;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

inline constexpr AcGePoint3d AcGePoint3d::kOrigin{0.0, 0.0, 0.0};

class AcGeScale3d
{
public:
    constexpr AcGeScale3d() = default;
    // Not explicit, so a plain number converts to a uniform scale: 2.0 becomes (2, 2, 2) wherever
    // a scale is expected.
    constexpr AcGeScale3d(double s) : sx(s), sy(s), sz(s) {}
    constexpr AcGeScale3d(double xx, double yy, double zz) : sx(xx), sy(yy), sz(zz) {}
    constexpr bool operator==(const AcGeScale3d& s) const = default;

    // Factors start at 1, unlike coordinates, so a scale that is never set leaves sizes unchanged.
    double sx = 1.0;
    double sy = 1.0;
    double sz = 1.0;
};
