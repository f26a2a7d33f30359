#pragma once

#include <cstdint>
#include <memory>

namespace VelnoraCpp {

// The pieces the hex value types hash with.

// Two 32-bit values side by side in one 64-bit key, `high` in the upper half.
inline uint64_t packHashKey(int32_t high, int32_t low) {
    return (uint64_t{static_cast<uint32_t>(high)} << 32) | static_cast<uint32_t>(low);
}

// A 64-bit multiply-xorshift finaliser: every input bit reaches every output bit, so that keys that
// differ a little, or only by a swap of their halves, land in different buckets.
inline uint64_t mixHashKey(uint64_t key) {
    key ^= key >> 33;
    key *= 0xFF51AFD7ED558CCDULL;
    key ^= key >> 33;
    key *= 0xC4CEB9FE1A85EC53ULL;
    key ^= key >> 33;
    return key;
}

// Hash and equality functors for hash tables of a hex value type `T` that hold it by value or through
// shared pointers, so that the two kinds of table agree and a pointer table can be searched with a plain
// value (both are transparent). A pointer stands for the value it points to; a null pointer hashes to 0
// and equals nothing, itself included.

// The pointer form of a hash; `Derived` is the hash itself, which adds the value form
// `uint64_t operator()(const T&) const` and brings this one in with a using-declaration.
template <typename T, typename Derived>
struct SharedValueHash {
    using is_transparent = void;
    uint64_t operator()(const std::shared_ptr<T>& value) const {
        return value == nullptr ? 0 : static_cast<const Derived&>(*this)(*value);
    }
};

// Equality by `T`'s operator== of values and pointed values, in every mix of the two.
template <typename T>
struct SharedValueEqual {
    using is_transparent = void;
    bool operator()(const T& a, const T& b) const { return a == b; }
    bool operator()(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) const {
        return a != nullptr && b != nullptr && *a == *b;
    }
    bool operator()(const std::shared_ptr<T>& a, const T& b) const { return a != nullptr && *a == b; }
    bool operator()(const T& a, const std::shared_ptr<T>& b) const { return b != nullptr && a == *b; }
};

}  // namespace VelnoraCpp
