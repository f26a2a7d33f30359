/*
 * Builds a small sandbox on disk, clears it through VLStorageUtils and checks both which files are
 * left and what was logged. The fixture points PlatformSandbox at a folder of the test's own, so
 * that clearing never touches real documents. Outcomes are read from standard output, which
 * cleared() captures around the call.
 */
#include "sdk/utility/VLStorageUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/PlatformSandbox.h"
#include "tests/sdk/utility/SdkSettingsFixture.h"

namespace Velnora {
namespace {

namespace fs = std::filesystem;

class VLStorageUtilsTest : public SdkSettingsFixture {
  protected:
    void SetUp() override {
        SdkSettingsFixture::SetUp();
        // folder_ comes from the base fixture, so its SetUp has to run before this line.
        root_ = folder_ / "sandbox";
        PlatformSandbox::setRoot(root_.string());
    }
    void TearDown() override {
        PlatformSandbox::reset();
        SdkSettingsFixture::TearDown();
    }
    static void touch(const fs::path& file) {
        // An output stream does not create missing folders; without this step the file would
        // silently not be written.
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "x";
    }
    static std::string cleared() {
        ::testing::internal::CaptureStdout();
        VLStorageUtils::clearLocalStorage();
        return ::testing::internal::GetCapturedStdout();
    }

    fs::path root_;
};

TEST_F(VLStorageUtilsTest, RemovesTheSdkFilesAndTheMapStylesButNotTheHostsDocuments) {
    const fs::path documents = root_ / "Documents";
    touch(documents / "DataModel.sqlite");
    touch(documents / "images" / "12.png");
    touch(documents / "images.json");
    touch(documents / "MapData" / "7" / "200.pb");
    touch(documents / "notes.txt");  // the host application's own
    const fs::path styles = root_ / "Library" / "filer" / "map_styles";
    touch(styles / "a.json");
    touch(styles / "b" / "c.json");

    const std::string out = cleared();
    // "images" and "MapData" are folders with content, so this also covers removal of whole trees.
    for (const char* name : {"DataModel.sqlite", "images", "images.json", "MapData"}) {
        EXPECT_FALSE(fs::exists(documents / name)) << name;
    }
    EXPECT_TRUE(fs::exists(documents / "notes.txt"));
    // The styles folder itself must remain, while its content goes, including the nested folder
    // "b".
    EXPECT_TRUE(fs::is_directory(styles));
    EXPECT_TRUE(fs::is_empty(styles));
    EXPECT_NE(out.find("SUCCESS! successfully clear all local storage"), std::string::npos);
    EXPECT_EQ(out.find("map_styles folder"), std::string::npos);
}

TEST_F(VLStorageUtilsTest, MissingFoldersAreLoggedAndTheRestIsStillCleared) {
    // A fresh install: no map-style folder yet.
    touch(root_ / "Documents" / "images.json");
    std::string out = cleared();
    EXPECT_FALSE(fs::exists(root_ / "Documents" / "images.json"));
    // This message stands for the missing styles folder alone; images.json was deleted all the
    // same.
    EXPECT_NE(out.find("cannot delete file from map_styles folder, and clear local storage failed "),
              std::string::npos);

    // No Documents folder: the map styles are cleared all the same.
    fs::remove_all(root_ / "Documents");
    // Recreates the styles folder, so this time Documents is the only one missing.
    touch(root_ / "Library" / "filer" / "map_styles" / "a.json");
    out = cleared();
    EXPECT_NE(out.find("cannot delete file, and clear local storage failed"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(root_ / "Library" / "filer" / "map_styles"));
}

}  // namespace
}  // namespace Velnora
