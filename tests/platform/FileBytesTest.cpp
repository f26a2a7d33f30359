#include "platform/FileBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/TextFile.h"
#include "platform/UserDefaults.h"

namespace Velnora {
namespace {

namespace fs = std::filesystem;

// Every whole-file reader answers nothing, without throwing, where a file is expected and a directory
// stands: a backup or settings file replaced by a folder must not end the process.
TEST(FileBytesTest, ADirectoryOrMissingPathReadsAsNothingAndAFileReadsWhole) {
    const fs::path root = fs::path(::testing::TempDir()) / "velnora_file_bytes";
    fs::remove_all(root);
    fs::create_directories(root / "Backup.zip");
    const std::string bytes("a\0b\xFF", 4);
    std::ofstream(root / "plain.bin", std::ios::binary) << bytes;
    std::ofstream(root / "empty.bin", std::ios::binary);

    struct Case {
        const char* name;
        fs::path path;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"directory", root / "Backup.zip", std::nullopt},
        {"missing", root / "missing.bin", std::nullopt},
        {"file", root / "plain.bin", bytes},
        {"empty file", root / "empty.bin", std::string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readFileBytes(c.path.string()), c.expected);
        const auto data = readFileData(c.path.string());
        ASSERT_EQ(data.has_value(), c.expected.has_value());
        if (data) {
            EXPECT_EQ(std::string(data->begin(), data->end()), *c.expected);
        }
        EXPECT_EQ(readTextFile(c.path.string(), TextEncoding::Utf8).has_value(), c.expected.has_value());
    }

    // A settings file that is a directory leaves the defaults in force.
    UserDefaults defaults;
    defaults.open((root / "Backup.zip").string());
    EXPECT_FALSE(defaults.objectForKey("anything").has_value());
    fs::remove_all(root);
}

}  // namespace
}  // namespace Velnora
