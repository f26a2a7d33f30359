#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Common.h"
#include "engine/data-processing/wireless-rss/IRssSmoothListener.h"
#include "engine/data-processing/wireless-rss/RssConstants.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

class RssData;

// A smoother of one signal type: takes the raw scan lists of that type and hands periodic smoothed
// lists (one reading per transmitter heard within a time window) to its listener.
//
// The update interval and the time window are fixed at construction; each defaults to the type's
// parameter set in force (RssConstants::getRssConstantParams). An interval or window of 0 or less, given
// or from a developer's parameter set, is refused in favour of the built-in set's value, so that a timer
// never runs with a period it cannot keep. `setRssUpdateInterval` may change the interval later.
//
// Threads: `addRssData`, `restartSmoothing`, `resetState` and `setRssUpdateInterval` may be called from
// any thread; an implementation posts their work on a queue of its own. `setRssUpdateInterval` must not
// be called from two threads at once (the smoothing manager calls it from one queue).
class IWirelessRssSmoothing {
  public:
    // A smoother of `type` (1 Wi-Fi, 2 BLE) reporting to `listener` (borrowed, may be null).
    IWirelessRssSmoothing(Common::RssType type, IRssSmoothListener* listener,
                          std::optional<int32_t> updateInterval_ms = std::nullopt,
                          std::optional<int32_t> timeWindow_ms = std::nullopt)
        : rssType_(type),
          listener_(listener),
          updateInterval_ms_(positiveOr(updateInterval_ms, getDefaultSmoothingUpdateInterval_ms(type))),
          timeWindow_ms_(positiveOr(timeWindow_ms, getDefaultSmoothingTimeWindow_ms(type))) {}
    virtual ~IWirelessRssSmoothing() = default;

    IWirelessRssSmoothing(const IWirelessRssSmoothing&) = delete;
    IWirelessRssSmoothing& operator=(const IWirelessRssSmoothing&) = delete;

    // Takes one raw list of readings received at `timestamp` (Unix ms); returns at once.
    virtual void addRssData(const std::vector<std::shared_ptr<RssData>>& rss, double timestamp) = 0;
    // Applies the current update interval to the running smoothing.
    virtual void restartSmoothing() = 0;
    // Forgets every transmitter heard so far.
    virtual void resetState() = 0;

    // Sets the update interval (ms) and restarts the smoothing with it; nothing happens when it equals
    // the current interval. An interval of 0 or less is refused (logged) and the current one kept.
    void setRssUpdateInterval(int32_t interval_ms) {
        if (interval_ms <= 0) {
            debugLog.e("%s setRssUpdateInterval %d ms refused; the interval stays %d ms",
                       "IWirelessRssSmoothing:", interval_ms, updateInterval_ms_.load());
            return;
        }
        if (interval_ms == updateInterval_ms_.load()) return;
        updateInterval_ms_.store(interval_ms);
        restartSmoothing();
    }

    // The update interval of the type's parameter set in force, ms (the built-in set's when that one is
    // not positive).
    static int32_t getDefaultSmoothingUpdateInterval_ms(Common::RssType type) {
        return positiveOr(RssConstants::getRssConstantParams(type).update_interval_ms,
                          builtIn(type).update_interval_ms);
    }
    // The time window of the type's parameter set in force, ms (the built-in set's when that one is not
    // positive).
    static int32_t getDefaultSmoothingTimeWindow_ms(Common::RssType type) {
        return positiveOr(RssConstants::getRssConstantParams(type).time_window_ms,
                          builtIn(type).time_window_ms);
    }

    Common::RssType getRssType() const { return rssType_; }
    // The update interval in force, ms.
    int32_t getRssUpdateInterval_ms() const { return updateInterval_ms_.load(); }
    // The time window, ms.
    int32_t getTimeWindow_ms() const { return timeWindow_ms_; }

  protected:
    // 1 Wi-Fi, 2 BLE.
    const Common::RssType rssType_;
    // Receives the smoothed lists; not owned.
    IRssSmoothListener* const listener_;
    // Written by `setRssUpdateInterval`, read by the smoother's queue and timer.
    std::atomic<int32_t> updateInterval_ms_;
    const int32_t timeWindow_ms_;

  private:
    static int32_t positiveOr(std::optional<int32_t> value, int32_t fallback) {
        return value.has_value() && *value > 0 ? *value : fallback;
    }
    static const RssConstantParams& builtIn(Common::RssType type) {
        return type == Common::RSS_BLE ? RssConstants::BLE : RssConstants::WIFI;
    }
};

}  // namespace VelnoraCpp
