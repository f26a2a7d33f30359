/*
 * Writes server replies, raw JSON and the backup into the documents folder and reads them back. A
 * file name is built from an identifier and a descriptor, and the same name serves writing and
 * reading. Replies are written on the background queue, so tests wait for it before they look at
 * the folder, whereas the backup reports its result directly. A read that finds no file or cannot
 * decode it gives no value and logs the reason.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "sdk/models/EntitiesResponse.h"
#include "sdk/models/PropertyCategoriesResponse.h"
#include "tests/sdk/network/NetworkTestSupport.h"

namespace Velnora {
namespace {

class ContentFileCacheTest : public test::NetworkTest {
  protected:
    void SetUp() override {
        NetworkTest::SetUp();
        manager_ = VLNetworkManager::shared();
    }
    // The queued writes have all ended.
    static void waitForWrites() { DispatchQueue::global(DispatchQos::Background).waitIdle(); }
    // Returns the raw bytes of a file, so a test can check what was written without going through
    // the decoder. A missing file gives an empty string.
    std::string fileText(const std::string& name) const {
        std::ifstream in(documents() / name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Builds a reply with one category listed both as a root and in the full list. The image base
    // is the part that varies, because leaving it out has to survive the round trip.
    static PropertyCategoriesResponse categories(std::optional<std::string> imageBaseUrl) {
        PropertyCategoriesResponse reply;
        reply.syncId = "s1";
        reply.imageBaseUrl = std::move(imageBaseUrl);
        PropertyCategory shop;
        shop.name = {{"en", "Shops"}, {"fr", "Boutiques"}};
        shop.categoryId = "A";
        shop.subCategories = std::vector<std::string>{"C"};
        reply.roots = {shop};
        reply.categories = {shop};
        return reply;
    }
    std::shared_ptr<VLNetworkManager> manager_;
};

TEST_F(ContentFileCacheTest, FileNamesAreBuiltFromIdentifiersAndDescriptorsDirectlyInDocuments) {
    struct Case {
        std::string name;
        std::string expected;
    };
    // The identifier may be a text, as in the property and building pair "7_21", or a number; -1
    // and 0 are used as they are.
    const Case cases[] = {
        {VLNetworkManager::getFileName("7_21", VLNetworkManager::kBuildingEntities),
         "7_21_BuildingEntities.json"},
        {VLNetworkManager::getFileName(7, VLNetworkManager::kPropertyCategories),
         "7_PropertyCategories.json"},
        {VLNetworkManager::getFileName(-1, VLNetworkManager::kPropertyCategories),
         "-1_PropertyCategories.json"},
        {VLNetworkManager::getFileName(0, "GlobalCategories"), "0_GlobalCategories.json"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.name, c.expected);
    EXPECT_EQ(manager_->getPathWithFileName(7, VLNetworkManager::kPropertyCategories),
              (documents() / "7_PropertyCategories.json").string());
}

TEST_F(ContentFileCacheTest, DescriptorsThatCouldLeaveTheFolderGiveNoPath) {
    // Dots, slashes, spaces and an empty descriptor are refused, even the single dot in "fr.CA".
    // Letters, digits, hyphens and underscores pass, as "pt-BR_2" shows at the end.
    for (const std::string descriptor : {"../etc", "en/../../x", "a b", "", "fr.CA"}) {
        SCOPED_TRACE(descriptor);
        EXPECT_FALSE(manager_->getPathWithFileName(1, descriptor).has_value());
        // Saving under a refused descriptor has to be a silent no-op, and reading under it gives
        // nothing.
        manager_->saveJson(1, descriptor, "{}");
        EXPECT_FALSE(manager_->readJson(1, descriptor).has_value());
    }
    // Without this wait the folder could look empty simply because a write had not run yet.
    waitForWrites();
    EXPECT_TRUE(std::filesystem::is_empty(documents()));
    EXPECT_TRUE(manager_->getPathWithFileName(1, "pt-BR_2").has_value());
}

TEST_F(ContentFileCacheTest, CategoryReplyRoundTripsAndLeavesOutAnAbsentImageBase) {
    manager_->writePropertyCategoriesToFile(7, categories(std::nullopt));
    manager_->writePropertyCategoriesToFile(8, categories("https://img/"));
    waitForWrites();
    // The raw text is searched because the key itself must be missing; a null in its place would
    // not be enough.
    EXPECT_EQ(fileText("7_PropertyCategories.json").find("imageBaseUrl"), std::string::npos);
    EXPECT_NE(fileText("8_PropertyCategories.json").find("imageBaseUrl"), std::string::npos);
    const auto seven = manager_->readPropertyCategoriesFromFile(7);
    ASSERT_TRUE(seven.has_value());
    // Equality covers the nested names and subcategories as well as the top-level members.
    EXPECT_EQ(*seven, categories(std::nullopt));
    EXPECT_FALSE(seven->imageBaseUrl.has_value());
    EXPECT_EQ(manager_->readPropertyCategoriesFromFile(8), categories("https://img/"));
}

TEST_F(ContentFileCacheTest, BuildingReplyRoundTripsUnderItsPairName) {
    EntitiesResponse reply;
    reply.syncId = "b-9";
    reply.imageBaseUrl = "https://img/";
    reply.entities = std::vector<Entity>{};
    manager_->writeBuildingDataToFile(7, 21, reply);
    // The same reply is stored for property 7 and for the pair 7 and 21. Both must read back, so
    // the two names may not collide.
    manager_->writePropertyDataToFile(7, reply);
    waitForWrites();
    EXPECT_TRUE(std::filesystem::exists(documents() / "7_21_BuildingEntities.json"));
    EXPECT_EQ(manager_->readBuildingDataFromFile(7, 21), reply);
    EXPECT_EQ(manager_->readPropertyDataFromFile(7), reply);
    // Building 22 was never written, so the lookup must not settle for another building of the
    // same property.
    EXPECT_FALSE(manager_->readBuildingDataFromFile(7, 22).has_value());
}

TEST_F(ContentFileCacheTest, EmptyTruncatedOrForeignFilesGiveNothing) {
    // In order: no bytes, JSON that breaks off, valid JSON with a number where syncId needs a
    // text, and bytes that are not valid UTF-8.
    for (const std::string text : {"", R"({"syncId":"s1","roots":[)",
                                   R"({"syncId":5,"roots":[],"categories":[]})", "\xff\xfe garbage"}) {
        SCOPED_TRACE(text);
        // Truncating replaces the previous case's content, so each case starts from exactly these
        // bytes.
        std::ofstream(documents() / "7_PropertyCategories.json", std::ios::trunc) << text;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(manager_->readPropertyCategoriesFromFile(7).has_value());
        const std::string log = testing::internal::GetCapturedStdout();
        // The log must name the full path and the property. The error text after the colon is left
        // open, since it differs between the cases.
        EXPECT_NE(log.find("Property Categories:[7]:Reading. Retrieving data from " +
                           (documents() / "7_PropertyCategories.json").string() + " failed with error : "),
                  std::string::npos);
        EXPECT_NE(log.find(" for Property:7"), std::string::npos);
    }
    testing::internal::CaptureStdout();
    EXPECT_FALSE(manager_->readPropertyCategoriesFromFile(9).has_value());  // a missing file is a failed read
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Property Categories:[9]:Reading."),
              std::string::npos);
    EXPECT_FALSE(manager_->readJson(3, "en").has_value());
    std::ofstream(documents() / "3_en.json") << "raw bytes";
    // Raw JSON is returned as stored, without being parsed: this text is not JSON and still comes
    // back.
    EXPECT_EQ(manager_->readJson(3, "en"), "raw bytes");
}

// The folder itself is removed, and a write must not create it again. Saving the backup reports
// false, while the queued reply write has no result to report.
TEST_F(ContentFileCacheTest, WithoutADocumentsFolderWritesDoNothingAndReadsGiveNothing) {
    std::filesystem::remove_all(documents());
    EXPECT_FALSE(manager_->getDocumentsDirectory().has_value());
    manager_->writePropertyCategoriesToFile(7, categories(std::nullopt));
    waitForWrites();
    EXPECT_FALSE(std::filesystem::exists(documents()));
    EXPECT_FALSE(manager_->readPropertyCategoriesFromFile(7).has_value());
    EXPECT_FALSE(manager_->saveData({'{', '}'}));
    EXPECT_FALSE(manager_->readBackupData().has_value());
}

TEST_F(ContentFileCacheTest, BackupIsReplacedWholeAndReadBack) {
    EXPECT_FALSE(manager_->readBackupData().has_value());
    const std::vector<uint8_t> first{'{', '}'};
    // The second content differs in length from the first, so appending would give five bytes
    // instead of three and the comparison would fail.
    const std::vector<uint8_t> second{'[', '1', ']'};
    EXPECT_TRUE(manager_->saveData(first));
    EXPECT_TRUE(manager_->saveData(second));
    EXPECT_EQ(manager_->readBackupData(), second);
    size_t files = 0;
    // Lists the backup's own folder to show that replacing it leaves a single file, with no
    // temporary or older copy beside it.
    for (const auto& entry : std::filesystem::directory_iterator(documents() / "PropertyProto")) {
        EXPECT_EQ(entry.path().filename(), "Backup.zip");
        ++files;
    }
    EXPECT_EQ(files, 1U);
}

}  // namespace
}  // namespace Velnora
