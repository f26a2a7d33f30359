#pragma once

// The host's offline map in the day: the tile package that the property list names for the property
// (`PropertyInfo::getMapTiles`), brought onto the device as a host does it. The host reads the tile
// store's record of the package; unless it says downloaded, it records the download in progress, asks the
// file-storage repository for the file (`FilerRepository::getFile` in the map-tile folder), merges the
// stored file into the tile store (`MapPackageManagerWrapper::updateMapTiles`) and records the package
// downloaded, or failed when a step failed, to try again at its next occasion.
//
// Each attempt reports one line to the supervisor: "tiles held" (already merged), "tiles merging" (the
// file is stored, the merge starts), "tiles merged", "tiles failed <why>", "tiles merge-failed",
// "tiles unanswered" (the repository did not answer within kLongestTileWait) or "tiles no-reference".

#include <cstdint>

namespace VelnoraCpp {
class ManualClock;
}

namespace Velnora::Day {

// One attempt of the host at the tile package of `propertyId`, on `clock` (advanced while the
// repository's download and write checks run), reporting on `fd`; whether the host holds it afterwards.
bool syncTilePackage(VelnoraCpp::ManualClock& clock, int32_t propertyId, int fd);

}  // namespace Velnora::Day
