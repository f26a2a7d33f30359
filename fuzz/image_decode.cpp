// Images come from the content server and from the image store's files, so any bytes may reach the
// decoder. Arbitrary bytes are decoded; nothing may crash or allocate beyond the decoder's pixel limit.
// A decoded image is cropped at its centre and redrawn, and every result must hold exactly its pixels.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "platform/PlatformImage.h"

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "image_decode: %s\n", what);
    std::abort();
}

bool holdsItsPixels(const Velnora::PlatformImage& image) {
    return image.rgba().size() == static_cast<size_t>(image.pixelWidth() * image.pixelHeight() * 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto image = Velnora::PlatformImage::decode(std::span<const uint8_t>(data, size), 2.0);
    if (!image) return 0;
    check(image->pixelWidth() > 0 && image->pixelHeight() > 0, "an empty image was decoded");
    check(image->pixelWidth() * image->pixelHeight() <= Velnora::PlatformImage::kMaxPixels,
          "above the pixel limit");
    check(holdsItsPixels(*image), "the bitmap does not match the image's size");
    const double w = static_cast<double>(image->pixelWidth());
    const double h = static_cast<double>(image->pixelHeight());
    const auto crop = image->cropped(w / 4, h / 4, w / 2 + 1, h / 2 + 1);
    check(crop != nullptr && holdsItsPixels(*crop), "the centre crop failed");
    const auto redrawn = crop->redrawn();
    check(redrawn != nullptr && redrawn->rgba() == crop->rgba(), "the redrawn crop differs");
    return 0;
}
