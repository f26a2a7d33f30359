// The file-storage file utility: where style and tile files are looked for, and the tests, reads and
// removals by path, in a scratch sandbox.

#include "sdk/files/FileManagerUtility.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/PlatformSandbox.h"
#include "tests/sdk/utility/SdkSettingsFixture.h"
#include "tests/support/LogText.h"

namespace Velnora {
namespace {

namespace fs = std::filesystem;
using VelnoraCpp::TestSupport::countOf;

// Points the sandbox at a folder of the settings fixture, so the utility's lookups and removals
// stay within scratch files.
class FileManagerUtilityTest : public SdkSettingsFixture {
  protected:
    void SetUp() override {
        SdkSettingsFixture::SetUp();
        // Has to come before libraryDirectory() is asked, or filer_ would be worked out from a
        // different root.
        PlatformSandbox::setRoot((folder_ / "sandbox").string());
        filer_ = fs::absolute(fs::path(PlatformSandbox::libraryDirectory()) / "filer");
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp, so the sandbox no longer points below folder_ when
        // the base class tears down.
        PlatformSandbox::reset();
        SdkSettingsFixture::TearDown();
    }
    // Creates the parent folders first, because an ofstream does not. Binary mode keeps the bytes
    // as given, and the temporary stream closes at the end of the statement, so the file is
    // complete on return.
    static void write(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    fs::path filer_;
    const FileManagerUtility& utility_ = FileManagerUtility::shared();
};

TEST_F(FileManagerUtilityTest, FilesAreLookedForUnderTheirFolderWithTheFoldersExtension) {
    // Both forms of s1 exist, so getting the .zip shows that the extension follows from the folder
    // and not from which file happens to be there.
    write(filer_ / "map_styles" / "s1.zip", "z");
    write(filer_ / "map_styles" / "s1.mbtiles", "m");
    write(filer_ / "map_tiles" / "t1.mbtiles", "m");
    // There is no s2.zip, so a lookup that ignored case in the folder name would find nothing.
    write(filer_ / "Map_Styles" / "s2.mbtiles", "m");
    write(filer_ / "other" / "o1.mbtiles", "m");
    struct Case {
        const char* filerId;
        const char* folder;
        std::optional<fs::path> found;
    };
    // "t1" in map_styles finds nothing because t1 exists only under map_tiles. The folder
    // "../filer/map_tiles" would lead to the existing t1.mbtiles, so its empty answer has to come
    // from refusing the name and not from a missing file.
    const Case cases[] = {
        {"s1", "map_styles", filer_ / "map_styles" / "s1.zip"},
        {"t1", "map_tiles", filer_ / "map_tiles" / "t1.mbtiles"},
        // Only the folder name written exactly so takes ".zip".
        {"s2", "Map_Styles", filer_ / "Map_Styles" / "s2.mbtiles"},
        {"o1", "other", filer_ / "other" / "o1.mbtiles"},
        {"t1", "map_styles", std::nullopt},
        {"absent", "map_tiles", std::nullopt},
        // Ids and folders from a server are plain names, or name nothing.
        {"../map_tiles/t1", "map_styles", std::nullopt},
        {"t1", "../filer/map_tiles", std::nullopt},
        {"", "map_tiles", std::nullopt},
        {"t1", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.filerId) + " in " + c.folder);
        ::testing::internal::CaptureStdout();
        // Output is captured for each case separately, so the count below covers this one call.
        const std::optional<std::string> path = utility_.getFilePathFor(c.filerId, c.folder);
        const std::string log = ::testing::internal::GetCapturedStdout();
        if (c.found) {
            EXPECT_EQ(path, c.found->string());
            EXPECT_EQ(countOf(log, "FileManagerUtility - mapStyles fileURL: file://" + c.found->string()),
                      1u);
        } else {
            EXPECT_EQ(path, std::nullopt);
        }
    }
    ::testing::internal::CaptureStdout();
    // The path tried is logged even when no file is there, here with the .mbtiles extension of
    // map_tiles.
    EXPECT_EQ(utility_.getFilePathFor("absent", "map_tiles"), std::nullopt);
    EXPECT_EQ(countOf(::testing::internal::GetCapturedStdout(),
                      "FileManagerUtility - mapStyles fileURL: file://" +
                          (filer_ / "map_tiles" / "absent.mbtiles").string()),
              1u);
}

TEST_F(FileManagerUtilityTest, RemovalLeavesNothingAtThePath) {
    const fs::path missing = filer_ / "none";
    ::testing::internal::CaptureStdout();
    // Nothing at the path already counts as removed, so the call returns true; the log has the
    // attempt but no SUCCESS.
    EXPECT_TRUE(utility_.removeFile(missing.string()));
    std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(countOf(log, "FileManagerUtility - removeFile at: " + missing.string()), 1u);
    EXPECT_EQ(log.find("SUCCESS"), std::string::npos);

    const fs::path folder = filer_ / "map_tiles";
    // One file lies a level deeper, so removing the folder has to be recursive.
    write(folder / "a.mbtiles", "a");
    write(folder / "deep" / "b.mbtiles", "b");
    const fs::path file = filer_ / "map_styles" / "s.zip";
    write(file, "s");
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(utility_.removeFile(folder.string()));
    EXPECT_TRUE(utility_.removeFile(file.string()));
    log = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(fs::exists(file));
    // Removing a file leaves the folder it was in.
    EXPECT_TRUE(fs::is_directory(filer_ / "map_styles"));
    // The captured log covers both removals; the path in the message picks out the folder's.
    EXPECT_EQ(countOf(log, "FileManagerUtility - removeFile at: " + folder.string() + " - SUCCESS"), 1u);

    // A dangling link is something at the path too, and goes; what it named is untouched.
    const fs::path link = filer_ / "link";
    fs::create_symlink(filer_ / "nowhere", link);
    EXPECT_TRUE(utility_.removeFile(link.string()));
    // Asks about the link itself. exists() on the link's path would follow it to the missing
    // target and answer false even if the link were still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
}

TEST_F(FileManagerUtilityTest, ReadsAndTestsByPath) {
    const fs::path file = filer_ / "map_styles" / "s.zip";
    // The length is given because a string built from the literal alone would end at the zero byte
    // and hold just "z". The read below has to return all four bytes.
    const std::string bytes("z\0ip", 4);
    write(file, bytes);
    EXPECT_TRUE(utility_.fileExist(file.string()));
    // A folder counts as existing too, so true does not mean that the path can be read as a file.
    EXPECT_TRUE(utility_.fileExist(file.parent_path().string()));
    EXPECT_FALSE(utility_.fileExist((filer_ / "none").string()));
    EXPECT_EQ(utility_.fetchDataFromFile(file.string()), std::vector<uint8_t>(bytes.begin(), bytes.end()));
    write(filer_ / "empty", "");
    // An empty file gives an empty vector, which callers can tell from the nullopt of a failed
    // read.
    EXPECT_EQ(utility_.fetchDataFromFile((filer_ / "empty").string()), std::vector<uint8_t>{});

    // The first path exists but is a folder, the second does not exist; both fail in the same way,
    // with one logged error each.
    for (const fs::path& unreadable : {file.parent_path(), filer_ / "none"}) {
        SCOPED_TRACE(unreadable.string());
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(utility_.fetchDataFromFile(unreadable.string()), std::nullopt);
        EXPECT_EQ(countOf(::testing::internal::GetCapturedStdout(),
                          "FileManagerUtility - fetchDataFromFile - error: "),
                  1u);
    }

    EXPECT_TRUE(FileManagerUtility::isDirectory(file.parent_path()));
    EXPECT_FALSE(FileManagerUtility::isDirectory(file));
    EXPECT_FALSE(FileManagerUtility::isDirectory(filer_ / "none"));
    // A path that runs through a regular file cannot name a folder; the answer is a plain false,
    // as for a missing path.
    EXPECT_FALSE(FileManagerUtility::isDirectory(file / "below-a-file"));
}

}  // namespace
}  // namespace Velnora
