#pragma once

#include <cstdint>

namespace VelnoraCpp {

// The shape of the ways through a hexagon of a floor's mixed hex grid; the values are those of the map
// data, and any value the map data does not define reads as None.
enum class HexMotionPattern : int32_t {
    None = 0,
    Balanced = 10,
    Skewed = 20,
    Unidirectional = 30,
    Corner = 40,
    T_Intersection = 50,
};

}  // namespace VelnoraCpp
