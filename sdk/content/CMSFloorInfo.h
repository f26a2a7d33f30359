#pragma once

// The content of one floor of a building: its ids, its long and short names in the content's language,
// and the floor number the content gives it. A plain value, copied wherever it goes.

#include <cstdint>
#include <string>

namespace Velnora {

struct CMSFloorInfo {
    int64_t propertyId = -1;
    int64_t buildingId = -1;
    int64_t floorId = -1;
    std::string longName;
    std::string shortName;
    int64_t floorNumber = 0;

    // The short name of the SDK's floor object for this record's building and floor (the content
    // manager's floor, else the engine's floor label); "" when the engine's map data has no such
    // building or floor. This record's own names are not read. Defined with the SDK's floor objects: a
    // program that calls it links `velnora_sdk_objects`.
    std::string defaultName() const;
};

}  // namespace Velnora
