#include "sdk/utility/AppInformation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/PlatformResources.h"

namespace Velnora {
namespace {

TEST(AppInformationTest, VersionCodesWeighTheFirstThreeComponents) {
    struct Case {
        const char* version;
        int64_t code;
    };
    const Case cases[] = {
        {"", 0},
        {"3", 3000000},
        {"2.5", 2050000},
        {"2.5.3", 2050300},
        {"3.0.12", 3001200},
        {"4.2.1.9", 4020100},  // the fourth component takes no part
        {"1.x.3", 1000300},
        {"a.b.c", 0},
        {" 1.2", 20000},     // a blank makes the component unreadable
        {"1.150", 1990000},  // cannot reach into the first component's place
        {"2.50", 2500000},
        {"-1.2", 20000},
        {"99999999999999999999.1", 10000},             // out of range: 0
        {"9223372036854.99.99", 9000000000000999900},  // the first component is held where the sum fits
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppInformation::calculateVersionCode(c.version), c.code) << c.version;
    EXPECT_LT(AppInformation::calculateVersionCode("1.150"), AppInformation::calculateVersionCode("2.50"));
    const AppInformation app{"com.example", "4.2.1"};
    EXPECT_EQ(app.versionCode(), 4020100);
}

// The shared value is made once per process, so this is the only test that reads it.
TEST(AppInformationTest, AMainBundleWithoutItsIdentifierGivesBothFieldsEmpty) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("velnora-app-" + std::to_string(getpid()));
    fs::create_directories(root);
    std::ofstream(root / "Info.json") << R"({"CFBundleShortVersionString": "2.5.3"})";
    const std::string previous = PlatformResources::resourceDirectory();
    PlatformResources::setResourceDirectory(root.string());
    const AppInformation& shared = AppInformation::shared();
    PlatformResources::setResourceDirectory(previous);
    fs::remove_all(root);
    EXPECT_EQ(shared.name, "");
    EXPECT_EQ(shared.version, "");
    EXPECT_EQ(shared.versionCode(), 0);
    EXPECT_EQ(&AppInformation::shared(), &shared);
}

}  // namespace
}  // namespace Velnora
