#pragma once

#include <cstdint>

namespace VelnoraCpp {

// Which parts of a building's map data a store read builds. Shared with the host's store, which receives
// it with every building read; the host may hand over all stored items of the building whatever the type.
enum BuildingDataType : int32_t {
    // The display part.
    UI = 0,
    // The detection part.
    DETECT = 1,
    // The positioning part (with the display and detection parts it needs).
    POS = 2,
    // The display, detection and positioning parts.
    UI_DETECT_POS = 3,
    // The display and calibration parts.
    CAL = 4,
};

// The type's name as logged: "UI", "DETECT", "POS", "UI_DETECT_POS", "CAL", and "UNKNOWN" for any other
// value. The text is static. Inline, like the rest of this directory's interfaces, so that the map data
// and the database that take the type link no code of the host interfaces.
inline const char* getBuildingDataTypeName(BuildingDataType type) {
    switch (type) {
        case UI:
            return "UI";
        case DETECT:
            return "DETECT";
        case POS:
            return "POS";
        case UI_DETECT_POS:
            return "UI_DETECT_POS";
        case CAL:
            return "CAL";
    }
    return "UNKNOWN";
}

}  // namespace VelnoraCpp
