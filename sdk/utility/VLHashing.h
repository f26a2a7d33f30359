#pragma once

// One-way hashes for values that must be recognisable again but never kept or shown in the clear,
// such as the client key under which stored content was fetched.

#include <string>
#include <string_view>

namespace Velnora::VLHashing {

// The SHA-256 digest of `text` as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view text);

}  // namespace Velnora::VLHashing
