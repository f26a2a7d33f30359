// The assisted-positioning controller: each of the user's answers reaches the engine through the
// orchestrator unchanged.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdk/api/controllers/AssistedPositioningController.h"
#include "tests/sdk/api/core/OrchestratorFixture.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::OrchestratorFixture;
using Lines = std::vector<std::string>;

class AssistedPositioningControllerTest : public OrchestratorFixture {
  protected:
    void SetUp() override {
        // The base sets up the orchestrator first and the controller is reset after it; TearDown
        // runs the other way round, so the controller goes while the orchestrator is still there.
        OrchestratorFixture::SetUp();
        AssistedPositioningController::resetSharedForTesting();
    }
    void TearDown() override {
        AssistedPositioningController::resetSharedForTesting();
        OrchestratorFixture::TearDown();
    }
};

TEST_F(AssistedPositioningControllerTest, EachAnswerReachesTheEngineUnchanged) {
    struct Case {
        const char* name;
        std::function<void(AssistedPositioningControllerInterface&)> call;
        // The lines that this one call adds to the engine's log; an empty list means that the
        // engine must not be called.
        Lines engine;
    };
    const Case cases[] = {
        {"map placing",
         [](auto& c) {
             // Only the fourth and fifth values, 10 and 20, appear in the expected line; the
             // identifiers 1, 2, 3 and the last value are not logged by the test engine.
             c.setSelectCurrentLocation(std::make_shared<VLMercatorZone>(1, 2, 3, 10.0, 20.0, 0.0));
         },
         {"selected location 10,20"}},
        {"camera placing",
         [](auto& c) {
             c.setSelectCurrentLocationByAR(std::make_shared<VLMercatorZone>(1, 2, 3, -5.0, 7.0, 1.0));
         },
         {"selected location by AR -5,7"}},
        {"floor", [](auto& c) { c.setSelectedFloor(3); }, {"selected floor 3"}},
        {"negative floor", [](auto& c) { c.setSelectedFloor(-1); }, {"selected floor -1"}},
        {"entity zone",
         [](auto& c) {
             // Four different identifiers make any change of order visible: property 1, building
             // 2, floor 3 and entity 4 must come out as 1/2/3/4.
             c.setSelectedNearbyEntity(
                 VLEntityZone::initWithPropertyId_buildingId_floorId_entityId(1, 2, 3, 4));
         },
         {"selected entity 1/2/3/4"}},
        {"entity identifiers",
         [](auto& c) { c.setSelectedNearbyEntity(5, 6, 7, 8); },
         {"selected entity 5/6/7/8"}},
        {"no zone", [](auto& c) { c.setSelectedNearbyEntity(std::shared_ptr<VLEntityZone>()); }, {}},
    };
    // The last case passes a typed null pointer, which picks the zone overload; it must return
    // without asking the engine anything.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log grows over all cases, so only the entries after this position belong to the
        // current one.
        const size_t before = calls().size();
        c.call(*AssistedPositioningController::shared());
        const Lines all = calls();
        EXPECT_EQ(Lines(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), c.engine);
    }
}

TEST_F(AssistedPositioningControllerTest, TheZoneFormGoesThroughTheOverridableIdentifierForm) {
    class Overriding : public AssistedPositioningController {
      public:
        // Overrides the identifier form alone. A declaration in a derived class hides the base's
        // overloads of the same name, so the using declaration below is needed for the zone form
        // to be callable here.
        void setSelectedNearbyEntity(int64_t propertyId, int64_t buildingId, int64_t floorId,
                                     int64_t entityId) override {
            seen = {propertyId, buildingId, floorId, entityId};
        }
        using AssistedPositioningController::setSelectedNearbyEntity;
        std::vector<int64_t> seen;
    };
    Overriding controller;
    // Calls the inherited zone form, which must unpack the zone and dispatch to the virtual
    // identifier form, so a subclass has one place to intercept both.
    controller.setSelectedNearbyEntity(
        VLEntityZone::initWithPropertyId_buildingId_floorId_entityId(1, 2, 3, 4));
    EXPECT_EQ(controller.seen, (std::vector<int64_t>{1, 2, 3, 4}));
    // The override does not call its base, so a line here would mean that the zone form reaches
    // the engine by a path of its own.
    EXPECT_TRUE(calls().empty());
}

}  // namespace
}  // namespace Velnora
