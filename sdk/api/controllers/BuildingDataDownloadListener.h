#pragma once

// A listener the host may implement for a building's parsed map data. It is offered for the host's own
// use: the SDK takes no such listener and never calls it.

#include <memory>

#include "bridge/data/VLBuildingData.h"

namespace Velnora {

class BuildingDataDownloadListener {
  public:
    virtual ~BuildingDataDownloadListener() = default;

    // The building's parsed map data is ready.
    virtual void onBuildingDataReady(std::shared_ptr<VLBuildingData> buildingData) = 0;
};

}  // namespace Velnora
