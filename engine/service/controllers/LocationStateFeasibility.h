#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/models/MercatorZone.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/DataSources.h"

namespace VelnoraCpp {

class IMercatorZone;

// A controller's verdict on a location-status change: the service manager goes on with the change when
// the verdict is below FEASIBILITY_NOT_FEASIBLE.
enum Feasibility : int32_t {
    FEASIBILITY_AMBIGUOUS = 0,
    FEASIBILITY_FEASIBLE = 1,
    FEASIBILITY_NOT_FEASIBLE = 2,
};

// Where positioning should restart when the change goes ahead: the data source that justifies it and its
// own copy of the zone (property, building, floor and map point).
class LocationStateInit {
  public:
    LocationStateInit(DataSources source, const IMercatorZone& zone)
        : data_source(source), zone(std::make_shared<const MercatorZone>(zone)) {}
    virtual ~LocationStateInit() = default;

    DataSources data_source;
    std::shared_ptr<const MercatorZone> zone;
};

// The answer of a feasibility check: the verdict, and the initial location when the answer proposes one
// (null otherwise).
class LocationStateFeasibility {
  public:
    explicit LocationStateFeasibility(Feasibility value) : feasibility(value) {}
    LocationStateFeasibility(Feasibility value, DataSources source, const IMercatorZone& zone)
        : feasibility(value), init(std::make_shared<LocationStateInit>(source, zone)) {}
    virtual ~LocationStateFeasibility() = default;

    Feasibility feasibility;
    std::shared_ptr<LocationStateInit> init;
};

}  // namespace VelnoraCpp
