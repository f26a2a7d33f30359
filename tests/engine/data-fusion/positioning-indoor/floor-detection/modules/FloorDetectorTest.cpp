#include "engine/data-fusion/positioning-indoor/floor-detection/modules/FloorDetector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace VelnoraCpp {
namespace {

TEST(FloorDetectorTest, FloorsUnknownToTheMapDataPrintAsTheirIds) {
    const struct {
        int32_t floorId;
        const char* name;
    } cases[] = {{-1, "-1"}, {0, "0"}, {42, "42"}, {std::numeric_limits<int32_t>::min(), "-2147483648"}};
    for (const auto& c : cases) EXPECT_EQ(FloorDetector::getFloorShortName(c.floorId), c.name);
}

}  // namespace
}  // namespace VelnoraCpp
