#include "sdk/network/VLPropertyDataRequest.h"

namespace Velnora {

nlohmann::json VLPropertyDataRequest::toDict() const {
    return nlohmann::json{{"currentVersion", currentVersion_}, {"englishVersion", englishVersion_},
                          {"languageId", languageId_},         {"languageIdVersion", languageIdVersion_},
                          {"licenceId", licenceId_},           {"propertyId", propertyId_}};
}

}  // namespace Velnora
