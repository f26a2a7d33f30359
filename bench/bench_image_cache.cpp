// The image store's look-up of a stored 512 x 512 PNG: served from its memory cache (ours) against the
// same look-up with the cache emptied before each, which reads and decodes the file. The ratio shows what the
// cache saves; it should be far below 1 (1/50 or less).

#include <benchmark/benchmark.h>

#include "platform/PlatformSandbox.h"
#include "sdk/files/VLImageFileManager.h"
#include "tests/platform/ImageBytes.h"
#include "tests/support/ScratchFolder.h"

namespace {

using namespace Velnora;

constexpr char kImageId[] = "bench-image";

// A sandbox holding the image file for the benchmark's run.
class StoredImage {
  public:
    StoredImage() {
        PlatformSandbox::setRoot(folder_.string());
        if (!VLImageFileManager().storeImage(test::pngBytes(512, 512), kImageId)) failed_ = true;
    }
    ~StoredImage() { PlatformSandbox::reset(); }
    bool failed() const { return failed_; }

  private:
    VelnoraCpp::TestSupport::ScratchFolder folder_{"velnora-bench-images"};
    bool failed_ = false;
};

void ImageLookup_Ours(benchmark::State& state) {
    StoredImage stored;
    const VLImageFileManager images;
    if (stored.failed() || !images.getImage(kImageId, false)) state.SkipWithError("the image is not stored");
    for (auto _ : state) benchmark::DoNotOptimize(images.getImage(kImageId, false));
}
BENCHMARK(ImageLookup_Ours);

void ImageLookup_RefDecode(benchmark::State& state) {
    StoredImage stored;
    if (stored.failed()) state.SkipWithError("the image is not stored");
    const VLImageFileManager images;
    for (auto _ : state) {
        images.evictAll();
        benchmark::DoNotOptimize(images.getImage(kImageId, false));
    }
}
BENCHMARK(ImageLookup_RefDecode)->Unit(benchmark::kMicrosecond);

}  // namespace
