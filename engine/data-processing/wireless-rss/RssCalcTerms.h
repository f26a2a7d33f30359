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
#include "engine/utils/math/Constants.h"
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
        FloorRssClusterIndex::Run recorded;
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
    // an input is missing, the floor has no clusters or no cluster qualifies. `term(active, nullptr)` is
    // one transmitter's term in a cluster that never saw it; `terms(active, scored, out)` writes out[k],
    // the transmitter's term in the cluster of active.recorded[k], for every k (`scored` is the index's
    // getScoredClusters array, for a term that must treat the clusters that are not scored apart; their
    // terms are never read). Both are asked once per list entry, in list order, the unseen term first;
    // then `pair(active, k, row)` is called for each k in run order: with the row of k's cluster (its
    // dense index) when that cluster is scored (rows are numbered from 0 in the order they are given,
    // below the index's cluster count), and with the spare row, the index's cluster count itself, when it
    // is not; it serves a calculator that keeps more per cluster than the sum of its terms, whose per-row
    // arrays hold one row more than the index has clusters: what goes into the spare row is never read.
    // The rows' scores come from `finish(sums, clusters, scores)`, called once with three arrays in row
    // order: each row's single-precision sum of its terms, added in list order, and its cluster's dense
    // index in the floor's scoring index, for it to write each row's score; `adjust` may then change the
    // finished scores of all rows together (a std::span<LogProb> in row order) before the entries are
    // built.
    //
    // Each entry's fingerprint is walked through the floor's scoring index, in one pass that takes the
    // list entries in order: the entry's term for a cluster that never saw it goes into every row met so
    // far, its recorded terms overwrite their rows, and the column is added into the rows' sums. A
    // calibrated candidate gets its row when a fingerprint first meets it (the index keeps which of its
    // clusters the floor's cluster map holds calibrated, and their floor ids), and its sum starts from the
    // earlier entries' unseen terms, added in the same order as the rows met before it add them. So every
    // row's sum sees its terms in list order, a list costs one array step per recorded (transmitter,
    // cluster) pair, and the additions run over contiguous arrays; the terms of an entry's fingerprint are
    // computed together before its rows are met, so that a calculator computes them over the run's
    // contiguous arrays. The working arrays are kept per thread from list to list. The result entries are
    // made by their map, in one block, and its table in an arena of its own.
    template <typename Term, typename Terms, typename Pair, typename Finish,
              typename Adjust = void (*)(std::span<LogProb>)>
    static std::shared_ptr<ClusterProbResults> scoreCandidates(
        const std::shared_ptr<FloorRssClusterMap>& rssMap,
        const std::vector<std::shared_ptr<RssData>>& activeRss,
        const std::shared_ptr<FloorClusters>& floorClusters, const Term& term, const Terms& terms,
        const Pair& pair, const Finish& finish, const Adjust& adjust = [](std::span<LogProb>) {}) {
        if (rssMap == nullptr || floorClusters == nullptr) return nullptr;
        if (floorClusters->getClusterMap().empty()) return nullptr;
        const FloorRssClusterIndex& index = rssMap->getClusterIndex();
        Scratch& scratch = threadScratch();

        // The sets in force, read once per list.
        const RssConstantParams wifi = RssConstants::getRssConstantParams(Common::RSS_WIFI);
        const RssConstantParams ble = RssConstants::getRssConstantParams(Common::RSS_BLE);
        std::vector<ActiveRss>& actives = scratch.actives;
        actives.clear();
        for (const std::shared_ptr<RssData>& rss : activeRss) {
            if (rss == nullptr) continue;
            actives.push_back({rss->getRssMean(), rss->getRssType() == Common::RSS_BLE ? &ble : &wifi,
                               index.getRecorded(index.findTransmitter(rss->getBssid())), true});
        }
        markRepeatedReadings(actives, scratch.runs);

        const std::shared_ptr<const std::vector<FloorRssClusterIndex::ScoredCluster>> scoredClusters =
            index.getScoredClusters(floorClusters);
        const std::vector<FloorRssClusterIndex::ScoredCluster>& scored = *scoredClusters;
        if (!anyScored(actives, scored)) return nullptr;

        // Rows are given in the order the list's fingerprints meet their clusters; the columns cover the rows
        // met before the entry and as many as its fingerprint can add, padded to whole blocks so that the
        // column steps below run over fixed-size blocks that the compiler turns into vector instructions
        // (the padding rows are never read). The pairs whose cluster is not scored write the spare row, one
        // past the last row a cluster can take, instead of skipping a store: whether a cluster is scored
        // follows no pattern that a branch would learn.
        const size_t capacity = paddedRows(index.getClusterCount() + 1);
        const auto spare = static_cast<uint32_t>(index.getClusterCount());
        std::vector<float>& sums = scratch.sums;
        std::vector<float>& column = scratch.column;
        if (sums.size() < capacity) {
            sums.resize(capacity);
            column.resize(capacity);
        }
        scratch.rowOf.assign(index.getClusterCount(), kUnseen);
        scratch.denseOfRow.resize(index.getClusterCount());
        // Plain pointers, so that the compiler keeps them in registers across the stores of the loop.
        uint32_t* const rowOf = scratch.rowOf.data();
        uint32_t* const denseOfRow = scratch.denseOfRow.data();
        float* const sumsOfRows = sums.data();
        float* const columnOfRows = column.data();
        const FloorRssClusterIndex::ScoredCluster* const scoredOf = scored.data();
        std::vector<float>& termsOfRun = scratch.terms;
        uint32_t rows = 0;
        float unseenSum = 0.0f;
        // The column holds the entry's unseen term in [0, filled): the add of the entry before refills the
        // rows it covers with it, so an entry fills only the rows its fingerprint may add.
        size_t filled = 0;
        float unseen = actives.empty() ? 0.0f : term(actives.front(), nullptr);
        for (size_t a = 0; a < actives.size(); ++a) {
            const ActiveRss& active = actives[a];
            const size_t count = active.recorded.size();
            if (termsOfRun.size() < count) termsOfRun.resize(count);
            float* const termOf = termsOfRun.data();
            terms(active, scoredOf, termOf);
            const size_t needed = std::min(capacity, paddedRows(rows + count));
            if (filled < needed) fillBlocks(columnOfRows + filled, needed - filled, unseen);
            const uint32_t* const clusters = active.recorded.clusters();
            for (size_t k = 0; k < count; ++k) {
                const uint32_t cluster = clusters[k];
                uint32_t row = rowOf[cluster];
                if (row == kUnseen) {
                    if (scoredOf[cluster].scored) {
                        row = rows++;
                        denseOfRow[row] = cluster;
                        sumsOfRows[row] = unseenSum;
                    } else {
                        row = spare;
                    }
                    rowOf[cluster] = row;
                }
                columnOfRows[row] = termOf[k];
                pair(active, k, row);
            }
            // The next entry's unseen term, asked after this entry's terms as the list order asks them.
            const float nextUnseen = a + 1 < actives.size() ? term(actives[a + 1], nullptr) : 0.0f;
            filled = paddedRows(rows);
            addAndRefillBlocks(sumsOfRows, columnOfRows, filled, nextUnseen);
            unseenSum += unseen;
            unseen = nextUnseen;
        }
        const size_t rowCount = rows;

        // The map sized once for every row makes the entries in one block of its own.
        std::vector<LogProb>& scores = scratch.scores;
        scores.resize(rowCount);
        finish(std::span<const float>(sums.data(), rowCount),
               std::span<const uint32_t>(scratch.denseOfRow.data(), rowCount), std::span<LogProb>(scores));
        adjust(std::span<LogProb>(scores));
        ClusterScoreMap entries(rowCount);
        float best = Constants::LOG_PROB_NEG_INF;
        for (size_t r = 0; r < rowCount; ++r) {
            const uint32_t dense = scratch.denseOfRow[r];
            entries.emplace(scored[dense].floorId, index.getClusterId(dense), scores[r]);
            best = std::max(best, scores[r].get());
        }
        return std::make_shared<ClusterProbResults>(std::move(entries), LogProb(best));
    }

  private:
    // The working arrays of one computation, kept per thread so that a list allocates nothing but its
    // results once the arrays have grown to the largest floor.
    struct Scratch {
        std::vector<ActiveRss> actives;
        std::vector<std::pair<const uint32_t*, size_t>> runs;
        // Per dense cluster: kUnseen, its row, or the spare row (the cluster count) for a cluster met but
        // not scored.
        std::vector<uint32_t> rowOf;
        std::vector<uint32_t> denseOfRow;
        std::vector<float> sums;
        std::vector<float> column;
        // The terms of one list entry's fingerprint, by its run's order.
        std::vector<float> terms;
        std::vector<LogProb> scores;
    };

    static Scratch& threadScratch() {
        thread_local Scratch scratch;
        return scratch;
    }

    // The value of Scratch::rowOf for a cluster that no fingerprint of the list has met yet.
    static constexpr uint32_t kUnseen = UINT32_MAX;

    // Whether a fingerprint of the list was recorded in a scored cluster; usually the first pair says so.
    static bool anyScored(const std::vector<ActiveRss>& actives,
                          const std::vector<FloorRssClusterIndex::ScoredCluster>& scored) {
        for (const ActiveRss& active : actives) {
            const uint32_t* const clusters = active.recorded.clusters();
            for (size_t k = 0; k < active.recorded.size(); ++k) {
                if (scored[clusters[k]].scored) return true;
            }
        }
        return false;
    }

    // Clears firstReading of every reading after the first of a transmitter the floor knows (the same run
    // of the index); lists are short, so a sort of their runs costs less than a hash set.
    static void markRepeatedReadings(std::vector<ActiveRss>& actives,
                                     std::vector<std::pair<const uint32_t*, size_t>>& runs) {
        runs.clear();
        for (size_t i = 0; i < actives.size(); ++i) {
            if (!actives[i].recorded.empty()) runs.emplace_back(actives[i].recorded.clusters(), i);
        }
        std::sort(runs.begin(), runs.end());
        for (size_t k = 1; k < runs.size(); ++k) {
            if (runs[k].first == runs[k - 1].first) actives[runs[k].second].firstReading = false;
        }
    }

    // `rows` rounded up to whole blocks of fillBlocks and addAndRefillBlocks.
    static size_t paddedRows(size_t rows) { return (rows + kBlock - 1) / kBlock * kBlock; }

    // The rows that one vector step of fillBlocks and addAndRefillBlocks covers.
    static constexpr size_t kBlock = 8;

    // to[0, count) = value, with `count` a multiple of kBlock.
    static void fillBlocks(float* __restrict to, size_t count, float value) {
        for (size_t b = 0; b < count; b += kBlock) {
            for (size_t i = 0; i < kBlock; ++i) to[b + i] = value;
        }
    }

    // sums[i] += column[i], then column[i] = next, for i in [0, count), with `count` a multiple of kBlock;
    // the arrays never overlap.
    static void addAndRefillBlocks(float* __restrict sums, float* __restrict column, size_t count,
                                   float next) {
        for (size_t b = 0; b < count; b += kBlock) {
            for (size_t i = 0; i < kBlock; ++i) {
                sums[b + i] += column[b + i];
                column[b + i] = next;
            }
        }
    }
};

}  // namespace VelnoraCpp
