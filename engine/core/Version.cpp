#include "engine/core/Version.h"

namespace VelnoraCpp {

std::string Version::cppVersion() {
    static const std::string text = formatVersion(system_version(), api_version(), module_version(),
                                                  revision_version(), custom_version_suffix());
    return text;
}

std::string Version::formatVersion(int32_t system, int32_t api, int32_t module, int32_t revision,
                                   const std::string& suffix) {
    std::string text =
        std::to_string(system) + "." + std::to_string(api) + "." + std::to_string(module) + ".";
    if (revision >= 0) {
        text += std::to_string(revision);
    } else {
        // Widened first: the absolute value of the smallest int32_t does not fit an int32_t.
        text += "0.-rc-" + std::to_string(-static_cast<int64_t>(revision));
    }
    return text + suffix;
}

}  // namespace VelnoraCpp
