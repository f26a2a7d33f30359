#include "platform/FileBytes.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace Velnora {

namespace {

template <typename Bytes>
std::optional<Bytes> readAll(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    // The stream buffer reports a failed read (EIO, or a file swapped for a directory after the check)
    // by throwing, whatever the stream's exception mask says.
    try {
        std::ifstream file(path, std::ios::binary);
        if (!file) return std::nullopt;
        Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (file.bad()) return std::nullopt;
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

}  // namespace Velnora
