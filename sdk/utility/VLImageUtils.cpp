#include "sdk/utility/VLImageUtils.h"

#include "sdk/utility/VLPrint.h"

namespace Velnora {

std::shared_ptr<const PlatformImage> VLImageUtils::maskImage(
    const std::shared_ptr<const PlatformImage>& image, double width, double height) {
    if (!image) {
        VLPrint::p(VLPrint::Level::error, __FILE__, "maskImage(image:width:height:)", __LINE__,
                   "cannot create image cgimage");
        return nullptr;
    }
    const double scale = image->scale();
    const double x = (image->width() - width) / 2.0 * scale;
    const double y = (image->height() - height) / 2.0 * scale;
    auto cropped = image->cropped(x, y, width * scale, height * scale);
    if (!cropped) {
        VLPrint::p(VLPrint::Level::error, __FILE__, "maskImage(image:width:height:)", __LINE__,
                   "cannot create UIImage from cgimage using cropping");
    }
    return cropped;
}

std::shared_ptr<const PlatformImage> VLImageUtils::maskImageAndDecompress(
    const std::shared_ptr<const PlatformImage>& image, double width, double height) {
    const auto cropped = maskImage(image, width, height);
    return cropped ? cropped->redrawn() : nullptr;
}

}  // namespace Velnora
