#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/map-data/models/general/BeaconInfo.h"
#include "engine/map-data/models/general/IParentMercatorOffset.h"
#include "engine/utils/data-structures/HashMap.h"

namespace PositioningProto {
class BuildingBeaconInfos;
}  // namespace PositioningProto

namespace VelnoraCpp {

// The BLE beacons of one building: by BSSID, and indexed by their advertised identity (proximity UUID,
// major, minor), with the building's best proximity UUIDs.
//
// A proximity UUID is matched as stored first and, when absent, with every "-" removed: a query written
// with dashes finds beacons filed without them, not the other way round.
//
// The collection is the parent of its beacon infos (they take the building's ids from it), so it must
// neither move nor die before them (it cannot be copied). Built once from map data and read-only
// afterwards; any number of threads may read it.
class BuildingBeaconInfos : public IParentMercatorOffset {
  public:
    // Minor -> the beacons advertising it, in message order.
    using MinorMap = std::unordered_map<int32_t, std::vector<std::shared_ptr<BeaconInfo>>>;
    // Major -> its minors.
    using MajorMap = std::unordered_map<int32_t, MinorMap>;
    // Proximity UUID (as stored) -> its majors.
    using ProximityIndex = std::unordered_map<std::string, MajorMap>;

    // "BuildingBeaconInfos:".
    static constexpr char kLogTag[] = "BuildingBeaconInfos:";

    // Reads ids, the best proximity UUIDs in order, and one beacon per pair: stored under its BSSID (a
    // repeated BSSID keeps the later beacon) and appended to the index under its own UUID, major and minor
    // (so the index keeps both beacons of a repeated BSSID).
    explicit BuildingBeaconInfos(const PositioningProto::BuildingBeaconInfos& message);
    BuildingBeaconInfos(const BuildingBeaconInfos&) = delete;
    BuildingBeaconInfos& operator=(const BuildingBeaconInfos&) = delete;
    ~BuildingBeaconInfos() override = default;

    // The building's zone, as the message gives it; the collection belongs to no single floor (-1).
    int32_t getPropertyId() const override { return propertyId_; }
    int32_t getBuildingId() const override { return buildingId_; }

    // The beacons by BSSID.
    const HashMap<std::string, BeaconInfo>& getBeaconMapByBssid() const { return beaconMap_; }
    // The beacon with that BSSID; null when absent or when the building has no beacons.
    std::shared_ptr<BeaconInfo> getBeaconInfoByBssid(const std::string& bssid) const;
    // The index entry of the UUID as stored, else of the UUID without dashes; null when neither is
    // indexed. No copy and no log line, for per-scan filtering; the entry lives as long as the collection.
    const MajorMap* findMajors(const std::string& proximityUuid) const;
    // The stored list of the beacons of `majors` (an index entry) advertising the major and minor, in
    // message order; null when either is unknown. No copy and no log line.
    static const std::vector<std::shared_ptr<BeaconInfo>>* findBeacons(const MajorMap& majors, int32_t major,
                                                                       int32_t minor);
    // A copy of the beacons advertising the UUID, major and minor, in message order (listed at debug
    // level); empty when any of the three is unknown.
    std::vector<std::shared_ptr<BeaconInfo>> getBeaconInfos(const std::string& proximityUuid, int32_t major,
                                                            int32_t minor) const;
    // The beacons of every minor of the UUID's major, minor after minor in the index's order (listed at
    // debug level); empty when the UUID or the major is unknown.
    std::vector<std::shared_ptr<BeaconInfo>> getBeaconInfos(const std::string& proximityUuid,
                                                            int32_t major) const;
    // The beacons of every major and minor of the UUID, in the index's order (listed at debug level);
    // empty when the UUID is unknown.
    std::vector<std::shared_ptr<BeaconInfo>> getBeaconInfos(const std::string& proximityUuid) const;
    // Whether some beacon of the building advertises the UUID.
    bool containsProximityUuid(const std::string& proximityUuid) const;
    // Every proximity UUID that a beacon advertises, as stored, in the index's order.
    std::vector<std::string> getAllProximityUUIDs() const;
    // The message's best proximity UUIDs, in order, whether or not a beacon advertises them.
    const std::vector<std::string>& getBestProximityUUIDs() const { return bestProximityUuids_; }

    // Logs `beacons` as one debug-level text under `title` (building id, BSSID, SSID, proximity UUID, major
    // and minor of each non-null beacon); logs nothing for an empty list.
    static void displayBeaconList(const std::string& title,
                                  const std::vector<std::shared_ptr<BeaconInfo>>& beacons);

  private:
    int32_t propertyId_;
    int32_t buildingId_;
    HashMap<std::string, BeaconInfo> beaconMap_;
    ProximityIndex proximityIndex_;
    std::vector<std::string> bestProximityUuids_;
};

}  // namespace VelnoraCpp
