#pragma once

// The building controller: each operation passes its arguments unchanged to the orchestrator
// (VelnoraCoreSyncApi) and makes the building-data view the engine's answer allows. It checks nothing,
// takes no lock and keeps nothing beyond the orchestrator it was made with.

#include <cstdint>
#include <memory>

#include "sdk/api/controllers/BuildingControllerInterface.h"
#include "sdk/api/core/VelnoraCoreSyncApi.h"

namespace Velnora {

class BuildingController : public BuildingControllerInterface {
  public:
    // The process-wide instance, created on first use (thread-safe) with the orchestrator's shared
    // instance of that moment; never null.
    static std::shared_ptr<BuildingController> shared();
    // Tests only: the next `shared` makes a new instance holding the orchestrator's shared instance of
    // then (call it after resetting the orchestrator).
    static void resetSharedForTesting();

    ~BuildingController() override = default;

    // The orchestrator's buildingInfo.
    std::shared_ptr<BuildingInfo> getInfo(int64_t buildingId) override;
    // The orchestrator's buildingData.
    std::shared_ptr<VLBuildingData> getCached(int64_t buildingId) override;
    // getCached, else downloadAndCache, both through this object's overridable operations.
    void getBuildingData(int64_t buildingId, BuildingDataCallback callback) override;
    // The orchestrator's deserializeBuildingDataSync; when it answers true, the building's view.
    void downloadAndCache(int64_t buildingId, BuildingDataCallback callback) override;

  protected:
    // Holds the orchestrator's shared instance.
    BuildingController();
    // Holds `positioningSyncApi` (never null), for a test's own orchestrator.
    explicit BuildingController(std::shared_ptr<VelnoraCoreSyncApi> positioningSyncApi);

  private:
    const std::shared_ptr<VelnoraCoreSyncApi> positioningSyncApi;
};

}  // namespace Velnora
