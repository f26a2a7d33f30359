#pragma once

#include <cstdint>

namespace VelnoraCpp {

// The sources of location evidence of the floor and building detectors and of the particle filter's
// initialisation. The numbers are fixed: tables are keyed by them and other modules compare against them.
enum DataSources : int32_t {
    NONE = 0,
    BAROMETER = 1,
    BEACON_PROXIMITY = 2,
    BLE_AD_HOC_CLOSE_RANGE = 3,
    BLE_AD_HOC_FAR_RANGE = 4,
    BLE_RSS_DATA = 5,
    BLE_RSS_POSITIONS = 6,
    BUILDING_TO_BUILDING = 7,
    INDOOR_TO_OUTDOOR = 8,
    OUTDOOR_TO_INDOOR = 9,
    GPS = 10,
    USER_INPUT = 11,
    USER_INPUT_INIT_NOT_RELIABLE = 12,
    WIFI_CONNECTIVITY = 13,
    WIFI_RSS_POSITIONS = 14,
    WIFI_RSS_DATA = 15,
    IMDF_WIFI_POSITION = 16,
};

}  // namespace VelnoraCpp
