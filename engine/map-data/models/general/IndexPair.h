#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace VelnoraCpp {

// The integer coordinates of one cell of a spatial grid: the x index (column) first, then the y index
// (row). A small value, compared by both indices and hashed by the std::hash specialisation below.
class IndexPair {
  public:
    IndexPair(int32_t first, int32_t second) : first_(first), second_(second) {}
    IndexPair(const IndexPair&) = default;
    IndexPair& operator=(const IndexPair&) = default;
    virtual ~IndexPair() = default;

    // The x index (column).
    int32_t getFirst() const { return first_; }
    // The y index (row).
    int32_t getSecond() const { return second_; }

    // True when both indices are equal.
    bool operator==(const IndexPair& other) const {
        return first_ == other.first_ && second_ == other.second_;
    }

  private:
    int32_t first_;
    int32_t second_;
};

}  // namespace VelnoraCpp

// (first XOR (second << 1)) >> 1 in unsigned 64-bit arithmetic, each index widened with its sign.
template <>
struct std::hash<VelnoraCpp::IndexPair> {
    std::size_t operator()(const VelnoraCpp::IndexPair& pair) const noexcept {
        const uint64_t h1 = static_cast<uint64_t>(static_cast<int64_t>(pair.getFirst()));
        const uint64_t h2 = static_cast<uint64_t>(static_cast<int64_t>(pair.getSecond()));
        return static_cast<std::size_t>((h1 ^ (h2 << 1)) >> 1);
    }
};
