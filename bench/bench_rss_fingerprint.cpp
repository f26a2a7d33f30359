// Fingerprint scoring and the particle filter's fingerprint penalty.
//
// RssScoring: one smoothed Wi-Fi list of the 20 strongest access points scored by the Gaussian calculator
// on every floor of a synthetic building of 5 floors, each with 1,000 calibrated 10 m clusters (a 40 x 25
// grid) and 260 access points on a 20 m lattice, every cluster holding the fingerprints of its 40 nearest
// access points (every floor's map holds every access point, at a floor-dependent level). Ours is the
// calculator as the fingerprint processor calls it (candidate clusters, each list transmitter's
// fingerprint resolved once, the scores and their results); each floor's scoring index is built by the
// check's first call, before timing, as the first list after a building's map data loads builds it.
// The reference is a double loop over flat arrays that hold, per floor, the same candidates' mean and
// variance of each list transmitter (the assumed values where a cluster never saw it), computing the
// same sums, plus each candidate's charge for its strong transmitters that the list lacks (laid out once
// per floor, as the calculator's index holds them), then flattening the sums towards the best by the
// list's temperature, as the calculator does. That reference is laid out for this one list before timing,
// so it leaves out what a scorer does for every new list: find the list's transmitters and their
// candidates, read their recorded values and charge the unheard strong transmitters.
// RefFlatIndex does that part too, with the least work: from a per-floor flat index laid out once
// whatever the list (per transmitter its recorded clusters with their values and strong charge, per
// cluster its total strong charge), it looks each list transmitter up, numbers the candidates as met,
// starts each from the list's assumed-value terms and replaces them by the recorded ones, pair by pair.
// Both references are checked against ours before timing.
//
// LogPenalty: RssFloorPosition::getLogPenalty for 10,000 random points of floor 0 of the large synthetic
// venue (400 clusters of 10 m x 8 m, cached in the map-data manager), against a boost::geometry rtree of
// the cluster outlines: a point query for the outlines whose box holds the point, the first outline that
// holds it, else the nearest outline, then the same penalty look-up.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <boost/geometry/index/rtree.hpp>

#include "engine/core/Current.h"
#include "engine/core/models/Position.h"
#include "engine/data-processing/wireless-rss/RssCalcHelper.h"
#include "engine/data-processing/wireless-rss/RssConstants.h"
#include "engine/data-processing/wireless-rss/WirelessRssCalcPerFloor_GC.h"
#include "engine/data-processing/wireless-rss/models/ClusterProbResults.h"
#include "engine/data-processing/wireless-rss/models/RssFloorPosition.h"
#include "engine/data-sources/signals/wireless-rss/models/WifiData.h"
#include "engine/geometry/models/positioning-models/Mercator.h"
#include "engine/map-data/models/building/BuildingDataPos.h"
#include "engine/map-data/models/building/FloorClusters.h"
#include "engine/map-data/models/building/FloorRssClusterMap.h"
#include "engine/map-data/models/building/InitBuildingDataUiDetectPos.h"
#include "engine/map-data/models/general/Cluster.h"
#include "engine/map-data/modules/MapDataManager.h"
#include "engine/proto/PositioningProto.pb.h"
#include "tests/support/LargeVenue.h"
#include "tests/support/VenueBuilder.h"

namespace {

using namespace VelnoraCpp;

// ---- The scoring building

constexpr int kFloors = 5;
constexpr int kColumns = 40;
constexpr int kRows = 25;
constexpr double kCell = 10.0;
constexpr double kApSpacing = 20.0;
constexpr int kApsPerCluster = 40;
constexpr int kListSize = 20;
constexpr float kVarianceScale = 3.0f;
// The calculator's charge for a strong transmitter that the list lacks, and its temperature for a list
// that fits badly, read from the calculator so that the reference follows any change of them.
constexpr float kStrongAboveRss = WirelessRssCalcPerFloor_GC::kStrongAboveRss;
constexpr float kUnheardWeight = WirelessRssCalcPerFloor_GC::kUnheardWeight;
constexpr float kFairTermPerTransmitter = WirelessRssCalcPerFloor_GC::kFairTermPerTransmitter;
constexpr float kTemperaturePerMisfit = WirelessRssCalcPerFloor_GC::kTemperaturePerMisfit;

struct Ap {
    std::string bssid;
    double x;
    double y;
};

float meanAt(double distance, int floor) { return TestSupport::modelRss(-35.0f, distance, 0) - 4.0f * floor; }

struct ScoringBuilding {
    std::vector<std::shared_ptr<FloorClusters>> clusters;
    std::vector<std::shared_ptr<FloorRssClusterMap>> rssMaps;
    std::vector<std::shared_ptr<RssData>> list;
    // Reference layout per floor: candidate ids, then candidates x list entries of (mean, variance).
    std::vector<std::vector<int32_t>> candidates;
    std::vector<std::vector<float>> means;
    std::vector<std::vector<float>> variances;
    // Per floor and candidate: the sum of (mean + 100)² / max(variance, 10) of its unheard strong
    // transmitters.
    std::vector<std::vector<float>> unheard;
    std::vector<float> observed;

    // What the per-list reference keeps of each floor, laid out once and whatever the list (as the
    // calculator's index is): per transmitter its recorded clusters with their mean, variance and charge as
    // an unheard strong transmitter (0 for a weak one); per cluster its id and the total charge of its
    // strong transmitters.
    struct Recorded {
        uint32_t cluster;
        float mean;
        float variance;
        float strongCharge;
    };
    struct FlatIndex {
        std::unordered_map<std::string, uint32_t> transmitterOf;
        std::vector<std::vector<Recorded>> recorded;
        std::vector<int32_t> clusterIds;
        std::vector<float> strongTotals;
    };
    std::vector<FlatIndex> indexes;

    ScoringBuilding() {
        std::vector<Ap> aps;
        for (double x = kApSpacing / 2; x < kColumns * kCell; x += kApSpacing) {
            for (double y = kApSpacing / 2; y < kRows * kCell; y += kApSpacing) {
                aps.push_back({"02:00:00:" + std::to_string(aps.size()), x, y});
            }
        }
        for (int floor = 0; floor < kFloors; ++floor) build(floor, aps);

        // The user on floor 2 in the middle of the building hears the 20 nearest access points.
        const double ux = 203.0;
        const double uy = 127.0;
        std::vector<std::pair<double, int>> byDistance;
        for (size_t i = 0; i < aps.size(); ++i)
            byDistance.emplace_back(std::hypot(aps[i].x - ux, aps[i].y - uy), i);
        std::sort(byDistance.begin(), byDistance.end());
        for (int i = 0; i < kListSize; ++i) {
            const Ap& ap = aps[byDistance[i].second];
            const float rss = meanAt(byDistance[i].first, 2) + static_cast<float>((i % 5) - 2);
            list.push_back(std::make_shared<WifiData>(ap.bssid, "Bench", rss));
            observed.push_back(rss);
        }
        for (int floor = 0; floor < kFloors; ++floor) layOut(floor);
    }

    void build(int floor, const std::vector<Ap>& aps) {
        PositioningProto::FloorClusters clusterMessage;
        PositioningProto::FloorRssClusterMap rssMessage;
        std::unordered_map<std::string, PositioningProto::RssClusterMap*> byBssid;
        for (const Ap& ap : aps) {
            auto* entry = rssMessage.add_rssclustermap();
            entry->set_key(ap.bssid);
            byBssid[ap.bssid] = entry->mutable_value();
        }
        for (int c = 0; c < kColumns; ++c) {
            for (int r = 0; r < kRows; ++r) {
                const int id = 100000 * (floor + 1) + c * kRows + r;
                const double cx = (c + 0.5) * kCell;
                const double cy = (r + 0.5) * kCell;
                auto* pair = clusterMessage.add_clustermap();
                pair->set_key(id);
                PositioningProto::Cluster* cluster = pair->mutable_value();
                cluster->set_iscalibrated(true);
                for (const auto& [dx, dy] : {std::pair{-5.0, -5.0}, {5.0, -5.0}, {5.0, 5.0}, {-5.0, 5.0}}) {
                    auto* p = cluster->add_boundarylocal();
                    p->set_x(static_cast<float>(cx + dx));
                    p->set_y(static_cast<float>(cy + dy));
                }
                cluster->mutable_centroidlocal()->set_x(static_cast<float>(cx));
                cluster->mutable_centroidlocal()->set_y(static_cast<float>(cy));
                cluster->set_areaf(100.0f);
                std::vector<std::pair<double, const Ap*>> nearest;
                for (const Ap& ap : aps) nearest.emplace_back(std::hypot(ap.x - cx, ap.y - cy), &ap);
                std::partial_sort(nearest.begin(), nearest.begin() + kApsPerCluster, nearest.end(),
                                  [](const auto& a, const auto& b) { return a.first < b.first; });
                for (int k = 0; k < kApsPerCluster; ++k) {
                    auto* rc = byBssid[nearest[k].second->bssid]->add_rssclusters();
                    rc->set_key(id);
                    rc->mutable_value()->set_rsstype(PositioningProto::RSS_TYPE_WIFI);
                    rc->mutable_value()->set_rssmean(meanAt(nearest[k].first, floor));
                    rc->mutable_value()->set_rssvar(static_cast<float>(6.0 + 0.2 * nearest[k].first));
                }
            }
        }
        clusters.push_back(std::make_shared<FloorClusters>(clusterMessage, nullptr, floor));
        rssMaps.push_back(std::make_shared<FloorRssClusterMap>(rssMessage, nullptr, floor));
    }

    // The reference's flat arrays of one floor, read from the same map values.
    void layOut(int floor) {
        const RssConstantParams& wifi = RssConstants::WIFI;
        std::vector<int32_t> ids;
        for (const int32_t id : rssMaps[floor]->getClusterIds(list)) ids.push_back(id);
        std::vector<float> m;
        std::vector<float> v;
        for (const int32_t id : ids) {
            for (const std::shared_ptr<RssData>& rss : list) {
                const auto map = rssMaps[floor]->getRssClusterMap().get(rss->getBssid());
                const auto recorded = map == nullptr ? nullptr : map->getRssClusters().get(id);
                m.push_back(recorded == nullptr ? wifi.missing_ap_rss_mean : recorded->getRssMean());
                v.push_back(recorded == nullptr ? wifi.missing_ap_rss_var : recorded->getRssVar());
            }
        }
        std::vector<float> u(ids.size(), 0.0f);
        for (const auto& [bssid, map] : rssMaps[floor]->getRssClusterMap()) {
            const bool listed =
                std::any_of(list.begin(), list.end(),
                            [&](const std::shared_ptr<RssData>& rss) { return rss->getBssid() == bssid; });
            if (listed || map == nullptr) continue;
            for (size_t c = 0; c < ids.size(); ++c) {
                const auto recorded = map->getRssClusters().get(ids[c]);
                if (recorded == nullptr || !(recorded->getRssMean() > kStrongAboveRss)) continue;
                const float above = recorded->getRssMean() - wifi.missing_ap_rss_mean;
                u[c] += above * above / std::max(recorded->getRssVar(), wifi.min_rss_var);
            }
        }
        candidates.push_back(std::move(ids));
        means.push_back(std::move(m));
        variances.push_back(std::move(v));
        unheard.push_back(std::move(u));
        indexes.push_back(flatIndex(floor));
    }

    FlatIndex flatIndex(int floor) const {
        const RssConstantParams& wifi = RssConstants::WIFI;
        FlatIndex index;
        std::unordered_map<int32_t, uint32_t> denseOf;
        for (const auto& [bssid, map] : rssMaps[floor]->getRssClusterMap()) {
            if (map == nullptr) continue;
            const auto transmitter = static_cast<uint32_t>(index.recorded.size());
            index.transmitterOf.emplace(bssid, transmitter);
            std::vector<Recorded>& recorded = index.recorded.emplace_back();
            for (const auto& [id, cluster] : map->getRssClusters()) {
                if (cluster == nullptr) continue;
                const auto [dense, added] =
                    denseOf.emplace(id, static_cast<uint32_t>(index.clusterIds.size()));
                if (added) {
                    index.clusterIds.push_back(id);
                    index.strongTotals.push_back(0.0f);
                }
                float charge = 0.0f;
                if (cluster->getRssMean() > kStrongAboveRss) {
                    const float above = cluster->getRssMean() - wifi.missing_ap_rss_mean;
                    charge = above * above / std::max(cluster->getRssVar(), wifi.min_rss_var);
                }
                recorded.push_back({dense->second, cluster->getRssMean(), cluster->getRssVar(), charge});
                index.strongTotals[dense->second] += charge;
            }
        }
        return index;
    }
};

const ScoringBuilding& scoringBuilding() {
    static const ScoringBuilding building;
    return building;
}

// The sums flattened towards the best by the list's temperature, as the calculator does.
void flattenTowardsBest(std::vector<float>& sums) {
    const float best = *std::max_element(sums.begin(), sums.end());
    const float n = static_cast<float>(kListSize);
    const float temperature =
        1.0f + kTemperaturePerMisfit * n * std::max(0.0f, -best / n - kFairTermPerTransmitter);
    if (temperature > 1.0f) {
        for (float& sum : sums) sum = best + (sum - best) / temperature;
    }
}

// The flat-array sums of one floor, by the reference's candidate order.
std::vector<float> referenceSums(const ScoringBuilding& b, int floor) {
    const float minVar = RssConstants::WIFI.min_rss_var;
    const std::vector<float>& m = b.means[floor];
    const std::vector<float>& v = b.variances[floor];
    std::vector<float> sums(b.candidates[floor].size(), 0.0f);
    for (size_t c = 0; c < sums.size(); ++c) {
        float sum = 0.0f;
        for (size_t a = 0; a < kListSize; ++a) {
            const float d = b.observed[a] - m[c * kListSize + a];
            sum += -0.5f * d * d / (kVarianceScale * std::max(v[c * kListSize + a], minVar));
        }
        sums[c] = sum - 0.5f * kUnheardWeight * b.unheard[floor][c] / kVarianceScale;
    }
    flattenTowardsBest(sums);
    return sums;
}

// The per-list reference's working arrays, kept from list to list.
struct IndexedScratch {
    std::vector<uint32_t> rowOf;
    std::vector<uint32_t> rows;
    std::vector<float> sums;
    std::vector<float> heardCharges;
};

// The sums of one floor for the list as a scorer meets a list it has not seen, with the least work: each
// list transmitter looked up in the floor's flat index; the candidates (the clusters that recorded one of
// them) numbered in the order met, each starting from the sum of the assumed-value terms of every list
// transmitter; then each recorded (transmitter, cluster) pair replaces its assumed-value term by its own
// and adds its strong charge to the heard ones. The charge of the unheard strong transmitters and the
// flattening are those of referenceSums. `ids` gets the candidates' cluster ids in the order of the sums.
std::vector<float> indexedReferenceSums(const ScoringBuilding& b, int floor, IndexedScratch& scratch,
                                        std::vector<int32_t>* ids = nullptr) {
    const RssConstantParams& wifi = RssConstants::WIFI;
    const ScoringBuilding::FlatIndex& index = b.indexes[floor];
    const auto term = [&](float observed, float mean, float variance) {
        const float d = observed - mean;
        return -0.5f * d * d / (kVarianceScale * std::max(variance, wifi.min_rss_var));
    };
    constexpr uint32_t kUnseen = UINT32_MAX;
    scratch.rowOf.assign(index.clusterIds.size(), kUnseen);
    scratch.rows.clear();
    scratch.sums.clear();
    scratch.heardCharges.clear();
    float unseenTotal = 0.0f;
    std::array<const std::vector<ScoringBuilding::Recorded>*, kListSize> listed{};
    std::array<float, kListSize> unseen{};
    for (size_t a = 0; a < kListSize; ++a) {
        unseen[a] = term(b.observed[a], wifi.missing_ap_rss_mean, wifi.missing_ap_rss_var);
        unseenTotal += unseen[a];
        const auto found = index.transmitterOf.find(b.list[a]->getBssid());
        if (found != index.transmitterOf.end()) listed[a] = &index.recorded[found->second];
    }
    for (size_t a = 0; a < kListSize; ++a) {
        if (listed[a] == nullptr) continue;
        for (const ScoringBuilding::Recorded& r : *listed[a]) {
            uint32_t row = scratch.rowOf[r.cluster];
            if (row == kUnseen) {
                row = scratch.rowOf[r.cluster] = static_cast<uint32_t>(scratch.rows.size());
                scratch.rows.push_back(r.cluster);
                scratch.sums.push_back(unseenTotal);
                scratch.heardCharges.push_back(0.0f);
            }
            scratch.sums[row] += term(b.observed[a], r.mean, r.variance) - unseen[a];
            scratch.heardCharges[row] += r.strongCharge;
        }
    }
    const size_t rows = scratch.rows.size();
    std::vector<float> sums(rows);
    for (size_t c = 0; c < rows; ++c) {
        const float unheardCharge =
            std::max(0.0f, index.strongTotals[scratch.rows[c]] - scratch.heardCharges[c]);
        sums[c] = scratch.sums[c] - 0.5f * kUnheardWeight * unheardCharge / kVarianceScale;
    }
    flattenTowardsBest(sums);
    if (ids != nullptr) {
        ids->clear();
        for (const uint32_t cluster : scratch.rows) ids->push_back(index.clusterIds[cluster]);
    }
    return sums;
}

void RssScoring_Ours(benchmark::State& state) {
    const ScoringBuilding& b = scoringBuilding();
    // Both sides compute the same sums.
    for (int floor = 0; floor < kFloors; ++floor) {
        const auto results = RssCalcHelper::getRssCalc(RssConstants::GC)
                                 ->findClusterProbs(b.rssMaps[floor], b.list, b.clusters[floor]);
        const std::vector<float> sums = referenceSums(b, floor);
        if (results == nullptr || results->getFloorClusterIdProbs().size() != sums.size()) {
            state.SkipWithError("the calculator scored other clusters than the reference");
            return;
        }
        IndexedScratch scratch;
        std::vector<int32_t> indexedIds;
        const std::vector<float> indexedSums = indexedReferenceSums(b, floor, scratch, &indexedIds);
        if (indexedSums.size() != sums.size()) {
            state.SkipWithError("the per-list reference scored other clusters than the calculator");
            return;
        }
        for (const auto& [ids, values] :
             {std::pair{&b.candidates[floor], &sums}, {&indexedIds, &indexedSums}}) {
            for (size_t c = 0; c < values->size(); ++c) {
                const float expected = (*values)[c];
                const auto entry = results->getFloorClusterIdProbs().get((*ids)[c]);
                if (entry == nullptr ||
                    std::abs(entry->getLogProb().get() - expected) > 1e-3f * (1.0f - expected)) {
                    state.SkipWithError("the calculator's sums differ from a reference's");
                    return;
                }
            }
        }
    }
    size_t scored = 0;
    for (auto _ : state) {
        for (int floor = 0; floor < kFloors; ++floor) {
            const auto calc = RssCalcHelper::getRssCalc(RssConstants::GC);
            const auto results = calc->findClusterProbs(b.rssMaps[floor], b.list, b.clusters[floor]);
            scored += results->getFloorClusterIdProbs().size();
            benchmark::DoNotOptimize(results->getMaxClusterLogProb());
        }
    }
    state.counters["clusters"] = static_cast<double>(scored) / static_cast<double>(state.iterations());
}
BENCHMARK(RssScoring_Ours)->Unit(benchmark::kMicrosecond);

void RssScoring_RefFlatArray(benchmark::State& state) {
    const ScoringBuilding& b = scoringBuilding();
    for (auto _ : state) {
        for (int floor = 0; floor < kFloors; ++floor) {
            const std::vector<float> sums = referenceSums(b, floor);
            benchmark::DoNotOptimize(sums.data());
        }
    }
}
BENCHMARK(RssScoring_RefFlatArray)->Unit(benchmark::kMicrosecond);

void RssScoring_RefFlatIndex(benchmark::State& state) {
    const ScoringBuilding& b = scoringBuilding();
    IndexedScratch scratch;
    for (auto _ : state) {
        for (int floor = 0; floor < kFloors; ++floor) {
            const std::vector<float> sums = indexedReferenceSums(b, floor, scratch);
            benchmark::DoNotOptimize(sums.data());
        }
    }
}
BENCHMARK(RssScoring_RefFlatIndex)->Unit(benchmark::kMicrosecond);

// ---- The penalty venue

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using BgPoint = bg::model::d2::point_xy<double>;
using BgBox = bg::model::box<BgPoint>;
using BgPolygon = bg::model::polygon<BgPoint>;

constexpr int kPoints = 10000;

struct PenaltyVenue {
    std::shared_ptr<BuildingDataPos> pos;
    std::shared_ptr<RssFloorPosition> floor;
    std::vector<Mercator> points;
    std::vector<BgPolygon> outlines;
    std::vector<int32_t> outlineIds;
    bgi::rtree<std::pair<BgBox, size_t>, bgi::quadratic<16>> tree;

    PenaltyVenue() {
        const auto venue = TestSupport::largeVenue();
        constexpr int kBuilding = TestSupport::LargeVenue::kBuildingId;
        const int floorId = TestSupport::LargeVenue::floorId(0);
        auto data = std::make_shared<InitBuildingDataUiDetectPos>(kBuilding, venue->buildingItems(kBuilding),
                                                                  3, nullptr);
        MapDataManager::getInstance()->putBuildingData(kBuilding, data);
        Current::building_id = kBuilding;
        pos = MapDataManager::getInstance()->getCachedBuildingDataPos(kBuilding);

        floor = std::make_shared<RssFloorPosition>(
            std::make_shared<Position>(1, kBuilding, floorId, 100.0, 80.0, 0.0, 25.0f, 25.0f, 0.0f, 0.0),
            Prob(1.0));
        std::mt19937 random(7);
        std::uniform_real_distribution<float> penalty(-5.0f, 0.0f);
        for (const auto& [id, cluster] : pos->getFloorClusters(floorId)->getClusterMap()) {
            // Three of four clusters carry a penalty, as a floor's relevant clusters would.
            if (id % 4 != 0) floor->clusterLogPenalties[id] = LogProb(penalty(random));
            BgPolygon outline;
            for (const Mercator& p : cluster->getBoundary())
                bg::append(outline.outer(), BgPoint(p.getX(), p.getY()));
            bg::correct(outline);
            tree.insert({bg::return_envelope<BgBox>(outline), outlines.size()});
            outlines.push_back(std::move(outline));
            outlineIds.push_back(id);
        }
        std::uniform_real_distribution<double> x(0.0, TestSupport::LargeVenue::kWidth);
        std::uniform_real_distribution<double> y(0.0, TestSupport::LargeVenue::kHeight);
        for (int i = 0; i < kPoints; ++i) points.emplace_back(x(random), y(random));
    }
};

const PenaltyVenue& penaltyVenue() {
    static const PenaltyVenue venue;
    return venue;
}

void LogPenalty_Ours(benchmark::State& state) {
    const PenaltyVenue& v = penaltyVenue();
    for (auto _ : state) {
        float sum = 0.0f;
        for (const Mercator& point : v.points) sum += v.floor->getLogPenalty(point).get();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(LogPenalty_Ours)->Unit(benchmark::kMicrosecond);

void LogPenalty_RefRtree(benchmark::State& state) {
    const PenaltyVenue& v = penaltyVenue();
    std::vector<std::pair<BgBox, size_t>> hits;
    for (auto _ : state) {
        float sum = 0.0f;
        for (const Mercator& point : v.points) {
            const BgPoint p(point.getX(), point.getY());
            hits.clear();
            v.tree.query(bgi::intersects(p), std::back_inserter(hits));
            int32_t found = -1;
            for (const auto& [box, index] : hits) {
                if (bg::covered_by(p, v.outlines[index])) {
                    found = v.outlineIds[index];
                    break;
                }
            }
            if (found < 0) {
                hits.clear();
                v.tree.query(bgi::nearest(p, 1), std::back_inserter(hits));
                if (!hits.empty()) found = v.outlineIds[hits.front().second];
            }
            const auto penalty = v.floor->clusterLogPenalties.find(found);
            sum += penalty == v.floor->clusterLogPenalties.end()
                       ? RssConstants::MIN_RSS_NOT_FOUND_LOG_PROB.get()
                       : penalty->second.get();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(LogPenalty_RefRtree)->Unit(benchmark::kMicrosecond);

}  // namespace
