#pragma once

// The content layer's entries that the bridge calls when it has loaded map data: the property's logo
// image identifier, and the refresh of a property's or a building's content after its map data was
// loaded. The bridge sits below the content layer and never includes it, so the content layer implements
// this interface and installs it once; until then nothing is refreshed and no property has a logo.
// Implementations are called on the thread that loaded the data, any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "bridge/support/VLServiceSlot.h"

namespace Velnora {

class BridgeCMSManagerMapData {
  public:
    virtual ~BridgeCMSManagerMapData() = default;

    // The identifier of the property's logo image; empty or nothing when the content has none.
    virtual std::optional<std::string> getPropertyImageUid(int64_t propertyId) = 0;
    // Refreshes the property's content (`syncCheck` as the content layer defines it; the bridge passes
    // false).
    virtual void fetchPropertyInfo(int64_t propertyId, bool syncCheck) = 0;
    // Refreshes the content of a building of the property.
    virtual void deserializeBuildingData(int64_t propertyId, int64_t buildingId) = 0;

    // Installs `content` for the whole process (null uninstalls); see VLServiceSlot.
    static void install(std::shared_ptr<BridgeCMSManagerMapData> content) {
        VLServiceSlot<BridgeCMSManagerMapData>::install(std::move(content));
    }
    // The installed entries, or null.
    static std::shared_ptr<BridgeCMSManagerMapData> installed() {
        return VLServiceSlot<BridgeCMSManagerMapData>::installed();
    }
};

}  // namespace Velnora
