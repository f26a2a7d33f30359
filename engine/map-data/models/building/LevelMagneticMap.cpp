/*
 * Turns one floor's magnetic map message into a hash table from hexagon to reference and answers
 * look-ups from it. The constructor does all the filling; the other methods read that table or
 * forward to the parent, with a fallback when there is none. The table compares hexagons by value,
 * so a caller may search with a hexagon object of its own.
 */
#include "engine/map-data/models/building/LevelMagneticMap.h"

#include <limits>

#include "engine/map-data/models/building/BuildingMagneticMap.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

LevelMagneticMap::LevelMagneticMap(const PositioningProto::FloorMagneticMap& message, int32_t floorId,
                                   const BuildingMagneticMap* parent)
    : floorId_(floorId),
      parent_(parent),
      hexGridParams_(std::make_shared<HexGridParams>(message.hexgridparams())) {
    int32_t dropped = 0;
    magneticRefMap_.reserve(static_cast<size_t>(message.magneticrefmap_size()));
    for (const auto& pair : message.magneticrefmap()) {
        const int64_t x = pair.key().xidx();
        const int64_t y = pair.key().yidx();
        // The sum is formed in 64 bits because it can leave the 32-bit range: x = y = 2000000000
        // gives z = -4000000000, which the check below drops before the narrowing casts.
        const int64_t z = -x - y;
        if (z < std::numeric_limits<int32_t>::min() || z > std::numeric_limits<int32_t>::max()) {
            ++dropped;
            continue;
        }
        // One look-up per entry: the slot is taken with the key alone and filled only when it is new (the
        // first entry of a hexagon wins).
        const auto [slot, added] = magneticRefMap_.try_emplace(std::make_shared<HexCube>(
            static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(z)));
        // Built from the key object held in the map; for a repeated hexagon no second reference is
        // created.
        if (added) slot->second = std::make_shared<MagneticRefHex>(slot->first, pair.value());
    }
    if (dropped > 0) {
        debugLog.e("%s floor %d: dropped %d magnetic reference(s) whose hexagon lies outside the index range",
                   kLogTag, floorId_, dropped);
    }
}

int32_t LevelMagneticMap::getPropertyId() const { return parent_ != nullptr ? parent_->getPropertyId() : -1; }

int32_t LevelMagneticMap::getBuildingId() const { return parent_ != nullptr ? parent_->getBuildingId() : -1; }

bool LevelMagneticMap::getIsSDValidInRawData() const {
    return parent_ != nullptr && parent_->getIsSDValidInRawData();
}

std::shared_ptr<MagneticRefHex> LevelMagneticMap::getMagneticRefHex(
    const std::shared_ptr<HexCube>& hex) const {
    if (hex == nullptr) return nullptr;
    const auto it = magneticRefMap_.find(hex);
    return it == magneticRefMap_.end() ? nullptr : it->second;
}

HexCube::PtrSet LevelMagneticMap::getHexes() const {
    HexCube::PtrSet hexes;
    // Fills a new set on each call, so the cost grows with the map and changing the result leaves
    // the map's own table as it was.
    for (const auto& [hex, reference] : magneticRefMap_) hexes.insert(hex);
    return hexes;
}

}  // namespace VelnoraCpp
