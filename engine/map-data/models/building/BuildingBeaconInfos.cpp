/*
 * Files a building's beacons twice, by BSSID and in a nested index of proximity UUID, major and
 * minor, both sharing the same beacon objects. The constructor fills both, and the lookups only
 * read them. Every lookup by UUID goes through findMajors, which also handles dashes, and then
 * walks down the index as far as the query is specific. findMajors and findBeacons hand out
 * pointers into the index, while the getBeaconInfos overloads copy the matches and log them.
 */
#include "engine/map-data/models/building/BuildingBeaconInfos.h"

#include <algorithm>

#include "engine/map-data/models/general/InitBeaconInfo.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/tools/DebugLog.h"

namespace VelnoraCpp {
namespace {

// Appends after what `out` already holds, so a caller can gather several majors into one list.
// Minors come in the hash map's order, which is unspecified; only the beacons within one minor
// keep their message order.
void appendMinor(const BuildingBeaconInfos::MinorMap& minors, std::vector<std::shared_ptr<BeaconInfo>>* out) {
    for (const auto& [minor, beacons] : minors) out->insert(out->end(), beacons.begin(), beacons.end());
}

}  // namespace

BuildingBeaconInfos::BuildingBeaconInfos(const PositioningProto::BuildingBeaconInfos& message)
    : propertyId_(message.propertyid()),
      buildingId_(message.buildingid()),
      bestProximityUuids_(message.bestproximityuuids().begin(), message.bestproximityuuids().end()) {
    for (const auto& pair : message.beaconmap()) {
        // The beacon is given this collection as its parent, so the ids are initialised before any
        // beacon is made.
        std::shared_ptr<BeaconInfo> beacon = std::make_shared<InitBeaconInfo>(pair.value(), this, pair.key());
        beaconMap_.set(pair.key(), beacon);
        // Each operator[] creates the level that is still missing, so the first beacon of a UUID
        // opens its entry. The pointer is moved into the index here, which is why the BSSID map
        // has to be filled first.
        proximityIndex_[beacon->getProximityUUID()][beacon->getMajor()][beacon->getMinor()].push_back(
            std::move(beacon));
    }
}

const BuildingBeaconInfos::MajorMap* BuildingBeaconInfos::findMajors(const std::string& proximityUuid) const {
    auto it = proximityIndex_.find(proximityUuid);
    // Without a dash the retry would look up the same text again.
    if (it == proximityIndex_.end() && proximityUuid.find('-') != std::string::npos) {
        // The query "AB-12" is looked up as it stands, then as "AB12". Only dashes are dropped:
        // letter case must match the stored text.
        std::string withoutDashes = proximityUuid;
        withoutDashes.erase(std::remove(withoutDashes.begin(), withoutDashes.end(), '-'),
                            withoutDashes.end());
        it = proximityIndex_.find(withoutDashes);
    }
    // The address stays valid after the return because the index is not changed once the
    // constructor has finished.
    return it == proximityIndex_.end() ? nullptr : &it->second;
}

std::shared_ptr<BeaconInfo> BuildingBeaconInfos::getBeaconInfoByBssid(const std::string& bssid) const {
    if (beaconMap_.empty()) return nullptr;
    return beaconMap_.get(bssid);
}

// Takes an index entry rather than a UUID, so a caller testing many major and minor pairs of one
// UUID needs to call findMajors just once.
const std::vector<std::shared_ptr<BeaconInfo>>* BuildingBeaconInfos::findBeacons(const MajorMap& majors,
                                                                                 int32_t major,
                                                                                 int32_t minor) {
    const auto majorIt = majors.find(major);
    if (majorIt == majors.end()) return nullptr;
    // Uses find at both levels, as operator[] would insert an empty entry for an unknown number
    // and is not available on a const map.
    const auto minorIt = majorIt->second.find(minor);
    return minorIt == majorIt->second.end() ? nullptr : &minorIt->second;
}

std::vector<std::shared_ptr<BeaconInfo>> BuildingBeaconInfos::getBeaconInfos(const std::string& proximityUuid,
                                                                             int32_t major,
                                                                             int32_t minor) const {
    const MajorMap* majors = findMajors(proximityUuid);
    const std::vector<std::shared_ptr<BeaconInfo>>* beacons =
        majors == nullptr ? nullptr : findBeacons(*majors, major, minor);
    if (beacons == nullptr) return {};
    displayBeaconList("getBeaconInfos - prox, major, minor", *beacons);
    // The list is copied but the beacons are not: the caller shares them with the collection,
    // which must outlive them as their parent.
    return *beacons;
}

std::vector<std::shared_ptr<BeaconInfo>> BuildingBeaconInfos::getBeaconInfos(const std::string& proximityUuid,
                                                                             int32_t major) const {
    std::vector<std::shared_ptr<BeaconInfo>> result;
    const MajorMap* majors = findMajors(proximityUuid);
    if (majors == nullptr) return result;
    const auto majorIt = majors->find(major);
    if (majorIt == majors->end()) return result;
    appendMinor(majorIt->second, &result);
    displayBeaconList("getBeaconInfos - prox, major, minor", result);
    return result;
}

std::vector<std::shared_ptr<BeaconInfo>> BuildingBeaconInfos::getBeaconInfos(
    const std::string& proximityUuid) const {
    std::vector<std::shared_ptr<BeaconInfo>> result;
    const MajorMap* majors = findMajors(proximityUuid);
    if (majors == nullptr) return result;
    // With majors 1 and 2 holding three and two beacons, the result has five, grouped by major.
    for (const auto& [major, minors] : *majors) appendMinor(minors, &result);
    displayBeaconList("getBeaconInfos - prox", result);
    return result;
}

bool BuildingBeaconInfos::containsProximityUuid(const std::string& proximityUuid) const {
    // An entry exists only once a beacon has been filed under it, so finding the UUID is proof
    // enough.
    return findMajors(proximityUuid) != nullptr;
}

std::vector<std::string> BuildingBeaconInfos::getAllProximityUUIDs() const {
    std::vector<std::string> uuids;
    uuids.reserve(proximityIndex_.size());
    for (const auto& [uuid, majors] : proximityIndex_) uuids.push_back(uuid);
    return uuids;
}

void BuildingBeaconInfos::displayBeaconList(const std::string& title,
                                            const std::vector<std::shared_ptr<BeaconInfo>>& beacons) {
    if (beacons.empty()) return;
    // The title is a std::string, so the literals around it are joined by concatenation, and the
    // whole list goes out as a single log message.
    std::string text = "\n" + title + " -> BeaconInfoList: " + "\n";
    for (const auto& beacon : beacons) {
        if (beacon == nullptr) continue;
        text += "bId: " + std::to_string(beacon->getBuildingId()) + ", " + "bssid: " + beacon->getBssid() +
                ", " + "ssid: " + beacon->getSsid() + ", " + "pUUID: " + beacon->getProximityUUID() + ", " +
                "major: " + std::to_string(beacon->getMajor()) + ", " +
                "minor: " + std::to_string(beacon->getMinor()) + "\n";
    }
    // The text holds map-data names and identifiers: always an argument, never the format.
    debugLog.d("%s%s", kLogTag, text.c_str());
}

}  // namespace VelnoraCpp
