/*
 * Tests the string helpers: localized texts, country codes, time zone names and access by
 * character. The first two depend on global state, namely the framework bundle path, the preferred
 * languages in the user defaults and the current locale, while time zone names depend on the
 * engine clock. The fixture sets up a known bundle and locale, and each test then changes just the
 * input it is about.
 */
#include "sdk/utility/StringExtension.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/utils/tools/TimeHelper.h"
#include "platform/PlatformBundle.h"
#include "platform/PlatformLocale.h"
#include "platform/UserDefaults.h"

namespace Velnora {
namespace {

namespace fs = std::filesystem;

// An SDK bundle with French and German folders (German listed first), and a fixed locale and clock.
class StringExtensionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        bundle_ = fs::temp_directory_path() / ("velnora-strings-" + std::to_string(getpid()));
        fs::remove_all(bundle_);
        fs::create_directories(bundle_ / "fr.lproj");
        fs::create_directories(bundle_ / "de.lproj");
        // The temporary stream closes at the end of the statement, so the table is completely on
        // disk before anything reads the bundle.
        std::ofstream(bundle_ / "fr.lproj" / "Localizable.json") << R"({"Turn Right": "Tournez à droite"})";
        std::ofstream(bundle_ / "de.lproj" / "Localizable.json") << R"({"Turn Right": "Rechts abbiegen"})";
        PlatformBundle::setFrameworkBundlePath(bundle_.string());
        UserDefaults::standard().reset();
        PlatformLocale::setCurrentIdentifier("en_US");
    }
    void TearDown() override {
        PlatformLocale::setCurrentIdentifier(std::nullopt);
        VelnoraCpp::TimeHelper::setClock({});
        UserDefaults::standard().reset();
        fs::remove_all(bundle_);
    }

    fs::path bundle_;
};

TEST_F(StringExtensionTest, LocalizedReadsTheLanguageFolderOrGivesTheDefault) {
    EXPECT_EQ(StringExtension::localized("Turn Right", std::string("fr"), "Right"), "Tournez à droite");
    // The default is given both when the language has no folder (it) and when the folder's table
    // lacks the key (Turn Left).
    EXPECT_EQ(StringExtension::localized("Turn Right", std::string("it"), "Right"), "Right");
    EXPECT_EQ(StringExtension::localized("Turn Left", std::string("fr"), "Left"), "Left");
    // With no language named, the German table answers, although the locale is en_US and a French
    // text exists too.
    EXPECT_EQ(StringExtension::localized("Turn Right", std::nullopt, "Right"), "Rechts abbiegen");

    // The preferred language decides; without one, the current locale's language does.
    UserDefaults::standard().set("AppleLanguages", std::vector<std::string>{"fr-CA", "en"});
    // fr-CA has no folder of its own and is served by fr.lproj.
    EXPECT_EQ(StringExtension::localized("Turn Right", "Right"), "Tournez à droite");
    // An empty list counts as no preference, so the locale de_AT leads to de.lproj; en_US then
    // finds no folder and ends at the default.
    UserDefaults::standard().set("AppleLanguages", std::vector<std::string>{});
    PlatformLocale::setCurrentIdentifier("de_AT");
    EXPECT_EQ(StringExtension::localized("Turn Right", "Right"), "Rechts abbiegen");
    PlatformLocale::setCurrentIdentifier("en_US");
    EXPECT_EQ(StringExtension::localized("Turn Right", "Right"), "Right");

    // A bundle path that doesn't exist is no failure; the lookup gives the default.
    PlatformBundle::setFrameworkBundlePath((bundle_ / "missing").string());
    EXPECT_EQ(StringExtension::localized("Turn Right", std::string("fr"), "Right"), "Right");
}

TEST_F(StringExtensionTest, CountryCodesMatchEnglishOrCurrentLocaleNamesInAnyCase) {
    struct Case {
        const char* locale;
        const char* name;
        std::optional<std::string> code;
    };
    // Under fr_FR both Allemagne and Germany give DE, so English names work beside the locale's
    // own. ÉTATS-UNIS needs case matching beyond ASCII because of its accent. Unknown and empty
    // names give no code.
    const Case cases[] = {
        {"en_US", "Canada", "CA"},           {"en_US", "cANADA", "CA"},   {"en_US", "Germany", "DE"},
        {"fr_FR", "Allemagne", "DE"},        {"fr_FR", "Germany", "DE"},  {"fr_FR", "ÉTATS-UNIS", "US"},
        {"en_US", "Atlantis", std::nullopt}, {"en_US", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.name);
        PlatformLocale::setCurrentIdentifier(c.locale);
        EXPECT_EQ(StringExtension::getCountryCode(c.name), c.code);
    }
}

TEST_F(StringExtensionTest, TimeZoneFullNameFollowsThePresentMoment) {
    // The clock is in milliseconds since 1970. The same zone has to change its name with the date,
    // so the name can't be fixed per zone.
    VelnoraCpp::TimeHelper::setClock([] { return 1715936621750.0; });  // May 2024
    EXPECT_EQ(StringExtension::timeZoneFullName("America/Toronto"), "Eastern Daylight Time");
    VelnoraCpp::TimeHelper::setClock([] { return 1704067200000.0; });  // January 2024
    EXPECT_EQ(StringExtension::timeZoneFullName("America/Toronto"), "Eastern Standard Time");
    EXPECT_FALSE(StringExtension::timeZoneFullName("Not/AZone").has_value());
    EXPECT_FALSE(StringExtension::timeZoneFullName("").has_value());
}

TEST_F(StringExtensionTest, CharactersAreUserPerceivedCharacters) {
    // Thirteen bytes and six code points, but four characters: the accent joins the e, and two
    // regional indicators form one flag. Index 3 is therefore z, and index 4 is already past the
    // end.
    const std::string text = "ae\xCC\x81\xF0\x9F\x87\xA8\xF0\x9F\x87\xA6z";  // a, e+accent, flag CA, z
    EXPECT_EQ(StringExtension::characterAt(text, 0), "a");
    EXPECT_EQ(StringExtension::characterAt(text, 1), "e\xCC\x81");
    EXPECT_EQ(StringExtension::characterAt(text, 2), "\xF0\x9F\x87\xA8\xF0\x9F\x87\xA6");
    EXPECT_EQ(StringExtension::characterAt(text, 3), "z");
    EXPECT_FALSE(StringExtension::characterAt(text, 4).has_value());
    EXPECT_FALSE(StringExtension::characterAt(text, -1).has_value());
    EXPECT_FALSE(StringExtension::characterAt("", 0).has_value());
    EXPECT_FALSE(StringExtension::isNotEmpty(""));
    EXPECT_TRUE(StringExtension::isNotEmpty(" "));
}

}  // namespace
}  // namespace Velnora
