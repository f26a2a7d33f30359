#pragma once

// What a host listens with: the start-up outcome and the blue dot.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "bridge/calc/VLMercator.h"
#include "bridge/data/VLPosition.h"
#include "bridge/data/VLZone.h"
#include "sdk/api/CoreInitCallback.h"
#include "sdk/api/listeners/PositionChangeListenersManager.h"

namespace VelnoraExample {

// The start-up outcome, which the SDK reports on one of its threads.
class StartCallback final : public Velnora::CoreInitCallback {
  public:
    void onSuccess() override { succeeded = true; }
    void onFailure(Velnora::EnumSdkError errorCode) override {
        if (errorCode != Velnora::EnumSdkError{}) failure = static_cast<int64_t>(errorCode);
    }
    void onStatusUpdate(Velnora::EnumSdkUpdate) override {}
    void onStatusMessage(int64_t) override {}

    std::atomic<bool> succeeded{false};
    std::atomic<int64_t> failure{0};
};

// The blue dot: every position, with the Unix time (ms) it arrived at: the wall clock's, or that of the
// clock given (a test clock's, for a test on one).
class PositionListener final : public Velnora::PositionChangeListener {
  public:
    struct Row {
        double time_ms, x, y;
        int64_t buildingId, floorId;
        double accuracy_m;
    };

    PositionListener() = default;
    explicit PositionListener(std::function<double()> clock_ms) : clock_ms_(std::move(clock_ms)) {}

    void onPositionChange(const std::shared_ptr<Velnora::VLPosition>& position) override {
        if (!position || !position->zone() || !position->loc()) return;
        const double now_ms =
            clock_ms_ ? clock_ms_()
                      : static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::system_clock::now().time_since_epoch())
                                                .count());
        const std::lock_guard<std::mutex> lock(mutex_);
        rows_.push_back({now_ms, position->loc()->x(), position->loc()->y(), position->zone()->buildingId(),
                         position->zone()->floorId(), position->accuracy()});
    }
    std::vector<Row> rows() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return rows_;
    }

  private:
    const std::function<double()> clock_ms_;
    mutable std::mutex mutex_;
    std::vector<Row> rows_;
};

}  // namespace VelnoraExample
