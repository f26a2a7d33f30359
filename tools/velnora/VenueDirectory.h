#pragma once

// A loaded venue directory (sdk/store/VenueDirectory.h) as the engine's store and downloads, for the
// `velnora` command's sessions that drive the engine without the SDK. A download succeeds at once when
// the directory holds what it asks for (the data is already in the store) and fails otherwise: nothing
// is fetched from anywhere.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/swig-bridge/DatabaseCallback.h"
#include "engine/swig-bridge/NetworkCallback.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "sdk/api/VenueMapDataStore.h"
#include "sdk/store/VenueDirectory.h"

namespace Velnora::Tools {

// What a venue directory lists, without the files' bytes: the property descriptions (in file order) and,
// for each property and building, its stored version and its number of files.
struct VenueListing {
    struct Entry {
        int32_t version = 0;
        size_t files = 0;
    };
    std::vector<std::string> descriptions;
    std::map<int32_t, Entry> properties;
    std::map<int32_t, Entry> buildings;
};

// The store and downloads of a loaded venue directory, as the engine's callbacks.
class VenueDirectory : public VelnoraCpp::DatabaseCallback, public VelnoraCpp::NetworkCallback {
  public:
    // Takes `contents` over; their bytes end up in the store alone (see store()).
    explicit VenueDirectory(VenueContents contents);
    // Takes over `contents` as read from the venue directory at `folder`: the store keeps none of their
    // bytes and reads each file again when the engine asks for its data (see VenueMapDataStore).
    VenueDirectory(VenueContents contents, const std::string& folder);

    const VenueListing& listing() const { return listing_; }
    // The directory as the SDK's map-data store, which holds the files' bytes: the engine's callbacks
    // below read them from it, and a session through the host bridge installs it as it is.
    const std::shared_ptr<VenueMapDataStore>& store() const { return store_; }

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
    // Never changed after construction, so every engine thread may read them without a lock.
    const VenueListing listing_;
    const std::shared_ptr<VenueMapDataStore> store_;
};

}  // namespace Velnora::Tools
