#pragma once

// A decoded image of the platform: an 8-bit RGBA bitmap, row after row, with the scale that turns its
// pixels into points (a scale-2 image of 200 x 100 pixels is 100 x 50 points). Images are immutable and
// shared as `std::shared_ptr<const PlatformImage>`.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Velnora {

class PlatformImage {
  public:
    // The largest bitmap that `decode` accepts, in pixels: a downloaded file cannot make it allocate more.
    static constexpr int64_t kMaxPixels = int64_t{8192} * 8192;

    // The image that PNG or JPEG `bytes` hold, at `scale` (which must be positive and finite). Nothing
    // for empty, truncated, garbled or other bytes, and for a bitmap above kMaxPixels. Never throws.
    static std::shared_ptr<const PlatformImage> decode(std::span<const uint8_t> bytes, double scale = 1.0);
    // An image of `rgba` (pixelWidth x pixelHeight x 4 bytes); nothing when the sizes do not match or
    // the scale is not positive and finite.
    static std::shared_ptr<const PlatformImage> make(int64_t pixelWidth, int64_t pixelHeight, double scale,
                                                     std::vector<uint8_t> rgba);

    int64_t pixelWidth() const { return pixelWidth_; }
    int64_t pixelHeight() const { return pixelHeight_; }
    double scale() const { return scale_; }
    // The size in points.
    double width() const { return static_cast<double>(pixelWidth_) / scale_; }
    double height() const { return static_cast<double>(pixelHeight_) / scale_; }
    const std::vector<uint8_t>& rgba() const { return rgba_; }

    // The part of the bitmap inside the pixel rectangle (x, y, width, height), cut to the bitmap's
    // bounds, as a scale-1 image; nothing when that part is empty or a value is not finite.
    std::shared_ptr<const PlatformImage> cropped(double x, double y, double width, double height) const;
    // A copy drawn into a new bitmap of the same size and scale (the platform's way to have the pixels
    // decoded before the image is shown; here the pixels are decoded already).
    std::shared_ptr<const PlatformImage> redrawn() const;

  private:
    PlatformImage(int64_t pixelWidth, int64_t pixelHeight, double scale, std::vector<uint8_t> rgba);

    int64_t pixelWidth_;
    int64_t pixelHeight_;
    double scale_;
    std::vector<uint8_t> rgba_;
};

}  // namespace Velnora
