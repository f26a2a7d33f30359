#include "platform/PlatformLocale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace Velnora {
namespace {

class PlatformLocaleTest : public ::testing::Test {
  protected:
    void TearDown() override { PlatformLocale::setCurrentIdentifier(std::nullopt); }
};

TEST_F(PlatformLocaleTest, MetricSystemAndIntegerTextsFollowTheCurrentLocale) {
    struct Case {
        const char* locale;
        bool metric;
        int64_t value;
        const char* text;
    };
    const Case cases[] = {
        {"en_US", false, 1234567, "1,234,567"},
        {"es_US", false, 999, "999"},
        {"en_GB", true, 1000, "1,000"},
        {"de_DE", true, -1234, "-1.234"},
        {"en_CA", true, 0, "0"},
        {"en_US", false, std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
        {"ar_EG", true, 12, "\xD9\xA1\xD9\xA2"},  // Arabic-Indic digits one and two
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        PlatformLocale::setCurrentIdentifier(c.locale);
        EXPECT_EQ(PlatformLocale::usesMetricSystem(), c.metric);
        EXPECT_EQ(PlatformLocale::formatInteger(c.value), c.text);
    }
}

}  // namespace
}  // namespace Velnora
