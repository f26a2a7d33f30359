// Peer packets arrive over BLE from any nearby device. Arbitrary bytes are delivered as a packet's service
// data to the peer intake (the input's length picks the version: 20 bytes is version 1, 10 bytes version
// 2, anything else is dropped), with the identifiers and building offsets of the standard test venue in
// the map-data cache, and are also read by the pure decoders. Nothing may crash, and the promises hold:
// a broadcast packet carries the input bytes unchanged and a position within its property's extent plus
// the margin, a version-2 position is the offset plus the packet's delta, decoded packets encode back to
// the input, and no building's display data is ever loaded (the uncached building stays uncached).
// Dropped packets log at error level: run libFuzzer with -close_fd_mask=1 to keep it quiet.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/params/BuildingParams.h"
#include "engine/data-sources/ble-ad-hoc/BleAdHocCommon.h"
#include "engine/data-sources/ble-ad-hoc/BleAdHocDataManager.h"
#include "engine/data-sources/ble-ad-hoc/IRawBleAdHocEventListener.h"
#include "engine/map-data/models/building/BuildingData.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/swig-bridge/BuildingDataType.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "engine/utils/data-structures/HashMap.h"

namespace {

using namespace VelnoraCpp;

void checkAt(bool condition, int line) {
    if (!condition) {
        std::fprintf(stderr, "ble_ad_hoc: check failed at line %d\n", line);
        std::abort();
    }
}
#define check(condition) checkAt((condition), __LINE__)

// The standard venue's identifiers: property 1 with extent (0, 0)-(100, 60), building 1 (offset (20, 15),
// floors 10 to 12) and building 2 (offset (75, 20), floors 20 and 21), both cached; building 3 (floor 30)
// is described but its display data is not cached.
constexpr int32_t kProperty = 1;
constexpr int32_t kUncachedBuilding = 3;
constexpr double kWest = 0.0, kSouth = 0.0, kEast = 100.0, kNorth = 60.0;

struct CachedBuilding {
    int32_t id;
    double offsetX;
    double offsetY;
};
constexpr CachedBuilding kCached[] = {{1, 20.0, 15.0}, {2, 75.0, 20.0}};

const char* const kDescription =
    R"({"propertyId":1,"name":"Harbour Point","positioningMode":"MODE_POSITIONING",)"
    R"("maxRootVersions":{"MODE_POSITIONING":5},"centroid":{"x":50,"y":30},)"
    R"("southWestMostPoint":{"x":0,"y":0},"northEastMostPoint":{"x":100,"y":60},)"
    R"("inclination_Deg":60,"declination_Deg":2,"magIntensity_uT":48,"buildingInfoMap":{)"
    R"("1":{"positioningMode":"MODE_POSITIONING","maxRootVersions":{"MODE_POSITIONING":3},)"
    R"("centroid":{"x":30,"y":25},"defaultFloorId":10,"floorInfoMap":{"10":{"floorNumber":0},)"
    R"("11":{"floorNumber":1},"12":{"floorNumber":2}}},)"
    R"("2":{"positioningMode":"MODE_POSITIONING","maxRootVersions":{"MODE_POSITIONING":2},)"
    R"("centroid":{"x":75,"y":20},"defaultFloorId":20,"floorInfoMap":{"20":{"floorNumber":0},)"
    R"("21":{"floorNumber":1}}},)"
    R"("3":{"positioningMode":"MODE_POSITIONING","maxRootVersions":{"MODE_POSITIONING":1},)"
    R"("centroid":{"x":50,"y":50},"defaultFloorId":30,"floorInfoMap":{"30":{"floorNumber":0}}}}})";

// Holds the last packet the intake broadcast.
class LastPacket : public IRawBleAdHocEventListener {
  public:
    bool isBeingDestroyed() const override { return false; }
    void onBleAdHocReScan() override {}
    void onRawBleAdHocEvent(std::shared_ptr<const BleAdHoc> packet,
                            std::shared_ptr<const ByteArray> bytes) override {
        packet_ = std::move(packet);
        bytes_ = std::move(bytes);
    }
    std::shared_ptr<const BleAdHoc> packet_;
    std::shared_ptr<const ByteArray> bytes_;
};

void cacheVenue() {
    MapDataManager* manager = MapDataManager::getInstance();
    auto info = std::make_shared<PropertyInfo>();
    check(info->deserialize(kDescription));
    manager->putPropertyInfo(kProperty, info);
    for (const CachedBuilding& building : kCached) {
        PositioningProto::BuildingParams params;
        params.set_propertyid(kProperty);
        params.set_buildingid(building.id);
        params.mutable_mercatoroffset()->set_x(building.offsetX);
        params.mutable_mercatoroffset()->set_y(building.offsetY);
        auto bytes = std::make_shared<ByteArray>();
        check(bytes->serializeToByteArray(params));
        HashMap<int32_t, ByteArray> items;
        items.set(1500, bytes);
        manager->putBuildingData(building.id, std::make_shared<BuildingData>(
                                                  building.id, BuildingDataType::UI, items, 1, nullptr));
        const auto ui = manager->getCachedBuildingDataUi(building.id);
        check(ui != nullptr && ui->getBuildingParams() != nullptr);
    }
    check(manager->getBuildingIdByFloorId(30) == kUncachedBuilding);
}

struct Intake {
    Intake() : peer(nullptr, nullptr) {
        cacheVenue();
        peer.registerObserver(&listener);
    }
    LastPacket listener;
    BleAdHocDataManager peer;
};

const CachedBuilding* cachedBuildingOf(int32_t buildingId) {
    for (const CachedBuilding& building : kCached) {
        if (building.id == buildingId) return &building;
    }
    return nullptr;
}

void checkDecoders(const uint8_t* data, size_t size) {
    const auto v1 = BleAdHocCommon::decodeV1(data, size);
    check(!v1 || (size == BleAdHocCommon::kPacketLengthV1 && std::memcmp(data, "VeLNOra-", 8) == 0));
    const auto v2 = BleAdHocCommon::decodeV2(data, size);
    check(!v2 || size == BleAdHocCommon::kPacketLengthV2);
    if (v2) {
        const BleAdHocCommon::PacketBytesV2 again = BleAdHocCommon::encodeV2(*v2);
        check(std::memcmp(again.data(), data, again.size()) == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Made once and never destroyed, so no input pays for the queue's threads and no exit-time order of
    // static destructors matters.
    static Intake* const intake = new Intake();
    checkDecoders(data, size);

    intake->listener.packet_.reset();
    intake->listener.bytes_.reset();
    BleAdHocProp properties;
    properties.setBssid("fuzz");
    intake->peer.onBleAdHocDataReady(properties, data, size);

    const std::shared_ptr<const BleAdHoc>& packet = intake->listener.packet_;
    if (packet != nullptr) {
        const std::vector<char> bytes = intake->listener.bytes_->getCharArray();
        check(bytes.size() == size && std::memcmp(bytes.data(), data, size) == 0);
        check(packet->getBssid() == "fuzz");
        const LocationInteger& location = packet->getLocationInteger();
        if (location.getPropertyId() == kProperty) {
            const double margin = BleAdHocDataManager::kPropertyBoundsMargin_m * 1.01;
            check(location.getX() >= kWest - margin && location.getX() <= kEast + margin);
            check(location.getY() >= kSouth - margin && location.getY() <= kNorth + margin);
        } else {
            check(location.getPropertyId() == -1 && location.getBuildingId() == -1);
        }
        if (size == BleAdHocCommon::kPacketLengthV2) {
            const auto decoded = BleAdHocCommon::decodeV2(data, size);
            const CachedBuilding* building = cachedBuildingOf(location.getBuildingId());
            check(decoded.has_value() && building != nullptr);
            check(location.getX() == decoded->dx + static_cast<int32_t>(std::round(building->offsetX)));
            check(location.getY() == decoded->dy + static_cast<int32_t>(std::round(building->offsetY)));
        }
    }
    check(MapDataManager::getInstance()->getCachedBuildingDataUi(kUncachedBuilding) == nullptr);
    return 0;
}
