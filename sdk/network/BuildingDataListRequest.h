#pragma once

// The body of the building file-lists request; its keys are capitalised.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/network/BuildingVersion.h"

namespace Velnora {

class BuildingDataListRequest {
  public:
    BuildingDataListRequest(std::string licenceId, std::vector<BuildingVersion> buildings)
        : licenceId_(std::move(licenceId)), buildings_(std::move(buildings)) {}

    const std::string& licenceId() const { return licenceId_; }
    const std::vector<BuildingVersion>& buildings() const { return buildings_; }

    // {"LicenceId", "Buildings": each building's own body in list order}, plus "data": "uat" in content
    // staging.
    nlohmann::json toDict() const;

  private:
    std::string licenceId_;
    std::vector<BuildingVersion> buildings_;
};

}  // namespace Velnora
