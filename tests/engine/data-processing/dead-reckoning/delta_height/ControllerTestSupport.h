#pragma once

// Shared by the tests of the delta-height classifier, validators and processing controller: a small
// building with floors 5 m apart and stairs and an elevator between every pair of floors, installed in
// the map-data manager, and recording stand-ins for the registries and listeners the controller talks to.
//
// Building 1 "Stack": outline (0,0)-(40,30), offset (0,0), a 0.5 m three-layer hex grid, floor height 5 m,
// floors 0..3 with ids 10..13. On every floor: a corridor pathway (0,10)-(40,20), stairs (2,2)-(8,8) with
// their node at kStairs (5,5), an elevator (32,2)-(38,8) with its node at kElevator (35,5). Stairs join
// each floor to the next (reversible); the elevator serves all four floors.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/interfaces/PositioningListener.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-processing/dead-reckoning/RealTimeStepListener.h"
#include "engine/data-processing/dead-reckoning/Step.h"
#include "engine/data-processing/dead-reckoning/delta_height/IPossibleFloorChangeListener.h"
#include "engine/data-processing/dead-reckoning/delta_height/IRelativeHeightChangeListener.h"
#include "engine/map-data/models/building/InitBuildingDataUiDetectPos.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/tools/Mutex.h"
#include "engine/utils/tools/ThreadSafetyAnnotations.h"
#include "tests/support/FakeProcessingListeners.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/PositionFusionListeners.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp::TestSupport {

struct StackVenue {
    static constexpr int kPropertyId = 1;
    static constexpr int kBuilding = 1;
    static constexpr float kFloorHeight = 5.0F;
    static constexpr int floorId(int floorNumber) { return 10 + floorNumber; }
    static constexpr XY kStairs{5.0, 5.0};
    static constexpr XY kElevator{35.0, 5.0};
    static constexpr XY kCorridor{20.0, 15.0};
};

// The venue above; `floorHeight` replaces the 5 m floor height (the building parameters' and the
// transitions' heights).
inline std::unique_ptr<VenueBuilder> stackVenue(double floorHeight = StackVenue::kFloorHeight) {
    auto venue = std::make_unique<VenueBuilder>(StackVenue::kPropertyId);
    venue->name("Stack Yard").origin({0.0, 0.0}).boundary(rect(-10.0, -10.0, 50.0, 40.0));
    BuildingBuilder& b = venue->building(StackVenue::kBuilding);
    b.name("Stack").outline(rect(0.0, 0.0, 40.0, 30.0)).origin({0.0, 0.0}).hexGrid(0.5, 3);
    b.floorHeight(floorHeight).defaultFloor(0);
    for (int n = 0; n <= 3; ++n) {
        b.floor(n).pathway(rect(0.0, 10.0, 40.0, 20.0), {{2.0, 15.0}, {20.0, 15.0}, {38.0, 15.0}},
                           "Corridor");
    }
    for (int n = 0; n < 3; ++n) b.stairs(n, n + 1, rect(2.0, 2.0, 8.0, 8.0), StackVenue::kStairs);
    b.elevator({0, 1, 2, 3}, rect(32.0, 2.0, 38.0, 8.0), StackVenue::kElevator);
    return venue;
}

// Installs the venue's description, property data and building data (every part) in the map-data manager.
inline void installStackVenue(const VenueBuilder& venue) {
    installVenueProperty(venue);
    auto data = std::make_shared<InitBuildingDataUiDetectPos>(
        StackVenue::kBuilding, venue.buildingItems(StackVenue::kBuilding), 3, nullptr);
    MapDataManager::getInstance()->putBuildingData(StackVenue::kBuilding, data);
}

// Every test starts with fresh engine state and parameters and the stack venue installed, and ends with
// an empty map-data manager. A derived SetUp or TearDown calls this one's first.
class StackVenueFixture : public MapDataFixture {
  protected:
    void SetUp() override {
        MapDataFixture::SetUp();
        AlgorithmParams::resetForTesting();
        Current::resetForTesting();
        installStackVenue(*venue_);
    }
    void TearDown() override {
        Current::resetForTesting();
        MapDataFixture::TearDown();
    }

    std::unique_ptr<VenueBuilder> venue_ = stackVenue();
};

// A position on a floor of the stack venue with an accuracy radius in metres (scale 1).
inline std::shared_ptr<Position> stackPosition(int floorNumber, XY at, float accuracy, double time_ms) {
    return std::make_shared<Position>(StackVenue::kPropertyId, StackVenue::kBuilding,
                                      StackVenue::floorId(floorNumber), at.x, at.y, accuracy, time_ms);
}

// A step at the given time.
inline std::shared_ptr<const Step> stepAt(double time_ms) {
    auto step = std::make_shared<Step>();
    step->unixTime_ms = time_ms;
    return step;
}

// The step and positioning registries: keeps the registered listeners, and can be told it is being
// destroyed.
class RecordingRegistries : public FakeProcessingListeners, public TestSupport::PositionFusionListeners {
  public:
    bool isBeingDestroyed() const override { return beingDestroyed; }
    void registerStepListener(RealTimeStepListener* listener) override { stepListeners.insert(listener); }
    void unRegisterStepListener(RealTimeStepListener* listener) override { stepListeners.erase(listener); }
    void registerPositioningListener(PositioningListener* listener) override {
        positionListeners.insert(listener);
    }
    void unRegisterPositioningListener(PositioningListener* listener) override {
        positionListeners.erase(listener);
    }

    void broadcastStep(double time_ms) {
        for (RealTimeStepListener* listener : stepListeners) listener->onRealTimeStep(stepAt(time_ms));
    }
    void broadcastPosition(const std::shared_ptr<Position>& position) {
        for (PositioningListener* listener : positionListeners) listener->onPositionChange(position);
    }

    bool beingDestroyed = false;
    std::set<RealTimeStepListener*> stepListeners;
    std::set<PositioningListener*> positionListeners;
};

// Records every possible-floor-change and relative-height call in order, from whichever thread.
class FloorChangeRecorder : public IPossibleFloorChangeListener, public IRelativeHeightChangeListener {
  public:
    bool isBeingDestroyed() const override { return false; }

    void onPossibleFloorChangeOccurred(const FloorChange& change) override {
        MutexLock lock(mutex_);
        calls_.push_back("occurred");
        changes_.push_back(change);
    }
    void onPossibleFloorChangeStarted(FloorChange::Direction direction) override {
        MutexLock lock(mutex_);
        calls_.push_back(std::string("started ") + FloorChange::getDirectionName(direction));
    }
    void onPossibleFloorChangeEnded(FloorChangeValidity validity) override {
        MutexLock lock(mutex_);
        calls_.push_back(validity.valid ? "ended valid" : "ended invalid");
        validities_.push_back(validity);
    }
    void onRelativeHeightChange(RelativeHeightChangeSource /*source*/, float deltaHeight,
                                double timestamp) override {
        MutexLock lock(mutex_);
        heights_.push_back({deltaHeight, timestamp});
    }

    struct Height {
        float deltaHeight;
        double timestamp;
    };
    std::vector<std::string> calls() const {
        MutexLock lock(mutex_);
        return calls_;
    }
    std::vector<FloorChange> changes() const {
        MutexLock lock(mutex_);
        return changes_;
    }
    std::vector<FloorChangeValidity> validities() const {
        MutexLock lock(mutex_);
        return validities_;
    }
    std::vector<Height> heights() const {
        MutexLock lock(mutex_);
        return heights_;
    }

  private:
    mutable Mutex mutex_;
    std::vector<std::string> calls_ VL_GUARDED_BY(mutex_);
    std::vector<FloorChange> changes_ VL_GUARDED_BY(mutex_);
    std::vector<FloorChangeValidity> validities_ VL_GUARDED_BY(mutex_);
    std::vector<Height> heights_ VL_GUARDED_BY(mutex_);
};

}  // namespace VelnoraCpp::TestSupport
