/*
 * Pins the engine's version numbers and the text built from them, so a version change in Version
 * needs the same change in the expectations here.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/Version.h"

namespace VelnoraCpp {
namespace {

TEST(VersionTest, EngineVersionNumbersAndText) {
    EXPECT_EQ(Version::system_version(), 4);
    EXPECT_EQ(Version::api_version(), 7);
    EXPECT_EQ(Version::module_version(), 20);
    EXPECT_EQ(Version::revision_version(), 1);
    EXPECT_EQ(Version::custom_version_suffix(), "");
    EXPECT_EQ(Version::cppVersion(), "4.7.20.1");
    EXPECT_EQ(Version::cppVersion(), "4.7.20.1");
}

// A negative revision is written as 0, then ".-rc" and the number with its own minus sign: -2
// gives "4.7.20.0.-rc-2". The suffix follows without a separator. INT32_MIN is covered because its
// positive counterpart does not fit an int32_t.
TEST(VersionTest, ReleaseCandidatesAndSuffixes) {
    const struct {
        int32_t revision;
        const char* suffix;
        const char* text;
    } cases[] = {
        {0, "", "4.7.20.0"},
        {1, "-beta", "4.7.20.1-beta"},
        {-2, "", "4.7.20.0.-rc-2"},
        {-1, "x", "4.7.20.0.-rc-1x"},
        {INT32_MIN, "", "4.7.20.0.-rc-2147483648"},
    };
    for (const auto& c : cases) EXPECT_EQ(Version::formatVersion(4, 7, 20, c.revision, c.suffix), c.text);
}

}  // namespace
}  // namespace VelnoraCpp
