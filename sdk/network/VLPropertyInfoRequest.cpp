#include "sdk/network/VLPropertyInfoRequest.h"

#include "sdk/network/VLUrlManager.h"

namespace Velnora {

VLPropertyInfoRequest::VLPropertyInfoRequest(std::string licenceId, double mercatorX, double mercatorY,
                                             bool requestCalibration, bool requestNavigation,
                                             bool requestWayfinding, bool requestTesting)
    : licenceId_(std::move(licenceId)),
      mercatorX_(mercatorX),
      mercatorY_(mercatorY),
      requestCalibration_(requestCalibration),
      requestNavigation_(requestNavigation),
      requestWayfinding_(requestWayfinding),
      requestTesting_(requestTesting),
      systemVersion_(VLUrlManager::kSystemVersion),
      apiVersion_(VLUrlManager::kApiVersion) {}

nlohmann::json VLPropertyInfoRequest::toDict() const {
    return nlohmann::json{{"licenceId", licenceId_},
                          {"mercatorX", mercatorX_},
                          {"mercatorY", mercatorY_},
                          {"requestCalibration", requestCalibration_},
                          {"requestNavigation", requestNavigation_},
                          {"requestWayfinding", requestWayfinding_},
                          {"requestTesting", requestTesting_}};
}

}  // namespace Velnora
