#pragma once

#include <optional>
#include <unordered_map>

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
    // From-node id to (to-node id to cost).
    std::unordered_map<int, std::unordered_map<int, float>> distances_;
};

}  // namespace VelnoraCpp
