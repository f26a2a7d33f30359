#pragma once

#include <cstdint>

namespace VelnoraCpp {

// What kind of place a hexagon of a building's hex grid is; the values are those of the map data, and any
// value the map data does not define is Unset. The types 0 to 300 are no valid location; 400 to 1000 are
// walkable, 1000 being outdoors.
enum class HexOccupancyType : int32_t {
    Unset = 0,
    Invalid100 = 100,
    Invalid200 = 200,
    Invalid300 = 300,
    Walkable400 = 400,
    Walkable500 = 500,
    Walkable600 = 600,
    Walkable700 = 700,
    Walkable800 = 800,
    Walkable900 = 900,
    Outdoor1000 = 1000,
};

}  // namespace VelnoraCpp
