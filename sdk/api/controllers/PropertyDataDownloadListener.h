#pragma once

// A listener the host may implement for a property's parsed map data. It is offered for the host's own
// use: the SDK takes no such listener and never calls it.

#include <memory>

#include "bridge/data/VLPropertyData.h"

namespace Velnora {

class PropertyDataDownloadListener {
  public:
    virtual ~PropertyDataDownloadListener() = default;

    // The property's parsed map data is ready.
    virtual void onPropertyDataReady(std::shared_ptr<VLPropertyData> propertyData) = 0;
};

}  // namespace Velnora
