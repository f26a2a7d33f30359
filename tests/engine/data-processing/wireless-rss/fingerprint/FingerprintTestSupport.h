#pragma once

// Fixtures of the fingerprint scoring tests: small hand-made floors built straight from messages, and
// the standard venue's building 1 cached in the map-data manager with signal parameters of the test's
// choice.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Current.h"
#include "engine/core/params/AlgorithmParams.h"
#include "engine/data-sources/signals/wireless-rss/models/RssData.h"
#include "engine/data-sources/signals/wireless-rss/models/WifiData.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/FloorClusters.h"
#include "engine/map-data/models/building/FloorRssClusterMap.h"
#include "engine/map-data/models/building/InitBuildingDataUiDetectPos.h"
#include "engine/map-data/models/general/RssClusterMap.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/EnumsProto.pb.h"
#include "engine/proto/PositioningProto.pb.h"
#include "engine/utils/data-structures/ByteArray.h"
#include "tests/support/MapDataFixture.h"
#include "tests/support/MapDataSeeding.h"
#include "tests/support/StandardVenue.h"
#include "tests/support/VenueBuilder.h"

namespace VelnoraCpp::FingerprintTest {

// One floor's clusters and fingerprints written as messages and read as the map data reads them (no
// parent: the floor id is the one given to `clusters` and `rssMap`).
class SmallFloor {
  public:
    // A cluster with an outline of 10 m around (x, y) and the given neighbours.
    SmallFloor& cluster(int id, bool calibrated, double x = 0.0, double y = 0.0, std::vector<int> linked = {},
                        std::vector<int> notLinked = {}) {
        auto* pair = clusters_.add_clustermap();
        pair->set_key(id);
        PositioningProto::Cluster* c = pair->mutable_value();
        c->set_iscalibrated(calibrated);
        for (const int n : linked) c->add_linkednbhdclusters(n);
        for (const int n : notLinked) c->add_notlinkednbhdclusters(n);
        for (const auto& [dx, dy] :
             {std::pair{-5.0, -5.0}, {5.0, -5.0}, {5.0, 5.0}, {-5.0, 5.0}, {-5.0, -5.0}}) {
            auto* p = c->add_boundarylocal();
            p->set_x(static_cast<float>(x + dx));
            p->set_y(static_cast<float>(y + dy));
        }
        c->mutable_centroidlocal()->set_x(static_cast<float>(x));
        c->mutable_centroidlocal()->set_y(static_cast<float>(y));
        c->set_areaf(100.0f);
        c->set_varx(8.0f);
        c->set_vary(8.0f);
        return *this;
    }

    // The transmitter's recorded statistics in a cluster (a Wi-Fi access point unless `type` says BLE).
    SmallFloor& fingerprint(const std::string& bssid, int clusterId, float mean, float variance,
                            PositioningProto::RssType type = PositioningProto::RSS_TYPE_WIFI) {
        PositioningProto::RssClusterMap* map = nullptr;
        for (auto& entry : *rss_.mutable_rssclustermap()) {
            if (entry.key() == bssid) map = entry.mutable_value();
        }
        if (map == nullptr) {
            auto* entry = rss_.add_rssclustermap();
            entry->set_key(bssid);
            map = entry->mutable_value();
        }
        auto* pair = map->add_rssclusters();
        pair->set_key(clusterId);
        pair->mutable_value()->set_rsstype(type);
        pair->mutable_value()->set_rssmean(mean);
        pair->mutable_value()->set_rssvar(variance);
        return *this;
    }

    // The Wi-Fi priors of a source cluster (target id, weight), and the map's minimum prior threshold.
    SmallFloor& priors(int source, const std::vector<std::pair<int, float>>& weights) {
        auto* entry = rss_.mutable_wifirsspriormap()->add_rsspriormap();
        entry->set_key(source);
        for (const auto& [target, weight] : weights) {
            auto* w = entry->mutable_value()->add_relativepriors();
            w->set_key(target);
            w->set_value(weight);
        }
        return *this;
    }
    SmallFloor& minPriorThreshold(float threshold) {
        rss_.mutable_wifirsspriormap()->set_minrelativepriorprob_th(threshold);
        return *this;
    }

    std::shared_ptr<FloorClusters> clusters(int floorId = 7) const {
        return std::make_shared<FloorClusters>(clusters_, nullptr, floorId);
    }
    std::shared_ptr<FloorRssClusterMap> rssMap(int floorId = 7) const {
        return std::make_shared<FloorRssClusterMap>(rss_, nullptr, floorId);
    }

  private:
    PositioningProto::FloorClusters clusters_;
    PositioningProto::FloorRssClusterMap rss_;
};

// A Wi-Fi reading of `bssid` with mean `rss` (dBm).
inline std::shared_ptr<RssData> wifi(const std::string& bssid, float rss) {
    return std::make_shared<WifiData>(bssid, "VelnoraNet", rss);
}

// Wi-Fi calculation parameters with the manual paradigm: the calculator (GC or WNN) and the relative
// threshold.
inline PositioningProto::RssCalcParams manualParams(PositioningProto::RssProcessingType calc,
                                                    float relativeTh) {
    PositioningProto::RssCalcParams m;
    m.set_rssparadigm(PositioningProto::RSS_CALC_PARADIGM_0);
    m.mutable_manual()->set_processingtype(calc);
    m.mutable_manual()->set_relativeprobth(relativeTh);
    return m;
}

// Building 1 of the standard venue cached in the map-data manager, as the current building, with the
// Wi-Fi calculation parameters the test installs.
class VenueFingerprintTest : public TestSupport::MapDataFixture {
  protected:
    using ClustersEdit = std::function<void(PositioningProto::BuildingClusters&)>;
    using RssMapEdit = std::function<void(PositioningProto::BuildingRssClusterMap&)>;

    static constexpr int kBuilding = TestSupport::StandardVenue::kBuilding1;
    static constexpr int kFloor0 = TestSupport::StandardVenue::kB1Floor0;
    static constexpr int kFloor1 = TestSupport::StandardVenue::kB1Floor1;
    static constexpr int kFloor2 = TestSupport::StandardVenue::kB1Floor2;
    // The cluster k of floor number n (10 m cells from (10,10); odd k are calibrated).
    static constexpr int clusterId(int floorNumber, int k) { return 100000 + 1000 * floorNumber + k; }

    void SetUp() override {
        MapDataFixture::SetUp();
        AlgorithmParams::resetForTesting();
        Current::map_to_real_scf = 1.0f;
        Current::real_to_map_scf = 1.0f;
        Current::building_id = kBuilding;
        Current::algorithm_service_init = false;
        TestSupport::installVenueProperty(*venue_);
    }
    void TearDown() override {
        MapDataFixture::TearDown();
        Current::building_id = -1;
        Current::algorithm_service_init = false;
        AlgorithmParams::resetForTesting();
    }

    // Caches building 1 with `wifiParams` as its Wi-Fi parameters, after the edits of its messages.
    std::shared_ptr<BuildingDataPos> install(const PositioningProto::RssCalcParams& wifiParams,
                                             const ClustersEdit& editClusters = nullptr,
                                             const RssMapEdit& editRss = nullptr) {
        HashMap<int32_t, ByteArray> items = venue_->buildingItems(kBuilding);
        PositioningProto::BuildingParams params = venue_->buildingParams(kBuilding);
        *params.mutable_rssparamsoptimized()->mutable_wifi() = wifiParams;
        items.set(EnumsProto::BUILDING_DATA_TYPE_PARAMS, TestSupport::VenueBuilder::toByteArray(params));
        if (editClusters) {
            PositioningProto::BuildingClusters clusters = venue_->buildingClusters(kBuilding);
            editClusters(clusters);
            items.set(EnumsProto::BUILDING_DATA_TYPE_CLUSTERS,
                      TestSupport::VenueBuilder::toByteArray(clusters));
        }
        if (editRss) {
            PositioningProto::BuildingRssClusterMap rss = venue_->buildingRssClusterMap(kBuilding);
            editRss(rss);
            items.set(EnumsProto::BUILDING_DATA_TYPE_RSS_CLUSTER_MAP,
                      TestSupport::VenueBuilder::toByteArray(rss));
        }
        auto data = std::make_shared<InitBuildingDataUiDetectPos>(kBuilding, items, 3, nullptr);
        MapDataManager::getInstance()->putBuildingData(kBuilding, data);
        return MapDataManager::getInstance()->getCachedBuildingDataPos(kBuilding);
    }

    // A Wi-Fi list of the cluster's recorded mean of every Wi-Fi transmitter that the floor's map holds
    // for it.
    static std::vector<std::shared_ptr<RssData>> listAtClusterMean(const BuildingDataPos& pos, int floorId,
                                                                   int cluster) {
        std::vector<std::shared_ptr<RssData>> list;
        for (const auto& [bssid, map] : pos.getFloorRssClusterMap(floorId)->getRssClusterMap()) {
            const std::shared_ptr<RssCluster> recorded = map->getRssClusters().get(cluster);
            if (recorded == nullptr || recorded->getRssType() != Common::RSS_WIFI) continue;
            list.push_back(wifi(bssid, recorded->getRssMean()));
        }
        return list;
    }

    std::unique_ptr<TestSupport::VenueBuilder> venue_ = TestSupport::standardVenue();
};

}  // namespace VelnoraCpp::FingerprintTest
