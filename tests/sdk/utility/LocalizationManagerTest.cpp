/*
 * Checks how a text is looked up in the SDK bundle: the first preferred language selects a folder,
 * the table there or the default table answers, and a key without an entry comes back unchanged.
 * Each test sets the languages through the fixture and then asks the shared manager, which must
 * not hold on to an earlier choice.
 */
#include "sdk/utility/LocalizationManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/PlatformBundle.h"
#include "tests/sdk/utility/SdkBundleFixture.h"

namespace Velnora {
namespace {

using LocalizationManagerTest = SdkBundleFixture;

TEST_F(LocalizationManagerTest, TheFirstPreferredLanguageFolderOrTheDefaultTableAnswers) {
    struct Case {
        const char* name;
        std::vector<std::string> languages;
        const char* key;
        const char* expected;
    };
    // For "Turn Right" a miss returns the same English words that a reader would expect from a
    // table. The key my_location differs from its text "My Location", so those rows show that the
    // default table really answered. In the row with "../sdk-bundle/fr", a French result would
    // mean that the language had been followed as a path.
    const Case cases[] = {
        {"French folder", {"fr", "en"}, "Turn Right", "Tournez à droite"},
        {"French folder has its own entry", {"fr", "en"}, "my_location", "Ma position"},
        {"French folder without the key", {"fr", "en"}, "Turn Left", "Turn Left"},
        {"no German folder: default table", {"de", "en"}, "my_location", "My Location"},
        {"no German folder: key missing there too", {"de", "en"}, "Turn Right", "Turn Right"},
        {"only the first language counts", {"de", "fr"}, "Turn Right", "Turn Right"},
        {"no fallback from a region to its language", {"fr-CA", "fr"}, "Turn Right", "Turn Right"},
        {"no preferred language", {}, "my_location", "My Location"},
        {"a language naming another folder", {"../sdk-bundle/fr"}, "Turn Right", "Turn Right"},
        {"an empty language", {""}, "my_location", "My Location"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setPreferredLanguages(c.languages);
        EXPECT_EQ(LocalizationManager::shared().getLocalizedString(c.key, c.key), c.expected);
    }
}

TEST_F(LocalizationManagerTest, TheBundleIsFoundAgainOnEveryCall) {
    setPreferredLanguages({"fr"});
    const auto french = LocalizationManager::shared().getLocalizedBundle();
    ASSERT_NE(french, nullptr);
    EXPECT_EQ(french->path(), bundlePath() + "/fr.lproj");
    // Nothing is reset between the two halves: the change of language alone must move the result
    // from fr.lproj to the bundle's root.
    setPreferredLanguages({"de"});
    const auto fallback = LocalizationManager::shared().getLocalizedBundle();
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->path(), bundlePath());
    EXPECT_EQ(LocalizationManager::shared().getLocalizedString("Turn Right", "Turn Right"), "Turn Right");
}

TEST_F(LocalizationManagerTest, TheCommentNeverChangesTheResult) {
    setPreferredLanguages({"fr"});
    for (const char* comment : {"", "Turn Right", "Tournez à droite", "a note for translators"}) {
        SCOPED_TRACE(comment);
        EXPECT_EQ(LocalizationManager::shared().getLocalizedString("Turn Right", comment),
                  "Tournez à droite");
        // This key has no French entry, so the loop also shows that the comment does not replace
        // the key as the fallback.
        EXPECT_EQ(LocalizationManager::shared().getLocalizedString("Turn Left", comment), "Turn Left");
    }
}

TEST_F(LocalizationManagerTest, AMissingSdkBundleGivesTheTextUnchanged) {
    PlatformBundle::setFrameworkBundlePath(bundlePath() + "/missing");
    setPreferredLanguages({"fr"});
    // Without a bundle the lookup has no table to ask, so getLocalizedString has to cope with the
    // null bundle and return its text.
    EXPECT_EQ(LocalizationManager::shared().getLocalizedBundle(), nullptr);
    EXPECT_EQ(LocalizationManager::shared().getLocalizedString("Turn Right", "Turn Right"), "Turn Right");
}

}  // namespace
}  // namespace Velnora
