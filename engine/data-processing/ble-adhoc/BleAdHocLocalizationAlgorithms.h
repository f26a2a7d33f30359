#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/core/models/Position.h"
#include "engine/data-sources/ble-ad-hoc/models/BleAdHoc.h"
#include "engine/data-sources/ble-ad-hoc/models/BleAdHocProp.h"

namespace VelnoraCpp {

// Estimators of the user's own position from the latest packets of nearby peers. Every function is a pure
// function of the table it is given (plus the map data's floor heights for the centroid); any thread may
// call them. A table without a usable peer gives an empty result, never a division by zero.
class BleAdHocLocalizationAlgorithms {
  public:
    // The latest packet of each peer, keyed by sender id.
    using PeerTable = std::unordered_map<std::string, BleAdHoc>;

    // The path-loss exponent of the weighted centroid's path-loss weights.
    static constexpr double kDefaultPathLossExponent = 2.0;

    BleAdHocLocalizationAlgorithms() = delete;

    // Transmit power minus received power (dB) of a packet, computed without overflow and held to the
    // int32 range.
    static int32_t attenuationOf(const BleAdHocProp& packet);

    // The arithmetic mean (double precision) of the peers' x and y on the floor of the peer with the least
    // attenuation, with that attenuation. z is the floor's height from the map data (0 when the floor is
    // not known); every other field keeps its default. Empty for an empty table.
    static std::optional<std::pair<Position, int32_t>> localizationCentroid(const PeerTable& peers);
    // The weighted mean of the peers' x and y on the floor of `floorEstMajorityVote`. With `pathLoss`
    // the weight is 10^((rx − tx) / (10 · kDefaultPathLossExponent)), otherwise −1 / rx. Peers whose weight
    // is not a finite positive number are left out; empty when none is left.
    static std::optional<Position> localizationWeightedCentroid(const PeerTable& peers, bool pathLoss);
    // The position of the peer with the greatest received power (the first such in iteration order).
    // Empty for an empty table.
    static std::optional<Position> localizationMaxRss(const PeerTable& peers);
    // The floor id and attenuation of the peer with the least attenuation (the first such in iteration
    // order). Empty for an empty table.
    static std::optional<std::pair<int32_t, int32_t>> floorEstMinAttenuation(const PeerTable& peers);
    // The floor id carried by most peers (among equal counts the first reaching the maximum in the count
    // table's iteration order); -1 for an empty table.
    static int32_t floorEstMajorityVote(const PeerTable& peers);
};

}  // namespace VelnoraCpp
