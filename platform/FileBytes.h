#pragma once

// Whole-file reads that never throw: a missing path, a directory or a read error all give nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Velnora {

// The bytes of the regular file at `path`; nothing when it is missing, not a regular file (a directory
// in its place, for one) or cannot be read to its end.
std::optional<std::string> readFileBytes(const std::string& path);

// As readFileBytes, as a byte vector.
std::optional<std::vector<uint8_t>> readFileData(const std::string& path);

}  // namespace Velnora
