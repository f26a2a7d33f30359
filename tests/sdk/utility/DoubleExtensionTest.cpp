/*
 * Checks how distances in metres become display text: a unit is chosen, the amount is rounded and
 * written in the locale's style, and a provider supplies the unit word. The test provider logs
 * each request, so a test sees both the text and what was asked for. The fixture sets the locale
 * to en_US before each test and clears it afterwards, since grouping marks and the automatic
 * choice of unit depend on it. Rounding, conversions and compact counts are tested directly,
 * without a provider.
 */
#include "sdk/utility/DoubleExtension.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/PlatformLocale.h"
#include "sdk/utility/LocalizationProvider.h"
#include "sdk/utility/VLSettingUtils.h"
#include "tests/sdk/utility/SdkSettingsFixture.h"

namespace Velnora {
namespace {

using DistanceUnit = VLSettingUtils::DistanceUnit;

// Unit words that name the unit and, for long distances, the amount asked for; records each request.
class WordsProvider : public LocalizationProvider {
  public:
    std::string getErrorText(double forAmount) const override {
        // std::to_string writes six decimals, so -5 is logged as "error -5.000000".
        calls.push_back("error " + std::to_string(forAmount));
        return "unknown distance";
    }
    std::string getDistanceText(DistanceUnit unit) const override {
        calls.push_back("short " + std::string(VLSettingUtils::raw(unit)));
        return shortWord(unit);
    }
    std::string getLongDistanceText(DistanceUnit unit, int64_t distance) const override {
        calls.push_back("long " + std::string(VLSettingUtils::raw(unit)) + " " + std::to_string(distance));
        // The ending depends on the amount passed in, so a wrong amount shows in the text: 1 gives
        // "Miles", while 2 gives "Kilometerss", because the raw name already ends in s.
        return std::string(VLSettingUtils::raw(unit)) + (distance == 1 ? "" : "s");
    }
    static std::string shortWord(DistanceUnit unit) {
        switch (unit) {
            case DistanceUnit::meters:
                return "m";
            case DistanceUnit::kilometers:
                return "km";
            case DistanceUnit::feet:
                return "ft";
            case DistanceUnit::miles:
                return "mi";
            // automatic is a setting and not a unit to print, so a "?" in a result would show that
            // it was passed on unresolved.
            case DistanceUnit::automatic:
                break;
        }
        return "?";
    }
    // Mutable because the overridden methods are const. Each test gets a new fixture object and
    // with it an empty log.
    mutable std::vector<std::string> calls;
};

class DoubleExtensionTest : public SdkSettingsFixture {
  protected:
    void SetUp() override {
        SdkSettingsFixture::SetUp();
        PlatformLocale::setCurrentIdentifier("en_US");
    }
    void TearDown() override {
        PlatformLocale::setCurrentIdentifier(std::nullopt);
        SdkSettingsFixture::TearDown();
    }

    WordsProvider provider_;
};

TEST_F(DoubleExtensionTest, FixedUnitSystemsSwitchOnTheUnroundedValue) {
    struct Case {
        double metres;
        const char* metric;
        const char* imperial;
    };
    // The unit is chosen from the raw amount and rounding comes after: 999.5 is still below 1000,
    // so it gives "1,000 m" and not "1 km". 1700 m is about 5577 ft, past the 5280 of a mile, so
    // it becomes 1.056 mi and is written as 1. Amounts that would round to 0 are written as 1.
    const Case cases[] = {
        {0.0, "1 m", "1 ft"},
        {0.4, "1 m", "1 ft"},
        {1.0, "1 m", "3 ft"},
        {999.4, "999 m", "3,279 ft"},
        {999.5, "1,000 m", "3,279 ft"},
        {999.6, "1,000 m", "3,280 ft"},
        {1000.0, "1 km", "3,281 ft"},
        {1499.0, "1 km", "4,918 ft"},
        {1500.0, "2 km", "4,921 ft"},
        {1609.2, "2 km", "5,280 ft"},  // 5279.55 ft: still feet, rounded to 5280
        {1700.0, "2 km", "1 mi"},
        {12345678.0, "12,346 km", "7,671 mi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metres);
        EXPECT_EQ(DoubleExtension::shortDistanceInMetric(c.metres, provider_), c.metric);
        EXPECT_EQ(DoubleExtension::shortDistanceImperial(c.metres, provider_), c.imperial);
    }
}

TEST_F(DoubleExtensionTest, LongFormsAskForTheWordOfTheRoundedAmount) {
    EXPECT_EQ(DoubleExtension::longDistanceInMetric(1.0, provider_), "1 Meters");
    // 1500 m is 1.5 km and rounds to 2; that same 2 is written in the text and passed to the
    // provider.
    EXPECT_EQ(DoubleExtension::longDistanceInMetric(1500.0, provider_), "2 Kilometerss");
    EXPECT_EQ(DoubleExtension::longDistanceImperial(1700.0, provider_), "1 Miles");
    EXPECT_EQ(DoubleExtension::longDistanceImperial(10.0, provider_), "33 Feets");
    const std::vector<std::string> expected = {"long Meters 1", "long Kilometers 2", "long Miles 1",
                                               "long Feet 33"};
    // Comparing the complete log also shows that each call makes one request and asks for no short
    // word on the way.
    EXPECT_EQ(provider_.calls, expected);
}

TEST_F(DoubleExtensionTest, NegativeDistancesGiveTheProvidersTextInTheDisplayUnit) {
    EXPECT_EQ(DoubleExtension::shortDistanceInMetric(-5.0, provider_), "unknown distance");
    // The sign has to be tested before rounding: roundUp turns -0.4 into 1, which would pass for a
    // valid distance.
    EXPECT_EQ(DoubleExtension::longDistanceInMetric(-0.4, provider_), "unknown distance");
    EXPECT_EQ(DoubleExtension::shortDistanceImperial(-1.0, provider_), "unknown distance");
    EXPECT_EQ(DoubleExtension::longDistanceImperial(std::nan(""), provider_), "unknown distance");
    ASSERT_EQ(provider_.calls.size(), 4u);
    EXPECT_EQ(provider_.calls[0], "error -5.000000");
    EXPECT_EQ(provider_.calls[1], "error -0.400000");
    EXPECT_EQ(provider_.calls[2], "error -3.280840");  // in feet
    // rfind with position 0 matches only at the start. The rest is left open because the printed
    // form of NaN varies between platforms.
    EXPECT_EQ(provider_.calls[3].rfind("error ", 0), 0u);
}

TEST_F(DoubleExtensionTest, ThePreferredUnitChoosesTheSystem) {
    struct Case {
        const char* setting;
        const char* locale;
        const char* shortText;
        const char* longText;
    };
    // A fixed setting wins over the locale: Feet and Miles both select the imperial system, even
    // with en_GB, and the length still decides between the two units. With Auto the locale
    // decides: en_US gives imperial, en_GB and fr_CA give metric.
    const Case cases[] = {
        {"Meters", "en_US", "2 km", "2 Kilometerss"},
        {"Kilometers", "en_US", "2 km", "2 Kilometerss"},
        {"Feet", "en_GB", "1 mi", "1 Miles"},
        {"Miles", "de_DE", "1 mi", "1 Miles"},
        {"Auto", "en_US", "1 mi", "1 Miles"},
        {"Auto", "en_GB", "2 km", "2 Kilometerss"},
        {"Auto", "fr_CA", "2 km", "2 Kilometerss"},
        {"unknown text", "en_US", "1 mi", "1 Miles"},  // reads as automatic
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " " + c.locale);
        VLSettingUtils::shared()->setDistanceUnits(c.setting);
        PlatformLocale::setCurrentIdentifier(c.locale);
        EXPECT_EQ(DoubleExtension::shortDistance(1700.0, provider_), c.shortText);
        EXPECT_EQ(DoubleExtension::longDistance(1700.0, provider_), c.longText);
    }
}

TEST_F(DoubleExtensionTest, AmountsAreWrittenAsTheLocaleWritesIntegers) {
    EXPECT_EQ(DoubleExtension::getLocalized(1234567, "m"), "1,234,567 m");
    EXPECT_EQ(DoubleExtension::getLocalized(-3, "ft"), "-3 ft");
    // The separating space is written even when the unit is empty.
    EXPECT_EQ(DoubleExtension::getLocalized(7, ""), "7 ");
    PlatformLocale::setCurrentIdentifier("de_DE");
    EXPECT_EQ(DoubleExtension::getLocalized(1234567, "m"), "1.234.567 m");
    VLSettingUtils::shared()->setDistanceUnits("Meters");
    // The dot is the German grouping mark: 999.5 rounds to one thousand metres, which still counts
    // as metres.
    EXPECT_EQ(DoubleExtension::shortDistance(999.5, provider_), "1.000 m");
}

TEST_F(DoubleExtensionTest, RoundUpRoundsHalvesAwayFromZeroAndNeverGivesZero) {
    struct Case {
        double value;
        int64_t expected;
    };
    // Halves go away from zero, then a result of zero is replaced by 1 whatever the sign: -0.4
    // gives 1, while -0.6 gives -1. Values beyond int64_t are held at its limits, because
    // converting such a double directly is undefined in C++.
    const Case cases[] = {
        {2.5, 3},
        {-2.5, -3},
        {0.0, 1},
        {0.4, 1},
        {-0.4, 1},
        {-0.6, -1},
        {999.5, 1000},
        {1e30, std::numeric_limits<int64_t>::max()},
        {-1e30, std::numeric_limits<int64_t>::min()},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<int64_t>::max()},
        {std::nan(""), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(DoubleExtension::roundUp(c.value), c.expected);
    }
}

TEST_F(DoubleExtensionTest, RoundToPlacesRoundsTowardsPositiveInfinity) {
    // The value is raised to the next step of the given decimal place: 12.3 tenths go up to 13,
    // and -12.7 tenths go up to -12. A value already on a step, such as 1.2, must stay there.
    EXPECT_DOUBLE_EQ(DoubleExtension::roundToPlaces(1.23, 1), 1.3);
    EXPECT_DOUBLE_EQ(DoubleExtension::roundToPlaces(1.2, 1), 1.2);
    EXPECT_DOUBLE_EQ(DoubleExtension::roundToPlaces(-1.27, 1), -1.2);
    EXPECT_DOUBLE_EQ(DoubleExtension::roundToPlaces(1.001, 2), 1.01);
    EXPECT_DOUBLE_EQ(DoubleExtension::roundToPlaces(12.1, 0), 13.0);
}

TEST_F(DoubleExtensionTest, ConversionsAndConstants) {
    EXPECT_DOUBLE_EQ(DoubleExtension::metersToKm(1500.0), 1.5);
    EXPECT_DOUBLE_EQ(DoubleExtension::metersToFeet(2.0), 6.56168);
    EXPECT_DOUBLE_EQ(DoubleExtension::metersToMiles(1000.0), 0.621371);
    EXPECT_EQ(DoubleExtension::numberOfMetersInKm, 1000.0);
    EXPECT_EQ(DoubleExtension::numberOfFeetInMiles, 5280.0);
}

TEST_F(DoubleExtensionTest, FormatPointsGivesCompactCounts) {
    struct Case {
        double value;
        const char* expected;
    };
    // Below 1000 the value is written without a suffix, and that includes negatives such as -1500.
    // From 1000 on, a whole quotient has no decimal and others are rounded up to one: 1234 gives
    // 1.234 and then "1.3k". The suffix follows the unrounded value, so 999999 gives 999.999,
    // which rounds up to "1000.0k" and does not become "1M".
    const Case cases[] = {
        {950.0, "950"},
        {12.5, "12.5"},
        {999.0, "999"},
        {999.5, "999.5"},
        {0.0, "0"},
        {-42.0, "-42"},
        {-1500.0, "-1500"},
        {-0.25, "-0.25"},
        {1000.0, "1k"},
        {1234.0, "1.3k"},
        {1500.0, "1.5k"},
        {999999.0, "1000.0k"},
        {1000000.0, "1M"},
        {2000000.0, "2M"},
        {2500000.0, "2.5M"},
        {3000000.0, "3M"},
        {1e20, "100000000000000M"},
        {1e300, "1e+294M"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(DoubleExtension::formatPoints(c.value), c.expected);
    }
}

}  // namespace
}  // namespace Velnora
