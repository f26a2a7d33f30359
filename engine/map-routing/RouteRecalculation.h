#pragma once

#include <memory>

namespace VelnoraCpp {

class IZone;
class PropertyInfo;
class RoutingDataProvider;
class RoutingParams;

// Where the user stands on the route being followed, and the thresholds that decide it. Holds no state
// besides its data provider: created where it is needed and used at once. Thread-safe as far as the data
// provider is (it reads map data and the engine's atomic globals, and takes no lock of its own).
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

  private:
    // The building's routing parameter `buildingValue`, else the property's `propertyValue`, else
    // `fallback`; real metres.
    float thresholdReal(const IZone& zone, float (RoutingParams::*buildingValue)() const,
                        float (PropertyInfo::*propertyValue)() const, float fallback) const;
    // The information of the zone's property, or null without provider or data.
    std::shared_ptr<PropertyInfo> propertyInfo(const IZone& zone) const;
    // Map metres per real metre at the zone's property.
    float realToMapFactor(const IZone& zone) const;

    RoutingDataProvider* routingDataProvider_;
};

}  // namespace VelnoraCpp
