#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-routing/models/IPath.h"

namespace VelnoraCpp {

// How the free path estimator makes the paths it predicts. The blue dot ranks below routing and links
// none of its code, while the path record it hands to the processors (`Path`) is routing's; routing
// installs the maker (the routing manager's constructor does). Without an installed maker no path is
// made and the estimator reports that it found none.
//
// Threads: install and makePath may run on any thread; the function is held atomically.
class BlueDotPathHook {
  public:
    using MakePathFunction = std::shared_ptr<const IPath> (*)(int32_t propertyId, int32_t buildingId,
                                                              int32_t floorId, IPath::Type type,
                                                              std::vector<Mercator> points);

    BlueDotPathHook() = delete;

    // Installs the path maker (null removes it).
    static void install(MakePathFunction makePath);
    // A new path of the zone, type and points (map metres), or null when no maker is installed.
    static std::shared_ptr<const IPath> makePath(int32_t propertyId, int32_t buildingId, int32_t floorId,
                                                 IPath::Type type, std::vector<Mercator> points);
};

}  // namespace VelnoraCpp
