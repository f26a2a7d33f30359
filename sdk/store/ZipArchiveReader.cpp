/*
 * Unpacks an archive in two passes under one process-wide lock. The first pass only reads the
 * entry table and settles names, duplicates and declared sizes; the second writes entry by entry
 * while counting the real bytes against the same limit. Owning pointers release the archive, entry
 * and file handles on every return path.
 */
#include "sdk/store/ZipArchiveReader.h"

#include <zip.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "sdk/store/VLCoreDataController.h"
#include "sdk/utility/VLPrint.h"

namespace Velnora {

namespace fs = std::filesystem;

namespace {

// Discarding closes the archive without writing anything back, which suits one opened only for
// reading.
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

void refuse(const std::string& archivePath, const char* why, const std::string& detail) {
    VLPrint::p(VLPrint::Level::warning, __FILE__, "unzipFile", __LINE__, "Refusing archive %s: %s %s",
               archivePath.c_str(), why, detail.c_str());
}

// Copies entry `index` of `archive` to `target` through a temporary file beside it, counting the bytes
// into `unpacked`; false when the entry cannot be read or written or `unpacked` passes `maxTotal`.
bool unpackEntry(zip_t* archive, zip_uint64_t index, const fs::path& target, uint64_t& unpacked,
                 uint64_t maxTotal) {
    std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive, index, 0));
    if (!entry) return false;
    // The counter keeps the name unique within the process: for "a.bin" the first one is
    // ".a.bin.part1".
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
            unpacked += static_cast<uint64_t>(read);
            // The count is raised and tested before the write, so the block that passes the limit
            // never reaches the disk.
            if (unpacked > maxTotal ||
                std::fwrite(buffer, 1, static_cast<size_t>(read), out.get()) != static_cast<size_t>(read)) {
                ok = false;
                break;
            }
        }
        // The flush comes first in the expression so that it runs even after a failure, and its
        // result matters because fwrite may only have buffered the bytes. The block then closes
        // the file before it is renamed or removed.
        ok = std::fflush(out.get()) == 0 && ok;
    }
    std::error_code error;
    if (ok) fs::rename(temporary, target, error);
    // A failed rename leaves `ok` true and sets only `error`, so both are tested before the
    // temporary is removed.
    if (!ok || error) {
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace

bool ZipArchiveReader::isTopLevelFileName(const std::string& name) {
    // A backslash separates folders on Windows though it is an ordinary character elsewhere, so it
    // is refused on every platform.
    return VLCoreDataController::isPlainFileName(name) && name.find('\\') == std::string::npos;
}

bool ZipArchiveReader::unzipFile(const std::string& archivePath, const std::string& folder,
                                 const Limits& limits) {
    // One archive at a time in the process: opening one converts its entries' times through the C
    // library's time-zone state, which two threads would change together. Archives are small and few.
    static std::mutex unzipping;
    const std::lock_guard<std::mutex> lock(unzipping);
    int code = 0;
    std::unique_ptr<zip_t, ArchiveCloser> archive(
        zip_open(archivePath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!archive) return false;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0) return false;
    if (static_cast<uint64_t>(count) > limits.maxEntries) {
        refuse(archivePath, "too many entries:", std::to_string(count));
        return false;
    }

    // Every name and the declared sizes are checked before anything is written.
    std::vector<std::string> names;
    std::set<std::string> seen;
    uint64_t declared = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The raw flag returns the name's stored bytes unconverted, so the checks and the later
        // write use the same name.
        if (zip_stat_index(archive.get(), index, ZIP_FL_ENC_RAW, &stat) != 0 ||
            (stat.valid & ZIP_STAT_NAME) == 0 || stat.name == nullptr)
            return false;
        std::string name(stat.name);
        if (!isTopLevelFileName(name)) {
            refuse(archivePath, "entry name outside the top level:", name);
            return false;
        }
        // Two entries of one name would be renamed onto the same target, the second replacing the
        // first.
        if (!seen.insert(name).second) {
            refuse(archivePath, "entry name given twice:", name);
            return false;
        }
        // An entry without a known size adds nothing here; the byte count during unpacking still
        // covers it. With a limit of 100, entries declaring 60 and 50 are refused at the second.
        if ((stat.valid & ZIP_STAT_SIZE) != 0) declared += stat.size;
        if (declared > limits.maxTotalBytes) {
            refuse(archivePath, "entries unpack beyond the size limit at", name);
            return false;
        }
        names.push_back(std::move(name));
    }

    // One counter runs across all entries, so the limit holds for their sum. Each entry added
    // exactly one name above, so names[i] belongs to entry i.
    uint64_t unpacked = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        if (!unpackEntry(archive.get(), static_cast<zip_uint64_t>(i), fs::path(folder) / names[i], unpacked,
                         limits.maxTotalBytes)) {
            if (unpacked > limits.maxTotalBytes)
                refuse(archivePath, "entries unpack beyond the size limit at", names[i]);
            std::error_code error;
            // Only earlier entries need removing, as unpackEntry has already cleaned up the
            // temporary of the one that failed.
            for (size_t written = 0; written < i; ++written)
                fs::remove(fs::path(folder) / names[written], error);
            return false;
        }
    }
    return true;
}

}  // namespace Velnora
