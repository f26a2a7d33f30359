#include "engine/data-sources/ble-ad-hoc/BleAdHocDataManager.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/KioskManager.h"
#include "engine/core/models/Position.h"
#include "engine/core/models/interfaces/IVelnoraManagers.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/core/params/BuildingParams.h"
#include "engine/data-sources/ble-ad-hoc/BleAdHocCommon.h"
#include "engine/data-sources/interfaces/IDataSourceSwigBridge.h"
#include "engine/map-data/models/building/BuildingDataUI.h"
#include "engine/map-data/models/property/PropertyInfo.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/utils/tools/DebugLog.h"

// Design: the manager has no lock of its own. `kioskManager_` and `bridge_` are fixed at construction;
// advertising and listening state is the running state of the two timers, which serialise their own
// start and stop. The destructor sets `beingDestroyed_`, so that a timer firing meanwhile does nothing,
// then stops the queue (waiting for a running rescan) and both timers (joining their threads) before any
// member is released.

namespace VelnoraCpp {
namespace {

constexpr int32_t kSdkModeCalibration = 2;
constexpr int32_t kSdkModeKiosk = 3;
// The rescan task's tag.
constexpr char kRescanTaskTag[] = "1";

// The bytes as text for a log line: printable ASCII as it is, anything else as \xNN, so that a sender
// cannot put control characters or line breaks into the log.
std::string printableBytes(const std::vector<char>& bytes, size_t count) {
    std::string text;
    for (size_t i = 0; i < count && i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (std::isprint(byte) != 0 && byte != '\\') {
            text.push_back(static_cast<char>(byte));
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof(escaped), "\\x%02x", byte);
            text += escaped;
        }
    }
    return text;
}

// The numbers of the packet in `bytes` through `decode`; empty, after the debug line, when its preamble is
// not `preamble` (the length is checked before).
template <typename Packet>
std::optional<Packet> decodeOrLog(const ByteArray& bytes,
                                  std::optional<Packet> (*decode)(const uint8_t*, uint64_t),
                                  const char* preamble, size_t preambleLength) {
    const std::vector<char> raw = bytes.getCharArray();
    std::optional<Packet> packet = decode(reinterpret_cast<const uint8_t*>(raw.data()), raw.size());
    if (!packet) {
        debugLog.d("%s inOnBleAdHocDataReady: rxPreamble: %s is not equal to %s",
                   BleAdHocDataManager::kLogTag, printableBytes(raw, preambleLength).c_str(), preamble);
    }
    return packet;
}

// The building parameters of the building's cached display data; null when not cached. Never loads.
std::shared_ptr<BuildingParams> cachedBuildingParams(int32_t buildingId) {
    if (buildingId < 0) return nullptr;
    const std::shared_ptr<BuildingDataUI> ui =
        MapDataManager::getInstance()->getCachedBuildingDataUi(buildingId);
    return ui != nullptr ? ui->getBuildingParams() : nullptr;
}

// Whether `location` lies within its property's extent widened by the margin. True when the property,
// its cached description or a usable extent is not known: there is nothing to check against then.
bool withinPropertyBounds(const LocationInteger& location) {
    if (location.getPropertyId() < 0) return true;
    const std::shared_ptr<PropertyInfo> info =
        MapDataManager::getInstance()->getCachedPropertyInfo(location.getPropertyId());
    if (info == nullptr) return true;
    const double west = info->getSouthWestMostPoint().getX();
    const double south = info->getSouthWestMostPoint().getY();
    const double east = info->getNorthEastMostPoint().getX();
    const double north = info->getNorthEastMostPoint().getY();
    // An extent that was not read stays (0, 0)-(0, 0); one that is not a proper rectangle says nothing.
    if (!(west < east && south < north) || !std::isfinite(east - west) || !std::isfinite(north - south)) {
        return true;
    }
    double realToMap = static_cast<double>(info->getRealToMap());
    if (!std::isfinite(realToMap) || realToMap <= 0.0) realToMap = 1.0;
    const double margin = BleAdHocDataManager::kPropertyBoundsMargin_m * realToMap;
    const auto x = static_cast<double>(location.getX());
    const auto y = static_cast<double>(location.getY());
    return x >= west - margin && x <= east + margin && y >= south - margin && y <= north + margin;
}

}  // namespace

BleAdHocDataManager::BleAdHocDataManager(IVelnoraManagers* managers, IBleAdHocDataSourceSwigBridge* bridge)
    : SerialExecutionQueueProvider(kLogTag),
      Observable<IRawBleAdHocEventListener>(std::string()),
      kioskManager_(managers != nullptr ? managers->getKioskManager() : nullptr),
      bridge_(bridge) {}

BleAdHocDataManager::~BleAdHocDataManager() {
    beingDestroyed_.store(true);
    getExecutor()->stopAndEmptyQueue(false);
    rescanTimer_.stop();
    advertisingTimer_.stop();
}

IBleAdHocDataSourceSwigBridge* BleAdHocDataManager::usableBridge() const {
    if (bridge_ == nullptr || bridge_->isBeingDestroyed()) return nullptr;
    return bridge_;
}

// ---- Advertising.

void BleAdHocDataManager::startAdvertising() {
    if (beingDestroyed_.load()) return;
    if (!AlgorithmParams::runBleAdHocAdvertise() && Current::sdk_mode != kSdkModeCalibration &&
        Current::sdk_mode != kSdkModeKiosk) {
        return;
    }
    advertisingTimer_.start(
        advertisingInterval_s_ * 1000, [this] { advertiseOnce(); }, false);
}

void BleAdHocDataManager::stopAdvertising() {
    if (beingDestroyed_.load()) return;
    if (!advertisingTimer_.isRunning()) return;
    advertisingTimer_.stop();
    if (IBleAdHocDataSourceSwigBridge* bridge = usableBridge()) bridge->stopAdvertisingBleAdHoc();
}

void BleAdHocDataManager::advertiseOnce() {
    if (beingDestroyed_.load()) return;
    if (IBleAdHocDataSourceSwigBridge* bridge = usableBridge()) bridge->stopAdvertisingBleAdHoc();

    std::optional<Position> own;
    if (Current::sdk_mode == kSdkModeKiosk && kioskManager_ != nullptr) {
        if (const std::shared_ptr<IPosition> kiosk = kioskManager_->getPosition())
            own = Position::clone(*kiosk);
    }
    if (!own) own = Current::user_position.get();
    if (!own) return;
    if (own->getBuildingId() < 0 || own->getFloorId() < 0) return;

    const std::shared_ptr<BuildingParams> params = cachedBuildingParams(own->getBuildingId());
    if (params == nullptr) {
        debugLog.e("%s Failed to broadcast because buildingParams is null for building_id: %d", kLogTag,
                   own->getBuildingId());
        return;
    }
    const Mercator& offset = params->getMercatorOffset();
    const std::optional<int16_t> dx = BleAdHocCommon::toPacketDelta(own->getX(), offset.getX());
    const std::optional<int16_t> dy = BleAdHocCommon::toPacketDelta(own->getY(), offset.getY());
    if (!dx || !dy) {
        // A wrapped difference would be decoded tens of kilometres away: send nothing instead.
        debugLog.e(
            "%s Skipped advertisement: position (%.1f, %.1f) is too far from the offset (%.1f, %.1f) of "
            "building_id: %d for the packet",
            kLogTag, own->getX(), own->getY(), offset.getX(), offset.getY(), own->getBuildingId());
        return;
    }
    debugLog.d("%s inFuncAdvertiseOnce, floor_id: %i, x: %i, y: %i", kLogTag, own->getFloorId(),
               static_cast<int>(*dx), static_cast<int>(*dy));
    const BleAdHocCommon::PacketBytesV2 packet = BleAdHocCommon::encodeV2({*dx, *dy, own->getFloorId()});
    if (IBleAdHocDataSourceSwigBridge* bridge = usableBridge())
        bridge->startAdvertisingBleAdHoc(packet.data(), packet.size());
}

// ---- Listening.

void BleAdHocDataManager::startListening() {
    if (beingDestroyed_.load()) return;
    if (!AlgorithmParams::runBleAdHocListener() && Current::sdk_mode == kSdkModeCalibration) return;
    getExecutor()->start();
    rescanTimer_.start(
        rescanInterval_s_ * 1000,
        [this] {
            if (beingDestroyed_.load()) return;
            getExecutor()->enqueueWork(
                kRescanTaskTag, [this] { rescanOnce(); }, SerialExecutionQueue::CRITICAL);
        },
        true);
}

void BleAdHocDataManager::stopListening() {
    if (beingDestroyed_.load()) return;
    if (!rescanTimer_.isRunning()) return;
    rescanTimer_.stop();
    getExecutor()->stopAndEmptyQueue(false);
    if (bridge_ != nullptr) bridge_->stopListeningBleAdHoc();
}

void BleAdHocDataManager::rescanOnce() {
    if (beingDestroyed_.load()) return;
    if (IBleAdHocDataSourceSwigBridge* bridge = usableBridge()) bridge->stopListeningBleAdHoc();
    notifyObservers_Rescan();
    if (IBleAdHocDataSourceSwigBridge* bridge = usableBridge()) bridge->startListeningBleAdHoc();
}

// ---- Parsing.

void BleAdHocDataManager::onBleAdHocDataReady(const BleAdHocProp& properties, const uint8_t* data,
                                              uint64_t length) {
    if (beingDestroyed_.load()) return;
    if (data == nullptr) return;
    if (length != BleAdHocCommon::kPacketLengthV1 && length != BleAdHocCommon::kPacketLengthV2) return;
    auto bytes = std::make_shared<const ByteArray>(reinterpret_cast<const char*>(data), length);
    if (length == BleAdHocCommon::kPacketLengthV1) {
        parseBleAdHocV1(properties, std::move(bytes));
    } else {
        parseBleAdHocV2(properties, std::move(bytes));
    }
}

void BleAdHocDataManager::parseBleAdHocV1(const BleAdHocProp& properties,
                                          std::shared_ptr<const ByteArray> bytes) {
    const std::optional<BleAdHocCommon::PacketV1> packet =
        decodeOrLog(*bytes, &BleAdHocCommon::decodeV1, BleAdHocCommon::SERVICE_DATA_PREAMBLE_V1,
                    BleAdHocCommon::kPreambleLengthV1);
    if (!packet) return;
    // A floor unknown to the map data still gives a packet, with building and property -1.
    const std::shared_ptr<Zone> zone = MapDataManager::getInstance()->getZoneByFloorId(packet->floorId);
    LocationInteger location(packet->x, packet->y, packet->floorId);
    location.setBuildingId(zone->getBuildingId());
    location.setPropertyId(zone->getPropertyId());
    acceptPacket(properties, location, std::move(bytes));
}

void BleAdHocDataManager::parseBleAdHocV2(const BleAdHocProp& properties,
                                          std::shared_ptr<const ByteArray> bytes) {
    const std::optional<BleAdHocCommon::PacketV2> packet =
        decodeOrLog(*bytes, &BleAdHocCommon::decodeV2, BleAdHocCommon::SERVICE_DATA_PREAMBLE_V2,
                    BleAdHocCommon::kPreambleLengthV2);
    if (!packet) return;
    MapDataManager* mapData = MapDataManager::getInstance();
    const int32_t buildingId = mapData->getBuildingIdByFloorId(packet->floorId);
    // The cache only: the floor id comes from an unchecked sender, so it must not choose a download, nor
    // keep the delivering thread waiting for one.
    const std::shared_ptr<BuildingParams> params = cachedBuildingParams(buildingId);
    if (params == nullptr) {
        if (const std::optional<uint64_t> dropped = uncachedBuildingDrops_.count()) {
            debugLog.e(
                "%s Cannot parse Ble AdHoc because building info or params is null. FloorId: %d, BuildingId: "
                "%d",
                kLogTag, packet->floorId, buildingId);
            if (*dropped > 1) {
                debugLog.e("%s %llu packets of uncached buildings dropped since the last such line", kLogTag,
                           static_cast<unsigned long long>(*dropped));
            }
        }
        return;
    }
    const Mercator& offset = params->getMercatorOffset();
    const std::optional<int32_t> x = BleAdHocCommon::fromPacketDelta(packet->dx, offset.getX());
    const std::optional<int32_t> y = BleAdHocCommon::fromPacketDelta(packet->dy, offset.getY());
    if (!x || !y) {
        debugLog.e("%s Cannot parse Ble AdHoc because the offset of building %d is out of range. FloorId: %d",
                   kLogTag, buildingId, packet->floorId);
        return;
    }
    LocationInteger location(*x, *y, packet->floorId);
    location.setBuildingId(buildingId);
    location.setPropertyId(mapData->getZoneByFloorId(packet->floorId)->getPropertyId());
    acceptPacket(properties, location, std::move(bytes));
}

void BleAdHocDataManager::acceptPacket(const BleAdHocProp& properties, const LocationInteger& location,
                                       std::shared_ptr<const ByteArray> bytes) {
    if (!withinPropertyBounds(location)) {
        debugLog.d("%s Dropped Ble AdHoc outside the bounds of property %d: x: %d, y: %d, FloorId: %d",
                   kLogTag, location.getPropertyId(), location.getX(), location.getY(),
                   location.getFloorId());
        return;
    }
    auto packet = std::make_shared<BleAdHoc>();
    packet->setBssid(properties.getBssid());
    packet->setRxPower(properties.getRxPower());
    packet->setTxPower(properties.getTxPower());
    packet->setTimestamp_ms(properties.getTimestamp_ms());
    packet->setLocationInteger(location);
    notifyObservers_Raw(std::move(packet), std::move(bytes));
}

// ---- Broadcasts.

void BleAdHocDataManager::notifyObservers_Raw(std::shared_ptr<const BleAdHoc> packet,
                                              std::shared_ptr<const ByteArray> bytes) {
    broadcast([&](IRawBleAdHocEventListener& listener) { listener.onRawBleAdHocEvent(packet, bytes); });
}

void BleAdHocDataManager::notifyObservers_Rescan() {
    broadcast([](IRawBleAdHocEventListener& listener) { listener.onBleAdHocReScan(); });
}

}  // namespace VelnoraCpp
