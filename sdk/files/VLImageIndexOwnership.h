#pragma once

// One owner of an indexed image: the property, or the building of a property, whose image fetch brought
// it. Written as {"propertyId": ..., "buildingId": ...}, both required when read.

#include <cstdint>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "bridge/converter/VLEnumConverter.h"

namespace Velnora {

class VLImageIndexOwnership {
  public:
    // Answers the property of a building, or nothing when the building is not known.
    using BuildingPropertyLookup = std::function<std::optional<int64_t>(int64_t buildingId)>;

    VLImageIndexOwnership(int64_t propertyId, int64_t buildingId);
    // The owner of a fetch for data item `dataId` of kind `type`: a property's own images (kind property),
    // or a building's with its property (kind building; the property stays -1, with an error line, when
    // the building look-up does not know it). Any other kind names no owner: both -1, with an error line.
    VLImageIndexOwnership(int64_t dataId, VLDataType type);

    // Installs the building look-up for the whole process (the SDK's building controller answers it);
    // while none is installed no building is known. Thread-safe.
    static void setBuildingPropertyLookup(BuildingPropertyLookup lookup);

    int64_t propertyId() const { return propertyId_; }
    // -1 when the owner is a property.
    int64_t buildingId() const { return buildingId_; }

    bool operator==(const VLImageIndexOwnership& other) const {
        return propertyId_ == other.propertyId_ && buildingId_ == other.buildingId_;
    }

    nlohmann::json toJson() const;
    // Nothing unless `value` is an object with integer members "propertyId" and "buildingId".
    static std::optional<VLImageIndexOwnership> fromJson(const nlohmann::json& value);

  private:
    int64_t propertyId_ = -1;
    int64_t buildingId_ = -1;
};

}  // namespace Velnora
