#pragma once

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/core/models/Position.h"
#include "engine/core/models/interfaces/IPosition.h"
#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

// An ordered list of positions, held by value, for the developer plots. Its JSON form is an array of
// position objects in list order. It is read back only from text (`deserialize`). A value without a
// lock, built and used by one thread.
class Trajectory : public JSONBase {
  public:
    Trajectory() = default;
    explicit Trajectory(const std::vector<Position>& positions);
    virtual ~Trajectory() = default;

    // The positions in order.
    const std::vector<Position>& getTrajectory() const { return positions_; }
    std::vector<Position>& getTrajectory() { return positions_; }

    // Appends a copy of the ten values of `position` (the accuracy unconverted).
    void add(const IPosition& position);

    // Appends the positions of a JSON array text; the list is not cleared first. Elements that are not
    // readable position objects are skipped. True for an empty array. False, with the list unchanged, for
    // text that does not parse, a root that is not an array, or a non-empty array of which no element is
    // a readable position (logged as an error).
    bool deserialize(const std::string& text) override;
    // Reads nothing and returns false: a trajectory is read only from text.
    bool deserializeFromObj(const rapidjson::Value& obj) override;
    // Writes the positions as one JSON array; false when a position has a value that is not finite.
    bool serializeToWriter(Writer* writer) const override;

  private:
    static constexpr char kLogTag[] = "Trajectory:";

    std::vector<Position> positions_;
};

}  // namespace VelnoraCpp
