#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/BlueDotPathHook.h"

#include <atomic>
#include <utility>

namespace VelnoraCpp {

namespace {

std::atomic<BlueDotPathHook::MakePathFunction> installedMakePath{nullptr};
std::atomic<BlueDotPathHook::HasKeyPointFunction> installedHasKeyPoint{nullptr};

}  // namespace

void BlueDotPathHook::install(MakePathFunction makePath, HasKeyPointFunction hasKeyPoint) {
    installedMakePath.store(makePath);
    installedHasKeyPoint.store(hasKeyPoint);
}

bool BlueDotPathHook::hasKeyPoint(const RouteSegment& segment, int32_t nodeId) {
    const HasKeyPointFunction test = installedHasKeyPoint.load();
    return test != nullptr && test(segment, nodeId);
}

std::shared_ptr<const IPath> BlueDotPathHook::makePath(int32_t propertyId, int32_t buildingId,
                                                       int32_t floorId, IPath::Type type,
                                                       std::vector<Mercator> points) {
    const MakePathFunction make = installedMakePath.load();
    if (make == nullptr) return nullptr;
    return make(propertyId, buildingId, floorId, type, std::move(points));
}

}  // namespace VelnoraCpp
