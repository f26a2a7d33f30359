#include "sdk/analytics/AnalyticsSessionInfo.h"

#include <utility>

namespace Velnora {

AnalyticsSessionInfo::AnalyticsSessionInfo(std::string appName, std::string appVersion, std::string modelName,
                                           std::string logInEmail, std::string cppVersion)
    : appName(std::move(appName)),
      appVersion(std::move(appVersion)),
      modelName(std::move(modelName)),
      logInEmail(std::move(logInEmail)),
      cppVersion(std::move(cppVersion)) {}

VLAnalyticsSessionInfo AnalyticsSessionInfo::bridgeSessionInfo() const {
    return VLAnalyticsSessionInfo{modelName, appName, appVersion};
}

}  // namespace Velnora
