/*
 * Checks that undashed text gets dashes in the 8-4-4-4-12 pattern of a UUID, without checking its
 * length or letters, and that letter case is left alone.
 */
#include "bridge/converter/VLUUIDConverter.h"

#include <gtest/gtest.h>

#include <string>

namespace Velnora {
namespace {

TEST(VLUUIDConverterTest, DashesAreInsertedOnlyWhereTheTextReachesAndNeverIntoADashedText) {
    // Eighteen digits split as 8, 4, 4 and 2, and with 34 the last group simply grows to 14. A
    // single dash anywhere leaves the text as it is, even when the other dashes are lacking.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"", ""},
        {"abc", "abc"},
        {"12345678", "12345678"},
        {"123456789", "12345678-9"},
        {"f7826da64fa24e988024bc5b71e0893e", "f7826da6-4fa2-4e98-8024-bc5b71e0893e"},
        {"F7826DA6-4FA2-4E98-8024-BC5B71E0893E", "F7826DA6-4FA2-4E98-8024-BC5B71E0893E"},
        {"f7826da64fa24e98-8024bc5b71e0893e", "f7826da64fa24e98-8024bc5b71e0893e"},
        {"123456789012345678", "12345678-9012-3456-78"},
        {"1234567890123456789012345678901234", "12345678-9012-3456-7890-12345678901234"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(VLUUIDConverter::processUUIDIfRequired(c.in), c.out);
    }
}

}  // namespace
}  // namespace Velnora
