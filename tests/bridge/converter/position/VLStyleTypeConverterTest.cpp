/*
 * Checks that the engine's 16-bit colour components are narrowed to bytes by wrapping, not by
 * clamping, and that a null colour stays null.
 */
#include "bridge/converter/VLStyleTypeConverter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace Velnora {
namespace {

TEST(VLStyleTypeConverterTest, ComponentsKeepTheirLowEightBits) {
    struct Case {
        int16_t in[4];
        uint8_t out[4];
    };
    // In the second row 256 becomes 0, 257 becomes 1, and both -1 and 511 become 255. Clamping
    // would have given 255, 255, 0 and 255.
    const Case cases[] = {
        {{255, 128, 0, 255}, {255, 128, 0, 255}},
        {{256, 257, -1, 511}, {0, 1, 255, 255}},
    };
    for (const Case& c : cases) {
        const auto colour = VLStyleTypeConverter::convertFromColour(
            std::make_shared<const VelnoraCpp::Colour>(c.in[0], c.in[1], c.in[2], c.in[3]));
        ASSERT_NE(colour, nullptr);
        EXPECT_EQ(colour->r(), c.out[0]);
        EXPECT_EQ(colour->g(), c.out[1]);
        EXPECT_EQ(colour->b(), c.out[2]);
        EXPECT_EQ(colour->a(), c.out[3]);
    }
    EXPECT_EQ(VLStyleTypeConverter::convertFromColour(nullptr), nullptr);
}

}  // namespace
}  // namespace Velnora
