#include "platform/FileBytes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace Velnora {

namespace {

// The first buffer of a file whose size is not known (or says 0, as some system files do), and the
// largest one made before any byte is read: a bigger file's buffer grows as it is read.
constexpr size_t kUnknownSizeBuffer = 4096;
constexpr size_t kMaxFirstBuffer = size_t{1} << 30;

template <typename Bytes>
std::optional<Bytes> readAll(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    // The stream buffer reports a failed read (EIO, or a file swapped for a directory after the check)
    // by throwing, whatever the stream's exception mask says.
    try {
        std::ifstream file(path, std::ios::binary);
        if (!file) return std::nullopt;
        // Read in place into a buffer of the file's size and one byte more, so that a file read whole
        // ends with a short read; a file that grows meanwhile (or whose size is not known) is read on in
        // doubling steps.
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        Bytes bytes(error || size == 0        ? kUnknownSizeBuffer
                    : size >= kMaxFirstBuffer ? kMaxFirstBuffer
                                              : static_cast<size_t>(size) + 1,
                    0);
        size_t used = 0;
        for (;;) {
            file.read(reinterpret_cast<char*>(bytes.data()) + used,
                      static_cast<std::streamsize>(bytes.size() - used));
            used += static_cast<size_t>(file.gcount());
            if (used < bytes.size() || file.bad()) break;
            bytes.resize(bytes.size() * 2);
        }
        if (file.bad()) return std::nullopt;
        bytes.resize(used);
        return bytes;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> readFileBytes(const std::string& path) { return readAll<std::string>(path); }

std::optional<std::vector<uint8_t>> readFileData(const std::string& path) {
    return readAll<std::vector<uint8_t>>(path);
}

bool readFileBlocks(const std::string& path, size_t blockBytes,
                    const std::function<void(std::string_view)>& visit) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream file;
    std::string block(std::max<size_t>(blockBytes, 1), '\0');
    for (bool opened = false;;) {
        size_t got = 0;
        // The stream buffer reports a failed read by throwing (see readAll); what `visit` throws is the
        // caller's and passes through.
        try {
            if (!opened) {
                file.open(path, std::ios::binary);
                if (!file) return false;
                opened = true;
            }
            file.read(block.data(), static_cast<std::streamsize>(block.size()));
            got = static_cast<size_t>(file.gcount());
            if (file.bad()) return false;
        } catch (const std::exception&) {
            return false;
        }
        if (got > 0) visit(std::string_view(block.data(), got));
        if (got < block.size()) return true;
    }
}

}  // namespace Velnora
