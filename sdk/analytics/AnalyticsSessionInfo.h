#pragma once

// The description of the host application and the device that the engine writes into its analytics
// packages. The SDK builds a default one at set-up; the host may hand its own. A plain value.

#include <string>

#include "bridge/data/VLAnalyticsSessionInfo.h"

namespace Velnora {

class AnalyticsSessionInfo {
  public:
    AnalyticsSessionInfo(std::string appName, std::string appVersion, std::string modelName,
                         std::string logInEmail, std::string cppVersion);

    // The facts the bridge hands to the engine: the model name and the application's name and version
    // (the login e-mail reaches the engine by a call of its own; the engine version is not read).
    VLAnalyticsSessionInfo bridgeSessionInfo() const;

    std::string appName;
    std::string appVersion;
    std::string modelName;
    std::string logInEmail;
    std::string cppVersion;
};

}  // namespace Velnora
