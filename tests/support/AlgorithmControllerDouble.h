#pragma once

// A stand-in for the indoor positioning controller as the particle filter service sees it: the fused
// position listener and the algorithm-reset listener. It keeps every estimate it receives, in order, and
// counts the resets. Any thread may call any operation.

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/FusedPositionListener.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/AlgorithmInitializationEvent.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/FusedPositionEstimate.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/OnAlgorithmResetListener.h"

namespace VelnoraCpp::TestSupport {

class AlgorithmControllerDouble : public FusedPositionListener, public OnAlgorithmResetListener {
  public:
    bool isBeingDestroyed() const override { return false; }

    void onFusedPositionEstimate(std::shared_ptr<FusedPositionEstimate> estimate) override {
        std::lock_guard<std::mutex> lock(mutex_);
        estimates_.push_back(std::move(estimate));
    }
    void onAlgorithmReset(const AlgorithmInitializationEvent& /*event*/) override { ++resets_; }

    // The estimates received so far, oldest first.
    std::vector<std::shared_ptr<FusedPositionEstimate>> estimates() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return estimates_;
    }
    size_t estimateCount() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return estimates_.size();
    }
    // The last estimate received; null before the first.
    std::shared_ptr<FusedPositionEstimate> lastEstimate() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return estimates_.empty() ? nullptr : estimates_.back();
    }
    int resets() const { return resets_.load(); }

  private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<FusedPositionEstimate>> estimates_;
    std::atomic<int> resets_{0};
};

}  // namespace VelnoraCpp::TestSupport
