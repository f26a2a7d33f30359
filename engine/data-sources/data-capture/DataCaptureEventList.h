#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"

namespace VelnoraCpp {

// The prepared events of one replay stream: an immutable list, replaced as a whole by each preparation.
// A stream task holds the list it was started with, so a new preparation never changes what a running
// task reads. Any thread may read or replace it.
template <typename Event>
class DataCaptureEventList {
  public:
    using Events = std::vector<std::shared_ptr<Event>>;

    // The current list; an empty one before the first `set`.
    std::shared_ptr<const Events> get() const {
        MutexLock lock(mutex_);
        if (events_ == nullptr) return std::make_shared<const Events>();
        return events_;
    }
    void set(std::shared_ptr<const Events> events) {
        MutexLock lock(mutex_);
        events_ = std::move(events);
    }

  private:
    mutable Mutex mutex_;
    std::shared_ptr<const Events> events_ VL_GUARDED_BY(mutex_);
};

}  // namespace VelnoraCpp
