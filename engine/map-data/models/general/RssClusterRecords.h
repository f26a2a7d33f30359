#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Common.h"

namespace VelnoraCpp {

// The signal statistics of a floor's transmitters, held once for both their readers: the transmitter maps
// (RssClusterTable, one run of records each) and the scoring index (FloorRssClusterIndex). Record k is the
// statistics of one transmitter in one cluster, held as parallel arrays so that a scorer walks a run's
// means or variances as contiguous values; a transmitter's records form one run, in the walk order of its
// cluster map. A venue holds hundreds of thousands of records, so a record costs 17 bytes and no object.
//
// Filled once by its builder and read-only afterwards; any thread may read it.
struct RssClusterRecords {
    // Per record: the dense index of its cluster (below clusterIds.size()), mean (dBm), variance (dB²) and
    // signal kind (a Common::RssType).
    std::vector<uint32_t> clusters;
    std::vector<float> means;
    std::vector<float> variances;
    std::vector<uint8_t> types;
    // Per run position: the positions of the run's records (from the run's start), sorted by cluster id,
    // at the run's own offsets; a look-up by id searches them.
    std::vector<uint32_t> byId;
    // The cluster id of each dense index, in the order the clusters were first met.
    std::vector<int32_t> clusterIds;
};

}  // namespace VelnoraCpp
