/*
 * Reduces the hexagons under a straight move to a set of yes/no flags in two steps: one call
 * collects the line's hexagons or their types, a second folds them into flags. The types from
 * getHexLineTypes go to findHexLineIntersections_new, which also reports uncovered ground; the
 * hexagons from getHexLine or getHexValidLine go to findHexLineIntersections, which looks up each
 * type in the level. Flags are only switched on, so the order of the elements does not matter.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/HexPropagationFeasibilityChecker.h"

#include <memory>

#include "engine/geometry/models/core-models/Line.h"
#include "engine/hex-processing/HexOccupancyType.h"
#include "engine/hex-processing/MixedHexLayerCollection.h"

namespace VelnoraCpp {

namespace {

using Info = HexPropagationFeasibilityChecker::HexTypeIntersectionInfo;

// Sets the flag that one occupancy type stands for; types without a flag (600, 900) change nothing.
void addType(HexOccupancyType type, Info* info, bool withUnset) {
    switch (type) {
        case HexOccupancyType::Walkable700:
        case HexOccupancyType::Outdoor1000:
            info->crosses_700_or_1000 = true;
            break;
        case HexOccupancyType::Invalid100:
        case HexOccupancyType::Invalid200:
        case HexOccupancyType::Invalid300:
            info->crosses_100_to_300 = true;
            break;
        case HexOccupancyType::Walkable400:
            info->crosses_400 = true;
            break;
        case HexOccupancyType::Walkable500:
            info->crosses_doorway = true;
            break;
        case HexOccupancyType::Walkable800:
            info->crosses_entrance_exit = true;
            break;
        case HexOccupancyType::Unset:
            // The or keeps a flag that is already set; with withUnset false, an Unset hexagon
            // leaves it as it was.
            info->crosses_0 = info->crosses_0 || withUnset;
            break;
        default:
            break;
    }
}

}  // namespace

LevelMixedHexGrid::HexTypeSet HexPropagationFeasibilityChecker::getHexLineTypes(
    const LevelMixedHexGrid& level, const IPoint& from, const IPoint& to) {
    const std::shared_ptr<MixedHexLayerCollection>& collection = level.getCollection();
    if (collection == nullptr) return {};
    const HexCube::PtrSet hexes = collection->getMinHexOutlineCourse(Line(from, to));
    // An empty set later gives all-false flags, just as a line holding only types 600 and 900
    // does, so only the set itself tells the two apart.
    if (hexes.empty()) return {};
    return level.getHexSetTypes(hexes);
}

Info HexPropagationFeasibilityChecker::findHexLineIntersections_new(
    const LevelMixedHexGrid& /*level*/, const LevelMixedHexGrid::HexTypeSet& types) {
    Info info;
    // For the types 400, 500 and 0 this sets crosses_400, crosses_doorway and crosses_0 and leaves
    // the other three false.
    for (const HexOccupancyType type : types) addType(type, &info, true);
    return info;
}

MixedHexCube::PtrSet HexPropagationFeasibilityChecker::getHexLine(const LevelMixedHexGrid& level,
                                                                  const IPoint& from, const IPoint& to) {
    const std::shared_ptr<MixedHexLayerCollection>& collection = level.getCollection();
    return collection == nullptr ? MixedHexCube::PtrSet() : collection->getHexOutlineCourse(Line(from, to));
}

MixedHexCube::PtrSet HexPropagationFeasibilityChecker::getHexValidLine(const LevelMixedHexGrid& level,
                                                                       const IPoint& from, const IPoint& to) {
    const std::shared_ptr<MixedHexLayerCollection>& collection = level.getCollection();
    // Empty has two causes here, a level without a collection and a line leaving the grid, and
    // both end as all-false flags in findHexLineIntersections.
    return collection == nullptr ? MixedHexCube::PtrSet()
                                 : collection->getValidHexOutlineCourse(Line(from, to));
}

Info HexPropagationFeasibilityChecker::findHexLineIntersections(const LevelMixedHexGrid& level,
                                                                const MixedHexCube::PtrSet& hexes) {
    Info info;
    for (const std::shared_ptr<MixedHexCube>& hex : hexes) {
        // A null entry is skipped because the look-up dereferences the pointer.
        if (hex != nullptr) addType(level.getHexType(*hex), &info, false);
    }
    return info;
}

}  // namespace VelnoraCpp
