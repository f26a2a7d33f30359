#pragma once

// A venue directory: the host's map-data store written as files, which the `velnora` command serves to
// the engine as the host's store and downloads.
//
//   DIR/properties.json          a JSON array of property description objects
//   DIR/property-<id>/version    the stored version of the property's map data (a decimal number)
//   DIR/property-<id>/<code>.pb  one item per data-type code: its message bytes as the store hands them
//   DIR/building-<id>/version    the same for each building
//   DIR/building-<id>/<code>.pb
//
// The whole directory is read once by `load`; the engine then reads the copy in memory from any thread.
// A download succeeds at once when the directory holds what it asks for (the data is already in the
// store) and fails otherwise: nothing is fetched from anywhere.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/swig-bridge/DatabaseCallback.h"
#include "engine/swig-bridge/NetworkCallback.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"

namespace Velnora::Tools {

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
// bytes of the map-data files are not checked here (see VenueCheck.h).
std::optional<VenueContents> loadVenueDirectory(const std::string& directory,
                                                std::vector<std::string>& problems);

// Writes `contents` as a venue directory at `directory` (created when missing; files of the same names
// are replaced). False, with `error` set, when a file cannot be written.
bool writeVenueDirectory(const std::string& directory, const VenueContents& contents, std::string& error);

// The store and downloads of a loaded venue directory, as the engine's callbacks.
class VenueDirectory : public VelnoraCpp::DatabaseCallback, public VelnoraCpp::NetworkCallback {
  public:
    explicit VenueDirectory(VenueContents contents);

    const VenueContents& contents() const { return contents_; }

    // ---- DatabaseCallback
    void populatePropertyInfoJsonList(std::vector<std::string>& out) override;
    std::string getPropertyInfoJson(int32_t propertyId) override;
    int32_t getPropertyData(int32_t propertyId,
                            VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray>* out) override;
    int32_t getBuildingData(int32_t buildingId, VelnoraCpp::BuildingDataType part,
                            VelnoraCpp::HashMap<int32_t, VelnoraCpp::ByteArray>* out) override;

    // ---- NetworkCallback
    bool downloadPropertyList() override;
    bool downloadPropertyData(int32_t propertyId) override;
    bool downloadBuildingData(int32_t buildingId) override;
    bool downloadBuildingCalibrationHexs(int32_t buildingId) override;

  private:
    // Never changed after construction, so every engine thread may read it without a lock.
    const VenueContents contents_;
    std::map<int32_t, std::string> descriptionById_;
};

// The "propertyId" of a description text; nothing when it has none.
std::optional<int32_t> descriptionPropertyId(const std::string& json);

}  // namespace Velnora::Tools
