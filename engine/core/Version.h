#pragma once

#include <cstdint>
#include <string>

namespace VelnoraCpp {

// The engine's version numbers and its version text, reported to the host bridge and carried in the
// analytics and internal-state packages. Stateless apart from the text, which is built once; every
// function may be called from any thread.
class Version {
  public:
    Version() = delete;

    static int32_t system_version() { return 4; }
    static int32_t api_version() { return 7; }
    static int32_t module_version() { return 20; }
    // A negative revision marks a release candidate.
    static int32_t revision_version() { return 1; }
    static std::string custom_version_suffix() { return ""; }

    // The version text of the numbers above, "4.7.20.1", built on the first call (thread-safe) and
    // returned as a copy.
    static std::string cppVersion();
    // The version text of the given numbers: system, api and module each followed by "."; then the
    // revision when it is 0 or more, else "0.-rc-" and its absolute value (-2 gives "4.7.20.0.-rc-2");
    // then the suffix.
    static std::string formatVersion(int32_t system, int32_t api, int32_t module, int32_t revision,
                                     const std::string& suffix);
};

}  // namespace VelnoraCpp
