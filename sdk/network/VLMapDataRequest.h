#pragma once

// The body of a property-data or building-data file-list request.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace Velnora {

class VLMapDataRequest {
  public:
    // `mapDataType` 1 for a property, 2 for a building; `validationType` the positioning-mode code asked for.
    VLMapDataRequest(std::string licenceId, int64_t mapDataType, int64_t mapDataId, int64_t currentVersion,
                     int64_t validationType)
        : licenceId_(std::move(licenceId)),
          mapDataType_(mapDataType),
          mapDataId_(mapDataId),
          currentVersion_(currentVersion),
          validationType_(validationType) {}

    const std::string& licenceId() const { return licenceId_; }
    int64_t mapDataType() const { return mapDataType_; }
    int64_t mapDataId() const { return mapDataId_; }
    int64_t currentVersion() const { return currentVersion_; }
    int64_t validationType() const { return validationType_; }

    // Exactly "licenceId", "mapDataType", "mapDataId", "currentVersion" and "positioningMode" (the
    // validation type); never the staging marker.
    nlohmann::json toDict() const;

  private:
    std::string licenceId_;
    int64_t mapDataType_;
    int64_t mapDataId_;
    int64_t currentVersion_;
    int64_t validationType_;
};

}  // namespace Velnora
