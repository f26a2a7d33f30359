#pragma once

// The SDK's object for one floor: the engine's description of the floor (the `VLFloorInfo` view) with a
// copy of the floor's content record, taken when the object is made (nothing later is seen). Names come
// from the content, falling back to the engine's floor label; ids and the floor number from the engine.
// Never changes after construction; any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "bridge/data/VLFloorInfo.h"
#include "sdk/content/CMSFloorInfo.h"

namespace Velnora {

class FloorInfo {
  public:
    // The floor as the engine describes it, with its content; null when the engine does not describe the
    // building or the floor (the view has logged why).
    static std::shared_ptr<FloorInfo> make(int64_t buildingId, int64_t floorId);
    // The floor of `floorInfo`, with its content. Null only for a null view.
    static std::shared_ptr<FloorInfo> make(std::shared_ptr<VLFloorInfo> floorInfo);
    virtual ~FloorInfo() = default;

    const std::shared_ptr<VLFloorInfo>& cppFloorInfo() const { return cppFloorInfo_; }
    // The content record found at construction; absent when the manager had none.
    const std::optional<CMSFloorInfo>& cmsFloorInfo() const { return cmsFloorInfo_; }

    virtual int64_t getFloorId() const { return floorId_; }
    virtual int64_t getPropertyId() const { return propertyId_; }
    virtual int64_t getBuildingId() const { return buildingId_; }
    // The content's long name; without content, `getShortName()`.
    virtual std::string getLongName() const;
    // The content's short name; without content, the engine's floor label.
    virtual std::string getShortName() const;
    // The engine's floor number (never the content's).
    virtual int64_t getFloorNumber() const { return cppFloorInfo_->floorNumber(); }

  protected:
    explicit FloorInfo(std::shared_ptr<VLFloorInfo> floorInfo);

  private:
    const std::shared_ptr<VLFloorInfo> cppFloorInfo_;
    const int64_t propertyId_;
    const int64_t buildingId_;
    const int64_t floorId_;
    const std::optional<CMSFloorInfo> cmsFloorInfo_;
};

}  // namespace Velnora
