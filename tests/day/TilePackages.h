#pragma once

// The day's map packages for the sample's venue, as its file-storage service serves them: a map-style
// archive (zip) for every style file the venue's map data names (the property's and each building's,
// which the SDK fetches itself during a property download), and map-tile packages (MBTiles SQLite files)
// for the first property, one per version of the venue's map: the server publishes a new one now and
// then under a new file-storage id, and the property's description in the property list names the
// current one ("mapTiles" with its file-storage id), as the positioning-data server does. The host
// fetches that one through the file-storage repository and merges it into the tile store.
//
// At the end of the day `checkTilePackages` compares what the sandbox holds with what was served.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/store/VenueDirectory.h"

namespace Velnora::Day {

// One package as the file-storage service serves it.
struct ServedPackage {
    std::string filerId;
    // The file-storage repository's folder for it and the name it stores it under there.
    std::string folder;
    std::string fileName;
    // The bytes served.
    std::string bytes;
    // The files the package holds, by name: an archive's entries, or a tile package's tile images
    // ("<zoom>/<column>/<row>"), each with its bytes.
    std::map<std::string, std::string> files;
    bool tiles = false;
};

class TilePackages {
  public:
    // Makes the packages of `venue`, with `versions` versions of its tile package (each built as a file
    // in `scratch`, a folder outside the sandbox), and names version 0 in the first property's
    // description. Throws std::runtime_error when a package cannot be made.
    TilePackages(VenueContents& venue, const std::string& scratch, int32_t versions);

    // The package of `filerId`; null when the service has none of that id.
    const ServedPackage* find(const std::string& filerId) const;
    // Every package: the tile package's versions in order, then the style archives.
    const std::vector<ServedPackage>& packages() const { return packages_; }
    // The tile package of `version` (the last one for a later version), and the first property's
    // description that names it.
    const ServedPackage& tilePackage(int32_t version) const;
    std::string description(int32_t version) const;
    int32_t propertyId() const { return propertyId_; }

  private:
    std::vector<ServedPackage> packages_;
    int32_t tileVersions_ = 0;
    int32_t propertyId_ = 0;
    nlohmann::json property_;
};

// What the sandbox holds of the packages once every SDK process has ended.
struct TilePackageCheck {
    // Packages stored whole (the file byte for byte as served, and each file inside it as served), and
    // packages not stored.
    int32_t stored = 0;
    int32_t absent = 0;
    // Of the stored ones, tile packages of another version than the recorded one.
    int32_t superseded = 0;
    // The files inside the stored packages, each compared.
    int64_t files = 0;
    // The tile store's record of the tile package ("downloaded of <id>", "in progress of <id>", ...),
    // and the recorded package's tiles that the store holds with the same image.
    std::string record;
    int64_t mergedTiles = 0;
    // The recorded tile package stored whole, recorded as downloaded and every tile of it, with its
    // image, in the store.
    bool tilesInStore = false;
    // One line per package not whole, per stray file in the repository's folders, and per tile that the
    // store lacks or holds with other bytes.
    std::vector<std::string> problems;
};
// The tile package that counts is the one the tile store's record names (the version of the last property
// list the SDK received); stored tile packages of other versions must be whole too, and are counted apart.
TilePackageCheck checkTilePackages(const std::string& sandbox, const TilePackages& packages);

}  // namespace Velnora::Day
