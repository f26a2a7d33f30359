#pragma once

#include "engine/data-processing/wireless-rss/IRssBlePositionListener.h"
#include "engine/data-processing/wireless-rss/IRssWifiPositionListener.h"

namespace VelnoraCpp {

// What a fingerprint processor reports its results to: both position listeners in one face, so that
// one receiver (the signal-location manager) serves the processors of both signal types.
class IRssPositionListener : public IRssWifiPositionListener, public IRssBlePositionListener {
  public:
    ~IRssPositionListener() override = default;
};

}  // namespace VelnoraCpp
