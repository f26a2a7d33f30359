#pragma once

// The host application that embeds the SDK: its bundle identifier, its version text and one comparable
// number made from that text. Copied by value; one shared value is read from the main bundle on first use.

#include <cstdint>
#include <string>
#include <string_view>

namespace Velnora {

struct AppInformation {
    // The main bundle's "CFBundleIdentifier".
    std::string name;
    // The main bundle's "CFBundleShortVersionString".
    std::string version;

    // Built once from the main bundle, under a once-only guard. When the bundle, its information
    // dictionary or either text is missing, both fields are empty.
    static const AppInformation& shared();

    // `calculateVersionCode` of `version`.
    int64_t versionCode() const { return calculateVersionCode(version); }

    // first x 1000000 + second x 10000 + third x 100 of the text's "."-separated components (a
    // component that is not a decimal integer counts as 0; later components take no part). The second
    // and third components count at most 99, so that a large one cannot reach into the place above it
    // ("1.150" stays below "2.50"), and the first at most 9000000000000, so the sum never overflows;
    // negative components count as 0.
    static int64_t calculateVersionCode(std::string_view version);
};

}  // namespace Velnora
