#include "engine/utils/data-types/IntTimeWeight.h"

#include <bit>

namespace VelnoraCpp {

namespace {

// Hash of a double defined on its bit pattern, with both zeros hashing to 0.
uint64_t doubleBitsHash(double value) { return value == 0.0 ? 0u : std::bit_cast<uint64_t>(value); }

}  // namespace

uint64_t IntTimeWeight::getHash() const {
    return static_cast<uint64_t>(static_cast<int64_t>(id_)) ^ (doubleBitsHash(getTimestamp()) << 1);
}

}  // namespace VelnoraCpp
