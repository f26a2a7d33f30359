// Images come from the content server and from the image store's files, so any bytes may reach the
// decoder. Arbitrary bytes are decoded; nothing may crash or allocate beyond the decoder's pixel limit.
// A decoded image is cropped at its centre and redrawn, and every result must hold exactly its pixels.
// The same bytes then go through the image store (unless the image is huge): stored as a file, indexed,
// read back whole (which must agree with the plain decode) and cropped to sizes that a caller may ask
// for, the odd ones included.
#include <unistd.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "platform/PlatformImage.h"
#include "platform/PlatformSandbox.h"
#include "sdk/files/VLImageFileManager.h"
#include "sdk/utility/VLImageUtils.h"

namespace {

// The largest decoded image that also goes through the image store's paths.
constexpr int64_t kMaxStoreCheckPixels = int64_t{2048} * 2048;

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "image_decode: %s\n", what);
    std::abort();
}

bool holdsItsPixels(const Velnora::PlatformImage& image) {
    return image.rgba().size() == static_cast<size_t>(image.pixelWidth() * image.pixelHeight() * 4);
}

// A scratch sandbox of this process, with an index that names the image "fuzz" under its own name.
void prepareSandbox() {
    static const bool prepared = [] {
        const auto root =
            std::filesystem::temp_directory_path() / ("velnora-image-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(root / "Documents");
        Velnora::PlatformSandbox::setRoot(root.string());
        static const std::filesystem::path scratch = root;
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(scratch, error);
        });
        std::ofstream(root / "Documents" / "images.json")
            << R"({"fuzz":{"imageId":"fuzz","imageName":"fuzz","owners":[{"propertyId":1,"buildingId":-1}]}})";
        return true;
    }();
    (void)prepared;
}

void checkStorePaths(std::span<const uint8_t> bytes,
                     const std::shared_ptr<const Velnora::PlatformImage>& decoded) {
    prepareSandbox();
    const Velnora::VLImageFileManager store;
    store.setup();
    check(store.storeImage(std::vector<uint8_t>(bytes.begin(), bytes.end()), "fuzz"),
          "the store refused the bytes");
    const auto whole = store.getImage("fuzz");
    check((whole != nullptr) == (decoded != nullptr), "the store and the decoder disagree");
    if (!whole) return;
    check(whole->pixelWidth() == decoded->pixelWidth() && whole->pixelHeight() == decoded->pixelHeight(),
          "the stored image has another size");
    const double w = whole->width();
    const double h = whole->height();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double sizes[][2] = {{w / 2, h / 2}, {w * 3, h * 3}, {1, 1},     {0, h},
                               {-1, h},        {nan, 1},       {inf, inf}, {w, -inf}};
    for (const auto& size : sizes) {
        const auto crop = store.getImageWithSize("fuzz", size[0], size[1]);
        if (!crop) continue;
        check(holdsItsPixels(*crop), "a crop does not hold its pixels");
        check(crop->pixelWidth() <= whole->pixelWidth() && crop->pixelHeight() <= whole->pixelHeight(),
              "a crop is larger than its image");
        check(store.getImageWithSize("fuzz", size[0], size[1]) == crop, "a crop was not kept");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const auto image = Velnora::PlatformImage::decode(bytes, 2.0);
    if (image) {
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
    }
    // The store runs the same code for every size; a bitmap of tens of millions of pixels (a few hundred
    // bytes can declare one) would only decode twice more, so its store paths are left to smaller ones.
    if (image && image->pixelWidth() * image->pixelHeight() > kMaxStoreCheckPixels) return 0;
    checkStorePaths(bytes, Velnora::PlatformImage::decode(bytes, 1.0));
    return 0;
}
