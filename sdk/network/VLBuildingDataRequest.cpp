/*
 * Builds the JSON object of one building-data request from the values given at construction;
 * `validationType_` is an enumeration, so it is cast to an integer before it goes in.
 */
#include "sdk/network/VLBuildingDataRequest.h"

namespace Velnora {

nlohmann::json VLBuildingDataRequest::toDict() const {
    return nlohmann::json{{"buildingId", buildingId_},
                          {"currentVersion", currentVersion_},
                          {"englishVersion", englishVersion_},
                          {"languageId", languageId_},
                          {"languageIdVersion", languageIdVersion_},
                          {"licenceId", licenceId_},
                          {"validationType", static_cast<int64_t>(validationType_)}};
}

}  // namespace Velnora
