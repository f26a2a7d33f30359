#pragma once

#include <memory>
#include <vector>

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class BleData;

// Receives every BLE ranging result that passes the intake's beacon filter. Called on the BLE intake's
// queue thread, one scan at a time in arrival order; the scan is shared and constant.
class IRawBleRssListener : public virtual IBeingDestroyed {
  public:
    ~IRawBleRssListener() override = default;

    // One filtered scan (never null or empty) taken at `time` (Unix ms).
    virtual void onRssRawBle(std::shared_ptr<const std::vector<std::shared_ptr<BleData>>> scan,
                             double time) = 0;
};

}  // namespace VelnoraCpp
