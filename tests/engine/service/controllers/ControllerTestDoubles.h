#pragma once

// Test doubles shared by the controller tests: the hub's configuration face and the service manager's
// fusion-listener face, each keeping what the controller gave it.

#include <algorithm>
#include <mutex>
#include <vector>

#include "engine/core/models/interfaces/IDataProcessingConfigChangeListener.h"
#include "engine/data-sources/config/DataProcessingConfig.h"
#include "engine/map-routing/models/IRouteHeadingStatusListener.h"
#include "tests/support/PositionFusionListeners.h"

namespace VelnoraCpp::TestSupport {

// Keeps a copy of every configuration it is given, in order, and accepts it.
class ConfigRecorder : public IDataProcessingConfigChangeListener {
  public:
    bool onDataProcessingConfigChange(const DataProcessingConfig* config) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (config != nullptr) configs_.push_back(*config);
        return true;
    }
    std::vector<DataProcessingConfig> configs() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return configs_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<DataProcessingConfig> configs_;
};

// Keeps the route heading listeners; every other registration is dropped.
class RouteFusionListeners : public PositionFusionListeners {
  public:
    bool isBeingDestroyed() const override { return false; }
    void registerPositioningListener(PositioningListener* /*listener*/) override {}
    void unRegisterPositioningListener(PositioningListener* /*listener*/) override {}
    void registerRouteHeadingStatusListener(IRouteHeadingStatusListener* listener) override {
        std::lock_guard<std::mutex> lock(mutex_);
        listeners_.push_back(listener);
    }
    void unRegisterRouteHeadingStatusListener(IRouteHeadingStatusListener* listener) override {
        std::lock_guard<std::mutex> lock(mutex_);
        std::erase(listeners_, listener);
    }
    std::vector<IRouteHeadingStatusListener*> listeners() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return listeners_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<IRouteHeadingStatusListener*> listeners_;
};

}  // namespace VelnoraCpp::TestSupport
