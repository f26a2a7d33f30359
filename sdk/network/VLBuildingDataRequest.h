#pragma once

// A building-data body with language versions (the building-data requests send VLMapDataRequest).

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "sdk/network/ValidationType.h"

namespace Velnora {

class VLBuildingDataRequest {
  public:
    VLBuildingDataRequest(int64_t buildingId, int64_t currentVersion, int64_t englishVersion,
                          int64_t languageId, int64_t languageIdVersion, std::string licenceId,
                          ValidationType validationType)
        : buildingId_(buildingId),
          currentVersion_(currentVersion),
          englishVersion_(englishVersion),
          languageId_(languageId),
          languageIdVersion_(languageIdVersion),
          licenceId_(std::move(licenceId)),
          validationType_(validationType) {}

    // "buildingId", "currentVersion", "englishVersion", "languageId", "languageIdVersion", "licenceId" and
    // "validationType" (its integer value); never the staging marker.
    nlohmann::json toDict() const;

  private:
    int64_t buildingId_;
    int64_t currentVersion_;
    int64_t englishVersion_;
    int64_t languageId_;
    int64_t languageIdVersion_;
    std::string licenceId_;
    ValidationType validationType_;
};

}  // namespace Velnora
