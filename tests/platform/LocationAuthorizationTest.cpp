/*
 * Checks that the location settings start permissive, read back what was set, and return to the
 * permissive state on reset. The settings are reached through static calls, so they outlive a
 * single test: the test resets at its start to be independent of earlier ones, and at its end to
 * leave the defaults behind.
 */
#include "platform/LocationAuthorization.h"

#include <gtest/gtest.h>

namespace Velnora {
namespace {

TEST(LocationAuthorizationTest, AnswersAnUnrestrictedHostUntilSetAndAgainAfterReset) {
    LocationAuthorization::reset();
    EXPECT_TRUE(LocationAuthorization::locationServicesEnabled());
    EXPECT_EQ(LocationAuthorization::authorizationStatus(), LocationAuthorizationStatus::AuthorizedAlways);

    LocationAuthorization::setLocationServicesEnabled(false);
    EXPECT_FALSE(LocationAuthorization::locationServicesEnabled());
    // Every platform code, and one the platform may add later, reads back as set.
    for (const int32_t code : {0, 1, 2, 3, 4, 9}) {
        SCOPED_TRACE(code);
        const auto status = static_cast<LocationAuthorizationStatus>(code);
        LocationAuthorization::setAuthorizationStatus(status);
        EXPECT_EQ(LocationAuthorization::authorizationStatus(), status);
        // Services were switched off before the loop, and setting a status, even AuthorizedAlways,
        // must not switch them on again: the two settings are independent.
        EXPECT_FALSE(LocationAuthorization::locationServicesEnabled());
    }

    LocationAuthorization::reset();
    EXPECT_TRUE(LocationAuthorization::locationServicesEnabled());
    EXPECT_EQ(LocationAuthorization::authorizationStatus(), LocationAuthorizationStatus::AuthorizedAlways);
}

}  // namespace
}  // namespace Velnora
