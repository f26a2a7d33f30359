#pragma once

#include <memory>
#include <vector>

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class RssData;

// Receives every smoothed Wi-Fi list that the smoothing stage broadcasts (fingerprint positioning, the
// floor and building detectors). Registered through the data-processing hub; called synchronously on the
// smoothing stage's Wi-Fi thread, so an implementation copies what it needs into a task of its own.
class IRssSmoothWifiListener : public virtual IBeingDestroyed {
  public:
    ~IRssSmoothWifiListener() override = default;

    // The smoothed readings (possibly empty) with the smoother's timestamp (Unix ms).
    virtual void onRssSmoothWifi(const std::vector<std::shared_ptr<RssData>>& rss, double timestamp) = 0;
};

}  // namespace VelnoraCpp
