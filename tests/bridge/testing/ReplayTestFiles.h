#pragma once

// Recordings written for one test: UTF-8 text saved in the encoding a case asks for, under the test's own
// temporary directory.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "tools/synthetic/SyntheticWalkFiles.h"

namespace Velnora::TestDoubles {

enum class FileEncoding { Utf8, Utf16LittleMark, Utf16BigMark, Utf16Unmarked, Utf16BigUnmarked };

inline std::string encode(std::string_view utf8, FileEncoding encoding) {
    if (encoding == FileEncoding::Utf8) return std::string(utf8);
    std::string little = VelnoraCpp::Synthetic::utf16FileBytes(utf8);  // FF FE, then little-endian units
    if (encoding == FileEncoding::Utf16LittleMark) return little;
    if (encoding == FileEncoding::Utf16Unmarked) return little.substr(2);
    for (size_t i = 0; i + 1 < little.size(); i += 2) std::swap(little[i], little[i + 1]);
    if (encoding == FileEncoding::Utf16BigUnmarked) return little.substr(2);
    return little;  // FE FF, then big-endian units
}

// The test directories made in this process, removed when it ends so that no run leaves them behind
// in the shared temporary directory.
class TestDirectories {
  public:
    TestDirectories() = default;
    TestDirectories(const TestDirectories&) = delete;
    TestDirectories& operator=(const TestDirectories&) = delete;
    ~TestDirectories() {
        for (const auto& directory : directories_) {
            std::error_code ignored;
            std::filesystem::remove_all(directory, ignored);
        }
    }

    void add(const std::filesystem::path& directory) {
        if (std::find(directories_.begin(), directories_.end(), directory) == directories_.end())
            directories_.push_back(directory);
    }

  private:
    std::vector<std::filesystem::path> directories_;
};

inline TestDirectories& testDirectories() {
    static TestDirectories directories;
    return directories;
}

// Writes `bytes` to a file named `name` in the running test's directory; returns its path.
inline std::string writeTestFile(const std::string& name, const std::string& bytes) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string directoryName = std::string(test->test_suite_name()) + "." + test->name();
    for (char& c : directoryName) {
        if (c == '/') c = '_';
    }
    const std::filesystem::path directory = std::filesystem::path(::testing::TempDir()) / directoryName;
    std::filesystem::create_directories(directory);
    testDirectories().add(directory);
    const std::filesystem::path path = directory / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path.string();
}

}  // namespace Velnora::TestDoubles
