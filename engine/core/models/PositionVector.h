#pragma once

#include <memory>
#include <vector>

#include "engine/core/models/Position.h"
#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

// A list of positions with the JSON form of an array of position objects: the form in which a
// calibration path reaches the engine.
class PositionVector : public std::enable_shared_from_this<PositionVector>, public JSONBase {
  public:
    PositionVector() = default;
    virtual ~PositionVector() = default;

    // Appends the positions of a JSON array (the list is not cleared first). Elements that are not
    // readable position objects are skipped. False, with an error line and the list unchanged, when the
    // value is not an array, is empty, or holds no readable position.
    bool deserializeFromObj(const rapidjson::Value& obj) override;
    // Writes the non-null positions as one JSON array, in list order.
    bool serializeToWriter(JSONBase::Writer* writer) const override;

    // The positions read so far, in order.
    const std::vector<std::shared_ptr<Position>>& getPositions() const { return positions_; }
    std::vector<std::shared_ptr<Position>>& getPositions() { return positions_; }

  private:
    static constexpr char kLogTag[] = "PositionVector:";

    std::vector<std::shared_ptr<Position>> positions_;
};

}  // namespace VelnoraCpp
