/*
 * Checks that a location error carries the shared domain, a code equal to its place in the case
 * order, and the zone it was built with, if any.
 */
#include "sdk/utility/LocationError.h"

#include <gtest/gtest.h>

namespace Velnora {
namespace {

TEST(LocationErrorTest, TheObjectFormHasTheDomainAndTheCasePosition) {
    const auto zone = std::make_shared<VLEntityZone>(12, 3, 40, 401);
    const LocationError cases[] = {LocationError::UnknownEntityLocation(zone),
                                   LocationError::UnknownUserLocation(),
                                   LocationError::UnableToFindNearest()};
    // The index doubles as the expected code, so the array has to stay in case order.
    for (int64_t code = 0; code < 3; ++code) {
        EXPECT_EQ(cases[code].domain(), "VelnoraCore.LocationError");
        EXPECT_EQ(cases[code].code(), code);
    }
    EXPECT_EQ(cases[0].entityZone(), zone);  // the same object, not a copy
    EXPECT_EQ(cases[1].entityZone(), nullptr);
    EXPECT_EQ(cases[2].kind(), LocationError::Kind::UnableToFindNearest);
}

}  // namespace
}  // namespace Velnora
