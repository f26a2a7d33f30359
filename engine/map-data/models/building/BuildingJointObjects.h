#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "engine/utils/data-structures/ByteArray.h"

namespace VelnoraCpp {

class BuildingAccessPointInfos;
class BuildingBeaconInfos;
class BuildingEntities;
class BuildingEntrances;
class BuildingInfo;
class BuildingNodes;
class BuildingParams;
class BuildingPolygons;
class BuildingSpatialGrid;
class BuildingTransitions;
class CartoCssFileInfo;
class MixedHexGrid;

// The identifiers and joint objects of a building's map data: the collections that the building data
// parses once and shares by pointer with its parts. The building data and each of its parts hold one; a
// part copies the building data's in one step, so both share the same objects (not copies). No lock: it is
// filled while its owner is built and only read afterwards.
class BuildingJointObjects {
  public:
    // Every identifier -1, every object null.
    BuildingJointObjects() = default;
    // The building's id and data version; property id -1, every object null.
    BuildingJointObjects(int32_t buildingId, int32_t version) : buildingId_(buildingId), version_(version) {}
    // The identifiers and objects of `other`, or those of the default holder when it is null.
    explicit BuildingJointObjects(const BuildingJointObjects* other) {
        if (other != nullptr) *this = *other;
    }

  protected:
    // One object that a part's validation requires: whether it is present, and its name in the log.
    struct Required {
        bool present;
        const char* name;
    };

    // For the access point infos (code 50) and the beacon infos (200) while this holder lacks them: builds
    // them from `bytes` and shares what it built with `owner` (may be null) too. Bytes that do not parse
    // build nothing; other codes, and infos already held, are ignored.
    void loadSignalInfos(int32_t code, ByteArray& bytes, BuildingJointObjects* owner);

    // True (logged at debug level) when every object of `required` is present; otherwise logs the missing
    // ones in the given order at error level and returns false. `part` names the part in the log ("UI").
    bool validatePart(const char* part, std::initializer_list<Required> required) const;

    int32_t propertyId_ = -1;
    int32_t buildingId_ = -1;
    int32_t version_ = -1;
    // Each is null when the data does not hold it.
    std::shared_ptr<BuildingEntities> buildingEntities_;
    std::shared_ptr<BuildingEntrances> buildingEntrances_;
    std::shared_ptr<BuildingInfo> buildingInfo_;
    std::shared_ptr<BuildingNodes> buildingNodes_;
    std::shared_ptr<BuildingParams> buildingParams_;
    std::shared_ptr<BuildingPolygons> buildingPolygons_;
    std::shared_ptr<BuildingTransitions> buildingTransitions_;
    std::shared_ptr<BuildingSpatialGrid> buildingSpatialGrid_;
    std::shared_ptr<CartoCssFileInfo> cartoCssFileInfo_;
    std::shared_ptr<MixedHexGrid> mixedHexGrid_;
    std::shared_ptr<BuildingAccessPointInfos> buildingAccessPointInfos_;
    std::shared_ptr<BuildingBeaconInfos> buildingBeaconInfos_;
};

}  // namespace VelnoraCpp
