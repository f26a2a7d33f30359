// The operating-system version text comes from the host. Arbitrary bytes are stored as that text; the
// major version is read and the Wi-Fi throttle mode derived from it on Android and on iOS. Short texts
// are also read through the pattern the parser stands in for ("(\d+)\..*" replaced by its digits, then a
// prefix float parse), and the two readings must agree. The sanitizers catch any fault on the way.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>

#include "engine/core/Current.h"

namespace {

int readThroughPattern(const std::string& text) {
    static const std::regex pattern("(\\d+)\\..*");
    const std::string cut = std::regex_replace(text, pattern, "$1");
    float value = 0.0f;
    try {
        value = std::stof(cut);
    } catch (...) {
        return -1;
    }
    if (!std::isfinite(value) || value < -2147483648.0f || value >= 2147483648.0f) return -1;
    return static_cast<int>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using VelnoraCpp::Current;
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const int32_t device : {1, 2}) {
        Current::resetForTesting();
        Current::device_type = device;
        Current::os_version_code = text;
        const int version = Current::getOsVersionCodeInt();
        // The pattern recurses per character; only short texts are safe to read through it.
        if (size <= 64 && version != readThroughPattern(text)) std::abort();
        Current::initWifiThrottleByOsVersion();
        VelnoraCpp::ThrottleMode expected = VelnoraCpp::UNKNOWN_THROTTLE;
        if (device == 1 && version < 28) expected = VelnoraCpp::UNTHROTTLED_SYSTEM;
        if (device == 1 && version == 28) expected = VelnoraCpp::THROTTLED;
        if (Current::getWifiThrottleMode() != expected) std::abort();
    }
    Current::resetForTesting();
    return 0;
}
