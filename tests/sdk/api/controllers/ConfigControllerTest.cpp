// The configuration controller: the language choice, the device description with the application's
// version from the main bundle, and the engine's mode.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/PlatformDevice.h"
#include "platform/PlatformResources.h"
#include "platform/UserDefaults.h"
#include "sdk/api/controllers/ConfigController.h"
#include "tests/sdk/api/core/OrchestratorFixture.h"
#include "tests/support/ScratchFolder.h"

namespace Velnora {
namespace {

using VelnoraCpp::TestSupport::OrchestratorFixture;
using VelnoraCpp::TestSupport::ScratchFolder;
using Lines = std::vector<std::string>;

constexpr char kPreferredLanguages[] = "AppleLanguages";

class ConfigControllerTest : public OrchestratorFixture {
  protected:
    void SetUp() override {
        OrchestratorFixture::SetUp();
        ConfigController::resetSharedForTesting();
        // Points the main bundle at an empty scratch folder, so the information dictionary is just
        // what info() writes there.
        PlatformResources::setResourceDirectory(app_.string());
    }
    void TearDown() override {
        // Puts back the directory that was in force before the test; the setting is static and
        // would otherwise leak into later tests.
        PlatformResources::setResourceDirectory(resources_);
        UserDefaults::standard().removeObjectForKey(kPreferredLanguages);
        PlatformDevice::current().reset();
        ConfigController::resetSharedForTesting();
        OrchestratorFixture::TearDown();
    }
    static std::shared_ptr<ConfigControllerInterface> config() { return ConfigController::shared(); }
    // The main bundle's information dictionary; nothing: the bundle has none.
    void info(const std::optional<std::string>& json) {
        const auto path = app_.path() / "Info.json";
        if (!json) {
            // Removing a file that does not exist is no error for this call, so a test may ask for
            // a missing dictionary at any time.
            std::filesystem::remove(path);
            return;
        }
        // Opening truncates the former content, and the temporary stream closes at the end of the
        // statement, so the file is complete before the controller reads it.
        std::ofstream(path) << *json;
    }

    // Read while the fixture is constructed, that is before SetUp redirects the directory.
    const std::string resources_ = PlatformResources::resourceDirectory();
    const ScratchFolder app_{"config-controller-app"};
};

TEST_F(ConfigControllerTest, ACodeChoosesTheLanguageOfItsPartBeforeTheFirstDash) {
    const std::pair<const char*, const char*> cases[] = {
        {"de", "en"},    {"", "en"},   {"he-IL", "he"}, {"fr-CA-x", "fr"}, {"FR", "en"}, {"pt", "pt"},
        {"ja-JP", "ja"}, {"ar", "ar"}, {"en-GB", "en"}, {"-fr", "en"},     {"fr", "fr"},
    };
    // The choice is not reset between cases, so the order tells something: "FR" comes right after
    // "fr-CA-x" and must give "en", which shows that an unknown code falls back to English and
    // does not keep the former language. The match is case-sensitive, and "-fr" has an empty part
    // before its dash, so it is English too.
    for (const auto& [code, expected] : cases) {
        SCOPED_TRACE(code);
        config()->setCode(code);
        EXPECT_EQ(config()->getLanguageCode(), expected);
    }
    config()->setCode("he");
    // The choice lives in the shared controller, so another caller of shared() sees it, here as
    // the language's type.
    EXPECT_EQ(ConfigController::shared()->currentLanguage().type, VLLanguageType::hebrew);
}

TEST_F(ConfigControllerTest, TheFirstChoiceIsThatOfTheMostPreferredLanguage) {
    struct Case {
        std::vector<std::string> preferred;
        const char* expected;
    };
    // Only the first entry counts: with "it-IT" before "fr" the answer is "en", although French is
    // supported. An empty list also gives English.
    const Case cases[] = {{{"pt-BR", "fr-FR"}, "pt"}, {{"ja"}, "ja"}, {{"it-IT", "fr"}, "en"}, {{}, "en"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        UserDefaults::standard().set(kPreferredLanguages, c.preferred);
        // The first choice is made by a new controller, so the old one is dropped after the
        // preference has been stored.
        ConfigController::resetSharedForTesting();
        EXPECT_EQ(config()->getLanguageCode(), c.expected);
    }
}

TEST_F(ConfigControllerTest, TheApplicationsVersionJoinsItsShortAndBuildVersions) {
    struct Case {
        std::optional<std::string> info;
        const char* expected;
    };
    // Both entries must be there and must be strings: the number 2.4 gives an empty version, as do
    // a missing key, unreadable text and a missing file. No half version such as "1.0." is made.
    const Case cases[] = {
        {R"({"CFBundleShortVersionString":"2.4","CFBundleVersion":"17"})", "2.4.17"},
        {R"({"CFBundleShortVersionString":"1.0"})", ""},
        {R"({"CFBundleVersion":"17"})", ""},
        {R"({"CFBundleShortVersionString":2.4,"CFBundleVersion":"17"})", ""},
        {"not json", ""},
        {std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info.value_or("no dictionary"));
        info(c.info);
        // The file changes between cases without any reset, so the version has to be read again at
        // each call.
        EXPECT_EQ(api()->getAppVersion(), c.expected);
    }
}

TEST_F(ConfigControllerTest, TheDeviceDescriptionIsMadeAfreshFromThePlatformAndTheMainBundle) {
    PlatformDevice::current().setModelName("iPhone15,2");
    PlatformDevice::current().setModel("iPhone");
    PlatformDevice::current().setSystemName("iOS");
    PlatformDevice::current().setSystemVersion("17.4");
    info(R"({"CFBundleShortVersionString":"2.4","CFBundleVersion":"17"})");
    const DeviceInfo first = config()->getDeviceInfo();
    // This dictionary has no bundle identifier, so the product name falls back to "Velnora"; once
    // there is one, as in the second description, it is used instead.
    EXPECT_EQ(first, DeviceInfo("Apple", "iPhone", "iPhone15,2", "iOS", "17.4", "Velnora", "2.4.17"));

    info(
        R"({"CFBundleIdentifier":"com.example.host","CFBundleShortVersionString":"3.0","CFBundleVersion":"1"})");
    const DeviceInfo second = config()->getDeviceInfo();
    EXPECT_EQ(second.productName, "com.example.host");
    // The short version "3.0" and the build version "1" are joined with a dot.
    EXPECT_EQ(second.productVersion, "3.0.1");
    EXPECT_EQ(second.manufacturer, "Apple");
    EXPECT_EQ(first.productName, "Velnora");  // the earlier copy is the host's own
    EXPECT_EQ(config()->getDeviceInfo(), second);

    // By default the system is the running kernel's, and the machine tells no device family.
    PlatformDevice::current().reset();
    const DeviceInfo machine = config()->getDeviceInfo();
    EXPECT_EQ(machine.osName, "Linux");
    // After the reset no model is set, and the brand stays empty; the manufacturer is "Apple"
    // regardless.
    EXPECT_EQ(machine.brand, "");
    EXPECT_EQ(machine.manufacturer, "Apple");
}

TEST_F(ConfigControllerTest, TheModeIsTheEnginesAskedAtTheCall) {
    EXPECT_EQ(config()->getSdkMode(), EnumSdkMode::dataCapture);
    // The log holds a single entry, so the mode was asked for once, at the call, and making the
    // controller asked the engine nothing.
    EXPECT_EQ(calls(), (Lines{"getSdkMode"}));
}

}  // namespace
}  // namespace Velnora
