#include "engine/map-routing/RouteRecalculation.h"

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
#include "engine/map-routing/models/RoutingDataProvider.h"

namespace VelnoraCpp {

namespace {

// A threshold or factor that map data may leave at 0 (absent message field) or corrupt: only a finite,
// positive value is taken.
bool usable(float value) { return std::isfinite(value) && value > 0.0F; }

}  // namespace

RouteRecalculation::RouteRecalculation(RoutingDataProvider* routingDataProvider)
    : routingDataProvider_(routingDataProvider) {}

float RouteRecalculation::getRecalculateRouteThReal(const IZone& zone) const {
    return thresholdReal(zone, &RoutingParams::getRecalculateRouteThMeters,
                         &PropertyInfo::getReCalculateRouteThMeters, kDefaultRecalculateRouteThMeters);
}

float RouteRecalculation::getReachedDestinationThReal(const IZone& zone) const {
    if (Current::getPositioningMode() == PositioningMode::MODE_WAYFINDING) {
        return kWayfindingReachedDestinationThMeters;
    }
    return thresholdReal(zone, &RoutingParams::getReachDestinationThMeters,
                         &PropertyInfo::getReachDestinationThMeters, kDefaultReachedDestinationThMeters);
}

float RouteRecalculation::getRecalculateRouteTh(const IZone& zone, bool inMapUnits) const {
    const float real = getRecalculateRouteThReal(zone);
    return inMapUnits ? real * realToMapFactor(zone) : real;
}

float RouteRecalculation::getReachedDestinationTh(const IZone& zone, bool inMapUnits) const {
    const float real = getReachedDestinationThReal(zone);
    return inMapUnits ? real * realToMapFactor(zone) : real;
}

float RouteRecalculation::thresholdReal(const IZone& zone, float (RoutingParams::*buildingValue)() const,
                                        float (PropertyInfo::*propertyValue)() const, float fallback) const {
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

std::shared_ptr<PropertyInfo> RouteRecalculation::propertyInfo(const IZone& zone) const {
    if (routingDataProvider_ == nullptr || zone.getPropertyId() <= 0) {
        return nullptr;
    }
    const std::shared_ptr<PropertyData> property =
        routingDataProvider_->providePropertyData(zone.getPropertyId());
    return property ? property->getPropertyInfo() : nullptr;
}

float RouteRecalculation::realToMapFactor(const IZone& zone) const {
    const std::shared_ptr<PropertyInfo> info = propertyInfo(zone);
    if (info && usable(info->getRealToMap())) {
        return info->getRealToMap();
    }
    return Current::real_to_map_scf.load();
}

}  // namespace VelnoraCpp
