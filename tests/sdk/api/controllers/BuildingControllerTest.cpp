// The building controller against an orchestrator whose loads are scripted (a load that succeeds puts
// the venue's building into the engine's map-data manager): information, the loaded view, and getting
// a building's data either from what is loaded or by loading it.
#include "sdk/api/controllers/BuildingController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/sdk/api/controllers/PropertyControllerTestDoubles.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::installVenueBuilding;
using VelnoraCpp::TestSupport::installVenueDescription;
using VelnoraCpp::TestSupport::rect;
using Lines = std::vector<std::string>;

constexpr int32_t kBuilding = 12;

// Property 5 with building 12; its description is in the engine, its building data is not loaded.
class BuildingControllerTest : public VelnoraCpp::TestSupport::ControllerVenueFixture {
  protected:
    void SetUp() override {
        ControllerVenueFixture::SetUp();
        venue_.boundary(rect(-100.0, -100.0, 200.0, 200.0));
        venue_.building(kBuilding).name("Tower").outline(rect(0.0, 0.0, 60.0, 60.0)).floor(1);
        ASSERT_NE(installVenueDescription(venue_), nullptr);
    }
    BuildingController& controller() { return *installed_.building; }
};

TEST_F(BuildingControllerTest, GettingDataAnswersTheLoadedViewElseLoadsItOnce) {
    struct Case {
        const char* name;
        bool loadedBefore;
        bool loads;
        bool expectView;
        Lines expectedLoads;
    };
    const std::vector<Case> cases = {
        {"a loaded building is answered without loading", true, true, true, {}},
        {"a stored building is loaded, then answered", false, true, true, {"load building 12"}},
        {"a building that cannot be read or downloaded", false, false, false, {"load building 12"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VelnoraCpp::TestSupport::resetMapData();
        ASSERT_NE(installVenueDescription(venue_), nullptr);
        if (c.loadedBefore) {
            ASSERT_NE(installVenueBuilding(venue_, kBuilding), nullptr);
        }
        api_->script(true, c.loads ? std::set<int64_t>{kBuilding} : std::set<int64_t>{});
        const size_t loadsBefore = api_->log.lines().size();

        std::vector<std::shared_ptr<VLBuildingData>> answers;
        controller().getBuildingData(
            kBuilding, [&](std::shared_ptr<VLBuildingData> data) { answers.push_back(std::move(data)); });

        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0] != nullptr, c.expectView);
        if (answers[0]) {
            EXPECT_EQ(answers[0]->buildingId(), kBuilding);
        }
        const Lines lines = api_->log.lines();
        EXPECT_EQ(Lines(lines.begin() + static_cast<std::ptrdiff_t>(loadsBefore), lines.end()),
                  c.expectedLoads);
        // What was loaded stays loaded in the engine.
        EXPECT_EQ(controller().getCached(kBuilding) != nullptr, c.expectView);
    }
}

TEST_F(BuildingControllerTest, LoadingAlwaysAsksTheEngineAndCallsBackOnce) {
    api_->script(true, {});
    ASSERT_NE(installVenueBuilding(venue_, kBuilding), nullptr);
    int calls = 0;
    std::shared_ptr<VLBuildingData> answer;
    controller().downloadAndCache(kBuilding, [&](std::shared_ptr<VLBuildingData> data) {
        ++calls;
        answer = std::move(data);
    });
    // The engine said it could not load the building, so no view is made even though one is held.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(api_->log.lines(), Lines{"load building 12"});
}

TEST_F(BuildingControllerTest, InformationIsTheEnginesAndAbsentForAnUnknownBuilding) {
    const std::shared_ptr<BuildingInfo> info = controller().getInfo(kBuilding);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getBuildingId(), kBuilding);
    EXPECT_EQ(info->getPropertyId(), kProperty);
    EXPECT_EQ(controller().getInfo(99), nullptr);
    EXPECT_EQ(controller().getCached(kBuilding), nullptr);
}

}  // namespace
}  // namespace Velnora
