#pragma once

#include <memory>

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class RssPositions;

// Receives the per-floor BLE fingerprint positions of every computation that produced one (the particle
// filter, floor detection). Registered through the data-processing hub; called on the BLE fingerprint
// processor's thread. The result is immutable and may be kept.
class IRssBlePositionListener : public virtual IBeingDestroyed {
  public:
    ~IRssBlePositionListener() override = default;

    virtual void onRssBlePositions(std::shared_ptr<const RssPositions> positions) = 0;
};

}  // namespace VelnoraCpp
