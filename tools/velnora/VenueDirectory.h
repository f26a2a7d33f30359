#pragma once

// A loaded venue directory (sdk/store/VenueDirectory.h) as the engine's store and downloads, for the
// `velnora` command's sessions that drive the engine without the SDK. A download succeeds at once when
// the directory holds what it asks for (the data is already in the store) and fails otherwise: nothing
// is fetched from anywhere.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/swig-bridge/DatabaseCallback.h"
#include "engine/swig-bridge/NetworkCallback.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"
#include "sdk/store/VenueDirectory.h"

namespace Velnora::Tools {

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

}  // namespace Velnora::Tools
