#include "engine/data-fusion/positioning-indoor/floor-detection/DetectorUtils.h"

#include <array>

namespace VelnoraCpp {

std::string DetectorUtils::debugDataSources(DataSources source) {
    static constexpr std::array<const char*, 17> kNames = {
        "NONE",
        "BAROMETER",
        "BEACON_PROXIMITY",
        "BLE_AD_HOC_CLOSE_RANGE",
        "BLE_AD_HOC_FAR_RANGE",
        "BLE_RSS_DATA",
        "BLE_RSS_POSITIONS",
        "Building-to-Building",
        "Indoor-to-Outdoor",
        "Outdoor-to-Indoor",
        "GPS",
        "USER_INPUT",
        "USER_INPUT_INIT_NOT_RELIABLE",
        "WIFI_CONNECTIVITY",
        "WIFI_RSS_POSITIONS",
        "WIFI_RSS_DATA",
        "IMDF_WIFI_POSITION",
    };
    const auto index = static_cast<int32_t>(source);
    if (index < 0 || index >= static_cast<int32_t>(kNames.size())) return "UNKNOWN";
    return kNames[static_cast<size_t>(index)];
}

}  // namespace VelnoraCpp
