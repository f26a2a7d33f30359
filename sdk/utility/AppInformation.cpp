/*
 * Reads the host's identifier and version text from the main bundle once, and turns dotted version
 * text into a single number that can be compared. The number is computed from the text on every
 * call and is never stored.
 */
#include "sdk/utility/AppInformation.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "platform/PlatformBundle.h"

namespace Velnora {

namespace {

AppInformation fromMainBundle() {
    const auto bundle = PlatformBundle::mainBundle();
    if (!bundle) return {};
    const std::optional<std::string> version = bundle->infoString("CFBundleShortVersionString");
    const std::optional<std::string> identifier = bundle->infoString("CFBundleIdentifier");
    if (!version || !identifier) return {};
    return AppInformation{*identifier, *version};
}

// The component as a decimal integer, 0 when it is not one (empty, letters, blanks, out of range).
int64_t componentValue(std::string_view text) {
    int64_t value = 0;
    // Parsing stops at the first non-digit without an error, so "3beta" leaves 3 in `value`; only
    // the check of `end` turns it into 0.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

}  // namespace

const AppInformation& AppInformation::shared() {
    static const AppInformation information = fromMainBundle();
    return information;
}

int64_t AppInformation::calculateVersionCode(std::string_view version) {
    constexpr int64_t kWeights[] = {1000000, 10000, 100};
    constexpr int64_t kLimits[] = {9000000000000, 99, 99};
    int64_t code = 0;
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t dot = version.find('.', start);
        const std::string_view component =
            version.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // "2.150.7" gives 2000000 + 99 x 10000 + 700 = 2990700; "3.1" ends after two rounds with
        // 3010000.
        code += std::clamp<int64_t>(componentValue(component), 0, kLimits[i]) * kWeights[i];
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return code;
}

}  // namespace Velnora
