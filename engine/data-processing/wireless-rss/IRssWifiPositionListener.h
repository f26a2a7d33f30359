#pragma once

#include <memory>

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class RssPositions;

// Receives the per-floor Wi-Fi fingerprint positions of every computation that produced one (the
// particle filter, floor detection). Registered through the data-processing hub; called on the Wi-Fi
// fingerprint processor's thread. The result is immutable and may be kept.
class IRssWifiPositionListener : public virtual IBeingDestroyed {
  public:
    ~IRssWifiPositionListener() override = default;

    virtual void onRssWifiPositions(std::shared_ptr<const RssPositions> positions) = 0;
};

}  // namespace VelnoraCpp
