/*
 * Estimates a position or a floor from the latest packet of each peer. The plain centroid takes
 * its floor from the peer with the least attenuation, the weighted one from a majority vote, and
 * the strongest-peer variant adopts that peer's own location. Nothing is kept between calls, and
 * only the plain centroid reads the map data, for the floor's height.
 */
#include "engine/data-processing/ble-adhoc/BleAdHocLocalizationAlgorithms.h"

#include <cmath>
#include <limits>
#include <memory>

#include "engine/map-data/modules/MapDataManager.h"

namespace VelnoraCpp {

int32_t BleAdHocLocalizationAlgorithms::attenuationOf(const BleAdHocProp& packet) {
    // Both powers come over the air: their difference may not fit in 32 bits.
    const int64_t attenuation = static_cast<int64_t>(packet.getTxPower()) - packet.getRxPower();
    // With tx 2147483647 and rx -1 the 64-bit difference is 2147483648, which is held at
    // 2147483647.
    if (attenuation > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (attenuation < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(attenuation);
}

std::optional<std::pair<Position, int32_t>> BleAdHocLocalizationAlgorithms::localizationCentroid(
    const PeerTable& peers) {
    const std::optional<std::pair<int32_t, int32_t>> closest = floorEstMinAttenuation(peers);
    // Only an empty table gives no closest peer, so this return also keeps the division by the
    // peer count below from dividing by zero.
    if (!closest) return std::nullopt;
    double sumX = 0.0;
    double sumY = 0.0;
    for (const auto& [sender, packet] : peers) {
        sumX += packet.getLocationInteger().getX();
        sumY += packet.getLocationInteger().getY();
    }
    const auto count = static_cast<double>(peers.size());
    Position position;
    position.setX(sumX / count);
    position.setY(sumY / count);
    // Peers on all floors enter the mean of x and y; only the floor comes from the closest one.
    position.setFloorId(closest->first);
    const std::shared_ptr<FloorInfo> floor = MapDataManager::getInstance()->getFloorInfo(closest->first);
    position.setZ(floor != nullptr ? floor->getZ() : 0.0);
    return std::make_pair(position, closest->second);
}

std::optional<Position> BleAdHocLocalizationAlgorithms::localizationWeightedCentroid(const PeerTable& peers,
                                                                                     bool pathLoss) {
    double sumWeights = 0.0;
    double sumX = 0.0;
    double sumY = 0.0;
    for (const auto& [sender, packet] : peers) {
        const double rx = packet.getRxPower();
        // For rx -80 and tx -60 the path-loss weight is 10^(-20 / 20) = 0.1, and the plain weight
        // is 1 / 80 = 0.0125.
        const double weight =
            pathLoss ? std::pow(10.0, (rx - packet.getTxPower()) / (10.0 * kDefaultPathLossExponent))
                     : -1.0 / rx;
        // An rx of 0 makes the plain weight infinite and a positive rx makes it negative; either
        // would spoil the sums.
        if (!std::isfinite(weight) || weight <= 0.0) continue;
        sumWeights += weight;
        sumX += weight * packet.getLocationInteger().getX();
        sumY += weight * packet.getLocationInteger().getY();
    }
    // Written as a negation so that NaN fails too; finite weights can still add up to infinity.
    if (!(sumWeights > 0.0) || !std::isfinite(sumWeights)) return std::nullopt;
    Position position;
    position.setX(sumX / sumWeights);
    position.setY(sumY / sumWeights);
    // The vote counts the whole table, including peers skipped in the loop above.
    position.setFloorId(floorEstMajorityVote(peers));
    return position;
}

std::optional<Position> BleAdHocLocalizationAlgorithms::localizationMaxRss(const PeerTable& peers) {
    const BleAdHoc* strongest = nullptr;
    for (const auto& [sender, packet] : peers) {
        // The strict comparison keeps the first peer on a tie. The pointer refers into the
        // caller's table, so it is used only within this call.
        if (strongest == nullptr || packet.getRxPower() > strongest->getRxPower()) strongest = &packet;
    }
    if (strongest == nullptr) return std::nullopt;
    return strongest->getLocationInteger().toPosition();
}

std::optional<std::pair<int32_t, int32_t>> BleAdHocLocalizationAlgorithms::floorEstMinAttenuation(
    const PeerTable& peers) {
    std::optional<std::pair<int32_t, int32_t>> closest;
    for (const auto& [sender, packet] : peers) {
        const int32_t attenuation = attenuationOf(packet);
        if (!closest || attenuation < closest->second) {
            closest = std::make_pair(packet.getLocationInteger().getFloorId(), attenuation);
        }
    }
    return closest;
}

int32_t BleAdHocLocalizationAlgorithms::floorEstMajorityVote(const PeerTable& peers) {
    std::unordered_map<int32_t, int32_t> counts;
    for (const auto& [sender, packet] : peers) ++counts[packet.getLocationInteger().getFloorId()];
    int32_t floor = -1;
    int32_t most = 0;
    // Floors 2, 2 and 5 give counts of 2 and 1, so floor 2 wins. Without peers the loop does not
    // run and -1 remains.
    for (const auto& [floorId, count] : counts) {
        if (count > most) {
            most = count;
            floor = floorId;
        }
    }
    return floor;
}

}  // namespace VelnoraCpp
