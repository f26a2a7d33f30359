#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace VelnoraCpp {

// An ordered pair of identifiers, used as a hash-table key: (a, b) and (b, a) are different keys. The
// transitions model keys (start node, end node) with it.
class IdLink {
  public:
    IdLink(int32_t id1, int32_t id2) : id1_(id1), id2_(id2) {}
    IdLink(const IdLink&) = default;
    IdLink& operator=(const IdLink&) = default;
    virtual ~IdLink() = default;

    // The first identifier (for transitions, the start node).
    int32_t getId_1() const { return id1_; }
    // The second identifier (for transitions, the end node).
    int32_t getId_2() const { return id2_; }

    // True when both identifiers are equal in order.
    bool operator==(const IdLink& other) const { return id1_ == other.id1_ && id2_ == other.id2_; }

  private:
    int32_t id1_;
    int32_t id2_;
};

}  // namespace VelnoraCpp

// ((443 · first) XOR (second << 1)) >> 1 in unsigned 64-bit arithmetic, each identifier widened with its
// sign: (1, 2) hashes to 223 and (2, 1) to 442.
template <>
struct std::hash<VelnoraCpp::IdLink> {
    std::size_t operator()(const VelnoraCpp::IdLink& link) const noexcept {
        const uint64_t h1 = static_cast<uint64_t>(static_cast<int64_t>(link.getId_1()));
        const uint64_t h2 = static_cast<uint64_t>(static_cast<int64_t>(link.getId_2()));
        return static_cast<std::size_t>(((443u * h1) ^ (h2 << 1)) >> 1);
    }
};
