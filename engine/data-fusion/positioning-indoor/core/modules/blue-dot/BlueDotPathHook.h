#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-routing/models/IPath.h"

namespace VelnoraCpp {

// How the path estimators reach the two pieces of routing code they need: the free estimator makes the
// paths it predicts (a `Path`, routing's record), and the routing estimator asks a route segment whether
// it holds a key point. The blue dot ranks below routing and links none of its code, so routing installs
// both (the routing manager's constructor does). Without them no path is made (the estimator reports
// that it found none) and no segment holds a key point.
//
// Threads: install and makePath may run on any thread; the function is held atomically.
class RouteSegment;

class BlueDotPathHook {
  public:
    using MakePathFunction = std::shared_ptr<const IPath> (*)(int32_t propertyId, int32_t buildingId,
                                                              int32_t floorId, IPath::Type type,
                                                              std::vector<Mercator> points);
    using HasKeyPointFunction = bool (*)(const RouteSegment& segment, int32_t nodeId);

    BlueDotPathHook() = delete;

    // Installs the path maker and the key-point test (null removes one).
    static void install(MakePathFunction makePath, HasKeyPointFunction hasKeyPoint);
    // A new path of the zone, type and points (map metres), or null when no maker is installed.
    static std::shared_ptr<const IPath> makePath(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                                 IPath::Type type, std::vector<Mercator> points);
    // Whether the segment has a distance-time estimate for the key point `nodeId`; false when no test is
    // installed.
    static bool hasKeyPoint(const RouteSegment& segment, int32_t nodeId);
};

}  // namespace VelnoraCpp
