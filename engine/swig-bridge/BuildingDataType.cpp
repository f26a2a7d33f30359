/*
 * Turns a building-data type into its log text through a switch without a default, so a value
 * outside the enumerators reaches the last return.
 */
#include "engine/swig-bridge/BuildingDataType.h"

namespace VelnoraCpp {

const char* getBuildingDataTypeName(BuildingDataType type) {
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
