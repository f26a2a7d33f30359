// What the floor-detection walks share. Floor detection end to end on the standard venue: a generated walk is
// fed, as a phone feeds it, through the real intake into the real dead reckoning (steps, turns and the
// barometer's floor changes) and radio positioning (smoothing and fingerprints). The building's real floor
// detector listens to them through the processing bundle and decides the floor; each initialisation it asks
// for reaches a double of the indoor positioning controller, which starts a new real particle-filter service
// on that floor, whose fused positions become the user position again (as the blue dot makes it). Seeds are
// fixed and every pool has one thread. The floors the controller was initialised on are compared with the
// storeys the walker climbed.

#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/ParticleMaxProb.h"
#include "engine/data-sources/assisted-positioning/models/SelectNearbyEntityList.h"
#include "engine/data-sources/assisted-positioning/models/ZoneChangeConfirmationRequest.h"
#include "engine/data-sources/interfaces/IAssistedPositioningRequests.h"
#include "engine/data-sources/sensors/ISensorSamplingFreqListener.h"
#include "engine/dev-tools/DeveloperManager.h"
#include "engine/utils/math/RandomSeed.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/Mutex.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/DetectionControllerDouble.h"
#include "tests/support/DetectionPipeline.h"
#include "tests/support/DetectionWalks.h"
#include "tests/support/HubWalkRoutes.h"
#include "tests/support/PFVenueSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/SyntheticWalk.h"

namespace VelnoraCpp::FloorDetectionWalks {

using TestSupport::DetectionControllerDouble;
using TestSupport::Leg;
using TestSupport::Route;
using TestSupport::StandardVenue;
using TestSupport::SyntheticWalk;

// The assisted-positioning sink: counts the zone-change confirmations floor detection asks for.
class RequestRecorder : public IAssistedPositioningRequests {
  public:
    void requestZoneChangeConfirmation(std::shared_ptr<ZoneChangeConfirmationRequest> /*request*/) override {
        MutexLock lock(mutex_);
        ++zoneChangeConfirmations_;
    }
    void requestSelectNearbyEntityList(std::shared_ptr<SelectNearbyEntityList> /*list*/) override {}
    int zoneChangeConfirmations() const {
        MutexLock lock(mutex_);
        return zoneChangeConfirmations_;
    }

  private:
    mutable Mutex mutex_;
    int zoneChangeConfirmations_ VL_GUARDED_BY(mutex_) = 0;
};

// From the corridor of floor 0 south past the escalator to the stairs, up the 10 m flight (a rise of
// about 0.3 m a step) to floor 1 at the stairs' node, and back north to the corridor there.
inline Route stairsUpThroughTheStairwell() {
    Route route;
    route.waypoints = {{30, 25, StandardVenue::kB1Floor0, 20.0},
                       {37, 21, StandardVenue::kB1Floor0},
                       {37, 11, StandardVenue::kB1Floor1, 1.0, Leg::Stairs},
                       {37, 20, StandardVenue::kB1Floor1},
                       {30, 25, StandardVenue::kB1Floor1, 30.0}};
    return TestSupport::atWalkingPace(route);
}

inline Route elevatorRide() { return TestSupport::atWalkingPace(TestSupport::elevatorUpTwoStoreys()); }
inline Route tenMinutes() { return TestSupport::atWalkingPace(TestSupport::tenMinutesOnOneFloor()); }

// What one run gave.
struct RunResult {
    // The floors of the accepted initialisations with their times, in order.
    std::vector<DetectionControllerDouble::Initialization> accepted;
    // The floors the controller was on, consecutive repeats removed.
    std::vector<int32_t> floors;
    int requested = 0;
    int services = 0;
    int zoneChangeConfirmations = 0;
    size_t fusedPositions = 0;
    // When the walker first stood at the height of the last floor of the route.
    double arrival_ms = NAN;
    // When the climb began: the last sample at the start floor's height.
    double climbStart_ms = NAN;
};

struct WalkCase {
    const char* name;
    Route (*route)();
    double motionRate_hz;
    double barometerRate_hz;
    // The floors the controller must be on, in order, consecutive repeats removed.
    std::vector<int32_t> floors;
};

class FloorDetectionWalkTest : public testing::TestWithParam<WalkCase> {
  protected:
    void SetUp() override {
        TestSupport::resetEngineForWalk();
        venue_ = TestSupport::standardVenue();
        // The whole building calibrated, as a building in service is (see the particle-filter walks).
        ASSERT_NE(TestSupport::installVenueBuildingPos(*venue_, StandardVenue::kBuilding1, nullptr, true),
                  nullptr);
    }
    void TearDown() override { TestSupport::resetEngineAfterWalk(); }

    RunResult run(const WalkCase& c, uint64_t seed = 7) {
        // Every run starts from the same seed sequence and weight table.
        RandomSeed::fixForTesting(11);
        ParticleMaxProb::getWeights().reset();
        const SyntheticWalk walk = SyntheticWalk::generate(
            *venue_, c.route(), seed, TestSupport::detectionWalkOptions(c.motionRate_hz, c.barometerRate_hz));

        ManualClock clock(walk.startTime_ms - 1000.0);
        Current::session_start_time = walk.startTime_ms - 60000.0;
        Current::location_services_start_time = walk.startTime_ms - 60000.0;
        Current::has_barometer = c.barometerRate_hz > 0.0;
        RequestRecorder requests;
        RunResult result;
        {
            TestSupport::DetectionPipeline pipeline(
                {StandardVenue::kPropertyId, StandardVenue::kBuilding1, StandardVenue::kB1Floor0});
            DetectionControllerDouble controller(StandardVenue::kPropertyId, StandardVenue::kBuilding1,
                                                 pipeline.dataSources(), pipeline.processing(), &requests,
                                                 &DetectionControllerDouble::loadFloorDetector,
                                                 [&pipeline](std::shared_ptr<const Position> position) {
                                                     pipeline.broadcastPosition(position);
                                                 });
            if (c.barometerRate_hz <= 0.0) {
                // The platform's word that the phone has no barometer.
                auto* listener = dynamic_cast<ISensorSamplingFreqListener*>(controller.floorDetector());
                EXPECT_NE(listener, nullptr);
                if (listener != nullptr) listener->onSensorSamplingFreqChange(Common::BAROMETER, -1.0F);
            }
            pipeline.feed(walk, {}, clock);
            controller.stop();
            result.accepted = controller.acceptedInitializations();
            result.requested = static_cast<int>(controller.initializations().size());
            result.services = controller.servicesCreated();
            result.fusedPositions = controller.fusedPositions().size();
        }
        DeveloperManager::getInstance()->flush();
        result.zoneChangeConfirmations = requests.zoneChangeConfirmations();
        for (const auto& init : result.accepted) {
            const int32_t floor = init.event.zone.getFloorId();
            if (result.floors.empty() || result.floors.back() != floor) result.floors.push_back(floor);
        }
        const double startHeight = walk.truth.front().height_m;
        const double endHeight = walk.truth.back().height_m;
        for (const TestSupport::TruthSample& t : walk.truth) {
            if (std::abs(t.height_m - startHeight) < 0.05) result.climbStart_ms = t.time_ms;
            if (std::isnan(result.arrival_ms) && std::abs(t.height_m - endHeight) < 0.05) {
                result.arrival_ms = t.time_ms;
            }
            if (std::abs(t.height_m - endHeight) >= 0.05) result.arrival_ms = NAN;
        }
        return result;
    }

    static std::string floorsText(const std::vector<int32_t>& floors) {
        std::string text;
        for (const int32_t f : floors) text += (text.empty() ? "" : " -> ") + std::to_string(f);
        return text;
    }

    // Prints what the run gave, so that a reader of the test log sees how close it came.
    static void report(const WalkCase& c, const RunResult& r) {
        double changeDelay_s = NAN;
        if (r.floors.size() > 1) {
            for (const auto& init : r.accepted) {
                if (init.event.zone.getFloorId() == r.floors[1]) {
                    changeDelay_s = (init.handledAt_ms - r.arrival_ms) / 1000.0;
                    break;
                }
            }
        }
        std::printf(
            "FloorDetectionWalk %s: floors %s, initialisations requested %d, accepted %zu, services %d, "
            "fused "
            "positions %zu, zone-change confirmations %d, first change %.1f s after arriving\n",
            c.name, floorsText(r.floors).c_str(), r.requested, r.accepted.size(), r.services,
            r.fusedPositions, r.zoneChangeConfirmations, changeDelay_s);
    }

    // The floor sequence of the case, and a change to the second floor that comes after the climb
    // started and at most 10 s after the walker arrived.
    static void expectFloors(const WalkCase& c, const RunResult& r) {
        EXPECT_EQ(floorsText(r.floors), floorsText(c.floors));
        EXPECT_EQ(r.services, static_cast<int>(r.accepted.size()));
        EXPECT_GT(r.fusedPositions, 0U);
        if (c.floors.size() < 2 || r.floors.size() < 2) return;
        for (const auto& init : r.accepted) {
            if (init.event.zone.getFloorId() != c.floors[1]) continue;
            EXPECT_GE(init.event.time, r.climbStart_ms);
            EXPECT_LE(init.handledAt_ms, r.arrival_ms + 10000.0);
            break;
        }
    }

    std::unique_ptr<TestSupport::VenueBuilder> venue_;
};

// Test logs show a case by its name.
inline void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

// The case's name as a test name: its letters and digits, each word capitalised.
inline std::string caseName(const testing::TestParamInfo<WalkCase>& info) {
    std::string name;
    bool upper = true;
    for (const char* p = info.param.name; *p != '\0'; ++p) {
        const char ch = *p;
        if (!std::isalnum(static_cast<unsigned char>(ch))) {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
        upper = false;
    }
    return name;
}

}  // namespace VelnoraCpp::FloorDetectionWalks
