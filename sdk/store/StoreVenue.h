#pragma once

// A venue read from the SDK's map-data store: the "DataModel.sqlite" (and the payload files beside it)
// that the package downloader filled, in the Documents folder of a host's sandbox folder. Gives the same
// contents as the venue directory of the same files, so that a start or a replay can use either.

#include <optional>
#include <string>
#include <vector>

#include "sdk/store/VenueDirectory.h"

namespace Velnora {

// Reads the store of the sandbox folder `root` (its Documents folder holds "DataModel.sqlite"): every
// stored property description, each property's map data and version, and the map data and version of
// every building that a description names under "buildingInfoMap" and the store holds data for. Returns
// nothing, with one message per problem in `problems`, when the store is missing or does not open, or
// holds no property description. The store is read through its own operations, which inflate each file;
// the sandbox is set back to what it was before.
std::optional<VenueContents> loadStoreVenue(const std::string& root, std::vector<std::string>& problems);

}  // namespace Velnora
