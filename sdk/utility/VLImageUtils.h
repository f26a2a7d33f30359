#pragma once

// Image helpers of the SDK: a centred crop of a size given in points, and the crop with its pixels
// decoded ahead of display (what the image store does for its sized images).

#include <memory>

#include "platform/PlatformImage.h"

namespace Velnora {

class VLImageUtils {
  public:
    VLImageUtils() = delete;

    // The centred crop of `width` x `height` points of `image`, cut to the image where it reaches out;
    // nothing (with an error line) when there is no image or nothing of the rectangle lies inside it.
    // The rectangle is turned into pixels with the image's scale, so a scale-2 image is cut at its
    // centre too.
    static std::shared_ptr<const PlatformImage> maskImage(const std::shared_ptr<const PlatformImage>& image,
                                                          double width, double height);
    // `maskImage`, then the crop redrawn into a decoded bitmap; nothing when the crop fails.
    static std::shared_ptr<const PlatformImage> maskImageAndDecompress(
        const std::shared_ptr<const PlatformImage>& image, double width, double height);
};

}  // namespace Velnora
