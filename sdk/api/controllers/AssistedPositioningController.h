#pragma once

// The assisted-positioning controller: each answer passes unchanged to the orchestrator
// (VelnoraCoreSyncApi), which hands it to the engine's assisted-positioning intake. It checks nothing and
// keeps nothing beyond the orchestrator it was made with.

#include <cstdint>
#include <memory>

#include "sdk/api/controllers/AssistedPositioningControllerInterface.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"

namespace Velnora {

class AssistedPositioningController : public AssistedPositioningControllerInterface {
  public:
    // The process-wide instance, created on first use (thread-safe) with the orchestrator's shared
    // instance of that moment; never null.
    static std::shared_ptr<AssistedPositioningController> shared();
    // Tests only: the next `shared` makes a new instance holding the orchestrator's shared instance of
    // then (call it after resetting the orchestrator).
    static void resetSharedForTesting();

    ~AssistedPositioningController() override = default;

    void setSelectCurrentLocation(std::shared_ptr<VLMercatorZone> location) override;
    void setSelectCurrentLocationByAR(std::shared_ptr<VLMercatorZone> location) override;
    void setSelectedFloor(int64_t floorId) override;
    // Reads the zone's property, building, floor and entity identifiers, in that order, and calls the
    // four-identifier form of this controller (overridable) with them.
    void setSelectedNearbyEntity(std::shared_ptr<VLEntityZone> nearbyEntity) override;
    void setSelectedNearbyEntity(int64_t propertyId, int64_t buildingId, int64_t floorId,
                                 int64_t entityId) override;

  protected:
    // Holds the orchestrator's shared instance.
    AssistedPositioningController();

  private:
    const std::shared_ptr<VelnoraCoreSyncApi> positioningSyncApi;
};

}  // namespace Velnora
