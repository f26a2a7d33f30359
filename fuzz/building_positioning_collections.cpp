// The building positioning collections (access point infos, beacon infos, clusters, RSS cluster maps,
// magnetic map, barometer landmarks) are read from map-data messages that come from a server we do not
// control. The first byte picks the message kind; the rest is parsed as that message, turned into the
// collection and read back through every getter and look-up, down to the elements. Nothing may crash;
// the sanitizers catch any fault on the way. Beacon look-ups log found beacons to standard output: run
// libFuzzer with -close_fd_mask=1 to keep it quiet.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/data-sources/signals/wireless-rss/models/RssData.h"
#include "engine/map-data/models/building/BuildingBarometerLandmarks.h"
#include "engine/map-data/models/building/BuildingMagneticMap.h"
#include "engine/map-data/models/building/InitBuildingAccessPointInfos.h"
#include "engine/map-data/models/building/InitBuildingBeaconInfos.h"
#include "engine/map-data/models/building/InitBuildingClusters.h"
#include "engine/map-data/models/building/InitBuildingRssClusterMap.h"
#include "engine/proto/PositioningProto.pb.h"
#include "fuzz/FuzzInput.h"

namespace {

using namespace VelnoraCpp;
// The sums handed to consume() start from 0.0 so that ids from the message add up in double precision,
// never overflowing an int.
using fuzz::consume;

// Folds the getter results into one sum and aborts when the collection breaks a rule: a null info,
// a key that differs from the info's own bssid, or a probability outside 0 to 1.
void readAccessPointInfos(const BuildingAccessPointInfos& infos) {
    double sum =
        0.0 + infos.getPropertyId() + infos.getBuildingId() + infos.getXOffset() + infos.getYOffset();
    for (const auto& [bssid, info] : infos.getAccessPointInfoMap()) {
        if (info == nullptr) std::abort();  // the collection stores no null infos
        if (info->getBssid() != bssid) std::abort();
        sum += 0.0 + info->getXOffset() + info->getBuildingId();
        for (const auto& [floorId, covar] : info->getFloorCovarMap()) {
            // The floor id comes from the map being walked, yet the look-up may still answer null;
            // that floor is skipped, whereas a null info aborts.
            const auto found = info->getFloorAccessPointCovar(floorId);
            if (found == nullptr) continue;
            const double probability = found->getFloorProbability();
            // Written as a negated range test so that NaN aborts too: both comparisons are false
            // for NaN, while a test for below 0 or above 1 would let it through.
            if (!(probability >= 0.0 && probability <= 1.0)) std::abort();
            sum += 0.0 + found->getX() + found->getY() + probability + found->getPropertyId();
        }
    }
    // Pointers to the two maps let one loop check both without copying either.
    for (const auto* probs : {&infos.getAggregateFloorProbsWifi(), &infos.getAggregateFloorProbsBle()}) {
        for (const auto& [floorId, prob] : *probs) {
            if (prob == nullptr) std::abort();
            const double value = prob->get();
            if (!(value >= 0.0 && value <= 1.0)) std::abort();  // never handed to Prob out of range
            sum += 0.0 + floorId + value;
        }
    }
    // The sum is never compared in this function, so an infinity or NaN from the message's
    // coordinates cannot trip a check.
    consume(sum);
}

// Checks the bssid map against the look-ups by identity: a beacon found by walking the map must
// also be reachable by its bssid, by its UUID with major and minor, and by its UUID alone.
void readBeaconInfos(const BuildingBeaconInfos& beacons) {
    double sum = 0.0 + beacons.getPropertyId() + beacons.getBuildingId();
    size_t indexed = 0;
    for (const auto& [bssid, beacon] : beacons.getBeaconMapByBssid()) {
        if (beacon == nullptr) std::abort();
        if (beacons.getBeaconInfoByBssid(bssid) != beacon) std::abort();
        const auto same =
            beacons.getBeaconInfos(beacon->getProximityUUID(), beacon->getMajor(), beacon->getMinor());
        if (same.empty()) std::abort();  // every stored beacon is indexed under its identity
        // The look-up without a minor is only counted; its size is not compared with that of the
        // narrower one.
        indexed +=
            same.size() + beacons.getBeaconInfos(beacon->getProximityUUID(), beacon->getMajor()).size();
        if (!beacons.containsProximityUuid(beacon->getProximityUUID())) std::abort();
    }
    for (const std::string& uuid : beacons.getAllProximityUUIDs()) {
        indexed += beacons.getBeaconInfos(uuid).size();
        // Near-miss UUIDs exercise the look-ups with keys that are probably not stored. A match is
        // no error, since the message may hold both "a" and "a-", so the results are counted and
        // not checked.
        indexed +=
            beacons.getBeaconInfos(uuid + "-", 0).size() + beacons.getBeaconInfos("-" + uuid, 0, 0).size();
    }
    for (const std::string& uuid : beacons.getBestProximityUUIDs()) {
        indexed += beacons.containsProximityUuid(uuid) ? 1u : 0u;
    }
    sum += static_cast<double>(indexed) + (beacons.getBeaconInfoByBssid("") == nullptr ? 0.0 : 1.0);
    consume(sum);
}

// A floor must be non-null and filed under its own id, while a null cluster is accepted and
// skipped.
void readClusters(const BuildingClusters& clusters) {
    double sum = 0.0 + clusters.getXOffset() + clusters.getYOffset() + clusters.getBuildingId();
    for (const auto& [floorId, floor] : clusters.getFloorClustersMap()) {
        if (floor == nullptr) std::abort();
        if (floor->getFloorId() != floorId) std::abort();
        sum += 0.0 + floor->getXOffset() + floor->getPropertyId();
        for (const auto& [clusterId, cluster] : floor->getClusterMap()) {
            if (cluster == nullptr) continue;
            sum += 0.0 + cluster->getX() + cluster->getY() + cluster->getFloorId() + cluster->getBuildingId();
            for (const auto& point : cluster->getBoundary()) sum += point.getX() - point.getY();
        }
    }
    consume(sum);
}

// Walks each floor's transmitters while building a made-up scan of their bssids, then asks the
// floor which clusters fit that scan.
void readRssClusterMap(const BuildingRssClusterMap& rss) {
    double sum = 0.0 + rss.getPropertyId() + rss.getBuildingId() + rss.getXOffset();
    for (const auto& [floorId, floor] : rss.getFloorRssClusterMap()) {
        if (floor == nullptr) std::abort();
        std::vector<std::shared_ptr<RssData>> scan;
        for (const auto& [bssid, transmitter] : floor->getRssClusterMap()) {
            // Comes before the null test below, so a transmitter stored as null must also be
            // looked up as null.
            if (rss.getRssClusterMap(floorId, bssid) != transmitter) std::abort();
            // A bssid joins the scan even when its transmitter is null, so the cluster search also
            // meets names without statistics. All readings are Wi-Fi at -60, whatever the message
            // says.
            scan.push_back(std::make_shared<RssData>(Common::RSS_WIFI, bssid, "", -60.0f));
            if (transmitter == nullptr) continue;
            for (const auto& [clusterId, statistics] : transmitter->getRssClusters()) {
                if (statistics == nullptr) continue;
                sum +=
                    0.0 + statistics->getRssMean() + statistics->getBuildingId() + statistics->getFloorId();
            }
        }
        // Must follow the loop, once the scan names all the floor's bssids; a floor without
        // transmitters is asked with an empty scan.
        sum += static_cast<double>(floor->getClusterIds(scan).size());
        // Both prior maps are dereferenced without a test, so a floor has to supply them even when
        // the message gives no transmitters.
        sum +=
            0.0 + floor->getWifiRssPriorMap()->getBuildingId() + floor->getBleRssPriorMap()->getPropertyId();
        // The hex escape ends after 01 because "n" is not a hex digit; a word starting with a to f
        // would be drawn into it. Either answer is accepted.
        sum += rss.getRssClusterMap(floorId, "\x01not-a-bssid") == nullptr ? 0.0 : 1.0;
    }
    consume(sum);
}

// The raw-data flag of a floor must equal the building's, and a hex the floor lists must have a
// reference value; a missing one aborts.
void readMagneticMap(const BuildingMagneticMap& map) {
    double sum = 0.0 + map.getPropertyId() + map.getBuildingId() + (map.getIsSDValidInRawData() ? 1.0 : 0.0);
    for (const auto& [floorId, floor] : map.getLevelMagneticMap()) {
        if (floor == nullptr) std::abort();
        if (floor->getIsSDValidInRawData() != map.getIsSDValidInRawData()) std::abort();
        sum += 0.0 + floor->getBuildingId() + floor->getHexGridParams()->getSize();
        for (const auto& hex : floor->getHexes()) {
            const auto reference = floor->getMagneticRefHex(hex);
            if (reference == nullptr) std::abort();
            sum += reference->magnitude + reference->sd;
        }
    }
    consume(sum);
}

// Null floors abort and null landmarks are skipped. Unlike the cluster check, the floor's own id
// is read but not compared with its key.
void readBarometerLandmarks(const BuildingBarometerLandmarks& landmarks) {
    double sum = 0.0 + landmarks.getPropertyId() + landmarks.getBuildingId();
    for (const auto& [floorId, floor] : landmarks.getFloorBarometerLandmarksMap()) {
        if (floor == nullptr) std::abort();
        sum += 0.0 + floor->getFloorId();
        for (const auto& [id, landmark] : floor->getBarometerLandmarksMap()) {
            if (landmark == nullptr) continue;
            sum += 0.0 + landmark->getDeltaHeight() + landmark->getStartMercator().getX();
            sum += static_cast<double>(landmark->getLinkedLandmarks().size());
        }
    }
    consume(sum);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The selector needs one byte, and inputs above 1048576 bytes are dropped to keep a run short.
    // A single byte still runs, with an empty body.
    if (size < 1 || size > (1u << 20)) return 0;
    fuzz::FuzzInput in(data, size);
    // Has to be read before the rest is taken, so that the kind byte is not parsed as part of the
    // message.
    const uint8_t kind = in.selector(6);
    const fuzz::Bytes body = in.rest();

    switch (kind) {
        // The braces give each case its own message; without them a jump to a later label would
        // cross its initialisation, which does not compile.
        case 0: {
            PositioningProto::BuildingAccessPointInfos message;
            // Bytes that do not parse end the run as an ordinary one, not as a failure.
            if (!fuzz::parseMessage(message, body)) return 0;
            // The collection is a temporary that lives until the call returns, so the reader must
            // not keep references into it.
            readAccessPointInfos(InitBuildingAccessPointInfos(message));
            break;
        }
        case 1: {
            PositioningProto::BuildingBeaconInfos message;
            if (!fuzz::parseMessage(message, body)) return 0;
            readBeaconInfos(InitBuildingBeaconInfos(message));
            break;
        }
        case 2: {
            PositioningProto::BuildingClusters message;
            if (!fuzz::parseMessage(message, body)) return 0;
            readClusters(InitBuildingClusters(message));
            break;
        }
        case 3: {
            PositioningProto::BuildingRssClusterMap message;
            if (!fuzz::parseMessage(message, body)) return 0;
            readRssClusterMap(InitBuildingRssClusterMap(message));
            break;
        }
        case 4: {
            PositioningProto::BuildingMagneticMap message;
            if (!fuzz::parseMessage(message, body)) return 0;
            readMagneticMap(BuildingMagneticMap(message));
            break;
        }
        // Takes whatever the cases above leave, which for six kinds is the value 5.
        default: {
            PositioningProto::BuildingBarometerLandmarks message;
            if (!fuzz::parseMessage(message, body)) return 0;
            readBarometerLandmarks(BuildingBarometerLandmarks(message));
            break;
        }
    }
    return 0;
}
