#include "sdk/utility/VLImageUtils.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/sdk/utility/SdkSettingsFixture.h"

namespace Velnora {
namespace {

// A bitmap whose pixel (x, y) is (x, y, 0, 255).
std::shared_ptr<const PlatformImage> gradient(int width, int height, double scale) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            rgba.insert(rgba.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0, 255});
    }
    return PlatformImage::make(width, height, scale, std::move(rgba));
}

using VLImageUtilsTest = SdkSettingsFixture;

TEST_F(VLImageUtilsTest, TheCropIsCentredInPointsAtEveryScale) {
    struct Case {
        double scale;
        double width, height;  // points
        int64_t pixelWidth, pixelHeight;
        uint8_t firstX, firstY;  // where the crop's first pixel came from
    };
    const Case cases[] = {
        {1.0, 8, 4, 8, 4, 0, 0},  // the whole image of a scale-1 image
        {1.0, 4, 2, 4, 2, 2, 1},
        {2.0, 2, 1, 4, 2, 2, 1},   // 4 x 2 points of an 8 x 4 pixel, scale-2 image: its centre too
        {1.0, 12, 2, 8, 2, 0, 1},  // wider than the image: cut to it
    };
    for (const Case& c : cases) {
        const auto out = VLImageUtils::maskImageAndDecompress(gradient(8, 4, c.scale), c.width, c.height);
        ASSERT_NE(out, nullptr) << c.scale << " " << c.width;
        EXPECT_EQ(out->pixelWidth(), c.pixelWidth);
        EXPECT_EQ(out->pixelHeight(), c.pixelHeight);
        EXPECT_EQ(out->rgba()[0], c.firstX);
        EXPECT_EQ(out->rgba()[1], c.firstY);
    }
}

TEST_F(VLImageUtilsTest, NoImageOrAnEmptyCropGivesNothingAndTheErrorLine) {
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(VLImageUtils::maskImage(nullptr, 2, 2), nullptr);
    EXPECT_EQ(VLImageUtils::maskImageAndDecompress(gradient(4, 4, 1.0), 0, 2), nullptr);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("cannot create image cgimage"), std::string::npos);
    EXPECT_NE(out.find("cannot create UIImage from cgimage using cropping"), std::string::npos);
}

}  // namespace
}  // namespace Velnora
