#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/models/interfaces/IZone.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

// One trigger of the developer picture that the trigger and geofence managers publish: where it fires,
// whether it is active, and its behaviour and demographic conditions. Filled by the triggers and their
// criteria, written as one JSON object; a manager writes its records as one JSON array. A value type:
// copies share the nested records.
class PlotTrigger : public JSONBase {
  public:
    // A circle on the map, in map metres.
    struct OuterGeofence {
        double x = 0.0;
        double y = 0.0;
        float radius = 0.0F;
    };
    // A polygon of map points.
    struct InnerGeofence {
        std::vector<Mercator> points;
    };

    // Where a location criterion fires; -1 for an id it does not name.
    class PlotLocationCriteria : public IZone {
      public:
        int32_t getPropertyId() const override { return propertyId; }
        int32_t getBuildingId() const override { return buildingId; }
        int32_t getFloorId() const override { return floorId; }

        int32_t propertyId = -1;
        int32_t buildingId = -1;
        int32_t floorId = -1;
        std::shared_ptr<OuterGeofence> outerGeofence;
        std::shared_ptr<InnerGeofence> innerGeofence;
        bool triggered = false;
        // Whether the state changed within the last moments.
        bool recentChange = false;
    };

    struct PlotDemographicCriteria {
        int32_t minAge = -1;
        int32_t maxAge = -1;
        std::vector<std::string> genders;
        std::vector<std::string> devices;
    };

    struct PlotBehaviourCriteria {
        std::vector<std::string> keywords;
        std::vector<std::string> foundKeywords;
        int32_t minKeywords = -1;
        float minSessionTimeSec = 0.0F;
        int32_t minVisit = -1;
        int32_t maxVisit = -1;
    };

    PlotTrigger() = default;
    virtual ~PlotTrigger() = default;
    PlotTrigger(const PlotTrigger&) = default;
    PlotTrigger& operator=(const PlotTrigger&) = default;

    // Writes the record as one object; records that are absent write no member.
    bool serializeToWriter(Writer* writer) const override;
    // Records are never read back: false.
    bool deserializeFromObj(const rapidjson::Value& obj) override;

    // The records as one JSON array, in order.
    static std::string serializeList(const std::vector<PlotTrigger>& plots);

    std::string triggerId;
    bool triggered = false;
    std::shared_ptr<PlotLocationCriteria> locationCriteria;
    std::shared_ptr<PlotDemographicCriteria> demographicCriteria;
    std::shared_ptr<PlotBehaviourCriteria> behaviourCriteria;
};

}  // namespace VelnoraCpp
