#pragma once

// Packing of byte buffers into gzip streams, and unpacking of compressed byte buffers (a gzip stream, or
// a zlib stream: the header tells which) with a cap on the unpacked size, so that a small hostile input
// cannot make the process allocate without bound. Stateless; any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace Velnora {

class VLGzip {
  public:
    // `size` bytes at `bytes` as one gzip stream (RFC 1952: deflate at zlib's default level, the same
    // bytes as `gzip -6` apart from the header's time and system fields); nothing when zlib fails.
    // Empty input gives a valid stream of nothing.
    static std::optional<std::vector<uint8_t>> gzip(const uint8_t* bytes, size_t size);
    static std::optional<std::vector<uint8_t>> gzip(const std::vector<uint8_t>& bytes) {
        return gzip(bytes.data(), bytes.size());
    }

    // `size` bytes at `bytes` unpacked; nothing when they are not one complete gzip or zlib stream
    // (empty input and bytes after the stream included; the members of a gzip file that holds several
    // are unpacked one after another), or when they unpack to more than `maxBytes` bytes.
    static std::optional<std::vector<uint8_t>> gunzip(const uint8_t* bytes, size_t size, size_t maxBytes);
    static std::optional<std::vector<uint8_t>> gunzip(const std::vector<uint8_t>& bytes, size_t maxBytes) {
        return gunzip(bytes.data(), bytes.size(), maxBytes);
    }
};

}  // namespace Velnora
