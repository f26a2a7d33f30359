#pragma once

#include <cstdint>

#include "engine/data-fusion/positioning-indoor/floor-detection/FloorChangeEvent.h"
#include "engine/utils/data-structures/CircularBuffer.h"

namespace VelnoraCpp {

// The floor changes that the floor detector's initialisation gate recorded, oldest first: those of the
// last `minutes` minutes, and never more than kMaxEvents of them.
//
// Time is the events' own time (the evidence time the gate records): each `add` drops, from the oldest
// end, every event more than the window older than the newest time added so far, so replayed and live
// evidence are judged alike and a change out of order never moves the window back. An event exactly as
// old as the window stays. A full history drops its oldest event.
//
// Readers get the stored events by reference (no copy per read). No lock: the owner uses it from one
// thread at a time (the floor detector's queue); a reference from `get` is valid until the next `add`.
class FloorChangeHistory {
  public:
    // The count bound: far more changes than five minutes of walking make, yet a scan of all of them
    // stays cheap for the readers that look at every event.
    static constexpr int32_t kMaxEvents = 128;

    // An empty history keeping `minutes` minutes of changes.
    explicit FloorChangeHistory(uint64_t minutes);
    FloorChangeHistory(const FloorChangeHistory&) = default;
    FloorChangeHistory& operator=(const FloorChangeHistory&) = default;
    virtual ~FloorChangeHistory() = default;

    // Appends `event` as the newest one, then drops the events that fell out of the window.
    void add(const FloorChangeEvent& event);
    // The stored events, oldest first; valid until the next `add`.
    const CircularBuffer<FloorChangeEvent>& get() const { return events_; }
    bool empty() const { return events_.empty(); }
    uint64_t size() const { return events_.size(); }
    // The window, Unix milliseconds.
    double getWindowMillis() const { return windowMillis_; }

  private:
    double windowMillis_;
    // The newest event time added so far; non-finite times never become it.
    double newestTime_;
    bool hasNewestTime_ = false;
    CircularBuffer<FloorChangeEvent> events_;
};

}  // namespace VelnoraCpp
