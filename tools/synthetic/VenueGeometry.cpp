/*
 * Computes containment, area, centre, extent and thickened segments for polygons held as rings of
 * points. No state is kept between calls. Edges run on from the last point to the first, so a ring
 * need not repeat its first point. A bounding box comes back as two corners, low then high, and is
 * not itself an outline to test points against.
 */
#include "tools/synthetic/VenueGeometry.h"

#include <algorithm>
#include <cmath>

namespace VelnoraCpp::Synthetic {

bool VenueGeometry::contains(const Ring& ring, XY p) {
    bool inside = false;
    const size_t n = ring.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const XY& a = ring[i];
        const XY& b = ring[j];
        // An edge counts only when exactly one end lies above p, so a crossing through a shared
        // vertex is not counted twice. Horizontal edges never pass, which keeps the divisor below
        // non-zero.
        if ((a.y > p.y) != (b.y > p.y)) {
            const double crossX = a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x);
            if (p.x < crossX) inside = !inside;
        }
    }
    return inside;
}

double VenueGeometry::area(const Ring& ring) {
    double twice = 0.0;
    const size_t n = ring.size();
    for (size_t i = 0; i < n; ++i) {
        const XY& a = ring[i];
        const XY& b = ring[(i + 1) % n];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2.0;
}

XY VenueGeometry::centroid(const Ring& ring) {
    if (ring.empty()) return {};
    double twice = 0.0;
    double cx = 0.0;
    double cy = 0.0;
    const size_t n = ring.size();
    for (size_t i = 0; i < n; ++i) {
        const XY& a = ring[i];
        const XY& b = ring[(i + 1) % n];
        const double cross = a.x * b.y - b.x * a.y;
        twice += cross;
        cx += (a.x + b.x) * cross;
        cy += (a.y + b.y) * cross;
    }
    if (std::abs(twice) < 1e-12) {
        XY mean;
        for (const XY& p : ring) {
            mean.x += p.x / static_cast<double>(n);
            mean.y += p.y / static_cast<double>(n);
        }
        return mean;
    }
    // The sum is signed, so its sign cancels for either winding. The unit square gives twice = 2
    // and cx = 3, hence 3 / 6 = 0.5.
    return {cx / (3.0 * twice), cy / (3.0 * twice)};
}

double VenueGeometry::distance(XY a, XY b) { return std::hypot(a.x - b.x, a.y - b.y); }

Ring VenueGeometry::boundingBox(const Ring& ring) {
    if (ring.empty()) return {{0.0, 0.0}, {0.0, 0.0}};
    XY low = ring.front();
    XY high = ring.front();
    for (const XY& p : ring) {
        low.x = std::min(low.x, p.x);
        low.y = std::min(low.y, p.y);
        high.x = std::max(high.x, p.x);
        high.y = std::max(high.y, p.y);
    }
    return {low, high};
}

Ring VenueGeometry::thickSegment(XY a, XY b, double thickness) {
    const double length = distance(a, b);
    // Coinciding ends give no direction to divide by, so the result is an axis-aligned square
    // around the point.
    if (length <= 0.0) {
        const double h = thickness / 2.0;
        return rect(a.x - h, a.y - h, a.x + h, a.y + h);
    }
    // Unit normal scaled to half the thickness.
    const double nx = -(b.y - a.y) / length * thickness / 2.0;
    const double ny = (b.x - a.x) / length * thickness / 2.0;
    // From (0,0) to (4,0) with thickness 2 the normal is (0,1), giving (0,-1), (4,-1), (4,1),
    // (0,1).
    return {{a.x - nx, a.y - ny}, {b.x - nx, b.y - ny}, {b.x + nx, b.y + ny}, {a.x + nx, a.y + ny}};
}

}  // namespace VelnoraCpp::Synthetic
