#pragma once

// Whole-file reads that never throw: a missing path, a directory or a read error all give nothing.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Velnora {

// The bytes of the regular file at `path`; nothing when it is missing, not a regular file (a directory
// in its place, for one) or cannot be read to its end.
std::optional<std::string> readFileBytes(const std::string& path);

// As readFileBytes, as a byte vector.
std::optional<std::vector<uint8_t>> readFileData(const std::string& path);

// Reads the regular file at `path` from its start in blocks of at most `blockBytes` bytes (at least 1)
// and hands each to `visit` in order, so that a large file is never held whole; false when it is missing,
// not a regular file, or a read fails (`visit` may then have seen the blocks before the failure).
bool readFileBlocks(const std::string& path, size_t blockBytes,
                    const std::function<void(std::string_view)>& visit);

}  // namespace Velnora
