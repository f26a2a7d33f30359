#include "platform/PlatformDevice.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "platform/PlatformSandbox.h"

namespace Velnora {
namespace {

namespace fs = std::filesystem;

class PlatformDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("velnora-device-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        device().reset();
        PlatformSandbox::setRoot((folder_ / "one").string());
    }
    void TearDown() override {
        device().reset();
        PlatformSandbox::reset();
        fs::remove_all(folder_);
    }
    static PlatformDevice& device() { return PlatformDevice::current(); }
    static bool isUpperCaseUuid(const std::string& text) {
        return std::regex_match(text,
                                std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"));
    }
    static std::string fileText(const fs::path& path) {
        std::ifstream in(path);
        std::string text;
        std::getline(in, text);
        return text;
    }

    fs::path folder_;
};

TEST_F(PlatformDeviceTest, SandboxFoldersAreLibraryAndDocumentsUnderTheRoot) {
    PlatformSandbox::setRoot("/data/app");
    EXPECT_EQ(PlatformSandbox::root(), "/data/app");
    EXPECT_EQ(PlatformSandbox::libraryDirectory(), "/data/app/Library");
    EXPECT_EQ(PlatformSandbox::documentsDirectory(), "/data/app/Documents");
    PlatformSandbox::reset();
    EXPECT_EQ(PlatformSandbox::libraryDirectory(), "./Library");
}

TEST_F(PlatformDeviceTest, VendorIdentifierIsKeptPerSandboxAndSurvivesARestart) {
    const auto first = device().identifierForVendor();
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(isUpperCaseUuid(*first)) << *first;
    EXPECT_EQ(device().identifierForVendor(), first);
    EXPECT_EQ(fileText(folder_ / "one" / "Library" / "vendor-identifier"), *first);

    // A new process (here: forgotten state) in the same sandbox reads the kept identifier.
    device().reset();
    EXPECT_EQ(device().identifierForVendor(), first);

    // Another sandbox has its own.
    PlatformSandbox::setRoot((folder_ / "two").string());
    const auto second = device().identifierForVendor();
    ASSERT_TRUE(second.has_value());
    EXPECT_TRUE(isUpperCaseUuid(*second));
    EXPECT_NE(*second, *first);
}

TEST_F(PlatformDeviceTest, DamagedOrUnwritableIdentifierFileStillGivesAnIdentifier) {
    const fs::path library = folder_ / "one" / "Library";
    fs::create_directories(library);
    for (const char* damaged :
         {"", "not a uuid", "0123456789ABCDEF", "6ba7b810-9dad-11d1-80b4-00c04fd430c8"}) {
        SCOPED_TRACE(damaged);
        device().reset();
        std::ofstream(library / "vendor-identifier") << damaged;
        const auto identifier = device().identifierForVendor();
        ASSERT_TRUE(identifier.has_value());
        EXPECT_TRUE(isUpperCaseUuid(*identifier));
        EXPECT_EQ(fileText(library / "vendor-identifier"), *identifier);
    }

    // A root that is a plain file leaves nowhere to keep it: the identifier lasts this run.
    std::ofstream(folder_ / "file-root") << "x";
    PlatformSandbox::setRoot((folder_ / "file-root").string());
    const auto identifier = device().identifierForVendor();
    ASSERT_TRUE(identifier.has_value());
    EXPECT_TRUE(isUpperCaseUuid(*identifier));
    EXPECT_EQ(device().identifierForVendor(), identifier);
}

TEST_F(PlatformDeviceTest, SetValuesAnswerUntilResetBringsTheDefaultsBack) {
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    EXPECT_EQ(device().systemVersion(), names.release);
    EXPECT_EQ(device().systemName(), names.sysname);
    EXPECT_EQ(device().model(), "");
    EXPECT_EQ(device().modelName(), names.machine);
    EXPECT_FALSE(device().modelName().empty());
    EXPECT_EQ(device().manufacturer(), "Apple");
    EXPECT_EQ(device().mainScreenBounds().width, 0.0);
    EXPECT_TRUE(device().cellularProviders().empty());

    device().setIdentifierForVendor(std::nullopt);
    device().setSystemVersion("17.4.1");
    device().setSystemName("iOS");
    device().setModel("iPhone");
    device().setModelName("iPhone15,2");
    device().setMainScreenBounds({0.0, 0.0, 390.0, 844.0});
    device().setCellularProviders({{"Carrier A"}, {std::nullopt}});
    device().setManufacturer("Maker");

    EXPECT_EQ(device().identifierForVendor(), std::nullopt);
    EXPECT_EQ(device().systemVersion(), "17.4.1");
    EXPECT_EQ(device().systemName(), "iOS");
    EXPECT_EQ(device().model(), "iPhone");
    EXPECT_EQ(device().modelName(), "iPhone15,2");
    EXPECT_EQ(device().mainScreenBounds().width, 390.0);
    EXPECT_EQ(device().mainScreenBounds().height, 844.0);
    const auto providers = device().cellularProviders();
    ASSERT_EQ(providers.size(), 2u);
    EXPECT_EQ(providers[0].carrierName, "Carrier A");
    EXPECT_EQ(providers[1].carrierName, std::nullopt);
    EXPECT_EQ(device().manufacturer(), "Maker");

    device().setIdentifierForVendor("FIXED");
    EXPECT_EQ(device().identifierForVendor(), "FIXED");

    device().reset();
    EXPECT_EQ(device().systemVersion(), names.release);
    EXPECT_EQ(device().systemName(), names.sysname);
    EXPECT_EQ(device().model(), "");
    EXPECT_EQ(device().modelName(), names.machine);
    EXPECT_EQ(device().manufacturer(), "Apple");
    EXPECT_EQ(device().mainScreenBounds().height, 0.0);
    EXPECT_TRUE(device().cellularProviders().empty());
    const auto identifier = device().identifierForVendor();
    ASSERT_TRUE(identifier.has_value());
    EXPECT_TRUE(isUpperCaseUuid(*identifier));
}

}  // namespace
}  // namespace Velnora
