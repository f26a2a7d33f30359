#pragma once

// The building controller: each operation passes its arguments unchanged to the orchestrator
// (VelnoraCoreSyncApi). It checks nothing and keeps nothing beyond the orchestrator it was made with.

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

    // The orchestrator's buildingData.
    std::shared_ptr<VLBuildingData> getCached(int64_t buildingId) override;

  protected:
    // Holds the orchestrator's shared instance.
    BuildingController();

  private:
    const std::shared_ptr<VelnoraCoreSyncApi> positioningSyncApi;
};

}  // namespace Velnora
