#pragma once

// Small text and time helpers shared by the network manager's sources.

#include <string>

#include <nlohmann/json.hpp>

#include "engine/utils/tools/TimeHelper.h"
#include "sdk/network/VLNetworkUtils.h"
#include "sdk/utility/VLSettingUtils.h"

namespace Velnora::network_support {

/// Seconds since 1970 on the engine clock.
inline double nowSeconds() { return VelnoraCpp::TimeHelper::unixTime_ms() / 1000.0; }

/// The content-staging suffix of a URL: "?data=uat" or "&data=uat" after an existing query.
inline std::string withStaging(std::string url) {
    if (!VLSettingUtils::shared()->isCMSStagingEnvModeEnabled()) return url;
    return url + (url.find('?') == std::string::npos ? "?data=uat" : "&data=uat");
}

/// `text` with every occurrence of `from` replaced by `to`.
inline std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

/// Fire and forget: the reply of a post nobody waits for is dropped.
inline void postJson(const std::string& url, const nlohmann::json& body) {
    VLNetworkUtils::requestJsonAsync(url, "POST", body.dump(), [](auto, auto, auto) {});
}

}  // namespace Velnora::network_support
