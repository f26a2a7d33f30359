// The image index file "images.json" lies on the device and is read back at every start, so any bytes
// may be found there. Loading must take all of a well-formed index or nothing, never a fault; what loads
// must save and load again into the same entries; and no entry may make the store open a file outside
// the images folder.

#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/PlatformSandbox.h"
#include "sdk/files/VLFileManager.h"
#include "sdk/files/VLImageFileManager.h"
#include "sdk/files/VLImageIndexItem.h"

namespace {

namespace fs = std::filesystem;

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "image_index: %s\n", what);
    std::abort();
}

class IndexFile : public Velnora::VLFileManager<Velnora::VLImageIndexItem> {
  public:
    std::string filename() const override { return "images.json"; }
};

// The entries as their JSON text, sorted by id, for comparing two loads.
std::vector<std::string> entries(const IndexFile& index) {
    std::vector<std::string> texts;
    for (const auto& item : index.getAll()) texts.push_back(item.getId() + "=" + item.toJson().dump());
    std::sort(texts.begin(), texts.end());
    return texts;
}

// A 3 x 2 PNG: what lies outside the images folder decodes, so reading it would show.
constexpr unsigned char kPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x9d, 0x74, 0x66,
    0x1a, 0x00, 0x00, 0x00, 0x01, 0x73, 0x52, 0x47, 0x42, 0x00, 0xae, 0xce, 0x1c, 0xe9, 0x00, 0x00,
    0x00, 0x1a, 0x49, 0x44, 0x41, 0x54, 0x08, 0x99, 0x63, 0x64, 0x60, 0x60, 0xff, 0xcf, 0xc8, 0xc0,
    0xc0, 0xc0, 0xc8, 0xc0, 0xc0, 0xc0, 0xc2, 0xc0, 0xc8, 0x00, 0x07, 0x00, 0x17, 0x24, 0x01, 0x0f,
    0x0b, 0x6f, 0xd5, 0xe5, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

fs::path documents() {
    static const fs::path folder = [] {
        const fs::path root = fs::temp_directory_path() / ("velnora-index-fuzz-" + std::to_string(getpid()));
        fs::create_directories(root / "Documents" / "images");
        // Images beside the images folder that no entry may reach.
        for (const fs::path& outside : {root / "Documents" / "outside", root / "outside"})
            std::ofstream(outside, std::ios::binary).write(reinterpret_cast<const char*>(kPng), sizeof kPng);
        Velnora::PlatformSandbox::setRoot(root.string());
        static const fs::path scratch = root;
        std::atexit([] {
            std::error_code error;
            fs::remove_all(scratch, error);
        });
        return root / "Documents";
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path folder = documents();
    std::ofstream(folder / "images.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    IndexFile first;
    first.setup();
    const std::vector<std::string> loaded = entries(first);
    first.save();
    IndexFile second;
    second.setup();
    check(entries(second) == loaded, "a saved index loads into other entries");

    const Velnora::VLImageFileManager store;
    store.setup();
    for (const auto& item : first.getAll()) {
        // Only files inside the images folder decode: the folder holds none, so no look-up may give an
        // image unless it named a file elsewhere.
        check(store.getImage(item.getId()) == nullptr, "a file outside the images folder was read");
    }
    return 0;
}
