#pragma once

// The facts of an analytics session that the SDK layer hands to the bridge: the device's model name and
// the host application's name and version. A text the SDK does not know is absent; the bridge passes it
// to the engine as the empty text. A plain value.

#include <optional>
#include <string>

namespace Velnora {

struct VLAnalyticsSessionInfo {
    std::optional<std::string> modelName;
    std::optional<std::string> appName;
    std::optional<std::string> appVersion;
};

}  // namespace Velnora
