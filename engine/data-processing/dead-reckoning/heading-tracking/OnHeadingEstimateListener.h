#pragma once

#include <memory>

#include "engine/utils/tools/IBeingDestroyed.h"

namespace VelnoraCpp {

class HeadingEstimate;

// Receives the periodic phone-heading estimates of heading tracking.
class OnHeadingEstimateListener : public virtual IBeingDestroyed {
  public:
    ~OnHeadingEstimateListener() override = default;

    virtual void onHeadingEstimate(std::shared_ptr<const HeadingEstimate> estimate) = 0;
};

}  // namespace VelnoraCpp
