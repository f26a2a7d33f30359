/*
 * Holds two points by value, set at construction and replaceable one at a time afterwards.
 */
#include "engine/geometry/models/core-models/LineSegment.h"

namespace VelnoraCpp {

LineSegment::LineSegment(const Mercator& a, const Mercator& b) : a_(a), b_(b) {}

void LineSegment::setA(const Mercator& a) { a_ = a; }

void LineSegment::setB(const Mercator& b) { b_ = b; }

}  // namespace VelnoraCpp
