#pragma once

#include <cstdint>
#include <string>

namespace VelnoraCpp {

// The floor detector of one building.
//
// This form carries the naming of floors in log lines; the detector itself (its sources, weights,
// priorities and inputs) joins it with the floor detection.
class FloorDetector {
  public:
    virtual ~FloorDetector() = default;

    // The floor's short name as the map data knows it (the building of the floor, then its floor list),
    // else the floor id in decimal ("-1" for no floor). For log texts only; may be called from any thread.
    // Installed as the core's FloorLogNames function when this detector is part of the program.
    static std::string getFloorShortName(int32_t floorId);
};

}  // namespace VelnoraCpp
