// The network client object itself: what a new one holds, what it shares with the others, and that
// making one has no effect outside it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/utils/tools/TimeHelper.h"
#include "platform/PlatformLocale.h"
#include "tests/sdk/network/NetworkTestSupport.h"

namespace Velnora {
namespace {

// A client made directly (the way a subclass or a second owner gets its own).
class OwnClient : public VLNetworkManager {};

class NetworkManagerObjectTest : public test::NetworkTest {
  protected:
    void TearDown() override {
        VelnoraCpp::TimeHelper::setClock(nullptr);
        PlatformLocale::setCurrentIdentifier(std::nullopt);
        NetworkTest::TearDown();
    }
};

TEST_F(NetworkManagerObjectTest, EachClientOwnsItsServicesAndSharesTheProgressRegistry) {
    double now_ms = 5'000'000.0;
    VelnoraCpp::TimeHelper::setClock([&] { return now_ms; });
    const auto first = std::make_shared<OwnClient>();
    now_ms += 2'500.0;
    const auto second = std::make_shared<OwnClient>();

    EXPECT_NE(&first->retryStatus(), &second->retryStatus());
    EXPECT_NE(&first->requestFactory(), &second->requestFactory());
    EXPECT_NE(&first->url(), &second->url());
    EXPECT_EQ(&first->status(), &second->status());
    EXPECT_EQ(&first->status(), &VLNetworkStatus::shared());
    // The last post time starts as the creation time, so the first live position waits its interval.
    EXPECT_EQ(first->lastPostTime(), 5'000.0);
    EXPECT_EQ(second->lastPostTime(), 5'002.5);
    EXPECT_EQ(first->baseFolderName(), "PropertyProto");
    EXPECT_EQ(first->zipFileName(), "Backup.zip");
    EXPECT_EQ(first->marketingBaseURL().rfind("https://", 0), 0U);
    EXPECT_NE(first->marketingBaseURL().find("/api/v1/interface/image/"), std::string::npos);
    // Making them touched no file.
    EXPECT_TRUE(std::filesystem::is_empty(documents()));
}

// The SDK's start removes what killed writes of the client's own files left (the property list's backup,
// the content replies' files), and no file of the host's in the Documents folder they share.
TEST_F(NetworkManagerObjectTest, TheLeftoversOfItsOwnKilledWritesGoAndTheHostsFilesStay) {
    const struct {
        const char* path;
        bool leftover;
    } files[] = {
        {"PropertyProto/.Backup.zip.Ab3xQ9", true}, {".12_PropertyInfo.json.zZ09aB", true},
        {".0_GlobalCategories.json.Qq1Qq1", true},  {".-3_x.json.AAAAAA", true},
        {"PropertyProto/Backup.zip", false},        {"12_PropertyInfo.json", false},
        {".my_notes.json.Ab3xQ9", false},           {".report.pdf.Ab3xQ9", false},
        {".12_PropertyInfo.json.part", false},      {"PropertyProto/.other.zip.Ab3xQ9", false},
    };
    const auto pathOf = [this](const std::string& file) { return documents() / file; };
    for (const auto& file : files) {
        std::filesystem::create_directories(pathOf(file.path).parent_path());
        std::ofstream(pathOf(file.path)) << "half written";
    }
    std::make_shared<OwnClient>()->removeLeftoverFiles();
    for (const auto& file : files)
        EXPECT_EQ(std::filesystem::exists(pathOf(file.path)), !file.leftover) << file.path;
}

TEST_F(NetworkManagerObjectTest, TheLanguageCodeIsTheLocalesOrEnglish) {
    const auto client = std::make_shared<OwnClient>();
    struct Case {
        const char* locale;
        const char* code;
    };
    for (const Case& c : {Case{"fr_CA", "fr"}, Case{"de", "de"}, Case{"", "en"}}) {
        SCOPED_TRACE(c.locale);
        PlatformLocale::setCurrentIdentifier(std::string(c.locale));
        EXPECT_EQ(client->getLanguageCode(), c.code);
    }
}

}  // namespace
}  // namespace Velnora
