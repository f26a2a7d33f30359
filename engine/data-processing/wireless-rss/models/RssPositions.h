#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/models/interfaces/IPosition.h"
#include "engine/data-processing/wireless-rss/models/RssFloorPosition.h"
#include "engine/utils/data-structures/HashMap.h"
#include "engine/utils/math/Prob.h"

namespace VelnoraCpp {

// One fingerprint computation's result for a building: per floor a floor result, with the time of the
// signal list (Unix ms). Built on one processing queue, then published as a pointer to a constant object
// that any thread may read without a lock.
class RssPositions {
  public:
    // No floor results, timestamp 0.
    RssPositions() = default;
    explicit RssPositions(double timestamp) : timestamp(timestamp) {}
    RssPositions(const RssPositions&) = default;
    RssPositions& operator=(const RssPositions&) = default;
    virtual ~RssPositions() = default;

    // Stores the floor result under `floorId`, replacing an earlier one. The result must be present,
    // carry a position and that position must be on `floorId` ("RssPosition floorId must match"): a
    // result that breaks this is a programming error, logged at error level and not stored.
    void set(int32_t floorId, std::shared_ptr<RssFloorPosition> floorPosition);
    // The floor's position, null when the floor has no result.
    std::shared_ptr<const IPosition> getRssPosition(int32_t floorId) const;
    // The floor's probability, 0 when the floor has no result.
    Prob getFloorProb(int32_t floorId) const;
    // Floor id to floor result.
    const HashMap<int32_t, RssFloorPosition>& getRssPositionMap() const { return rssPositionMap; }
    // True when no floor has a result.
    bool empty() const { return rssPositionMap.empty(); }
    // Time of the signal list, Unix ms.
    double getTimestamp() const { return timestamp; }
    void setTimestamp(double value) { timestamp = value; }

  private:
    HashMap<int32_t, RssFloorPosition> rssPositionMap;
    double timestamp = 0.0;
};

}  // namespace VelnoraCpp
