#pragma once

// A property-data body with language versions (the property-data requests send VLMapDataRequest).

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace Velnora {

class VLPropertyDataRequest {
  public:
    VLPropertyDataRequest(int64_t currentVersion, int64_t englishVersion, int64_t languageId,
                          int64_t languageIdVersion, std::string licenceId, int64_t propertyId)
        : currentVersion_(currentVersion),
          englishVersion_(englishVersion),
          languageId_(languageId),
          languageIdVersion_(languageIdVersion),
          licenceId_(std::move(licenceId)),
          propertyId_(propertyId) {}

    // "currentVersion", "englishVersion", "languageId", "languageIdVersion", "licenceId" and
    // "propertyId"; never the staging marker.
    nlohmann::json toDict() const;

  private:
    int64_t currentVersion_;
    int64_t englishVersion_;
    int64_t languageId_;
    int64_t languageIdVersion_;
    std::string licenceId_;
    int64_t propertyId_;
};

}  // namespace Velnora
