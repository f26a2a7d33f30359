#pragma once

// The ground-truth positions a surveyor marks during calibration, as engine ground-truth events and as
// the ground-truth JSON that the engine's calibration manager reads.

#include <memory>
#include <string>
#include <vector>

#include "bridge/data/VLPosition.h"
#include "engine/calibration/events/GroundTruthEvent.h"

namespace Velnora {

class VLGroundTruthConverter {
  public:
    VLGroundTruthConverter() = delete;

    // Appends one engine event per position, in order, with the zone's ids, x, y and the timestamp (the
    // vector is not cleared first). A position without a zone or a point, or whose ids do not fit the
    // engine's 32-bit identifiers, is skipped rather than sent with other ids.
    static void convertGroundTruth(const std::vector<std::shared_ptr<VLPosition>>& positions,
                                   std::vector<std::shared_ptr<VelnoraCpp::GroundTruthEvent>>& convertTo);

    // A pretty-printed JSON array with one object per position (skipped as above): "timestamp", "x",
    // "y", "z" and "pId", "bId", "fId". An empty array gives "[]".
    static std::string getGroundTruthJSON(const std::vector<std::shared_ptr<VLPosition>>& positions);
};

}  // namespace Velnora
