// Numbers as their shortest round-trip text, whole numbers with ".0".

#include "sdk/models/ShortestNumberText.h"

#include <gtest/gtest.h>

namespace Velnora {
namespace {

TEST(ShortestNumberTextTest, WholeNumbersGetAFractionAndOthersTheirShortestForm) {
    EXPECT_EQ(shortestNumberText(45.0f), "45.0");
    EXPECT_EQ(shortestNumberText(0.0f), "0.0");
    EXPECT_EQ(shortestNumberText(-90.5f), "-90.5");
    EXPECT_EQ(shortestNumberText(0.1f), "0.1");  // the float's shortest text, not the double's
    EXPECT_EQ(shortestNumberText(1735551234567.0), "1735551234567.0");
    EXPECT_EQ(shortestNumberText(1735551234567.25), "1735551234567.25");
    EXPECT_EQ(shortestNumberText(1e300), "1e+300");
}

}  // namespace
}  // namespace Velnora
