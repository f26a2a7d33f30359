#pragma once

#include <cmath>
#include <memory>

#include "engine/core/Current.h"
#include "engine/core/PositioningMode.h"
#include "engine/core/models/interfaces/IZone.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/core/params/RoutingParams.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/property/PropertyData.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-routing/RoutingCommon.h"
#include "engine/map-routing/models/RoutingDataProvider.h"

namespace VelnoraCpp {

class IMercatorZone;
class Route;
class RouteNode;
class RouteRequest;
class RouteResponse;
class RouteUserStatus;
class ThreadSafeDistanceMaps;

// Where the user stands on the route being followed, and the thresholds that decide it. Holds no state
// besides its data provider: created where it is needed and used at once. Thread-safe as far as the data
// provider is (it reads map data and the engine's atomic globals, and takes no lock of its own).
// The thresholds are defined inline below.
class RouteRecalculation {
  public:
    static constexpr char kLogTag[] = "RouteRecalculation:";
    // Thresholds used when neither the building's routing parameters nor the property give one, real
    // metres.
    static constexpr float kDefaultRecalculateRouteThMeters = 20.0F;
    static constexpr float kDefaultReachedDestinationThMeters = 1.0F;
    // The reached-destination threshold while the engine positions in wayfinding mode, real metres.
    static constexpr float kWayfindingReachedDestinationThMeters = 0.1F;

    // `routingDataProvider` is not owned and may be null (then every look-up falls back to the defaults);
    // it must outlive this object.
    explicit RouteRecalculation(RoutingDataProvider* routingDataProvider);
    virtual ~RouteRecalculation() = default;

    // The off-route distance beyond which a route is recalculated, real metres: the zone's building's
    // routing parameter, else the zone's property's value, else 20 m. A value that is not a finite
    // positive number counts as missing.
    float getRecalculateRouteThReal(const IZone& zone) const;
    // The distance within which the destination counts as reached, real metres: 0.1 m in wayfinding
    // positioning mode, else the building's routing parameter, else the property's, else 1 m (a value
    // that is not a finite positive number counts as missing).
    float getReachedDestinationThReal(const IZone& zone) const;
    // The same thresholds, in map metres when `inMapUnits` (through the zone's property's real-to-map
    // factor, `Current::real_to_map_scf` when the property information is missing), else real metres.
    float getRecalculateRouteTh(const IZone& zone, bool inMapUnits) const;
    float getReachedDestinationTh(const IZone& zone, bool inMapUnits) const;

    // Where the user at `userPosition` stands on `route`: on or off it, arrived or not, on a new segment or
    // heading for a new key point, and the distances to the route, the next key point and the end (real
    // metres, minutes). The user is on the route when on a floor the route passes and no farther from its
    // nearest leg than the recalculation threshold (real metres, line-of-sight penalty included).
    // `previousKeyPoint` is the previous status's next key point, or null. Null without a route; the short
    // off-route status when no leg lies on the user's floor or the position is not finite.
    std::shared_ptr<RouteUserStatus> determineUserRouteStatus(
        const std::shared_ptr<Route>& route, const IMercatorZone& userPosition,
        const std::shared_ptr<RouteNode>& previousKeyPoint) const;

    // A new route from the graph node nearest to `userPosition` to the request's first destination, with
    // the legs of `currentResponse` after its first non-intermediate route that lead into other buildings
    // appended. Every failure is an unsuccessful response of error type 5 with one of the texts "Do not
    // have property data deserialized before routing.", "Error finding nearest node to user", "Error
    // accessing destination" or "Error finding nearest node to destination". Never null. Runs the routing
    // helper's multi-threaded searches (on the engine's shared pool) and may block while map data loads.
    std::shared_ptr<RouteResponse> recalculateRouteGeneral(
        const IMercatorZone& userPosition, const RouteRequest& request, const RouteResponse& currentResponse,
        ThreadSafeDistanceMaps& maps, const RoutingCommon::NodeBlacklistPtr& blacklist) const;

  private:
    // A threshold or factor that map data may leave at 0 (absent message field) or corrupt: only a
    // finite, positive value is taken.
    static bool usable(float value) { return std::isfinite(value) && value > 0.0F; }
    // The building's routing parameter `buildingValue`, else the property's `propertyValue`, else
    // `fallback`; real metres.
    float thresholdReal(const IZone& zone, float (RoutingParams::*buildingValue)() const,
                        float (PropertyInfo::*propertyValue)() const, float fallback) const;
    // The information of the zone's property, or null without provider or data.
    std::shared_ptr<PropertyInfo> propertyInfo(const IZone& zone) const;
    // Map metres per real metre at the zone's property: the map's scale at that property's latitude.
    // The engine-wide factor is the scale of the property the engine is on, so it serves only where the
    // zone's property is unknown: on a venue of properties at different latitudes the two differ.
    float realToMapFactor(const IZone& zone) const;

    RoutingDataProvider* routingDataProvider_;
};

inline RouteRecalculation::RouteRecalculation(RoutingDataProvider* routingDataProvider)
    : routingDataProvider_(routingDataProvider) {}

inline float RouteRecalculation::getRecalculateRouteThReal(const IZone& zone) const {
    return thresholdReal(zone, &RoutingParams::getRecalculateRouteThMeters,
                         &PropertyInfo::getReCalculateRouteThMeters, kDefaultRecalculateRouteThMeters);
}

inline float RouteRecalculation::getReachedDestinationThReal(const IZone& zone) const {
    if (Current::getPositioningMode() == PositioningMode::MODE_WAYFINDING) {
        return kWayfindingReachedDestinationThMeters;
    }
    return thresholdReal(zone, &RoutingParams::getReachDestinationThMeters,
                         &PropertyInfo::getReachDestinationThMeters, kDefaultReachedDestinationThMeters);
}

inline float RouteRecalculation::getRecalculateRouteTh(const IZone& zone, bool inMapUnits) const {
    const float real = getRecalculateRouteThReal(zone);
    return inMapUnits ? real * realToMapFactor(zone) : real;
}

inline float RouteRecalculation::getReachedDestinationTh(const IZone& zone, bool inMapUnits) const {
    const float real = getReachedDestinationThReal(zone);
    return inMapUnits ? real * realToMapFactor(zone) : real;
}

inline float RouteRecalculation::thresholdReal(const IZone& zone,
                                               float (RoutingParams::*buildingValue)() const,
                                               float (PropertyInfo::*propertyValue)() const,
                                               float fallback) const {
    if (routingDataProvider_ == nullptr) {
        return fallback;
    }
    if (zone.getBuildingId() > 0) {
        const std::shared_ptr<BuildingDataUI> building =
            routingDataProvider_->provideBuildingData(zone.getBuildingId());
        const std::shared_ptr<BuildingParams> params = building ? building->getBuildingParams() : nullptr;
        if (params) {
            const float value = (params->getRoutingParams().*buildingValue)();
            if (usable(value)) {
                return value;
            }
        }
    }
    const std::shared_ptr<PropertyInfo> info = propertyInfo(zone);
    if (info) {
        const float value = ((*info).*propertyValue)();
        if (usable(value)) {
            return value;
        }
    }
    return fallback;
}

inline std::shared_ptr<PropertyInfo> RouteRecalculation::propertyInfo(const IZone& zone) const {
    if (routingDataProvider_ == nullptr || zone.getPropertyId() <= 0) {
        return nullptr;
    }
    const std::shared_ptr<PropertyData> property =
        routingDataProvider_->providePropertyData(zone.getPropertyId());
    return property ? property->getPropertyInfo() : nullptr;
}

inline float RouteRecalculation::realToMapFactor(const IZone& zone) const {
    const std::shared_ptr<PropertyInfo> info = propertyInfo(zone);
    if (info && usable(info->getRealToMap())) {
        return info->getRealToMap();
    }
    return Current::real_to_map_scf.load();
}

}  // namespace VelnoraCpp
