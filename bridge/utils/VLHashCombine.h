#pragma once

// One hash of several signed 64-bit fields, for value classes whose equality compares those fields.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>

namespace Velnora {

class VLHashCombine {
  public:
    // A hash mixing `fields` in order: equal lists give equal hashes.
    static size_t of(std::initializer_list<int64_t> fields) {
        size_t seed = 0;
        for (const int64_t field : fields) {
            seed ^= std::hash<int64_t>()(field) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
        }
        return seed;
    }
};

}  // namespace Velnora
