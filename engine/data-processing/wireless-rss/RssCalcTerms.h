#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "engine/data-processing/wireless-rss/RssConstants.h"
#include "engine/data-processing/wireless-rss/models/ClusterProbResults.h"
#include "engine/data-processing/wireless-rss/models/ClusterScoreMap.h"
#include "engine/data-processing/wireless-rss/models/FloorClusterIdProb.h"
#include "engine/data-sources/signals/wireless-rss/models/RssData.h"
#include "engine/map-data/models/building/FloorClusters.h"
#include "engine/map-data/models/building/FloorRssClusterIndex.h"
#include "engine/map-data/models/building/FloorRssClusterMap.h"
#include "engine/map-data/models/general/Cluster.h"
#include "engine/map-data/models/general/RssCluster.h"
#include "engine/map-data/models/general/RssClusterMap.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/math/LogProb.h"

namespace VelnoraCpp {

// The frame that both per-floor calculators share: which clusters are scored, and each active
// transmitter's fingerprint resolved once per list. Internal to the calculators; runs on their caller's
// thread and keeps nothing.
class RssCalcTerms {
  public:
    RssCalcTerms() = delete;

    // One transmitter's statistics in one cluster, as the floor's scoring index holds them.
    using Recorded = FloorRssClusterIndex::Recorded;

    // One active transmitter of the list with its fingerprint on the floor resolved once (by BSSID), so
    // that scoring walks the fingerprint as an array.
    struct ActiveRss {
        // The observed mean signal strength, dBm.
        float rssMean;
        // The parameter set in force for the transmitter's type; outlives the computation.
        const RssConstantParams* params;
        // The transmitter's statistics in every cluster of the floor that recorded it; empty when the
        // floor has no fingerprint of it. Points into the floor map's index, which outlives the computation.
        std::span<const Recorded> recorded;
        // False for a later reading of a transmitter that the list names more than once.
        bool firstReading;
    };

    // The statistics that the transmitter of `rss` shows in the cluster `clusterId` of the floor; empty
    // when the transmitter is not on the floor or the cluster never saw it. One look-up, for a single term.
    static std::optional<Recorded> findRecorded(const FloorRssClusterMap& floor, const RssData& rss,
                                                int32_t clusterId) {
        const std::shared_ptr<RssClusterMap> fingerprint = floor.getRssClusterMap().get(rss.getBssid());
        if (fingerprint == nullptr) return std::nullopt;
        const std::shared_ptr<RssCluster> statistics = fingerprint->getRssClusters().get(clusterId);
        if (statistics == nullptr) return std::nullopt;
        return Recorded{0, statistics->getRssMean(), statistics->getRssVar()};
    }

    // The scores of the calibrated clusters of the floor in which an active transmitter was recorded (the
    // candidates of FloorRssClusterMap::getClusterIds), each entry on the cluster's own floor; null when
    // an input is missing, the floor has no clusters or no cluster qualifies. `term(active, recorded)` is
    // one transmitter's term in one cluster (`recorded` null when the cluster never saw it); a cluster's
    // score is `finish(sum, cluster)` of the single-precision sum of its terms, added in list order, with
    // the cluster's dense index in the floor's scoring index; `adjust` may then change the finished scores
    // of all rows together (a std::span<LogProb> in row order) before the entries are built.
    //
    // Each entry's fingerprint is walked through the floor's scoring index. A first pass gives every
    // calibrated candidate a row (the index keeps which of its clusters the floor's cluster map holds
    // calibrated, and their floor ids). A second pass takes the list entries in order: the entry's term for a
    // cluster that never saw it goes into every row, its recorded terms overwrite their rows, and the column
    // is added into the rows' sums. So every row's sum sees its terms in list order, a list costs one array
    // step per recorded (transmitter, cluster) pair, and the additions run over contiguous arrays. The result
    // entries are built in one allocation that they share, and their map's table in an arena of its own.
    template <typename Term, typename Finish, typename Adjust = void (*)(std::span<LogProb>)>
    static std::shared_ptr<ClusterProbResults> scoreCandidates(
        const std::shared_ptr<FloorRssClusterMap>& rssMap,
        const std::vector<std::shared_ptr<RssData>>& activeRss,
        const std::shared_ptr<FloorClusters>& floorClusters, const Term& term, const Finish& finish,
        const Adjust& adjust = [](std::span<LogProb>) {}) {
        if (rssMap == nullptr || floorClusters == nullptr) return nullptr;
        if (floorClusters->getClusterMap().empty()) return nullptr;
        const FloorRssClusterIndex& index = rssMap->getClusterIndex();

        // The sets in force, read once per list.
        const RssConstantParams wifi = RssConstants::getRssConstantParams(Common::RSS_WIFI);
        const RssConstantParams ble = RssConstants::getRssConstantParams(Common::RSS_BLE);
        std::vector<ActiveRss> actives;
        actives.reserve(activeRss.size());
        for (const std::shared_ptr<RssData>& rss : activeRss) {
            if (rss == nullptr) continue;
            actives.push_back({rss->getRssMean(), rss->getRssType() == Common::RSS_BLE ? &ble : &wifi,
                               index.getRecorded(index.findTransmitter(rss->getBssid())), true});
        }
        markRepeatedReadings(actives);

        // Rows of the calibrated candidates that the floor holds, in the order they are met; a candidate
        // that the floor lacks or that is not calibrated is remembered without a row.
        constexpr uint32_t kUnseen = UINT32_MAX;
        constexpr uint32_t kNoRow = UINT32_MAX - 1;
        const std::shared_ptr<const std::vector<FloorRssClusterIndex::ScoredCluster>> scoredClusters =
            index.getScoredClusters(floorClusters);
        const std::vector<FloorRssClusterIndex::ScoredCluster>& scored = *scoredClusters;
        std::vector<uint32_t> rowOf(index.getClusterCount(), kUnseen);
        std::vector<std::pair<int32_t, int32_t>> rows;  // cluster id, its floor id
        std::vector<uint32_t> denseOfRow;
        rows.reserve(index.getClusterCount());
        denseOfRow.reserve(index.getClusterCount());
        for (const ActiveRss& active : actives) {
            for (const Recorded& recorded : active.recorded) {
                uint32_t& row = rowOf[recorded.cluster];
                if (row != kUnseen) continue;
                if (!scored[recorded.cluster].scored) {
                    row = kNoRow;
                    continue;
                }
                row = static_cast<uint32_t>(rows.size());
                rows.emplace_back(index.getClusterId(recorded.cluster), scored[recorded.cluster].floorId);
                denseOfRow.push_back(recorded.cluster);
            }
        }
        if (rows.empty()) return nullptr;

        // Padded to whole blocks, so that the column steps below run over fixed-size blocks that the
        // compiler turns into vector instructions; the padding rows are never read.
        const size_t padded = (rows.size() + kBlock - 1) / kBlock * kBlock;
        std::vector<float> sums(padded, 0.0f);
        std::vector<float> column(padded);
        for (const ActiveRss& active : actives) {
            fillBlocks(column.data(), padded, term(active, nullptr));
            for (const Recorded& recorded : active.recorded) {
                const uint32_t row = rowOf[recorded.cluster];
                if (row != kNoRow) column[row] = term(active, &recorded);
            }
            addBlocks(sums.data(), column.data(), padded);
        }

        // Every entry points into one shared block (aliasing shared pointers), which lives as long as any
        // entry does; the block never grows after the reserve, so the entries never move.
        std::vector<LogProb> scores;
        scores.reserve(rows.size());
        for (size_t r = 0; r < rows.size(); ++r) scores.push_back(finish(sums[r], denseOfRow[r]));
        adjust(std::span<LogProb>(scores));
        auto block = std::make_shared<std::vector<FloorClusterIdProb>>();
        block->reserve(rows.size());
        ClusterScoreMap entries(rows.size());
        for (size_t r = 0; r < rows.size(); ++r) {
            FloorClusterIdProb& entry = block->emplace_back(rows[r].second, rows[r].first, scores[r]);
            entries.set(rows[r].first, std::shared_ptr<FloorClusterIdProb>(block, &entry));
        }
        return std::make_shared<ClusterProbResults>(std::move(entries));
    }

  private:
    // Clears firstReading of every reading after the first of a transmitter the floor knows (the same run
    // of the index); lists are short, so a sort of their runs costs less than a hash set.
    static void markRepeatedReadings(std::vector<ActiveRss>& actives) {
        std::vector<std::pair<const Recorded*, size_t>> runs;
        runs.reserve(actives.size());
        for (size_t i = 0; i < actives.size(); ++i) {
            if (!actives[i].recorded.empty()) runs.emplace_back(actives[i].recorded.data(), i);
        }
        std::sort(runs.begin(), runs.end());
        for (size_t k = 1; k < runs.size(); ++k) {
            if (runs[k].first == runs[k - 1].first) actives[runs[k].second].firstReading = false;
        }
    }

    // The rows that one vector step of fillBlocks and addBlocks covers.
    static constexpr size_t kBlock = 8;

    // to[0, count) = value, with `count` a multiple of kBlock.
    static void fillBlocks(float* __restrict to, size_t count, float value) {
        for (size_t b = 0; b < count; b += kBlock) {
            for (size_t i = 0; i < kBlock; ++i) to[b + i] = value;
        }
    }

    // sums[i] += column[i] for i in [0, count), with `count` a multiple of kBlock; the arrays never overlap.
    static void addBlocks(float* __restrict sums, const float* __restrict column, size_t count) {
        for (size_t b = 0; b < count; b += kBlock) {
            for (size_t i = 0; i < kBlock; ++i) sums[b + i] += column[b + i];
        }
    }
};

}  // namespace VelnoraCpp
