#pragma once

// What the indoor controller's tests share: the configuration-change listener and blue-dot provider as
// small doubles, and a fixture that builds the controller over the standard venue's building 1 (floors
// 10, 11, 12, every cluster calibrated) with the real floor detector and filter services, on a manual
// clock. The controller's other collaborators are the recording stand-ins of tests/support: the intake
// and processing bundles, the fused-position and reset recorder (standing in for the blue dot), the
// initialisation recorder (standing in for the service manager) and the assisted-positioning sink.

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/analytics/CppInternalStateManager.h"
#include "engine/core/Current.h"
#include "engine/core/models/PointAccuracy.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/interfaces/IDataProcessingConfigChangeListener.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/core/modules/blue-dot/IBlueDotProvider.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/PFAlgorithmService.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/AlgorithmInitializationEvent.h"
#include "engine/data-sources/config/DataProcessingConfig.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/service/controllers/IndoorPositioningController.h"
#include "engine/utils/math/RandomSeed.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/SerialExecutionQueue.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/support/AlgorithmControllerDouble.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/FakeProcessingListeners.h"
#include "tests/support/FloorDetectionDoubles.h"
#include "tests/support/HubFakeDataSources.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/PFVenueSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp::TestSupport {

// The hub as the controller sees it: keeps a copy of every configuration it is handed and answers with
// the scripted answers in order, then true. A hook set by the test runs before each answer, on the
// caller's thread (the controller's queue). `mutex_` guards everything.
class RecordingConfigListener : public IDataProcessingConfigChangeListener {
  public:
    bool onDataProcessingConfigChange(const DataProcessingConfig* config) override {
        bool answer = true;
        std::function<void(bool)> hook;
        {
            MutexLock lock(mutex_);
            if (config != nullptr) configs_.push_back(*config);
            if (!answers_.empty()) {
                answer = answers_.front();
                answers_.pop_front();
            }
            hook = beforeAnswer_;
        }
        if (hook) hook(answer);
        return answer;
    }

    // The answers to the next calls, in order.
    void script(std::vector<bool> answers) {
        MutexLock lock(mutex_);
        answers_.assign(answers.begin(), answers.end());
    }
    void setBeforeAnswer(std::function<void(bool)> hook) {
        MutexLock lock(mutex_);
        beforeAnswer_ = std::move(hook);
    }
    std::vector<DataProcessingConfig> configs() const {
        MutexLock lock(mutex_);
        return configs_;
    }
    // The floor ids of the configurations received, in order.
    std::vector<int32_t> floors() const {
        MutexLock lock(mutex_);
        std::vector<int32_t> floors;
        for (const DataProcessingConfig& config : configs_) floors.push_back(config.getFloorId());
        return floors;
    }

  private:
    mutable Mutex mutex_;
    std::vector<DataProcessingConfig> configs_ VL_GUARDED_BY(mutex_);
    std::deque<bool> answers_ VL_GUARDED_BY(mutex_);
    std::function<void(bool)> beforeAnswer_ VL_GUARDED_BY(mutex_);
};

// The blue dot's position as a test sets it (null by default). `mutex_` guards it.
class SettableBlueDot : public IBlueDotProvider {
  public:
    std::shared_ptr<Position> getBlueDotPosition() const override {
        MutexLock lock(mutex_);
        return position_;
    }
    void set(std::shared_ptr<Position> position) {
        MutexLock lock(mutex_);
        position_ = std::move(position);
    }

  private:
    mutable Mutex mutex_;
    std::shared_ptr<Position> position_ VL_GUARDED_BY(mutex_);
};

// Blocks until the filter service's queue has run everything posted to it so far, its initialisation
// among them. At most one service lives at a time, so the queue registered under the service's tag is
// the running one; only the controller's queue destroys services, so calling this from there keeps it
// alive. Nothing happens when no service runs.
inline void flushFilterService() {
    SerialExecutionQueue* queue = nullptr;
    SerialExecutionQueue::Queues.read([&queue](const auto& queues) {
        const auto found = queues.find(PFAlgorithmService::kLogTag);
        if (found != queues.end()) queue = found->second;
    });
    if (queue != nullptr) queue->flush();
}

class IndoorControllerFixture : public MapDataFixture {
  protected:
    static constexpr int kProperty = StandardVenue::kPropertyId;
    static constexpr int kBuilding = StandardVenue::kBuilding1;
    static constexpr int kFloor0 = StandardVenue::kB1Floor0;
    static constexpr int kFloor1 = StandardVenue::kB1Floor1;
    static constexpr int kFloor2 = StandardVenue::kB1Floor2;

    void SetUp() override {
        MapDataFixture::SetUp();
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
        DeveloperParams::resetForTesting();
        CppInternalStateManager::getInstance()->resetForTesting();
        // A small, reproducible filter: one pool thread, a fixed seed, the Android particle count.
        Current::thread_limit = 1;
        Current::device_type = 1;
        RandomSeed::fixForTesting(17);
        clock_.emplace(kManualStartUnix_ms);
        // Sessions long under way, so that the floor detector takes building entrances.
        Current::session_start_time = now() - 600000.0;
        Current::location_services_start_time = now() - 600000.0;
    }
    void TearDown() override {
        controller_.reset();
        clock_.reset();
        DeveloperManager::getInstance()->resetForTesting();
        CppInternalStateManager::getInstance()->resetForTesting();
        DeveloperParams::resetForTesting();
        AlgorithmParams::resetForTesting();
        RandomSeed::fixForTesting(std::nullopt);
        Current::resetForTesting();
        MapDataFixture::TearDown();
    }

    // Caches the standard venue's building 1 with its whole positioning data.
    void installBuilding() {
        venue_ = standardVenue();
        installVenueBuildingPos(*venue_, kBuilding, nullptr, true);
    }

    // Builds the controller for `propertyId` and `buildingId` with the stand-ins, and sets the
    // initialisation and reset listeners as the service manager does.
    IndoorPositioningController& makeController(int propertyId = kProperty, int buildingId = kBuilding) {
        controller_ = std::make_unique<IndoorPositioningController>(
            propertyId, buildingId, &sources_, &processing_, &config_, &fused_, &requests_, &blueDot_);
        controller_->setAlgorithmInitializationListener(&init_);
        controller_->setAlgorithmResetListener(&fused_);
        return *controller_;
    }

    // Lets every posted task run.
    void settle() { clock_->advance(std::chrono::milliseconds(0)); }
    static double now() { return TimeHelper::unixTime_ms(); }

    // An initialisation of building 1 at (x, y) with an accuracy of `accuracy_m` metres.
    static AlgorithmInitializationEvent initEvent(int floorId, DataSources source, double x = 30.0,
                                                  double y = 25.0, float accuracy_m = 5.0F) {
        PointAccuracy point(x, y, 0.0F, 0.0F, 0.0F);
        point.setAccuracy(accuracy_m);
        return AlgorithmInitializationEvent(kProperty, kBuilding, floorId, source, point, now(), true, 15.0F,
                                            30.0F);
    }
    // Hands the controller the event and lets everything run.
    void initialize(int floorId, DataSources source) {
        controller_->onAlgorithmInitialization(initEvent(floorId, source));
        settle();
    }

    // The floor of the running service's zone; -1 without a service.
    int32_t serviceFloor() const {
        const std::shared_ptr<const IZone> zone = controller_->getAlgorithmZone();
        return zone != nullptr ? zone->getFloorId() : -1;
    }

    std::unique_ptr<VenueBuilder> venue_;
    std::optional<ManualClock> clock_;
    HubFakeDataSources sources_;
    FakeProcessingListeners processing_;
    RecordingConfigListener config_;
    AlgorithmControllerDouble fused_;
    RecordingInitListener init_;
    RecordingAssistedRequests requests_;
    SettableBlueDot blueDot_;
    std::unique_ptr<IndoorPositioningController> controller_;
};

}  // namespace VelnoraCpp::TestSupport
