/*
 * Builds the JSON body of a file-list request; `validationType_` goes out under the key
 * "positioningMode", while the other keys match their members' names.
 */
#include "sdk/network/VLMapDataRequest.h"

namespace Velnora {

nlohmann::json VLMapDataRequest::toDict() const {
    return nlohmann::json{{"licenceId", licenceId_},
                          {"mapDataType", mapDataType_},
                          {"mapDataId", mapDataId_},
                          {"currentVersion", currentVersion_},
                          {"positioningMode", validationType_}};
}

}  // namespace Velnora
