#include "platform/PlatformBundle.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

namespace Velnora {
namespace {

namespace fs = std::filesystem;

class PlatformBundleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("velnora-bundle-" + std::to_string(getpid()));
        fs::remove_all(root_);
        for (const char* folder : {"fr.lproj", "de.lproj", "en.lproj"})
            fs::create_directories(root_ / folder);
        std::ofstream(root_ / "fr.lproj" / "Localizable.json")
            << R"({"Turn Right": "Tournez à droite", "n": 3})";
        std::ofstream(root_ / "de.lproj" / "Localizable.json") << R"({"Turn Right": )";
        std::ofstream(root_ / "GeneralTag.png") << "png";
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
};

TEST_F(PlatformBundleTest, ResourcesAreFoundByExactNameOrFirstOfTheirType) {
    const auto bundle = PlatformBundle::bundleWithPath(root_.string());
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->pathForResource("fr", "lproj"), (root_ / "fr.lproj").string());
    EXPECT_EQ(bundle->pathForResource("GeneralTag", "png"), (root_ / "GeneralTag.png").string());
    EXPECT_EQ(bundle->pathForResource(std::nullopt, "lproj"), (root_ / "de.lproj").string());
    for (const char* name : {"fr-CA", "FR", "..", "../fr", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(bundle->pathForResource(std::string(name), "lproj").has_value());
    }
    EXPECT_FALSE(bundle->pathForResource(std::nullopt, "strings").has_value());
    EXPECT_EQ(PlatformBundle::bundleWithPath((root_ / "missing").string()), nullptr);
    EXPECT_EQ(PlatformBundle::bundleWithPath((root_ / "GeneralTag.png").string()), nullptr);
}

TEST_F(PlatformBundleTest, TextsFallBackToTheDefaultValueOrTheKey) {
    const auto french = PlatformBundle::bundleWithPath((root_ / "fr.lproj").string());
    const auto broken = PlatformBundle::bundleWithPath((root_ / "de.lproj").string());
    const auto empty = PlatformBundle::bundleWithPath((root_ / "en.lproj").string());
    struct Case {
        const char* name;
        std::shared_ptr<const PlatformBundle> bundle;
        const char* key;
        const char* value;
        const char* expected;
    };
    const Case cases[] = {
        {"translated", french, "Turn Right", "x", "Tournez à droite"},
        {"missing key gives the value", french, "Turn Left", "Left", "Left"},
        {"missing key, empty value gives the key", french, "Turn Left", "", "Turn Left"},
        {"not a text", french, "n", "v", "v"},
        {"malformed table", broken, "Turn Right", "", "Turn Right"},
        {"no table", empty, "Turn Right", "R", "R"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.bundle, nullptr);
        EXPECT_EQ(c.bundle->localizedString(c.key, c.value), c.expected);
    }
    EXPECT_EQ(french->localizedString("Turn Right", "", "../fr.lproj/Localizable"), "Turn Right");
}

TEST_F(PlatformBundleTest, InformationDictionaryAnswersTextsOnly) {
    const auto bundle = PlatformBundle::bundleWithPath(root_.string());
    ASSERT_NE(bundle, nullptr);
    EXPECT_FALSE(bundle->infoString("CFBundleIdentifier").has_value());  // no Info.json yet
    std::ofstream(root_ / "Info.json") << R"({"CFBundleShortVersionString": "4.2", "CFBundleVersion": "118",
        "CFBundleIdentifier": "com.example.mall", "VLDatabaseVersion": "9", "Build": 12, "Name": null})";
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"CFBundleShortVersionString", "4.2"},
        {"CFBundleVersion", "118"},
        {"CFBundleIdentifier", "com.example.mall"},
        {"VLDatabaseVersion", "9"},
        {"Build", std::nullopt},  // not a text
        {"Name", std::nullopt},
        {"Missing", std::nullopt},
    };
    for (const auto& [key, expected] : cases) {
        SCOPED_TRACE(key);
        EXPECT_EQ(bundle->infoString(key), expected);
    }
    std::ofstream(root_ / "Info.json") << R"({"CFBundleIdentifier": )";
    EXPECT_FALSE(bundle->infoString("CFBundleIdentifier").has_value());
}

// The SDK's own bundle answers its map-data version from its information dictionary only: a dictionary
// without it gives nothing, which start-up compares as the empty text.
TEST_F(PlatformBundleTest, FrameworkBundleAnswersTheDatabaseVersionOfItsFileOnly) {
    PlatformBundle::setFrameworkBundlePath(root_.string());
    struct Case {
        const char* name;
        const char* infoJson;  // null: no Info.json
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"no dictionary", nullptr, std::nullopt},
        {"dictionary without the key", R"({"CFBundleIdentifier": "com.example.mall"})", std::nullopt},
        {"unreadable dictionary", R"({"VLDatabaseVersion": )", std::nullopt},
        {"the file's text", R"({"VLDatabaseVersion": "7"})", "7"},
        {"the file's empty text", R"({"VLDatabaseVersion": ""})", ""},
        {"the file's number", R"({"VLDatabaseVersion": 7})", std::nullopt},
        {"the file's null", R"({"VLDatabaseVersion": null})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(root_ / "Info.json");
        if (c.infoJson != nullptr) std::ofstream(root_ / "Info.json") << c.infoJson;
        const auto framework = PlatformBundle::frameworkBundle();
        ASSERT_NE(framework, nullptr);
        EXPECT_EQ(framework->infoString("VLDatabaseVersion"), c.expected);
        EXPECT_FALSE(framework->infoString("CFBundleVersion").has_value());
    }
    PlatformBundle::setFrameworkBundlePath((root_ / "missing").string());
    EXPECT_EQ(PlatformBundle::frameworkBundle(), nullptr);
}

}  // namespace
}  // namespace Velnora
