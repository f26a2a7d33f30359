#pragma once

// The first name found among a list of landmark entities, the search that route nodes and entity zones
// share: the name getter is asked for each landmark id in order, and the first non-empty name is the
// answer ("" when none is).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bridge/data/VLEntityZone.h"

namespace Velnora {

class VLLandmarkNames {
  public:
    // Gives the name of entity `entityId` seen from `entityZone` ("" when it has none).
    using NameGetter = std::function<std::string(const VLEntityZone& entityZone, int64_t entityId)>;

    // The first non-empty name that `nameGetter` gives for `entityZone` and an id of `landmarkIds`, in
    // order; "" when none does.
    static std::string first(const std::vector<int32_t>& landmarkIds, const VLEntityZone& entityZone,
                             const NameGetter& nameGetter);
    // The content's names of property-level, and of building-level, entities (CMSManager).
    static std::string propertyEntityName(const VLEntityZone& entityZone, int64_t entityId);
    static std::string buildingEntityName(const VLEntityZone& entityZone, int64_t entityId);
    // The content's entity-name getter of map data type `mapDataType` (1 property, 2 building); empty
    // for any other type.
    static NameGetter entityNameGetterOf(int64_t mapDataType);
};

}  // namespace Velnora
