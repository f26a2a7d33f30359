/*
 * Checks that a CurrentLocationEvent derives its accuracy from the input type and hands back the
 * type and location it was given.
 */
#include "engine/data-sources/assisted-positioning/models/CurrentLocationEvent.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/models/MercatorZone.h"

namespace VelnoraCpp {
namespace {

TEST(CurrentLocationEventTest, AccuracyIsThreeMetresForAPlacedLocationAndTenOtherwise) {
    const auto location = std::make_shared<MercatorZone>(1, 1, 11, 30.0, 25.0);
    struct Case {
        AssistPosInputType type;
        float accuracy;
    };
    // User input alone gets 3 m. The last row casts a bare number to the enum, and such a type
    // gets the same 10 m as the unknown one.
    const Case cases[] = {{ASSIST_POS_INPUT_USER, 3.0f},
                          {ASSIST_POS_INPUT_AR, 10.0f},
                          {ASSIST_POS_INPUT_UNKNOWN, 10.0f},
                          {static_cast<AssistPosInputType>(11), 10.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        const CurrentLocationEvent event(c.type, location);
        EXPECT_EQ(event.getAccuracy(), c.accuracy);
        EXPECT_EQ(event.getInputType(), c.type);
        EXPECT_EQ(event.getLocation(), location);
    }
}

}  // namespace
}  // namespace VelnoraCpp
