#pragma once

#include <memory>

namespace VelnoraCpp {

class Step;

// A part that adds its own data to a new step. The dead-reckoning hub calls it synchronously on the
// hub's queue before the step is broadcast; the step is not shared with anyone else during the call.
class IPopulateStepDataEvent {
  public:
    virtual ~IPopulateStepDataEvent() = default;

    virtual void onPopulateStepDataEvent(std::shared_ptr<Step> step) = 0;
};

}  // namespace VelnoraCpp
