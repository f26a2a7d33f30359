// A building's map data arrives from the host's store as one byte array per data-type code, and the bytes
// come from a server we do not control. The input is split into (code, bytes) items and fed to the
// building data of each of the five types, first without and then with an already held building data
// (of the same or of another version); every part is validated and read back. Nothing may crash; the
// sanitizers catch any fault on the way. The builders log to standard output: run libFuzzer with
// -close_fd_mask=1 to keep it quiet.
//
// Input format: one mode byte (bit 0: the held data is of another version; bits 1-3: which of the fresh
// building data is held for each type; bits 4-7: the type value of one more build, unknown ones included),
// then items to the end: one selector byte; when its high bit is set the item is a null byte array, otherwise
// three little-endian length bytes follow and then that many payload bytes (fewer when the input ends first).
// The low seven bits pick the code, modulo 18, among 1301, 1203, 1900, 1700, 301, 800, 900, 1400, 1500, 1600,
// 1800, 2500, 480, 50, 200, 600 and the codes 7 (unknown) and 150 (read by no part). A later item of a code
// replaces an earlier one.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/calibration/models/BuildingCalibrationHexs.h"
#include "engine/dev-tools/DeveloperParams.h"
#include "engine/map-data/models/building/BuildingAccessPointInfos.h"
#include "engine/map-data/models/building/BuildingBeaconInfos.h"
#include "engine/map-data/models/building/BuildingClusters.h"
#include "engine/map-data/models/building/BuildingData.h"
#include "engine/map-data/models/building/BuildingDataCal.h"
#include "engine/map-data/models/building/BuildingDataDetect.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/building/BuildingPoints.h"
#include "engine/map-data/models/building/BuildingPolygons.h"
#include "engine/map-data/models/building/FloorClusters.h"
#include "engine/map-data/models/building/FloorPoints.h"
#include "engine/map-data/models/general/MapPolygon.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "fuzz/FuzzInput.h"

namespace {

using namespace VelnoraCpp;

constexpr int32_t kCodes[] = {1301, 1203, 1900, 1700, 301, 800, 900, 1400, 1500,
                              1600, 1800, 2500, 480,  50,  200, 600, 7,    150};
constexpr int32_t kBuildingId = 1;

// Building 1 of property 1 is known to the map-data manager and the version toast is switched on, so that
// complete inputs validate and reach the toast text (the developer manager drops it: toasts are off).
void setUpOnce() {
    static const bool done = [] {
        auto info = std::make_shared<PropertyInfo>();
        info->deserialize(R"({"propertyId":1,"name":"Fuzz","positioningMode":"MODE_POSITIONING",
            "maxRootVersions":{"MODE_POSITIONING":1},"centroid":{"x":0,"y":0},
            "southWestMostPoint":{"x":-500,"y":-500},"northEastMostPoint":{"x":500,"y":500},
            "inclination_Deg":60.0,"declination_Deg":2.0,"magIntensity_uT":48.0,
            "buildingInfoMap":{"1":{"name":"Hall","positioningMode":"MODE_POSITIONING",
            "maxRootVersions":{"MODE_POSITIONING":3},"centroid":{"x":10,"y":10},"defaultFloorId":10,
            "floorInfoMap":{"10":{"floorNumber":0},"11":{"floorNumber":1},"12":{"floorNumber":2}}}}})");
        MapDataManager::getInstance()->putPropertyInfo(1, info);
        DeveloperParams::toast_property_building_versions = true;
        return true;
    }();
    (void)done;
}

// At most this many elements of each kind are looked up, so one input stays fast.
constexpr int kMaxQueried = 8;

// Reads everything the parts offer; the sum keeps the reads from being optimised away.
int64_t readBack(const BuildingData& data) {
    int64_t sum = int64_t{data.getPropertyId()} + data.getBuildingId() + data.getVersion();
    std::vector<int32_t> floorIds = {-1, 0, 1};
    if (const auto ui = data.getUi()) {
        sum += ui->validateData() ? 1 : 0;
        sum += static_cast<int64_t>(ui->getCartoCssFilerId().size());
        if (const auto polygons = ui->getBuildingPolygons()) {
            for (const auto& [floorId, floor] : polygons->getFloorPolygonsMap()) {
                if (static_cast<int>(floorIds.size()) >= kMaxQueried) break;
                floorIds.push_back(floorId);
            }
        }
        if (const auto points = ui->getBuildingPoints()) {
            int n = 0;
            for (const auto& [floorId, floor] : points->getFloorPoints()) {
                if (floor == nullptr || ++n > kMaxQueried) break;
                for (const auto& [pointId, point] : floor->getPoints()) {
                    if (ui->getPoint(floorId, pointId) == point) ++sum;
                }
            }
        }
    }
    if (const auto detect = data.getDetect()) {
        sum += detect->validateData() ? 1 : 0;
        for (const int32_t floorId : floorIds) {
            if (const auto boundary = detect->getBuildingBoundary(floorId))
                sum += static_cast<int64_t>(boundary->getBoundary().size());
        }
        sum += detect->getAccessPointInfos() != nullptr ? 1 : 0;
        sum += detect->getBeaconInfos() != nullptr ? 1 : 0;
    }
    if (const auto pos = data.getPositioning()) {
        sum += pos->validateData() ? 1 : 0;
        sum += pos->getBuildingMagneticMap() != nullptr ? 1 : 0;
        sum += pos->getBuildingRssClusterMap() != nullptr ? 1 : 0;
    }
    if (const auto cal = data.getCalibration()) {
        if (const auto clusters = cal->getBuildingClusters()) {
            int n = 0;
            for (const auto& [floorId, floor] : clusters->getFloorClustersMap()) {
                if (floor == nullptr || ++n > kMaxQueried) break;
                for (const auto& [clusterId, cluster] : floor->getClusterMap()) {
                    if (cal->getCluster(floorId, clusterId) == cluster) ++sum;
                }
            }
        }
        if (const auto hexes = cal->getBuildingCalibrationHexs()) {
            for (const auto& [floorId, floor] : hexes->getFloorCalibrationHexsMap()) {
                if (floor == nullptr) continue;
                sum += floor->containsHex(HexCube(0, 0, 0)) ? 1 : 0;
                if (hexes->getFloorCalibrationHexs(floorId) == floor) ++sum;
            }
        }
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUpOnce();
    if (size == 0) return 0;
    fuzz::FuzzInput in(data, size);
    const auto mode = in.next<uint8_t>();
    const HashMap<int32_t, ByteArray> items = fuzz::readItems(in, kCodes, 3);
    constexpr BuildingDataType kTypes[] = {UI, DETECT, POS, UI_DETECT_POS, CAL};
    constexpr int kTypeCount = 5;
    std::vector<std::shared_ptr<BuildingData>> fresh;
    int64_t sum = 0;
    for (const BuildingDataType type : kTypes) {
        fresh.push_back(std::make_shared<BuildingData>(kBuildingId, type, items, 1, nullptr));
        sum += readBack(*fresh.back());
    }
    const int32_t version = (mode & 1) != 0 ? 2 : 1;
    const int shift = (mode >> 1) & 7;
    for (int t = 0; t < kTypeCount; ++t) {
        const BuildingData& held = *fresh[static_cast<size_t>((t + shift) % kTypeCount)];
        const BuildingData later(kBuildingId, kTypes[t], items, version, &held);
        sum += readBack(later) + readBack(held);
    }
    // Any value of the type's range, the unknown ones building every part but calibration.
    const BuildingData any(kBuildingId, static_cast<BuildingDataType>(mode >> 4), items, 1, fresh[0].get());
    sum += readBack(any);
    volatile int64_t sink = sum;
    (void)sink;
    return 0;
}
