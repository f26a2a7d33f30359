/*
 * Checks the settings store from its registered defaults through to the file it leaves on disk.
 * Most tests take the shared instance, write through it or through the static setters, and read
 * back through the getters; restartProcess() then forces a new start from the file. Two kinds of
 * state are told apart: values that are stored and survive a restart, and the location services
 * switch, which lives in the instance alone.
 */
#include "sdk/utility/VLSettingUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "tests/sdk/utility/SdkSettingsFixture.h"

namespace Velnora {
namespace {

using Key = VLSettingUtils::Key;
using Unit = VLSettingUtils::DistanceUnit;

class VLSettingUtilsTest : public SdkSettingsFixture {};

TEST_F(VLSettingUtilsTest, AFreshStoreReadsTheRegisteredDefaults) {
    const auto s = VLSettingUtils::shared();
    struct Case {
        const char* name;
        std::function<bool()> read;
        bool expected;
    };
    // The lambdas hold s by reference and run only in the loop below, so s has to stay alive as
    // long as the table. Rows expecting true matter most: a getter that merely returned false for
    // a value nobody had set would pass all the others.
    const Case cases[] = {
        {"startTutorial", [&] { return s->startTutorial(); }, true},
        {"navOptionsEscalators", [&] { return s->navOptionsEscalators(); }, true},
        {"navOptionsStairs", [&] { return s->navOptionsStairs(); }, true},
        {"navOptionsElevators", [&] { return s->navOptionsElevators(); }, true},
        {"debugShowLaunchScreen", [&] { return s->debugShowLaunchScreen(); }, true},
        {"debugTechnicalDifficultyAlert", [&] { return s->debugTechnicalDifficultyAlert(); }, true},
        {"dLogEnable", [&] { return s->dLogEnable(); }, true},
        {"enableBluetoothAdHocScanning", [&] { return s->enableBluetoothAdHocScanning(); }, true},
        {"enableLocationServices", [&] { return s->enableLocationServices(); }, true},
        {"navUseShortestRoute", [&] { return s->navUseShortestRoute(); }, false},
        {"clearAll", [&] { return s->clearAll(); }, false},
        {"timeFormat", [&] { return s->timeFormat(); }, false},
        {"dynamicErrorBoundaryEnabled", [&] { return s->dynamicErrorBoundaryEnabled(); }, false},
        {"redDotForOutdoorsOnPropertyEnabled", [&] { return s->redDotForOutdoorsOnPropertyEnabled(); },
         false},
        {"redDotForOutdoorsOffPremiseEnabled", [&] { return s->redDotForOutdoorsOffPremiseEnabled(); },
         false},
        {"findAFriendIsEnabled", [&] { return s->findAFriendIsEnabled(); }, false},
        {"postLiveLocationEnabled", [&] { return s->postLiveLocationEnabled(); }, false},
        {"postAnalyticsOnMobileDataEnabled", [&] { return s->postAnalyticsOnMobileDataEnabled(); }, false},
        {"AllowOffPremiseBackgroundLocationScanning",
         [&] { return s->AllowOffPremiseBackgroundLocationScanning(); }, false},
        {"debugShowPropertyBoundary", [&] { return s->debugShowPropertyBoundary(); }, false},
        {"debugFeaturesPromotions", [&] { return s->debugFeaturesPromotions(); }, false},
        {"debugTestEnvironment", [&] { return s->debugTestEnvironment(); }, false},
        {"debugStageEnvironment", [&] { return s->debugStageEnvironment(); }, false},
        {"isCMSStagingEnvModeEnabled", [&] { return s->isCMSStagingEnvModeEnabled(); }, false},
        {"debugTestingBuildingEnvironment", [&] { return s->debugTestingBuildingEnvironment(); }, false},
        {"debugPromotionBuilding", [&] { return s->debugPromotionBuilding(); }, false},
        {"debugTestModuleEnable", [&] { return s->debugTestModuleEnable(); }, false},
        {"debugReadFileAsIOS", [&] { return s->debugReadFileAsIOS(); }, false},
        {"debugTestFileIOSEncoding", [&] { return s->debugTestFileIOSEncoding(); }, false},
        {"debugDrawTrajectory", [&] { return s->debugDrawTrajectory(); }, false},
        {"debugDrawMaxStateHistory", [&] { return s->debugDrawMaxStateHistory(); }, false},
        {"debugShowHamburgerMenu", [&] { return s->debugShowHamburgerMenu(); }, false},
        {"vLogEnable", [&] { return s->vLogEnable(); }, false},
        {"wtfAbortEnable", [&] { return s->wtfAbortEnable(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.read(), c.expected);
    }
    EXPECT_EQ(s->distanceUnits(), "Auto");
    EXPECT_EQ(s->preferredDistanceUnit(), Unit::automatic);
    // The hour format follows the timeFormat switch: false, the default checked above, gives 12
    // and "hh:mm a", while true gives 24 and "HH:mm".
    EXPECT_EQ(s->preferredTimeFormat(), 12);
    EXPECT_EQ(s->prefrredTimeFormatSpecifier(), "hh:mm a");
}

TEST_F(VLSettingUtilsTest, KeysAndUnitsConvertFromAndToTheirTexts) {
    // The text of a key can't be derived from its enumerator: debugShowLaunchScreen is
    // "VLDebugShowLaunch", and the last rows differ in prefix and case as well. Since values are
    // stored under these texts, changing one would orphan what is already saved.
    const std::pair<Key, const char*> keys[] = {
        {Key::startTutorial, "VLStartTutorial"},
        {Key::debugShowLaunchScreen, "VLDebugShowLaunch"},
        {Key::debugTestModuleEnable, "VLDebugQuillmoorLocation"},
        {Key::debugTestFileIOSEncoding, "VLTESTFILEIOSENCODING"},
        {Key::StagingEnviourmentMobileMode, "StagingEnvMobileMode"},
        {Key::EnableBluetoothAdHocScanning, "VLEnableBluetoothAdHocScanning"},
    };
    for (const auto& [key, text] : keys) {
        SCOPED_TRACE(text);
        EXPECT_EQ(VLSettingUtils::raw(key), text);
        EXPECT_EQ(VLSettingUtils::keyFromRaw(text), key);
    }
    // The lookup is exact, so a key in the wrong case gives an empty optional, just as a key that
    // belongs to someone else does.
    EXPECT_FALSE(VLSettingUtils::keyFromRaw("vlstarttutorial").has_value());
    EXPECT_FALSE(VLSettingUtils::keyFromRaw("AppleLanguages").has_value());

    const auto s = VLSettingUtils::shared();
    // The last two rows are texts no unit has: an unknown word, and a known one in the wrong case.
    // Both are kept as written but read as automatic, so after "Yards" distanceUnits() returns
    // "Yards" while preferredDistanceUnit() returns Unit::automatic.
    const std::pair<const char*, Unit> units[] = {
        {"Meters", Unit::meters}, {"Feet", Unit::feet},      {"Kilometers", Unit::kilometers},
        {"Miles", Unit::miles},   {"Auto", Unit::automatic}, {"Yards", Unit::automatic},
        {"feet", Unit::automatic}};
    for (const auto& [text, unit] : units) {
        SCOPED_TRACE(text);
        s->setDistanceUnits(text);
        EXPECT_EQ(s->distanceUnits(), text) << "stored as written";
        EXPECT_EQ(s->preferredDistanceUnit(), unit);
    }
    EXPECT_EQ(VLSettingUtils::raw(Unit::kilometers), "Kilometers");
}

TEST_F(VLSettingUtilsTest, WritesGoToDiskAtOnceAndOutliveARestart) {
    // Written by the host before the settings are first used: wins over the registered default.
    UserDefaults::standard().set("VLDLevelLogEnable", false);
    UserDefaults::standard().synchronize();
    EXPECT_FALSE(VLSettingUtils::shared()->dLogEnable());

    VLSettingUtils::shared()->setTimeFormat(true);
    VLSettingUtils::shared()->setEnableLocationServices(false);
    VLSettingUtils::setVLog(true);
    // The word struct is required here, because stat is also the name of the function called on
    // the next line.
    struct stat info {};
    ASSERT_EQ(stat(settingsPath_.c_str(), &info), 0);
    // The mask 0777 strips the file type bits and leaves the permissions; 0600 means that only the
    // owner may read and write the file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // From here on the values have to come from the file, since the instance that took the writes
    // is no longer the shared one.
    restartProcess();
    const auto s = VLSettingUtils::shared();
    EXPECT_FALSE(s->dLogEnable());
    EXPECT_TRUE(s->vLogEnable());
    EXPECT_EQ(s->preferredTimeFormat(), 24);
    EXPECT_EQ(s->prefrredTimeFormatSpecifier(), "HH:mm");
    // This was set to false before the restart and reads true again, unlike the time format and
    // the verbose log switch, which were kept.
    EXPECT_TRUE(s->enableLocationServices()) << "not persisted";
    EXPECT_TRUE(s->startTutorial()) << "defaults registered again";
}

TEST_F(VLSettingUtilsTest, TheBorrowedInstanceIsTheSharedOneAndOutlivesAReset) {
    // The first use through the borrowed read makes the instance, which registers the defaults.
    VLSettingUtils& borrowed = VLSettingUtils::current();
    EXPECT_TRUE(borrowed.dLogEnable());
    // Comparing addresses shows that current() lends the very object that shared() owns, not a
    // copy of it.
    EXPECT_EQ(&borrowed, VLSettingUtils::shared().get());

    // The location services switch suits this test because it is not stored: its value tells the
    // old instance from a new one, where a stored setting would read the same in both.
    borrowed.setEnableLocationServices(false);
    VLSettingUtils::resetSharedForTesting();
    EXPECT_FALSE(borrowed.enableLocationServices()) << "the dropped instance still lives";
    VLSettingUtils& fresh = VLSettingUtils::current();
    // The old instance is still alive at this point, so its address cannot have been reused and
    // differing addresses do prove two objects.
    EXPECT_NE(&fresh, &borrowed);
    EXPECT_TRUE(fresh.enableLocationServices());
    EXPECT_EQ(&fresh, VLSettingUtils::shared().get());
}

TEST_F(VLSettingUtilsTest, EnvironmentWritesBothSwitches) {
    struct Case {
        VLSettingUtils::Environment environment;
        bool staging;
        bool testing;
    };
    // The order matters: debug turns the testing switch on, staging must turn it off again while
    // setting its own, and production must clear that one. A setter that only turned switches on
    // would fail at the second row.
    const Case cases[] = {{VLSettingUtils::Environment::debug, false, true},
                          {VLSettingUtils::Environment::staging, true, false},
                          {VLSettingUtils::Environment::production, false, false}};
    // Taken once, before any write, so the loop also shows that the static setter reaches an
    // instance already in use.
    const auto s = VLSettingUtils::shared();
    for (const auto& c : cases) {
        // A scoped enumeration has no stream output of its own, hence the cast to a number for the
        // trace.
        SCOPED_TRACE(static_cast<int>(c.environment));
        VLSettingUtils::setEnvironment(c.environment);
        EXPECT_EQ(s->debugStageEnvironment(), c.staging);
        EXPECT_EQ(s->debugTestEnvironment(), c.testing);
    }
}

TEST_F(VLSettingUtilsTest, AMalformedSettingsFileGivesTheDefaults) {
    { std::ofstream(settingsPath_) << "{\"VLStartTutorial\": fal"; }
    // The temporary stream above is closed at the end of its statement, so the cut-off text is
    // complete on disk before the restart reads it.
    restartProcess();
    EXPECT_TRUE(VLSettingUtils::shared()->startTutorial());
    // Writes the opposite of the default. Reading false after the next restart proves that the
    // malformed file was replaced by a readable one, not just ignored.
    VLSettingUtils::shared()->setStartTutorial(false);
    restartProcess();
    EXPECT_FALSE(VLSettingUtils::shared()->startTutorial());
}

}  // namespace
}  // namespace Velnora
