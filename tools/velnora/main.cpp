// velnora: replays recorded walks through the engine on a venue's map data, walks a path with the location
// simulator, and checks venue directories. `velnora --help` lists the subcommands.

#include <iostream>
#include <string>
#include <vector>

#include "engine/utils/tools/FreedMemory.h"
#include "tools/velnora/Commands.h"

int main(int argc, char** argv) {
    // A replay loads a venue's map data several times over (its check, then the run's positioning and
    // display loads), each load making and dropping megabytes of items.
    VelnoraCpp::FreedMemory::mapLargeBlocks();
    std::vector<std::string> args(argv + 1, argv + argc);
    return Velnora::Tools::runVelnora(args, std::cout, std::cerr);
}
