// A file-set archive from the file-storage service is outside bytes: unpacking it must never fault,
// never write outside its folder, never write a name that is not a plain top-level file name, and
// never write more than its limits allow. An archive it refuses leaves the folder empty.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "sdk/store/ZipArchiveReader.h"

namespace {

namespace fs = std::filesystem;

void check(bool condition) {
    if (!condition) std::abort();
}

// A scratch folder of this process: the archive and the extraction folder inside it.
const fs::path& scratch() {
    static const fs::path path =
        fs::temp_directory_path() / ("velnora-fuzz-unzip-" + std::to_string(getpid()));
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::error_code error;
    fs::remove_all(scratch(), error);
    const fs::path folder = scratch() / "Extracts";
    fs::create_directories(folder);
    const fs::path archive = scratch() / "set.zip";
    std::ofstream(archive, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<long>(size));

    const Velnora::ZipArchiveReader::Limits limits{64, 1 << 20};
    const bool unpacked = Velnora::ZipArchiveReader::unzipFile(archive.string(), folder.string(), limits);

    size_t entries = 0;
    uintmax_t bytes = 0;
    for (const auto& item : fs::recursive_directory_iterator(scratch())) {
        if (item.path() == archive || item.path() == folder) continue;
        // Everything else lies directly in the extraction folder and is a file of a plain name.
        check(item.path().parent_path() == folder);
        check(item.is_regular_file() && !item.is_symlink());
        check(Velnora::ZipArchiveReader::isTopLevelFileName(item.path().filename().string()));
        ++entries;
        bytes += item.file_size();
    }
    check(unpacked || entries == 0);
    check(entries <= limits.maxEntries && bytes <= limits.maxTotalBytes);
    fs::remove_all(scratch(), error);
    return 0;
}
