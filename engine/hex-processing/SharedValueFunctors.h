#pragma once

#include <cstdint>
#include <memory>

namespace VelnoraCpp {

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
