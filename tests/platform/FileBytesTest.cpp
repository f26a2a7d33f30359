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

// A file read in place at its stated size: whole at sizes around the first buffer's, and a system file
// whose stated size is 0 while it holds pages of text is still read whole.
TEST(FileBytesTest, FilesReadWholeWhateverSizeTheyStateOrHold) {
    const fs::path root = fs::path(::testing::TempDir()) / "velnora_file_bytes_sizes";
    fs::remove_all(root);
    fs::create_directories(root);
    for (const size_t size : {size_t{1}, size_t{4095}, size_t{4096}, size_t{4097}, size_t{1} << 20}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
        const fs::path path = root / ("file" + std::to_string(size));
        std::ofstream(path, std::ios::binary) << bytes;
        EXPECT_EQ(readFileBytes(path.string()), bytes);
    }
    fs::remove_all(root);

    // The process's memory map: several pages of text, so it is read on past the first buffer.
    ASSERT_EQ(fs::file_size("/proc/self/smaps"), 0U);
    const std::optional<std::string> smaps = readFileBytes("/proc/self/smaps");
    ASSERT_TRUE(smaps.has_value());
    EXPECT_GT(smaps->size(), 4096U);
    EXPECT_NE(smaps->find("Rss:"), std::string::npos);
    EXPECT_EQ(smaps->back(), '\n');
}

}  // namespace
}  // namespace Velnora
