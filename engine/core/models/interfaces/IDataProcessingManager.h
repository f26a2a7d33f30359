#pragma once

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class DataProcessingConfig;

// A processing stage driven by the data-processing hub: each new configuration starts or stops it.
class IDataProcessingManager : public virtual IBeingDestroyed {
  public:
    ~IDataProcessingManager() override = default;

    // Starts or stops the stage from the configuration (null stops it); false when a start failed.
    virtual bool applyConfig(const DataProcessingConfig* config) = 0;
};

}  // namespace VelnoraCpp
