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
};

}  // namespace Velnora
