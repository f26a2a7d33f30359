/*
 * Decides whether a particle may move from one point to another on a floor. The line between the
 * points is classified by the grid hexagons it crosses, and the rules then run in order: walls and
 * obstacles, free pathways, a random draw at doorways, the building's permitted areas, and finally
 * exits through an entrance. The first rule that settles the case returns, so their order is part
 * of the behaviour. The random sampler is the state that calls share, and it is guarded by a
 * mutex.
 */
#include "engine/data-fusion/positioning-indoor/particle-filter/MixedHexGridPropFeasibilityChecker.h"

#include <memory>
#include <optional>

#include "engine/core/models/MercatorZone.h"
#include "engine/core/models/Zone.h"
#include "engine/core/params/AlgorithmConfigParams.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/core/params/MotionModelParams.h"
#include "engine/geometry/models/positioning-models/IMercator.h"
#include "engine/hex-processing/HexOccupancyType.h"
#include "engine/hex-processing/LevelMixedHexGrid.h"
#include "engine/hex-processing/MixedHexLayerCollection.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/building/DataHelper.h"
#include "engine/map-data/models/general/Cluster.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {

namespace {

// Radius (map metres) around the destination within which entrances are looked up.
constexpr float kEntranceRadius = 5.0f;
constexpr char kTransitionCaller[] = "PropFeasibilityChecker";

// Whether the destination lies in a grid hexagon of an invalid type (100 to 300): a wall, an obstacle or
// a floor opening. A place outside the grid (type 0) is not one; the entrance rule judges moves there.
bool endsInInvalidPlace(const LevelMixedHexGrid& level, const IPoint& to) {
    // A missing collection or hexagon counts as not invalid, so this check rejects a move only on
    // positive evidence.
    const std::shared_ptr<MixedHexLayerCollection>& collection = level.getCollection();
    if (collection == nullptr) return false;
    const std::shared_ptr<MixedHexCube> hex = collection->convertPointToMixedHexCube(to);
    if (hex == nullptr) return false;
    const HexOccupancyType type = level.getHexType(*hex);
    return type == HexOccupancyType::Invalid100 || type == HexOccupancyType::Invalid200 ||
           type == HexOccupancyType::Invalid300;
}

}  // namespace

// The thresholds are copied, so later changes to the parameter object do not reach an existing
// checker.
MixedHexGridPropFeasibilityChecker::MixedHexGridPropFeasibilityChecker(const MotionModelParams& params)
    : sampler_(0.0f, 1.0f),
      pct_door_pass_through_default_(params.getPctDoorPassThroughDefault()),
      pct_door_pass_through_calibrated_(params.getPctDoorPassThroughCalibrated()),
      pct_particles_saved_(params.getPctParticlesSaved()) {}

// Drawing advances the shared sampler, so the lock is held until the value has been taken.
float MixedHexGridPropFeasibilityChecker::drawPassThrough() {
    MutexLock lock(mutex_);
    return sampler_.sample();
}

bool MixedHexGridPropFeasibilityChecker::isValid(const BuildingDataPos& data, int32_t floorId,
                                                 const IMercator& from, const IMercator& to) {
    const std::shared_ptr<LevelMixedHexGrid> level = data.getLevelMixedHexGrid(floorId);
    const std::shared_ptr<BuildingParams> params = data.getBuildingParams();
    // Without a grid or building parameters nothing can be judged, and the move is allowed.
    if (level == nullptr || params == nullptr) return true;

    const HexTypeIntersectionInfo info =
        findHexLineIntersections_new(*level, getHexLineTypes(*level, from, to));
    if (info.crosses_100_to_300) {
        // A wall or obstacle on the line is tolerated only if the line also meets a doorway or
        // entrance.
        if (!info.intersectDoorwayOrEntranceExit()) return false;
        // Through a doorway the line may still run on into a wall or an obstacle: a particle never stands
        // in one.
        if (endsInInvalidPlace(*level, to)) return false;
    }
    // Accepts a plain pathway move before any random draw or cluster lookup. A line that also
    // crosses type 400 does not qualify and goes on to the rules below.
    if (info.crosses_700_or_1000 && !info.crosses_100_to_300 && !info.crosses_400) return true;

    const AlgorithmConfigParams::ValidPositioningAreas areas =
        params->getAlgorithmConfigParams().getValidPositioningAreas();
    // Under this setting the pathway rule above was the last chance, so everything that reaches
    // this point is rejected.
    if (areas == AlgorithmConfigParams::PATHWAYS_ONLY) return false;

    // The cluster holding the destination, looked up at most once.
    std::optional<std::shared_ptr<Cluster>> destination;
    // The optional separates "not looked up yet" from "looked up, none found", so a null result is
    // remembered too and the search is not repeated.
    const auto destinationCluster = [&]() -> const std::shared_ptr<Cluster>& {
        if (!destination)
            destination = DataHelper::findExactCluster(data.getBuildingId(), floorId, to, false);
        return *destination;
    };

    if (info.intersectDoorwayOrEntranceExit()) {
        const float draw = drawPassThrough();
        float threshold = pct_door_pass_through_default_;
        // The cluster matters only if the two thresholds differ; when they are equal the lookup is
        // saved.
        if (pct_door_pass_through_calibrated_ != pct_door_pass_through_default_) {
            const std::shared_ptr<Cluster>& cluster = destinationCluster();
            if (cluster != nullptr && cluster->isCalibrated()) threshold = pct_door_pass_through_calibrated_;
        }
        // With a threshold of 0.3, a draw of 0.25 or exactly 0.3 passes and 0.31 is rejected.
        // Passing does not accept the move yet; the area rules still apply.
        if (draw > threshold) return false;
    }

    // All three conditions are needed: crossing an entrance inwards, or staying within the
    // boundary, is judged by the area rule instead.
    const bool leavesThroughEntrance = info.crosses_entrance_exit &&
                                       data.isPointInFloorBoundary(floorId, from) &&
                                       !data.isPointInFloorBoundary(floorId, to);
    if (!leavesThroughEntrance) {
        // Unless the building is limited to calibrated areas, a move that came this far is valid.
        // With that limit, a destination in no cluster is rejected just like one in an
        // uncalibrated cluster.
        if (areas != AlgorithmConfigParams::CALIBRATED_AREAS_AND_PATHWAYS) return true;
        const std::shared_ptr<Cluster>& cluster = destinationCluster();
        if (cluster != nullptr && cluster->isCalibrated()) return true;
        if (cluster != nullptr) {
            debugLog.v("%s skip cluster: %d (not calibrated)", kLogTag,
                       static_cast<int>(cluster->getClusterId()));
        }
        return false;
    }

    // The particle is leaving the floor, so the destination must be reachable through an entrance
    // near it.
    const MercatorZone zone(data.getPropertyId(), data.getBuildingId(), floorId, to);
    const BuildingDataUtils::ZoneSet transitions =
        data.getTransitionZonesFrom(zone, kEntranceRadius, false, kTransitionCaller);
    // A transition to the property itself, with -1 for building and floor, accepts the move at
    // once, without a look at the other targets.
    if (transitions.count(Zone(data.getPropertyId(), -1, -1)) != 0) return true;
    for (const Zone& target : transitions) {
        if (target.getFloorId() < 0) return true;
        // Only cached building data is consulted. A target whose data is not cached cannot confirm
        // the move, and the loop tries the next one.
        const std::shared_ptr<BuildingDataUI> ui =
            MapDataManager::getInstance()->getCachedBuildingDataUi(target.getBuildingId());
        if (ui != nullptr && ui->isPointInAccessibleLocation(target.getFloorId(), to)) return true;
    }
    // Also reached when no transition was found within the radius at all.
    debugLog.v("%s skip no valid transitions from zones", kLogTag);
    return false;
}

}  // namespace VelnoraCpp
