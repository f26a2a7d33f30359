#include "engine/data-fusion/positioning-indoor/floor-detection/FloorChangeHistory.h"

#include <cmath>

namespace VelnoraCpp {

namespace {

constexpr double kMillisPerMinute = 60000.0;

}  // namespace

FloorChangeHistory::FloorChangeHistory(uint64_t minutes)
    : windowMillis_(static_cast<double>(minutes) * kMillisPerMinute), newestTime_(0.0), events_(kMaxEvents) {}

void FloorChangeHistory::add(const FloorChangeEvent& event) {
    events_.add(event);
    if (std::isfinite(event.time) && (!hasNewestTime_ || event.time > newestTime_)) {
        newestTime_ = event.time;
        hasNewestTime_ = true;
    }
    if (!hasNewestTime_) return;
    // A non-finite time is never older than the window; it leaves through the count bound.
    while (!events_.empty() && newestTime_ - events_.front().time > windowMillis_) events_.pop_front();
}

}  // namespace VelnoraCpp
