#pragma once

#include <cstdint>
#include <string>

#include "engine/core/models/interfaces/IZone.h"
#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

class BuildingInfo;

// The description of one floor of a building: its level number, its ordinal in the IMDF level numbering
// and its short label. Built by its building's description and read-only afterwards, so any thread may
// read it without a lock. It takes its building's property and building ids when it is built and keeps no
// link to the building, so it may outlive its building's description.
class FloorInfo : public IZone, public JSONBase {
  public:
    // A floor of `parent` (may be null) with the identifier `floorId`; level number 0 until read. The
    // parent's ids are read here: `parent` is not kept.
    FloorInfo(const BuildingInfo* parent, int32_t floorId);
    ~FloorInfo() override = default;

    // The parent building's property and building ids, -1 without a parent.
    int32_t getPropertyId() const override { return propertyId_; }
    int32_t getBuildingId() const override { return buildingId_; }
    int32_t getFloorId() const override { return floorId_; }

    // The floor's level number; the difference of two level numbers counts the floors between them.
    int32_t getFloorNumber() const { return floorNumber_; }
    // The floor's ordinal in the IMDF level numbering (the level number unless the JSON gives one).
    int32_t getImdfFloorNumber() const { return imdfFloorNumber_; }
    // The floor's short label, empty unless the JSON gives one.
    std::string getShortName() const { return shortName_; }
    // The floor's height, map metres: every floor lies at 0, and the map elements built on a floor take
    // their z from here.
    float getZ() const { return 0.0f; }

    // Reads the floor's JSON object: "floorNumber" (32-bit integer, required), "floorNameShort" (string,
    // optional) and "imdfOrdinal" (32-bit integer, optional). A value that is not an object, or a missing
    // or mistyped member, is logged at error level and gives false; nothing changes then.
    bool deserializeFromObj(const rapidjson::Value& obj) override;
    // Descriptions are read-only: writes nothing and returns true, so serialize() gives "".
    bool serializeToWriter(Writer* writer) const override;

  private:
    static constexpr char kLogTag[] = "FloorInfo:";

    int32_t propertyId_;
    int32_t buildingId_;
    int32_t floorId_;
    int32_t floorNumber_ = 0;
    int32_t imdfFloorNumber_ = 0;
    std::string shortName_;
};

}  // namespace VelnoraCpp
