#pragma once

#include <memory>
#include <vector>

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class MagneticData;

// Receives batches of per-step magnetic summaries for magnetic matching, oldest first.
class IMagneticDataReadyListener : public virtual IBeingDestroyed {
  public:
    ~IMagneticDataReadyListener() override = default;

    virtual void onMagneticDataReady(std::shared_ptr<std::vector<std::shared_ptr<MagneticData>>> data) = 0;
};

}  // namespace VelnoraCpp
