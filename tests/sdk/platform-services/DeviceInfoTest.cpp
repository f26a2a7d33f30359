/*
 * Builds device descriptions with and without an explicit maker and compares them field by field
 * and as whole values.
 */
#include "sdk/objects/DeviceInfo.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace Velnora {
namespace {

TEST(DeviceInfo, TheMakerIsAppleUnlessGivenAndEveryTextIsKeptAsGiven) {
    const DeviceInfo defaulted("iPhone", "iPhone15,2", "iOS", "17.4", "com.example.app", "2.4.17");
    EXPECT_EQ(defaulted.manufacturer, "Apple");
    EXPECT_EQ(defaulted.brand, "iPhone");
    EXPECT_EQ(defaulted.model, "iPhone15,2");
    EXPECT_EQ(defaulted.osName, "iOS");
    EXPECT_EQ(defaulted.osVersion, "17.4");
    EXPECT_EQ(defaulted.productName, "com.example.app");
    EXPECT_EQ(defaulted.productVersion, "2.4.17");
    // The six-argument form must equal the seven-argument form with "Apple" put in front.
    EXPECT_EQ(defaulted,
              DeviceInfo("Apple", "iPhone", "iPhone15,2", "iOS", "17.4", "com.example.app", "2.4.17"));

    const DeviceInfo empty("", "", "", "", "", "", "");
    EXPECT_EQ(empty.manufacturer, "");
    EXPECT_EQ(empty.productVersion, "");
    // Six empty texts still get the default maker, so the two values differ in manufacturer alone:
    // "" against "Apple".
    EXPECT_NE(empty, DeviceInfo("", "", "", "", "", ""));

    // A copy is a value of its own, and no field can be changed once made.
    const DeviceInfo copy = defaulted;
    EXPECT_EQ(copy, defaulted);
    // The extra parentheses make decltype see an lvalue expression, so a const member yields a
    // const reference, which refuses assignment.
    static_assert(!std::is_assignable_v<decltype((std::declval<DeviceInfo&>().model)), std::string>);
}

}  // namespace
}  // namespace Velnora
