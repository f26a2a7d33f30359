#include "sdk/network/BuildingVersion.h"

#include "sdk/network/VLNetworkRequestBase.h"

namespace Velnora {

nlohmann::json BuildingVersion::toDict() const {
    nlohmann::json body{{"Id", id_}, {"Version", version_}, {"PositioningMode", type_}};
    VLNetworkRequestBase::addStagingMarker(body);
    return body;
}

}  // namespace Velnora
