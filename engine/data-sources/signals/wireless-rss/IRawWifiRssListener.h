#pragma once

#include <memory>
#include <vector>

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class WifiData;

// Receives every Wi-Fi scan the intake takes in, unfiltered: the smoothing and radio positioning stages,
// calibration and data capture, analytics. Called on the thread that delivered the scan; the scan is
// shared and constant, so an implementation that needs its own thread keeps the pointer and re-posts it.
class IRawWifiRssListener : public virtual IBeingDestroyed {
  public:
    ~IRawWifiRssListener() override = default;

    // One scan (possibly empty, never null) taken at `time` (Unix ms).
    virtual void onRssRawWifi(std::shared_ptr<const std::vector<std::shared_ptr<WifiData>>> scan,
                              double time) = 0;
};

}  // namespace VelnoraCpp
