#include "engine/map-data/models/building/BuildingData.h"

#include <google/protobuf/arena.h>

#include <optional>
#include <utility>
#include <vector>

#include "engine/core/params/BuildingParams.h"
#include "engine/map-data/models/MixedHexGrid.h"
#include "engine/map-data/models/building/BuildingAccessPointInfos.h"
#include "engine/map-data/models/building/BuildingBeaconInfos.h"
#include "engine/map-data/models/building/BuildingDataCal.h"
#include "engine/map-data/models/building/BuildingDataDetect.h"
#include "engine/map-data/models/building/BuildingDataParse.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/building/BuildingRssClusterMap.h"
#include "engine/map-data/models/building/BuildingSpatialGrid.h"
#include "engine/map-data/models/building/InitBuildingAccessPointInfos.h"
#include "engine/map-data/models/building/InitBuildingBeaconInfos.h"
#include "engine/map-data/models/building/InitBuildingDataCal.h"
#include "engine/map-data/models/building/InitBuildingDataDetect.h"
#include "engine/map-data/models/building/InitBuildingDataUI.h"
#include "engine/map-data/models/building/InitBuildingEntities.h"
#include "engine/map-data/models/building/InitBuildingEntrances.h"
#include "engine/map-data/models/building/InitBuildingNodes.h"
#include "engine/map-data/models/building/InitBuildingPolygons.h"
#include "engine/map-data/models/building/InitBuildingTransitions.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/general/Node.h"
#include "engine/map-data/models/property/CartoCssFileInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/tools/DebugLog.h"

// Design:
// - `partsMutex_` guards the four part pointers after construction; the constructor sets them before
//   anyone else can see the object. It is held only to copy or replace one pointer and is the innermost
//   lock: the map-data manager merges parts while it holds its container lock, so the order is the
//   manager's `mutex_` before `partsMutex_`, and nothing is called while `partsMutex_` is held.
// - The joint spatial grid that a positioning part writes its clusters into is never one that a reader
//   already holds (see the constructor).

namespace VelnoraCpp {

namespace {

// Edge length of the joint spatial grid's cells, map metres.
constexpr float kSpatialGridCellSize = 5.0f;

// The parts a type builds, and whether the access point and beacon infos are read with the joint objects.
struct PartFlags {
    bool ui = true;
    bool detect = true;
    bool positioning = true;
    bool calibration = false;
    bool detection = true;
};

PartFlags partFlags(BuildingDataType type) {
    switch (type) {
        case UI:
            return {true, false, false, false, false};
        case DETECT:
            return {false, true, false, false, true};
        case CAL:
            return {true, false, false, true, false};
        case POS:
        case UI_DETECT_POS:
            break;
    }
    return {};
}

// When the item of `code` is present, non-null and parses as `Message`, `build(message)` into `target`.
// Anything else leaves `target` as it is.
template <typename Message, typename Target, typename Build>
void parseJoint(const HashMap<int32_t, ByteArray>& byteArrays, int32_t code, std::shared_ptr<Target>& target,
                Build build) {
    const std::shared_ptr<ByteArray> bytes = byteArrays.get(code);
    if (bytes == nullptr) return;
    // On an arena, as makeFromBuildingDataItem does.
    google::protobuf::Arena arena;
    Message& message = *google::protobuf::Arena::CreateMessage<Message>(&arena);
    if (parseBuildingDataItem(*bytes, message)) target = build(message);
}

}  // namespace

BuildingData::BuildingData(int32_t buildingId, BuildingDataType type,
                           const HashMap<int32_t, ByteArray>& byteArrays, int32_t version,
                           const BuildingData* existing)
    : BuildingData(buildingId, type, byteArrays, version, existing, false) {}

BuildingData::BuildingData(int32_t buildingId, BuildingDataType type,
                           HashMap<int32_t, ByteArray>&& byteArrays, int32_t version,
                           const BuildingData* existing)
    : BuildingData(buildingId, type, byteArrays, version, existing, true) {}

BuildingData::BuildingData(int32_t buildingId, BuildingDataType type,
                           const HashMap<int32_t, ByteArray>& byteArrays, int32_t version,
                           const BuildingData* existing, bool freeUnsharedItems)
    : BuildingJointObjects(buildingId, version) {
    const PartFlags flags = partFlags(type);
    const bool tookOver = takeOverJointObjects(existing);
    // Items handed over are read in the order that keeps the fewest bytes alive together: the RSS cluster
    // maps first, the largest item by far (their serialised floors are tens of megabytes for a mall), so
    // that their pieces live beside the other items' bytes only, not beside the collections built from
    // them too.
    std::optional<std::shared_ptr<BuildingRssClusterMap>> rssClusterMap;
    if (freeUnsharedItems && flags.positioning && positioning_ == nullptr) {
        const std::shared_ptr<ByteArray>* item = byteArrays.findEntry(BuildingDataCode::kRssClusterMap);
        if (item != nullptr && *item != nullptr && item->use_count() == 1)
            rssClusterMap = BuildingDataPos::readRssClusterMap(**item, true);
    }
    loadJointObjects(byteArrays, flags.detection);

    // A positioning part enters its clusters into the joint spatial grid. A grid taken over from the held
    // building data is already read by that data's parts (and their callers) without a lock, so writing
    // into it would race with their queries. This building data therefore gets a grid of its own, built
    // afresh from the shared collections, before any part sees it: the new parts share it, and nobody
    // reads it until the constructor has returned. The held data's parts keep their unchanged grid.
    if (tookOver && flags.positioning && positioning_ == nullptr) buildingSpatialGrid_ = buildSpatialGrid();

    if (flags.ui && ui_ == nullptr) ui_ = std::make_shared<InitBuildingDataUI>(this, byteArrays);
    if (flags.detect && detect_ == nullptr)
        detect_ = std::make_shared<InitBuildingDataDetect>(this, byteArrays);
    if (flags.positioning && positioning_ == nullptr) {
        positioning_ = std::make_shared<BuildingDataPos>(this, byteArrays, freeUnsharedItems,
                                                         rssClusterMap ? &*rssClusterMap : nullptr);
    }
    if (flags.calibration && calibration_ == nullptr) {
        calibration_ = std::make_shared<InitBuildingDataCal>(this, byteArrays);
    }
}

BuildingData::BuildingData(int32_t buildingId, int32_t version) : BuildingJointObjects(buildingId, version) {}

BuildingData::~BuildingData() = default;

std::shared_ptr<BuildingDataUI> BuildingData::getUi() const {
    MutexLock lock(partsMutex_);
    return ui_;
}

std::shared_ptr<BuildingDataDetect> BuildingData::getDetect() const {
    MutexLock lock(partsMutex_);
    return detect_;
}

std::shared_ptr<BuildingDataPos> BuildingData::getPositioning() const {
    MutexLock lock(partsMutex_);
    return positioning_;
}

std::shared_ptr<BuildingDataCal> BuildingData::getCalibration() const {
    MutexLock lock(partsMutex_);
    return calibration_;
}

void BuildingData::setUi(std::shared_ptr<BuildingDataUI> ui) {
    MutexLock lock(partsMutex_);
    ui_ = std::move(ui);
}

void BuildingData::setDetect(std::shared_ptr<BuildingDataDetect> detect) {
    MutexLock lock(partsMutex_);
    detect_ = std::move(detect);
}

void BuildingData::setPositioning(std::shared_ptr<BuildingDataPos> positioning) {
    MutexLock lock(partsMutex_);
    positioning_ = std::move(positioning);
}

void BuildingData::setCalibration(std::shared_ptr<BuildingDataCal> calibration) {
    MutexLock lock(partsMutex_);
    calibration_ = std::move(calibration);
}

void BuildingData::unloadPositioning() { setPositioning(nullptr); }

bool BuildingData::takeOverJointObjects(const BuildingData* existing) {
    if (jointObjectsLoaded_.load() || existing == nullptr || !existing->jointObjectsLoaded_.load())
        return false;
    // The joint objects of another data version belong to another map: parse this version's own.
    if (existing->version_ != version_) {
        debugLog.i("%s bId: %d: held data is v%d, stored data v%d: joint objects parsed anew", kLogTag,
                   buildingId_, existing->version_, version_);
        return false;
    }
    jointObjectsLoaded_.store(true);
    // Everything but the building id (the versions are equal): the property id and the joint objects.
    const int32_t buildingId = buildingId_;
    BuildingJointObjects::operator=(*existing);
    buildingId_ = buildingId;
    return true;
}

void BuildingData::loadJointObjects(const HashMap<int32_t, ByteArray>& byteArrays, bool withDetection) {
    if (jointObjectsLoaded_.load()) return;
    jointObjectsLoaded_.store(true);
    buildingInfo_ = MapDataManager::getInstance()->getBuildingInfo(buildingId_);

    parseJoint<PositioningProto::BuildingEntities>(byteArrays, BuildingDataCode::kEntities, buildingEntities_,
                                                   [this](const auto& m) {
                                                       propertyId_ = m.propertyid();
                                                       return std::make_shared<InitBuildingEntities>(m);
                                                   });
    parseJoint<PositioningProto::BuildingEntrances>(
        byteArrays, BuildingDataCode::kEntrances, buildingEntrances_,
        [](const auto& m) { return std::make_shared<InitBuildingEntrances>(m); });
    parseJoint<PositioningProto::BuildingMixedHexGrid>(
        byteArrays, BuildingDataCode::kMixedHexGrid, mixedHexGrid_,
        [](const auto& m) { return std::make_shared<MixedHexGrid>(m); });
    parseJoint<PositioningProto::BuildingNodes>(
        byteArrays, BuildingDataCode::kNodes, buildingNodes_,
        [](const auto& m) { return std::make_shared<InitBuildingNodes>(m); });
    if (buildingNodes_ != nullptr && buildingNodes_->getNodeMap().size() != 0) {
        const auto& [nodeId, node] = *buildingNodes_->getNodeMap().begin();
        debugLog.v("Routing: BuildingNode: bId: %d", buildingNodes_->getBuildingId());
        if (node != nullptr) {
            debugLog.v("Routing: Node[%d]: NumLinks: %d, NumTrans: %d", nodeId,
                       static_cast<int>(node->getLinkedNodes().size()),
                       static_cast<int>(node->getLinkedTransitionIds().size()));
        }
    }
    parseJoint<PositioningProto::BuildingParams>(
        byteArrays, BuildingDataCode::kParams, buildingParams_,
        [](const auto& m) { return std::make_shared<BuildingParams>(m); });
    parseJoint<PositioningProto::BuildingPolygons>(
        byteArrays, BuildingDataCode::kPolygons, buildingPolygons_, [this](const auto& m) {
            return std::make_shared<InitBuildingPolygons>(m, buildingEntities_, buildingNodes_);
        });
    parseJoint<PositioningProto::BuildingTransitions>(
        byteArrays, BuildingDataCode::kTransitions, buildingTransitions_,
        [](const auto& m) { return std::make_shared<InitBuildingTransitions>(m); });
    parseJoint<PositioningProto::BuildingCartoCssZipFile>(
        byteArrays, BuildingDataCode::kCartoCssZipFile, cartoCssFileInfo_,
        [](const auto& m) { return std::make_shared<CartoCssFileInfo>(m); });
    if (withDetection) {
        if (buildingAccessPointInfos_ == nullptr) {
            parseJoint<PositioningProto::BuildingAccessPointInfos>(
                byteArrays, BuildingDataCode::kAccessPointInfos, buildingAccessPointInfos_,
                [](const auto& m) { return std::make_shared<InitBuildingAccessPointInfos>(m); });
        }
        if (buildingBeaconInfos_ == nullptr) {
            parseJoint<PositioningProto::BuildingBeaconInfos>(
                byteArrays, BuildingDataCode::kBeaconInfos, buildingBeaconInfos_,
                [](const auto& m) { return std::make_shared<InitBuildingBeaconInfos>(m); });
        }
    }
    if (buildingPolygons_ != nullptr) buildingPolygons_->populateHoles(buildingEntities_);
    buildingSpatialGrid_ = buildSpatialGrid();
}

std::shared_ptr<BuildingSpatialGrid> BuildingData::buildSpatialGrid() const {
    if (buildingPolygons_ == nullptr) {
        debugLog.d("BuildingData -> buildingPolygons is null");
        return nullptr;
    }
    if (buildingEntities_ == nullptr) {
        debugLog.d("BuildingData -> buildingEntities is null");
        return nullptr;
    }
    if (buildingEntrances_ == nullptr) {
        debugLog.d("BuildingData -> buildingEntrances is null");
        return nullptr;
    }
    if (buildingNodes_ == nullptr) {
        debugLog.d("BuildingData -> buildingNodes is null");
        return nullptr;
    }
    std::vector<int32_t> floorIds;
    for (const auto& [floorId, floor] : buildingPolygons_->getFloorPolygonsMap()) floorIds.push_back(floorId);
    auto grid = std::make_shared<BuildingSpatialGrid>(
        floorIds, buildingPolygons_->getBuildingBoundary()->getCentroid(), kSpatialGridCellSize);
    grid->insert(*buildingNodes_);
    grid->insert(*buildingPolygons_, *buildingEntities_, *buildingEntrances_);
    return grid;
}

}  // namespace VelnoraCpp
