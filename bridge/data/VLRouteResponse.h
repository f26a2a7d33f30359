#pragma once

// The answer to a route request as the bridge hands it up. A successful answer has error type 1, the
// empty error text and its routes; a failed one has the error text and type, property id 0 and no routes
// (absent, not empty). Both carry the ids of the alerts the engine reported. Immutable once made.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/data/VLRoute.h"
#include "platform/PlatformObject.h"

namespace Velnora {

class VLRouteResponse : public PlatformObject {
  public:
    ~VLRouteResponse() override = default;

    // A successful answer for the property.
    static std::shared_ptr<VLRouteResponse> initWithPropertyId_routes_alertIds(
        int64_t propertyId, std::vector<std::shared_ptr<VLRoute>> routes, std::vector<std::string> alertIds);
    // A failed answer with the error text and the bridge's error type.
    static std::shared_ptr<VLRouteResponse> initWithError_type_alertIds(std::string error, int64_t type,
                                                                        std::vector<std::string> alertIds);

    bool isSuccessful() const { return isSuccessful_; }
    const std::string& error() const { return error_; }
    int64_t errorType() const { return errorType_; }
    int64_t propertyId() const { return propertyId_; }
    const std::optional<std::vector<std::shared_ptr<VLRoute>>>& routes() const { return routes_; }
    const std::vector<std::string>& alertIds() const { return alertIds_; }

  private:
    VLRouteResponse() = default;

    bool isSuccessful_ = false;
    std::string error_;
    int64_t errorType_ = 0;
    int64_t propertyId_ = 0;
    std::optional<std::vector<std::shared_ptr<VLRoute>>> routes_;
    std::vector<std::string> alertIds_;
};

}  // namespace Velnora
