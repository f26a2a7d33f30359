#pragma once

// The fixture of the floor-evidence tests: building 1 of the standard venue seeded with every
// floor-detection source switched on, a manual engine clock, a fake processing bundle, and recording
// doubles of the initialisation listener and of the assisted-positioning sink. `settle` lets the
// detector's queue run everything posted so far.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/Position.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-fusion/positioning-indoor/floor-detection/modules/FloorDetectorFusion.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/AlgorithmInitializationEvent.h"
#include "engine/data-fusion/positioning-indoor/particle-filter/models/OnAlgorithmInitializationListener.h"
#include "engine/data-sources/assisted-positioning/models/SelectNearbyEntityList.h"
#include "engine/data-sources/interfaces/IAssistedPositioningRequests.h"
#include "engine/utils/tools/EngineClock.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"
#include "engine/utils/tools/TimeHelper.h"
#include "tests/engine/data-fusion/floor-detection/evidence/EvidenceVenue.h"
#include "tests/support/ClockDriver.h"
#include "tests/support/FakeProcessingListeners.h"
#include "tests/support/FloorDetectionDoubles.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/StandardVenue.h"

namespace VelnoraCpp::TestSupport {

// Every floor-detection source of the building parameters on for every platform.
inline void switchAllFloorSourcesOn(PositioningProto::BuildingParams& params) {
    PositioningProto::FloorDetectParams* floor = params.mutable_floordetectparams();
    for (auto set : {&PositioningProto::FloorDetectParams::set_runfloordetectsmoothwifi,
                     &PositioningProto::FloorDetectParams::set_runfloordetectsmoothble,
                     &PositioningProto::FloorDetectParams::set_runfloordetectwificlusterprobs,
                     &PositioningProto::FloorDetectParams::set_runfloordetectbleclusterprobs,
                     &PositioningProto::FloorDetectParams::set_runfloordetectbeaconproximity,
                     &PositioningProto::FloorDetectParams::set_runfloordetectwificonnectivity,
                     &PositioningProto::FloorDetectParams::set_runfloordetectimdfifavailable}) {
        (floor->*set)(PositioningProto::OS_PROCESSING_TYPE_ALL);
    }
}

class EvidenceFixture : public MapDataFixture {
  protected:
    static constexpr int kG = StandardVenue::kB1Floor0;
    static constexpr int kL1 = StandardVenue::kB1Floor1;
    static constexpr int kL2 = StandardVenue::kB1Floor2;

    void SetUp() override {
        MapDataFixture::SetUp();
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
        clock_ = std::make_unique<ManualClock>(kManualStartUnix_ms);
        venue_ = standardVenue();
    }
    void TearDown() override {
        detector_.reset();
        clock_.reset();
        Current::resetForTesting();
        AlgorithmParams::resetForTesting();
        MapDataFixture::TearDown();
    }

    // Seeds building 1 (after `venue_` has been edited, when a test needs more of it) with every floor
    // source on and then `params` applied, and makes the detector; `createdAt_` is its construction time.
    void makeDetector(const AccessPointsEdit& accessPoints = nullptr,
                      const BuildingParamsEdit& params = nullptr) {
        const BuildingParamsEdit edit = [&params](PositioningProto::BuildingParams& message) {
            switchAllFloorSourcesOn(message);
            if (params) params(message);
        };
        ASSERT_NE(installEvidenceBuilding(*venue_, StandardVenue::kBuilding1, edit, accessPoints), nullptr);
        detector_ =
            std::make_unique<FloorDetectorFusion>(StandardVenue::kPropertyId, StandardVenue::kBuilding1,
                                                  &initListener_, nullptr, nullptr, &processing_, &requests_);
        createdAt_ = TimeHelper::unixTime_ms();
    }

    // Lets the detector's queue run everything posted so far.
    void settle() { clock_->advance(std::chrono::milliseconds(0)); }

    // A position of building 1 on `floorId`.
    static std::shared_ptr<Position> positionOn(int floorId, double x, double y, float accuracy,
                                                double time) {
        return std::make_shared<Position>(StandardVenue::kPropertyId, StandardVenue::kBuilding1, floorId, x,
                                          y, accuracy, time);
    }

    // Whether every initialisation so far went to a floor of building 1.
    bool allInitsOnBuildingFloors() const {
        for (const AlgorithmInitializationEvent& event : initListener_.events()) {
            const int floorId = event.zone.getFloorId();
            if (floorId != kG && floorId != kL1 && floorId != kL2) return false;
        }
        return true;
    }

    std::unique_ptr<ManualClock> clock_;
    std::unique_ptr<VenueBuilder> venue_;
    RecordingInitListener initListener_;
    RecordingAssistedRequests requests_;
    FakeProcessingListeners processing_;
    // Declared last: destroyed first, while the doubles it calls are alive.
    std::unique_ptr<FloorDetectorFusion> detector_;
    double createdAt_ = 0.0;
};

}  // namespace VelnoraCpp::TestSupport
