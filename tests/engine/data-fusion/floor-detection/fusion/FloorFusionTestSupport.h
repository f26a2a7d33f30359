#pragma once

// What the floor detector fusion's tests share: an intake bundle that reports a barometer rate, a peer that
// runs the fusion's queue-only members on its queue, and a fixture over the standard venue on a manual clock.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/analytics/CppInternalStateManager.h"
#include "engine/core/Current.h"
#include "engine/core/models/MercatorTime.h"
#include "engine/core/models/Zone.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/modules/FloorDetectorFusion.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/AlgorithmInitializationEvent.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/OnAlgorithmInitializationListener.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/OnAlgorithmZoneChecker.h"
#include "engine/data-sources/assisted-positioning/models/ZoneChangeConfirmationRequest.h"
#include "engine/data-sources/interfaces/IAssistedPositioningRequests.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/FakeProcessingListeners.h"
#include "tests/support/FloorDetectionDoubles.h"
#include "tests/support/HubFakeDataSources.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/PFVenueSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/ThreadTestSupport.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp {

// The intake bundle, reporting the barometer rate a test sets (none by default). `mutex_` guards the rate.
class BarometerRateDataSources : public TestSupport::HubFakeDataSources {
  public:
    std::optional<float> getSensorSamplingFreq(Common::SensorType type) override {
        MutexLock lock(mutex_);
        return type == Common::BAROMETER ? barometerHz_ : std::nullopt;
    }
    void setBarometerHz(std::optional<float> hz) {
        MutexLock lock(mutex_);
        barometerHz_ = hz;
    }

  private:
    Mutex mutex_;
    std::optional<float> barometerHz_ VL_GUARDED_BY(mutex_);
};

// Runs the fusion's queue-only members as tasks on its queue and waits for them, so that the tests call
// them on the thread they belong to.
class FloorDetectorFusionTestPeer {
  public:
    explicit FloorDetectorFusionTestPeer(FloorDetectorFusion& fusion) : fusion_(fusion) {}

    // Runs `work(fusion)` on the queue and returns its result (a default value if the queue refused it).
    template <typename Work>
    auto run(Work work) {
        using Result = std::invoke_result_t<Work&, FloorDetectorFusion&>;
        if constexpr (std::is_void_v<Result>) {
            fusion_.queue.enqueueAndWait("test", [&] {
                work(fusion_);
                return true;
            });
        } else {
            return fusion_.queue.enqueueAndWait("test", [&] { return work(fusion_); }).value_or(Result());
        }
    }

    void initializeIfNecessary(int32_t floorId, DataSources source,
                               std::shared_ptr<const IPointAccuracy> position, double time) {
        run([&](FloorDetectorFusion& f) {
            f.initializeIfNecessary(floorId, source, position, time, std::nullopt);
        });
    }
    bool validate(int32_t floorId, DataSources source) {
        return run([&](FloorDetectorFusion& f) { return f.validateNewFloorInitialization(floorId, source); });
    }
    // The barometric check with `status`; the status as the check left it goes to `rewritten`.
    bool isValidTransition(int32_t floorId, std::optional<StableHeightChangeEvent> status,
                           std::optional<StableHeightChangeEvent>* rewritten = nullptr) {
        return run([&](FloorDetectorFusion& f) {
            const bool valid = f.IsValidCurrentBarometerTransition(floorId, status);
            if (rewritten != nullptr) *rewritten = status;
            return valid;
        });
    }
    float transitionHeight(int32_t fromNumber, int32_t toNumber) {
        return run([&](FloorDetectorFusion& f) { return f.GetTransitionHeight(fromNumber, toNumber); });
    }
    std::shared_ptr<Position> initPosNearTransition(std::optional<StableHeightChangeEvent> status,
                                                    int32_t floorId, double time) {
        return run([&](FloorDetectorFusion& f) { return f.GetInitPosNearTransition(status, floorId, time); });
    }
    int32_t floorIdAtTransitionStart(const FloorChange& change) {
        return run([&](FloorDetectorFusion& f) { return f.getFloorIdAtTransitionStartTime(change); });
    }

    int32_t curFloorId() {
        return run([](FloorDetectorFusion& f) { return f.curFloorId; });
    }
    DataSources lastInitSource() {
        return run([](FloorDetectorFusion& f) { return f.lastInitSource; });
    }
    std::unordered_map<int32_t, float> floorHeightUp() {
        return run([](FloorDetectorFusion& f) { return f.floorHeightUp; });
    }
    std::unordered_map<int32_t, float> floorHeightDown() {
        return run([](FloorDetectorFusion& f) { return f.floorHeightDown; });
    }
    float defaultFloorHeight() {
        return run([](FloorDetectorFusion& f) { return f.defaultFloorHeight; });
    }
    std::unordered_map<int32_t, int32_t> floorIdToFloorNumber() {
        return run([](FloorDetectorFusion& f) { return f.floorIdToFloorNumber; });
    }
    bool barometerDirectionMatches() {
        return run([](FloorDetectorFusion& f) { return f.barometerDirectionMatches; });
    }
    float barometerHeightRatio() {
        return run([](FloorDetectorFusion& f) { return f.barometerHeightRatio; });
    }
    // The recorded floor changes as (from, to, time), oldest first.
    std::vector<FloorChangeEvent> history() {
        return run([](FloorDetectorFusion& f) {
            return std::vector<FloorChangeEvent>(f.floorChangeHistory.get().begin(),
                                                 f.floorChangeHistory.get().end());
        });
    }
    void addHistory(const FloorChangeEvent& event) {
        run([&](FloorDetectorFusion& f) { f.floorChangeHistory.add(event); });
    }
    std::unordered_map<int32_t, Prob> transitionStartFloorProbs() {
        return run([](FloorDetectorFusion& f) { return f.transitionStartFloorProbs; });
    }
    int32_t bufferFloor() {
        return run([](FloorDetectorFusion& f) { return f.floorBufferManager.getMostLikelyLocStateId(); });
    }
    DetectorBufferState::BufferState bufferState() {
        return run([](FloorDetectorFusion& f) { return f.floorBufferManager.getBufferState(); });
    }
    std::unordered_map<int32_t, Prob> bufferProbs() {
        return run([](FloorDetectorFusion& f) { return f.floorBufferManager.getProbMap(); });
    }
    double buildingInitTime() {
        return run([](FloorDetectorFusion& f) { return f.buildingInitTime; });
    }
    SerialExecutionQueue& queue() { return fusion_.queue; }
    // Occupies the queue with a task that opens `entered` and then waits until `release` opens; returns
    // once the task runs.
    bool hold(TestSupport::Gate& entered, TestSupport::Gate& release) {
        fusion_.queue.enqueueWork(
            "hold",
            [&entered, &release] {
                entered.open();
                release.wait();
            },
            SerialExecutionQueue::CRITICAL);
        return entered.wait();
    }

  private:
    FloorDetectorFusion& fusion_;
};

namespace TestSupport {

// Floor probabilities as plain numbers, in floor order, for comparisons.
inline std::map<int32_t, double> asDoubles(const std::unordered_map<int32_t, Prob>& probs) {
    std::map<int32_t, double> values;
    for (const auto& [floor, prob] : probs) values[floor] = prob.get();
    return values;
}

// A fixture over the standard venue's building 1 (floors 10, 11, 12; 4.5 m storeys), seeded into the
// map-data manager, with a manual clock, the fake bundles and the recording stand-ins. `fusion()` builds
// the detector on first use.
class FloorFusionFixture : public MapDataFixture {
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
        clock_.emplace(kManualStartUnix_ms);
        venue_ = standardVenue();
    }
    void TearDown() override {
        peer_.reset();
        fusion_.reset();
        clock_.reset();
        DeveloperManager::getInstance()->resetForTesting();
        CppInternalStateManager::getInstance()->resetForTesting();
        DeveloperParams::resetForTesting();
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
        MapDataFixture::TearDown();
    }

    // Caches the building's positioning data (parameters passed through `edit` first).
    void installBuilding(const BuildingParamsEdit& edit = nullptr) {
        installVenueBuildingPos(*venue_, kBuilding, edit);
    }

    FloorDetectorFusion& fusion() {
        if (!fusion_) {
            fusion_ = std::make_unique<FloorDetectorFusion>(kProperty, kBuilding, &init_, &zone_, &sources_,
                                                            &processing_, &requests_);
            peer_.emplace(*fusion_);
        }
        return *fusion_;
    }
    FloorDetectorFusionTestPeer& peer() {
        fusion();
        return *peer_;
    }
    // Drops the detector (the next `fusion()` builds a new one), the recorded initialisations and the
    // filter's zone.
    void startOver() {
        peer_.reset();
        fusion_.reset();
        init_.clear();
        zone_.setZone(nullptr);
    }
    // Lets every posted task run.
    void settle() { clock_->advance(std::chrono::milliseconds(0)); }
    void pass(double ms) { advanceTo(*clock_, TimeHelper::unixTime_ms() + ms); }
    static double now() { return TimeHelper::unixTime_ms(); }

    // A map point of the building with an accuracy of `accuracy` metres (equal variances).
    static std::shared_ptr<const IPointAccuracy> at(double x, double y, float accuracy, double time = 0.0) {
        return std::make_shared<MercatorTime>(x, y, accuracy, time);
    }
    // The filter reports a zone on `floorId` (it is running).
    void filterRunsOn(int32_t floorId) {
        zone_.setZone(std::make_shared<Zone>(kProperty, kBuilding, floorId));
    }

    std::unique_ptr<VenueBuilder> venue_;
    std::optional<ManualClock> clock_;
    RecordingInitListener init_;
    SettableZoneChecker zone_;
    BarometerRateDataSources sources_;
    FakeProcessingListeners processing_;
    RecordingAssistedRequests requests_;
    std::unique_ptr<FloorDetectorFusion> fusion_;
    std::optional<FloorDetectorFusionTestPeer> peer_;
};

}  // namespace TestSupport
}  // namespace VelnoraCpp
