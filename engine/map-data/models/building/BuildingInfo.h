#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/models/interfaces/IZone.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/building/FloorInfo.h"
#include "engine/map-data/models/property/PositioningMode.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

class PropertyInfo;

// The description of one building of a property: its name, centroid, positioning mode with the newest
// data version per mode, and its floors. Built by its property's description and read-only afterwards,
// so any thread may read it without a lock. It takes its property's id from the parent when it is built
// and keeps no link to the parent, so a building held after its property's description has gone (a
// description list read again) still tells its property; its floors do the same with it.
class BuildingInfo : public IZone, public JSONBase {
  public:
    // A building of `parent` (may be null) with the identifier `buildingId`, no floors and mode 0. The
    // parent's property id is read here: `parent` is not kept.
    BuildingInfo(const PropertyInfo* parent, int32_t buildingId);
    BuildingInfo(const BuildingInfo&) = delete;
    BuildingInfo& operator=(const BuildingInfo&) = delete;
    ~BuildingInfo() override = default;

    // The parent property's id, -1 without a parent.
    int32_t getPropertyId() const override { return propertyId_; }
    int32_t getBuildingId() const override { return buildingId_; }
    // A building is not on one floor: always -1.
    int32_t getFloorId() const override { return -1; }

    // Reads the building's JSON object: "name" (optional), "positioningMode" and "maxRootVersions",
    // "centroid", "defaultFloorId" and "floorInfoMap" (floor id text to floor). Every part is read even
    // when another fails; a missing or mistyped member is logged and makes the result false. A floor that
    // fails is still entered in the floor map; a floor key that is not a decimal integer is logged and
    // skipped. Logs the versions summary at the end.
    bool deserializeFromObj(const rapidjson::Value& obj) override;
    // Descriptions are read-only: writes nothing and returns true, so serialize() gives "".
    bool serializeToWriter(Writer* writer) const override;

    // The floor to assume in the building, -1 until read.
    int32_t getDefaultFloorId() const { return defaultFloorId_; }
    // The building's centroid, map metres; (0, 0) until read.
    const Mercator& getCentroid() const { return centroid_; }
    // The building's floors by floor id; `get` of an unknown id gives null.
    const HashMap<int32_t, FloorInfo>& getFloorInfoMap() const { return floorInfoMap_; }
    // The floor ids ordered by floor number, highest first; floors of equal number keep no defined order.
    const std::vector<int32_t>& getFloorIds() const { return floorIds_; }
    // The mode the engine works in for this building (after the choice by available data).
    PositioningMode getPositioningMode() const { return positioningMode_; }
    // The building's display name, empty unless the JSON gives one.
    const std::string& getName() const { return name_; }
    // The newest data version of the current positioning mode, -1 when the data has none for it.
    int32_t getBuildingDataMaxVersion() const;

    // Logs at debug level the building's name and id, its version per mode, its current mode with the data
    // max version and its number of floors.
    void debugLogVersions() const;

  protected:
    static constexpr char kLogTag[] = "BuildingInfo:";

    // The geomagnetic part of a building: its centroid.
    bool deserializeCentroid(const rapidjson::Value& obj);
    // The default floor and the floors.
    bool deserializeFloors(const rapidjson::Value& obj);

    int32_t propertyId_;
    int32_t buildingId_;
    int32_t defaultFloorId_ = -1;
    Mercator centroid_;
    HashMap<int32_t, FloorInfo> floorInfoMap_;
    std::vector<int32_t> floorIds_;
    MaxRootVersions maxRootVersions_;
    PositioningMode positioningMode_ = MODE_UNKNOWN;
    std::string name_;
};

}  // namespace VelnoraCpp
