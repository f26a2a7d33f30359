// The radio and magnetic models of a building's positioning data are read from map-data messages that
// come from a server we do not control. The first byte picks a message kind; the rest is parsed as that
// message, turned into the engine's model and read back through every getter and look-up. Nothing may
// crash; the sanitizers catch any fault on the way. Dropped magnetic entries are logged to standard
// output: run libFuzzer with -close_fd_mask=1 to keep it quiet.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/data-sources/signals/wireless-rss/models/RssData.h"
#include "engine/map-data/models/building/BuildingMagneticMap.h"
#include "engine/map-data/models/building/FloorBarometerLandmarks.h"
#include "engine/map-data/models/building/FloorClusters.h"
#include "engine/map-data/models/building/FloorRssClusterMap.h"
#include "engine/map-data/models/building/LevelMagneticMap.h"
#include "engine/map-data/models/general/AccessPointInfo.h"
#include "engine/map-data/models/general/BeaconInfo.h"
#include "engine/map-data/models/general/Cluster.h"
#include "engine/map-data/models/general/ParentMercatorOffset.h"
#include "engine/proto/PositioningProto.pb.h"
#include "fuzz/FuzzInput.h"

namespace {

using namespace VelnoraCpp;
using fuzz::consume;

// The identifiers come from the messages and may be any int: every sum below starts from a double (0.0 +),
// so that adding them never overflows.

void readCluster(const Cluster& cluster) {
    double sum = cluster.getX() + cluster.getY() + cluster.getZ() + cluster.getArea();
    sum += cluster.getVarX() + cluster.getVarY() + cluster.getCovXY();
    sum += 0.0 + cluster.getPropertyId() + cluster.getBuildingId() + cluster.getFloorId() +
           cluster.getClusterId();
    for (const auto& point : cluster.getBoundary()) sum += point.getX() - point.getY();
    const BoundingBox box = cluster.getBoundingBox();
    // Either answer is accepted and adds 1 or 0; nothing here requires the centroid to lie inside
    // the box.
    sum += box.getMinX() + box.getMaxY() + (box.containsPoint(cluster.getCentroid()) ? 1.0 : 0.0);
    const Matrix<double> covariance = cluster.getCovarianceMatrix();
    // Indices start at 0, so these two reads need a matrix of at least two rows and two columns,
    // whatever the message contained.
    sum += covariance(0, 1) + covariance(1, 1);
    sum += static_cast<double>(cluster.getLinkedNbhdClusters().size() +
                               cluster.getNotLinkedNbhdClusters().size() + cluster.getFingerMembers().size());
    sum += cluster.isCalibrated() ? 1.0 : 0.0;
    consume(sum);
}

// Reads the priors twice: first through the threshold filter, for the map and again for each
// cluster it returns, then unfiltered through the raw map.
void readPriorMap(const FloorRssClusterPriorMap& priorMap) {
    double sum = 0.0 + static_cast<int32_t>(priorMap.getRssProcessingType()) +
                 static_cast<int32_t>(priorMap.getRssType()) + priorMap.getFloorId() +
                 priorMap.getPropertyId();
    const float own = priorMap.getMinRelativePriorProb_th();
    // Probes the map's own threshold, two values just above it, and fixed values on either side of
    // zero. The small steps can vanish in float rounding: 0.5 + 5e-6 is a new value, but 1000 +
    // 5e-6 is 1000 again, so the same query simply runs twice. A NaN threshold stays NaN in the
    // first three.
    for (const float threshold : {own, own + 5e-6f, own + 1e-3f, 0.0f, 0.5f, -1.0f}) {
        for (const auto& [clusterId, priors] : priorMap.getRelevantPriors(threshold)) {
            if (priors == nullptr) continue;
            sum += clusterId + priors->getSumOfPriors() + priors->getFloorId();
            sum += static_cast<double>(priors->getRelevantPriors(threshold).size());
        }
    }
    for (const auto& [clusterId, priors] : priorMap.getRssPriorMap()) {
        if (priors == nullptr) continue;
        // Values are held by pointer, so a null one counts as zero. The id is added to a float,
        // which makes this a floating-point addition that cannot overflow as int would.
        for (const auto& [id, value] : priors->getPriors()) sum += id + (value != nullptr ? *value : 0.0f);
    }
    consume(sum);
}

// Walks the transmitters and builds a matching scan on the way, then asks the floor which clusters
// that scan points to.
void readFloorRss(const FloorRssClusterMap& floor) {
    double sum = 0.0 + floor.getFloorId() + floor.getPropertyId() + floor.getBuildingId();
    // The scan starts with a null reading and one that is not drawn from the map, so getClusterIds
    // has to cope with both, even when the map is empty.
    std::vector<std::shared_ptr<RssData>> scan = {
        nullptr, std::make_shared<RssData>(Common::RSS_WIFI, "", "", -70.0f)};
    for (const auto& [bssid, transmitter] : floor.getRssClusterMap()) {
        // Added before the null test below, so that every key of the map is in the scan, also one
        // without a transmitter. A map with three keys gives a scan of five readings.
        scan.push_back(std::make_shared<RssData>(Common::RSS_WIFI, bssid, "", -60.0f));
        if (transmitter == nullptr) continue;
        for (const auto& [clusterId, statistics] : transmitter->getRssClusters()) {
            if (statistics == nullptr) continue;
            sum += clusterId + statistics->getRssMean() + statistics->getRssVar() +
                   static_cast<int32_t>(statistics->getRssType());
            sum += static_cast<double>(statistics->getBssid().size()) + statistics->getFloorId();
        }
    }
    // Has to come after the loop, when the scan is complete.
    sum += static_cast<double>(floor.getClusterIds(scan).size());
    // Both prior maps are dereferenced without a test, so the floor must provide them even for an
    // empty message or a null parent.
    readPriorMap(*floor.getWifiRssPriorMap());
    readPriorMap(*floor.getBleRssPriorMap());
    consume(sum);
}

void readAccessPoint(const AccessPointInfo& info) {
    double sum = info.getPropertyId() + info.getXOffset() + static_cast<double>(info.getSsid().size());
    for (const auto& [floorId, covar] : info.getFloorCovarMap()) {
        // Goes through the look-up by floor id instead of using the mapped value, so the look-up
        // is run for every key the map holds. A null answer is skipped.
        const auto found = info.getFloorAccessPointCovar(floorId);
        if (found == nullptr) continue;
        sum += found->getX() + found->getY() + found->getZ() + found->getFloorProbability();
        sum += found->getVarX() + found->getVarY() + found->getCovXY() + found->getFloorId();
        sum += static_cast<double>(found->getBssid().size());
    }
    consume(sum);
}

void readMagneticMap(const LevelMagneticMap& map) {
    double sum = 0.0 + map.getFloorId() + map.getPropertyId() + (map.getIsSDValidInRawData() ? 1.0 : 0.0);
    // The grid parameters are dereferenced unconditionally, so every map has to carry them,
    // including one without hexagons.
    sum += map.getHexGridParams()->getSize();
    for (const auto& hex : map.getHexes()) {
        const auto reference = map.getMagneticRefHex(hex);
        // Turns a broken invariant into a crash that libFuzzer reports, even where no memory error
        // would follow. Unlike assert, abort stays active when NDEBUG is defined.
        if (reference == nullptr) std::abort();  // every hexagon of the map has its reference
        sum += reference->magnitude + reference->sd + reference->error + reference->numPoints;
        sum += reference->isValid() ? 1.0 : 0.0;
    }
    // Asks for a null hexagon, which belongs to no map. The answer only adds 0 or 1, so the call
    // just has to return.
    sum += map.getMagneticRefHex(nullptr) == nullptr ? 0.0 : 1.0;
    consume(sum);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The upper limit is 1048576 bytes with the selector byte included, so the body is at most
    // 1048575 bytes long. Longer inputs are passed over before anything is parsed.
    if (size < 1 || size > (1u << 20)) return 0;
    fuzz::FuzzInput in(data, size);
    // Seven cases and the default make up the eight kinds; a new message needs both a case and a
    // higher argument here.
    const uint8_t kind = in.selector(8);
    const fuzz::Bytes body = in.rest();
    // Declared ahead of the switch because the models receive its address and are built in the
    // inner blocks, so it outlives all of them.
    const ParentMercatorOffset building(1, 2, -1, 1000.5, -2000.25);

    switch (kind) {
        case 0: {
            PositioningProto::FloorClusters message;
            if (!fuzz::parseMessage(message, body)) return 0;
            const FloorClusters floor(message, &building, 21);
            for (const auto& [id, cluster] : floor.getClusterMap()) {
                if (cluster != nullptr) readCluster(*cluster);
            }
            // The same message without a parent offset. Here only the offset getter and the number
            // of clusters are read; the clusters themselves were walked on the floor above.
            const FloorClusters orphan(message, nullptr, 21);
            consume(orphan.getXOffset() + static_cast<double>(orphan.getClusterMap().size()));
            break;
        }
        case 1: {
            PositioningProto::FloorRssClusterMap message;
            if (!fuzz::parseMessage(message, body)) return 0;
            readFloorRss(FloorRssClusterMap(message, &building, 21));
            readFloorRss(FloorRssClusterMap(message, nullptr, 21));
            break;
        }
        case 2: {
            PositioningProto::AccessPointInfo message;
            if (!fuzz::parseMessage(message, body)) return 0;
            readAccessPoint(AccessPointInfo(message, &building, "ap"));
            readAccessPoint(AccessPointInfo(message, nullptr, ""));
            break;
        }
        case 3: {
            PositioningProto::BeaconInfo message;
            if (!fuzz::parseMessage(message, body)) return 0;
            const BeaconInfo beacon(message, &building, "beacon");
            consume(0.0 + beacon.getMajor() + beacon.getMinor() + beacon.getFloorId() +
                    beacon.getBuildingId() +
                    static_cast<double>(beacon.getProximityUUID().size() + beacon.getSsid().size()));
            break;
        }
        case 4: {
            PositioningProto::FloorBarometerLandmarks message;
            if (!fuzz::parseMessage(message, body)) return 0;
            const FloorBarometerLandmarks floor(message);
            // Starting from a double keeps the later additions to sum in floating point, although
            // the floor id itself is an integer.
            double sum = floor.getFloorId();
            for (const auto& [id, landmark] : floor.getBarometerLandmarksMap()) {
                if (landmark == nullptr) continue;
                sum += landmark->getSlope() + landmark->getDeltaHeight() + landmark->getLandmarkId();
                sum += landmark->getStartMercator().getX() + landmark->getEndMercator().getY();
                // Links are read inside the landmark that owns them, after its null test; a
                // landmark without links adds only its own values.
                for (const auto& link : landmark->getLinkedLandmarks()) {
                    sum += link.getLinkedLandmarkId() + link.getTimeInterval_Seconds();
                    sum += link.getStartedMercator().getX() + link.getLinkedMercator().getY();
                }
            }
            consume(sum);
            break;
        }
        case 5: {
            PositioningProto::FloorMagneticMap message;
            if (!fuzz::parseMessage(message, body)) return 0;
            // Builds one level directly. The next case reaches the same reader through a whole
            // building, so the check that each hexagon has a reference applies to both.
            readMagneticMap(LevelMagneticMap(message, 21, nullptr));
            break;
        }
        case 6: {
            PositioningProto::BuildingMagneticMap message;
            if (!fuzz::parseMessage(message, body)) return 0;
            const BuildingMagneticMap map(message);
            for (const auto& [floorId, floor] : map.getLevelMagneticMap()) {
                // A level may be null in the building's map and is skipped, whereas
                // readMagneticMap itself takes a reference and needs a real one.
                if (floor != nullptr) readMagneticMap(*floor);
            }
            break;
        }
        default: {
            PositioningProto::Cluster message;
            if (!fuzz::parseMessage(message, body)) return 0;
            // Builds a cluster on its own with a null second argument and the fixed id 1, while
            // case 0 reaches clusters through a floor that has a parent.
            readCluster(Cluster(message, nullptr, 1));
            break;
        }
    }
    return 0;
}
