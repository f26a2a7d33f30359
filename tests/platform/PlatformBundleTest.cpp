#include "platform/PlatformBundle.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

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

TEST_F(PlatformBundleTest, InformationDictionaryTextsOnly) {
    const auto bundle = PlatformBundle::bundleWithPath(root_.string());
    ASSERT_NE(bundle, nullptr);
    EXPECT_FALSE(bundle->infoString("CFBundleIdentifier").has_value());  // no Info.json yet
    std::ofstream(root_ / "Info.json")
        << R"({"CFBundleIdentifier": "com.example.mall", "CFBundleVersion": 12})";
    EXPECT_EQ(bundle->infoString("CFBundleIdentifier"), "com.example.mall");
    EXPECT_FALSE(bundle->infoString("CFBundleVersion").has_value());  // not a text
    EXPECT_FALSE(bundle->infoString("CFBundleShortVersionString").has_value());
    std::ofstream(root_ / "Info.json") << R"({"CFBundleIdentifier": )";
    EXPECT_FALSE(bundle->infoString("CFBundleIdentifier").has_value());
}

}  // namespace
}  // namespace Velnora
