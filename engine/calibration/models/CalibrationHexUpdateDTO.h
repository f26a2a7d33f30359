#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/calibration/models/CalibrationHex.h"
#include "engine/utils/helpers/JSONBase.h"

namespace VelnoraCpp {

// One batch of hex-score updates that surveying devices exchange: a random update id made at
// construction, the id of the user who made it, and the hexagon entries. Written as
// {"HexUpdateUID","UserUID","Updates":[...]}. Not synchronised: the calibration manager keeps its own on
// its queue, and each received one is read on the delivery thread before it is handed over.
class CalibrationHexUpdateDTO : public JSONBase,
                                public std::enable_shared_from_this<CalibrationHexUpdateDTO> {
  public:
    static constexpr char kLogTag[] = "CalibrationHexUpdateDTO:";

    // An empty user id.
    CalibrationHexUpdateDTO();
    explicit CalibrationHexUpdateDTO(std::string userId);
    virtual ~CalibrationHexUpdateDTO() = default;

    // The user id that goes out in updates for the engine user `userId`: the lower-case hexadecimal
    // SHA-256 of it, so a device recognises its own updates without broadcasting who surveyed.
    static std::string sharedUserId(const std::string& userId);

    const std::string& getHexUpdateId() const { return hexUpdateId_; }
    const std::string& getUserId() const { return userId_; }
    const std::vector<CalibrationHex>& getCalibrationHexes() const { return hexes_; }
    void addCalibrationHex(const CalibrationHex& hex) { hexes_.push_back(hex); }
    void clearCalibrationHexes() { hexes_.clear(); }

    // Needs the two ids as strings and a non-empty "Updates" array (errors logged); elements that are not
    // readable hex objects are skipped. On success the ids and the list are replaced.
    bool deserializeFromObj(const rapidjson::Value& obj) override;
    bool serializeToWriter(Writer* writer) const override;

  private:
    std::string hexUpdateId_;
    std::string userId_;
    std::vector<CalibrationHex> hexes_;
};

}  // namespace VelnoraCpp
