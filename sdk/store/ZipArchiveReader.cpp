#include "sdk/store/ZipArchiveReader.h"

#include <zip.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>

#include "sdk/store/VLCoreDataController.h"
#include "sdk/utility/VLPrint.h"

namespace Velnora {

namespace fs = std::filesystem;

namespace {

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Distinguishes the temporary names of entries unpacked at the same time.
std::atomic<uint64_t> nextTemporary{0};

// Copies entry `index` of `archive` to `target` through a temporary file beside it.
bool unpackEntry(zip_t* archive, zip_uint64_t index, const fs::path& target) {
    std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive, index, 0));
    if (!entry) return false;
    const fs::path temporary =
        target.parent_path() / ("." + target.filename().string() + ".part" + std::to_string(++nextTemporary));
    bool ok = true;
    {
        std::unique_ptr<std::FILE, FileCloser> out(std::fopen(temporary.c_str(), "wb"));
        if (!out) return false;
        char buffer[64 * 1024];
        for (;;) {
            const zip_int64_t read = zip_fread(entry.get(), buffer, sizeof buffer);
            if (read < 0) {
                ok = false;
                break;
            }
            if (read == 0) break;
            if (std::fwrite(buffer, 1, static_cast<size_t>(read), out.get()) != static_cast<size_t>(read)) {
                ok = false;
                break;
            }
        }
        ok = std::fflush(out.get()) == 0 && ok;
    }
    std::error_code error;
    if (ok) fs::rename(temporary, target, error);
    if (!ok || error) {
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace

bool ZipArchiveReader::unzipFile(const std::string& archivePath, const std::string& folder) {
    // One archive at a time in the process: opening one converts its entries' times through the C
    // library's time-zone state, which two threads would change together. Archives are small and few.
    static std::mutex unzipping;
    const std::lock_guard<std::mutex> lock(unzipping);
    int code = 0;
    std::unique_ptr<zip_t, ArchiveCloser> archive(
        zip_open(archivePath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!archive) return false;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* name = zip_get_name(archive.get(), index, ZIP_FL_ENC_RAW);
        if (name == nullptr) return false;
        if (!VLCoreDataController::isPlainFileName(name)) {
            VLPrint::p(VLPrint::Level::warning, __FILE__, __func__, __LINE__,
                       "Skipping archive entry outside the top level: %s", name);
            continue;
        }
        if (!unpackEntry(archive.get(), index, fs::path(folder) / name)) return false;
    }
    return true;
}

}  // namespace Velnora
