#pragma once

// The gzip compressor the uploader applies to every package before it is written to its file. Stateless;
// made anew for each use; any thread.

#include <cstdint>
#include <optional>
#include <vector>

namespace Velnora {

class CompressData {
  public:
    // `data` as one gzip stream (RFC 1952, deflate at zlib's default level); nothing when compression
    // fails.
    std::optional<std::vector<uint8_t>> compress(const std::vector<uint8_t>& data) const;
    // The same operation under its other name.
    std::optional<std::vector<uint8_t>> compressWithData(const std::vector<uint8_t>& data) const {
        return compress(data);
    }
};

}  // namespace Velnora
