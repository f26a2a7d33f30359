#pragma once

// The day's map packages for the sample's venue, as its file-storage service serves them: a map-style
// archive (zip) for every style file the venue's map data names (the property's and each building's,
// which the SDK fetches itself during a property download), and map-tile packages (MBTiles SQLite files)
// for the first property, one per version of the venue's map: the server publishes a new one now and
// then under a new file-storage id ("tiles-p<property>-v<version>"), and the property's description in the
// property list names the current one ("mapTiles" with its file-storage id), as the positioning-data
// server does. A tile package is a few megabytes and a long day has many versions, so only the last few
// asked for are held; each is built again from its seed when asked for after. The host
// fetches that one through the file-storage repository and merges it into the tile store.
//
// At the end of the day `checkTilePackages` compares what the sandbox holds with what was served.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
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
    // Makes the style packages of `venue` and names version 0 of the tile package in the first property's
    // description. Tile packages are built (as files in `scratch`, a folder outside the sandbox) when
    // first asked for. Throws std::runtime_error when a package cannot be made.
    TilePackages(VenueContents& venue, std::string scratch);

    // The package of `filerId`, a style archive or a tile package of any version; null when the service
    // has none of that id. Any thread.
    std::shared_ptr<const ServedPackage> find(const std::string& filerId) const;
    // The style archives.
    const std::vector<std::shared_ptr<const ServedPackage>>& styles() const { return styles_; }
    // The tile package of `version` (0 or more): built when first asked for and kept while it is among
    // the last few asked for, built again (the same bytes) when asked for after. Any thread; throws
    // std::runtime_error when it cannot be built.
    std::shared_ptr<const ServedPackage> tilePackage(int32_t version) const;
    // The file-storage id of version `version`'s tile package.
    std::string tileFilerId(int32_t version) const;
    // The first property's description that names version `version`'s tile package; the newest version
    // so named is remembered. Any thread.
    std::string description(int32_t version) const;
    // The newest version a description named: the tile packages a host may have been sent are those of
    // versions 0 to this one.
    int32_t newestVersionNamed() const;
    // The size of version `version`'s package once built (0 before), and the tiles every version holds.
    size_t tilePackageBytes(int32_t version) const;
    size_t tilesPerPackage() const { return tilesPerPackage_; }
    int32_t propertyId() const { return propertyId_; }

  private:
    std::shared_ptr<const ServedPackage> buildTilePackage(int32_t version) const;

    const std::string scratch_;
    std::vector<std::shared_ptr<const ServedPackage>> styles_;
    int32_t propertyId_ = 0;
    size_t tilesPerPackage_ = 0;
    nlohmann::json property_;

    // Guards the members below.
    mutable std::mutex mutex_;
    // The last few tile packages asked for, newest last.
    mutable std::vector<std::pair<int32_t, std::shared_ptr<const ServedPackage>>> recent_;
    mutable std::map<int32_t, size_t> sizes_;
    mutable int32_t newestNamed_ = 0;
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
