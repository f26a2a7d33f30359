#include <gtest/gtest.h>

#include <memory>

#include "engine/core/models/Position.h"
#include "engine/core/models/interfaces/IPosition.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/utils/helpers/MathCalc.h"

namespace VelnoraCpp {
namespace {

TEST(MathCalcGeometryTest, NearestPointOfAPath) {
    const Position position(1, 2, 3, 1.0, 1.0, 2.0f, 1000.0);
    const std::shared_ptr<Mercator> onPath =
        MathCalc::projPointOntoLineSegments(position, {Mercator(0, 0), Mercator(2, 0)});
    ASSERT_NE(onPath, nullptr);
    EXPECT_EQ(onPath->getX(), 1);
    EXPECT_EQ(onPath->getY(), 0);
    const IPosition& asInterface = position;
    const auto alone = MathCalc::projPointOntoLineSegments(asInterface, {Mercator(5, 5)});
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->getX(), 1);
    EXPECT_EQ(alone->getY(), 1);
    // Equally near segments: the earlier one wins.
    const auto tie =
        MathCalc::projPointOntoLineSegments(position, {Mercator(0, 0), Mercator(2, 0), Mercator(2, 2)});
    EXPECT_EQ(tie->getX(), 1);
    EXPECT_EQ(tie->getY(), 0);
}

}  // namespace
}  // namespace VelnoraCpp
