#pragma once

// Grouping of replayed rows into scans: consecutive rows of one kind with the same recording time are
// one scan. Each scan is handed to `deliver` at the moment of its time; the last scan is delivered too.

#include <cstddef>
#include <vector>

#include "bridge/testing/VLReplayReader.h"

namespace Velnora {

// Calls deliver(first, last) for each scan of `rows` (each row has `time_ns`), after waiting on `reader`
// for its moment; stops early when the reader is stopped.
template <typename Row, typename Deliver>
void forEachGroup(VLReplayReader& reader, const std::vector<Row>& rows, Deliver deliver) {
    size_t begin = 0;
    while (begin < rows.size()) {
        size_t end = begin + 1;
        while (end < rows.size() && rows[end].time_ns == rows[begin].time_ns) ++end;
        if (!reader.waitForMoment(rows[begin].time_ns)) return;
        deliver(rows.data() + begin, rows.data() + end);
        begin = end;
    }
}

}  // namespace Velnora
