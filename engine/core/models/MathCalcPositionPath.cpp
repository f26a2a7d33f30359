// MathCalc's nearest point of a path to a position. The operation is plane geometry, but it takes the
// core's positions, so it is defined here with them rather than in the geometry library.
#include <memory>
#include <vector>

#include "engine/core/models/Position.h"
#include "engine/core/models/interfaces/IPosition.h"
#include "engine/geometry/models/core-models/IPoint.h"
#include "engine/geometry/models/core-models/PlaneSegment.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/utils/helpers/MathCalc.h"
#include "engine/utils/math/Constants.h"

namespace VelnoraCpp {

std::shared_ptr<Mercator> MathCalc::projPointOntoLineSegments(const IPosition& position,
                                                              const std::vector<Mercator>& path) {
    const IPoint& point = position;
    auto nearest = std::make_shared<Mercator>(point.getX(), point.getY());
    if (path.size() < 2) return nearest;
    float best = Constants::MAX_FLOAT;
    for (size_t i = 1; i < path.size(); ++i) {
        const PlaneSegment segment(path[i - 1].getX(), path[i - 1].getY(), path[i].getX(), path[i].getY());
        const PlaneSegment::Coords q = segment.projectOntoSegment(point.getX(), point.getY());
        const Mercator projection(q.x, q.y);
        const float d = distance(point, projection);
        if (d < best) {
            best = d;
            nearest = std::make_shared<Mercator>(projection);
        }
    }
    return nearest;
}

std::shared_ptr<Mercator> MathCalc::projPointOntoLineSegments(const Position& position,
                                                              const std::vector<Mercator>& path) {
    return projPointOntoLineSegments(static_cast<const IPosition&>(position), path);
}

}  // namespace VelnoraCpp
