#include "engine/data-fusion/positioning-indoor/floor-detection/modules/FloorDetector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/FloorLogNames.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"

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
// that the property description knows by its short name (no building data need be loaded);
// install(nullptr) goes back to the id.
TEST(FloorDetectorTest, CoreLogTextsNameKnownFloorsByTheirShortNames) {
    TestSupport::ScopedMapData mapData;
    ASSERT_NE(TestSupport::installVenueDescription(*TestSupport::standardVenue()), nullptr);

    EXPECT_EQ(FloorDetector::getFloorShortName(10), "G");
    EXPECT_EQ(FloorDetector::getFloorShortName(21), "L1");
    EXPECT_EQ(FloorLogNames::name(11), "L1");
    EXPECT_EQ(FloorLogNames::name(71), "71");

    PositioningProto::BuildingParams message;
    message.mutable_algorithmconfigparams()
        ->mutable_predictedpathconfig()
        ->add_perfloorpredictedpath()
        ->set_key(12);
    ::testing::internal::CaptureStdout();
    { const BuildingParams params(message); }
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("FloorPredictPath (L2):"), std::string::npos) << log;

    FloorLogNames::install(nullptr);
    EXPECT_EQ(FloorLogNames::name(12), "12");
    FloorLogNames::install(&FloorDetector::getFloorShortName);
}

}  // namespace
}  // namespace VelnoraCpp
