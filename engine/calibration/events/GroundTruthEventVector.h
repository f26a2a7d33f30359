#pragma once

#include <memory>
#include <vector>

#include "engine/calibration/events/GroundTruthEvent.h"
#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

// The surveyor's marks as the host sends them: a JSON array of ground-truth objects (GroundTruthEvent's
// form). No lock.
class GroundTruthEventVector : public JSONBase, public std::enable_shared_from_this<GroundTruthEventVector> {
  public:
    static constexpr char kLogTag[] = "GroundTruthEventVector:";

    GroundTruthEventVector() = default;
    virtual ~GroundTruthEventVector() = default;

    // Appends, in array order, every element that is an object holding a readable mark; other elements
    // are skipped, so an array of which no element reads still succeeds with no mark. False, with an
    // error line and the list unchanged, when the value is not an array or is an empty one.
    bool deserializeFromObj(const rapidjson::Value& obj) override;
    // Writes the non-null marks as one JSON array, in list order.
    bool serializeToWriter(Writer* writer) const override;

    const std::vector<std::shared_ptr<GroundTruthEvent>>& getEvents() const { return events_; }
    std::vector<std::shared_ptr<GroundTruthEvent>>& getEvents() { return events_; }

  private:
    std::vector<std::shared_ptr<GroundTruthEvent>> events_;
};

}  // namespace VelnoraCpp
