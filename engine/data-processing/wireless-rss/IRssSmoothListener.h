#pragma once

#include <memory>
#include <vector>

#include "engine/core/Common.h"
#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class RssData;

// Receives the smoothed readings of one signal type from a time-window smoother. Called on the
// smoother's queue thread.
class IRssSmoothListener : public virtual IBeingDestroyed {
  public:
    ~IRssSmoothListener() override = default;

    // The smoothed list of `type` (1 Wi-Fi, 2 BLE) with the smoother's timestamp (Unix ms).
    virtual void onRssSmooth(Common::RssType type, const std::vector<std::shared_ptr<RssData>>& rss,
                             double timestamp) = 0;
};

}  // namespace VelnoraCpp
