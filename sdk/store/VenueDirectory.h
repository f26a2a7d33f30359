#pragma once

// A venue directory: a property's map data written as plain files, which a host can start from with no
// server (CoreApi::useLocalVenue) and which the `velnora` command reads and writes.
//
//   DIR/properties.json          a JSON array of property description objects
//   DIR/property-<id>/version    the stored version of the property's map data (a decimal number)
//   DIR/property-<id>/<code>.pb  one item per data-type code: its message bytes as the store hands them
//   DIR/building-<id>/version    the same for each building
//   DIR/building-<id>/<code>.pb
//
// The whole directory is read once by `loadVenueDirectory`; what it read is then a plain value.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Velnora {

// The map data of one property or building: data-type code to message bytes, and the version.
struct StoredMapData {
    std::map<int32_t, std::string> items;
    int32_t version = 0;
};

// The contents of a venue directory.
struct VenueContents {
    std::vector<std::string> descriptions;  // one JSON text per property description, in file order
    std::map<int32_t, StoredMapData> properties;
    std::map<int32_t, StoredMapData> buildings;
};

// Reads `directory`. When any entry is missing, unreadable or not one of the forms above, returns nothing
// and adds one message per such entry to `problems`, each naming the file and what is wrong with it. The
// bytes of the map-data files are not checked here: the engine refuses what it cannot decode.
std::optional<VenueContents> loadVenueDirectory(const std::string& directory,
                                                std::vector<std::string>& problems);

// Writes `contents` as a venue directory at `directory` (created when missing; files of the same names
// are replaced). False, with `error` set, when a file cannot be written.
bool writeVenueDirectory(const std::string& directory, const VenueContents& contents, std::string& error);

// The folder of a property's or a building's map data in the venue directory at `directory`, and the file
// of its item `code` in such a folder: the paths that loadVenueDirectory reads and writeVenueDirectory
// writes.
std::string venuePropertyFolder(const std::string& directory, int32_t propertyId);
std::string venueBuildingFolder(const std::string& directory, int32_t buildingId);
std::string venueItemFile(const std::string& folder, int32_t code);

// The "propertyId" of a description text; nothing when it has none.
std::optional<int32_t> descriptionPropertyId(const std::string& json);

}  // namespace Velnora
