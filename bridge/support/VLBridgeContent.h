#pragma once

// What the bridge's data classes ask of the SDK's content layer above it. The bridge never includes the
// SDK, so the content layer implements this interface and installs it when it starts; until then the
// bridge's calls into it do nothing.

#include <cstdint>
#include <memory>
#include <string>

namespace Velnora {

class VLBridgeContent {
  public:
    virtual ~VLBridgeContent() = default;

    // Called when a layer style is created for loaded map data; it takes and returns nothing.
    virtual void getLayerStyle() const = 0;
    // The property's website and phone number as the content gives them.
    virtual std::string getPropertyWebsite(int64_t propertyId) const = 0;
    virtual std::string getPropertyPhoneNumber(int64_t propertyId) const = 0;
    // The category identifier and category name of an entity of the building, as the content gives them.
    virtual std::string getBuildingEntityCategoryUid(int64_t buildingId, int64_t entityId) const = 0;
    virtual std::string getBuildingEntityCategoryName(int64_t buildingId, int64_t entityId) const = 0;

    // Installs `content` for the whole process (null uninstalls). Thread-safe; calls already running keep
    // the object they started with.
    static void install(std::shared_ptr<const VLBridgeContent> content);
    // The installed content layer, or null.
    static std::shared_ptr<const VLBridgeContent> installed();
};

}  // namespace Velnora
