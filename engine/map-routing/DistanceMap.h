#pragma once

#include <cstdint>
#include <optional>

#include "engine/utils/data-structures/FlatHashMap.h"

namespace VelnoraCpp {

// Costs of directed links between node ids, in map metres: (a, b) and (b, a) are separate entries.
// Not thread-safe by itself; `ThreadSafeDistanceMaps` puts each one behind a lock. Copies are deep.
class DistanceMap {
  public:
    // An empty map.
    DistanceMap() = default;
    virtual ~DistanceMap() = default;

    DistanceMap(const DistanceMap&) = default;
    DistanceMap& operator=(const DistanceMap&) = default;
    DistanceMap(DistanceMap&&) = default;
    DistanceMap& operator=(DistanceMap&&) = default;

    // The cost from `a` to `b`; empty when that directed pair has never been added.
    std::optional<float> getAB(int a, int b) const;
    // Sets the cost from `a` to `b` to `d`, overwriting an earlier value; the reverse pair is untouched.
    void addAB(int a, int b, float d);
    // Removes every entry.
    void clear();

  private:
    // The directed pair (a, b) as one key: a in the high half, b in the low half.
    static uint64_t keyOf(int a, int b) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
    }

    // The home slot of a pair is that of its from-node, so the links that a search relaxes from one node
    // lie side by side.
    struct FromNodeHash {
        size_t operator()(uint64_t key) const { return FlatHashMix::mix(key >> 32); }
    };

    // (from-node id, to-node id) to cost, flat: searches read it for every link they relax.
    FlatHashMap<uint64_t, float, FromNodeHash> distances_;
};

}  // namespace VelnoraCpp
