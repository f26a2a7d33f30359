#include "platform/PlatformImage.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/platform/ImageBytes.h"

namespace Velnora {
namespace {

TEST(PlatformImageTest, PngAndJpegDecodeToTheirPixelsAtTheGivenScale) {
    const auto png = PlatformImage::decode(test::pngBytes(6, 4), 2.0);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->pixelWidth(), 6);
    EXPECT_EQ(png->pixelHeight(), 4);
    EXPECT_DOUBLE_EQ(png->width(), 3.0);
    EXPECT_DOUBLE_EQ(png->height(), 2.0);
    EXPECT_EQ(png->rgba(), test::gradientRgba(6, 4));

    const auto jpeg = PlatformImage::decode(test::jpegBytes(5, 3));
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->pixelWidth(), 5);
    EXPECT_EQ(jpeg->pixelHeight(), 3);
    EXPECT_EQ(jpeg->rgba().size(), 5u * 3u * 4u);
}

TEST(PlatformImageTest, BadBytesGiveNoImage) {
    std::vector<uint8_t> cutPng = test::pngBytes(8, 8);
    cutPng.resize(cutPng.size() / 2);
    std::vector<uint8_t> cutJpeg = test::jpegBytes(16, 16);
    cutJpeg.resize(20);
    std::vector<uint8_t> garbled = test::pngBytes(8, 8);
    for (size_t i = 16; i < garbled.size(); ++i) garbled[i] ^= 0x5A;
    // A PNG header that declares 100000 x 100000 pixels must not make the decoder allocate them.
    std::vector<uint8_t> huge = test::pngBytes(1, 1);
    const uint8_t size[] = {0x00, 0x01, 0x86, 0xA0};
    std::copy(std::begin(size), std::end(size), huge.begin() + 16);
    std::copy(std::begin(size), std::end(size), huge.begin() + 20);
    const std::vector<std::vector<uint8_t>> cases = {{},   {0x89, 'P'},         cutPng, cutJpeg, garbled,
                                                     huge, {'G', 'I', 'F', '8'}};
    for (const auto& bytes : cases)
        EXPECT_EQ(PlatformImage::decode(bytes), nullptr) << bytes.size() << " bytes";
    EXPECT_EQ(PlatformImage::decode(test::pngBytes(2, 2), 0.0), nullptr);
    EXPECT_EQ(PlatformImage::make(2, 2, 1.0, std::vector<uint8_t>(15)), nullptr);
}

TEST(PlatformImageTest, CropKeepsThePixelsInsideTheBitmap) {
    const auto image = PlatformImage::make(6, 4, 2.0, test::gradientRgba(6, 4));
    ASSERT_NE(image, nullptr);
    struct Case {
        double x, y, width, height;
        int64_t outWidth, outHeight;
        uint8_t firstX, firstY;
    };
    const Case cases[] = {
        {0, 0, 6, 4, 6, 4, 0, 0},    // the whole bitmap
        {2, 1, 2, 2, 2, 2, 2, 1},    // a part of it
        {-2, -1, 4, 3, 2, 2, 0, 0},  // reaching out above and left: cut to the bitmap
        {4, 2, 10, 10, 2, 2, 4, 2},  // reaching out below and right
    };
    for (const Case& c : cases) {
        const auto out = image->cropped(c.x, c.y, c.width, c.height);
        ASSERT_NE(out, nullptr) << c.x << "," << c.y;
        EXPECT_EQ(out->pixelWidth(), c.outWidth);
        EXPECT_EQ(out->pixelHeight(), c.outHeight);
        EXPECT_DOUBLE_EQ(out->scale(), 1.0);
        EXPECT_EQ(out->rgba()[0], c.firstX);
        EXPECT_EQ(out->rgba()[1], c.firstY);
    }
    EXPECT_EQ(image->cropped(6, 0, 2, 2), nullptr);  // wholly outside
    EXPECT_EQ(image->cropped(1, 1, 0, 2), nullptr);  // empty
    EXPECT_EQ(image->cropped(std::numeric_limits<double>::quiet_NaN(), 0, 2, 2), nullptr);

    const auto redrawn = image->redrawn();
    ASSERT_NE(redrawn, nullptr);
    EXPECT_NE(redrawn, image);
    EXPECT_EQ(redrawn->rgba(), image->rgba());
    EXPECT_DOUBLE_EQ(redrawn->scale(), 2.0);
}

}  // namespace
}  // namespace Velnora
