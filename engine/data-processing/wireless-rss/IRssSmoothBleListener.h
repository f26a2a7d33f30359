#pragma once

#include <memory>
#include <vector>

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class RssData;

// Receives every smoothed BLE list that the smoothing stage broadcasts (fingerprint positioning, beacon
// proximity, the floor and building detectors). Registered through the data-processing hub; called
// synchronously on the smoothing stage's BLE thread, so an implementation copies what it needs into a
// task of its own.
class IRssSmoothBleListener : public virtual IBeingDestroyed {
  public:
    ~IRssSmoothBleListener() override = default;

    // The smoothed readings (possibly empty) with the smoother's timestamp (Unix ms).
    virtual void onRssSmoothBle(const std::vector<std::shared_ptr<RssData>>& rss, double timestamp) = 0;
};

}  // namespace VelnoraCpp
