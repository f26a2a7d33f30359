#include "engine/data-fusion/positioning-indoor/floor-detection/modules/FloorDetector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/FloorLogNames.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/support/MapDataTestDoubles.h"

namespace VelnoraCpp {
namespace {

TEST(FloorDetectorTest, FloorsUnknownToTheMapDataPrintAsTheirIds) {
    const struct {
        int32_t floorId;
        const char* name;
    } cases[] = {{-1, "-1"}, {0, "0"}, {42, "42"}, {std::numeric_limits<int32_t>::min(), "-2147483648"}};
    for (const auto& c : cases) EXPECT_EQ(FloorDetector::getFloorShortName(c.floorId), c.name);
}

// With floor detection in the program, the core's log texts (the building parameters' dump) name a floor
// that the map data knows by its short name; install(nullptr) goes back to the id.
TEST(FloorDetectorTest, CoreLogTextsNameKnownFloorsByTheirShortNames) {
    MapDataManager& manager = *MapDataManager::getInstance();
    manager.reset();
    auto property = std::make_shared<TestSupport::TestPropertyInfo>(5, 0.0);
    auto building = std::make_shared<TestSupport::TestBuildingInfo>(property.get(), 7);
    ASSERT_TRUE(building->addFloor(70, R"({"floorNumber":1,"floorNameShort":"L1"})"));
    manager.putBuildingDataUi(7, std::make_shared<TestSupport::TestBuildingDataUI>(5, 7, building));

    EXPECT_EQ(FloorDetector::getFloorShortName(70), "L1");
    EXPECT_EQ(FloorLogNames::name(70), "L1");
    EXPECT_EQ(FloorLogNames::name(71), "71");

    PositioningProto::BuildingParams message;
    message.mutable_algorithmconfigparams()
        ->mutable_predictedpathconfig()
        ->add_perfloorpredictedpath()
        ->set_key(70);
    ::testing::internal::CaptureStdout();
    { const BuildingParams params(message); }
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("FloorPredictPath (L1):"), std::string::npos) << log;

    FloorLogNames::install(nullptr);
    EXPECT_EQ(FloorLogNames::name(70), "70");
    FloorLogNames::install(&FloorDetector::getFloorShortName);
    manager.reset();
}

}  // namespace
}  // namespace VelnoraCpp
