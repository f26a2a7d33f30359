#include "sdk/network/BuildingDataListRequest.h"

#include "sdk/network/VLNetworkRequestBase.h"

namespace Velnora {

nlohmann::json BuildingDataListRequest::toDict() const {
    nlohmann::json buildings = nlohmann::json::array();
    for (const BuildingVersion& building : buildings_) buildings.push_back(building.toDict());
    nlohmann::json body{{"LicenceId", licenceId_}, {"Buildings", std::move(buildings)}};
    VLNetworkRequestBase::addStagingMarker(body);
    return body;
}

}  // namespace Velnora
