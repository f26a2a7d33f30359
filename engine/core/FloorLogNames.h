#pragma once

#include <cstdint>
#include <string>

namespace VelnoraCpp {

// How the engine's log texts name a floor. The core knows floors by id only; the floor detection, which
// reads the floors' short names from the map data, installs its naming function when it is part of the
// program (FloorDetector::getFloorShortName). Until then a floor is named by its id in decimal, which is
// also what the floor detection prints for a floor the map data does not know.
//
// Threads: install and name may be called from any thread at any time; the function is held atomically
// and a call of name uses the one installed when it starts.
class FloorLogNames {
  public:
    // A floor's name for log texts; must accept any id and may be called from any thread.
    using Function = std::string (*)(int32_t floorId);

    FloorLogNames() = delete;

    // Makes `function` name the floors from now on; null restores the decimal id.
    static void install(Function function);
    // The floor's name through the installed function, else its id in decimal ("-1" for no floor).
    static std::string name(int32_t floorId);
};

}  // namespace VelnoraCpp
