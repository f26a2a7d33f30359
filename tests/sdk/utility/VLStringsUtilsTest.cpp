/*
 * Checks the edit distance and the flat grid type of VLStringsUtils, with no fixture because
 * neither keeps state between calls.
 */
#include "sdk/utility/VLStringsUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace Velnora {
namespace {

TEST(VLStringsUtilsTest, LevenshteinCountsEditsOfUnicodeScalars) {
    const std::string eAcute = "e\xCC\x81";  // e + U+0301
    struct Case {
        const char* name;
        std::string source;
        std::string target;
        int64_t distance;
    };
    // For "kitten" to "sitting" the edits are k to s, e to i and an added g, which makes 3. A
    // precomposed é against e plus U+0301 costs one substitution and one insertion, so 2.
    const Case cases[] = {
        {"kitten sitting", "kitten", "sitting", 3},
        {"equal", "same text", "same text", 0},
        {"empty source", "", "abc", 3},
        {"empty target", "abc", "", 3},
        {"both empty", "", "", 0},
        {"case matters", "a", "A", 1},
        {"combining mark is two scalars", eAcute, "", 2},
        {"precomposed against decomposed", "\xC3\xA9", eAcute, 2},
        {"no transposition", "ab", "ba", 2},
        {"astral scalar is one", "\xF0\x9F\x9A\xAB", "x", 1},
        {"invalid bytes are one replacement each", "a\xFF\xFE", "a", 2},
        {"truncated sequence", "\xE2\x9A", "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VLStringsUtils::levenshtein(c.source, c.target), c.distance);
        // Swapping the arguments turns insertions into deletions, so the distance must stay the
        // same.
        EXPECT_EQ(VLStringsUtils::levenshtein(c.target, c.source), c.distance);
    }
}

TEST(VLStringsUtilsTest, Array2DIsStoredRowAfterRow) {
    VLStringsUtils::Array2D grid(3, 2);
    EXPECT_EQ(grid.columnCount(), 3);
    EXPECT_EQ(grid.rowCount(), 2);
    grid(2, 1) = 7;
    // Column 2 of row 1 lies at 1 * 3 + 2 = 5.
    EXPECT_EQ(grid.matrix[5], 7);
    EXPECT_EQ(grid(0, 0), 0);
    // Twice INT64_MAX overflows the cell count; the result is an empty grid with zero columns.
    const VLStringsUtils::Array2D huge(INT64_MAX, 2);
    EXPECT_TRUE(huge.matrix.empty());
    EXPECT_EQ(huge.columnCount(), 0);
}

}  // namespace
}  // namespace Velnora
