#include "sdk/files/FileManagerUtility.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/PlatformSandbox.h"
#include "sdk/utility/VLPrint.h"
#include "sdk/utility/VLStringsUtils.h"

namespace Velnora {

namespace fs = std::filesystem;

FileManagerUtility& FileManagerUtility::shared() {
    static FileManagerUtility* const instance = new FileManagerUtility();
    return *instance;
}

bool FileManagerUtility::removeFile(const std::string& path) const {
    VLPrint::p(VLPrint::Level::debug, __FILE__, "removeFile(at:)", __LINE__,
               "FileManagerUtility - removeFile at: %s", path.c_str());
    std::error_code error;
    if (!fs::exists(fs::symlink_status(path, error))) return true;
    fs::remove_all(path, error);
    if (error) {
        VLPrint::p(VLPrint::Level::warning, __FILE__, "removeFile(at:)", __LINE__,
                   "FileManagerUtility - removeFile FAILED with error - %s", error.message().c_str());
        return false;
    }
    VLPrint::p(VLPrint::Level::debug, __FILE__, "removeFile(at:)", __LINE__,
               "FileManagerUtility - removeFile at: %s - SUCCESS", path.c_str());
    return true;
}

bool FileManagerUtility::fileExist(const std::string& path) const {
    std::error_code error;
    return fs::exists(path, error);
}

std::optional<std::vector<uint8_t>> FileManagerUtility::fetchDataFromFile(const std::string& path) const {
    std::error_code error;
    if (fs::is_directory(path, error)) {
        error = std::make_error_code(std::errc::is_a_directory);
    } else {
        errno = 0;
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            if (!in.bad()) return bytes;
        }
        error = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
    }
    VLPrint::p(VLPrint::Level::warning, __FILE__, "fetchDataFromFile(at:)", __LINE__,
               "FileManagerUtility - fetchDataFromFile - error: %s", error.message().c_str());
    return std::nullopt;
}

std::optional<std::string> FileManagerUtility::getFilePathFor(const std::string& filerId,
                                                              const std::string& parentDir) const {
    if (!VLStringsUtils::isPlainFileName(filerId) || !VLStringsUtils::isPlainFileName(parentDir)) {
        VLPrint::p(VLPrint::Level::error, __FILE__, "getFilePathFor(filerId:at:)", __LINE__,
                   "FileManagerUtility - not a plain file-storage id or folder: %s in %s", filerId.c_str(),
                   parentDir.c_str());
        return std::nullopt;
    }
    const std::string extension = parentDir == kMapStylesFolder ? ".zip" : ".mbtiles";
    const fs::path location = fs::absolute(fs::path(PlatformSandbox::libraryDirectory()) / "filer" /
                                           parentDir / (filerId + extension));
    VLPrint::p(VLPrint::Level::debug, __FILE__, "getFilePathFor(filerId:at:)", __LINE__,
               "FileManagerUtility - mapStyles fileURL: file://%s", location.string().c_str());
    if (!fileExist(location.string())) return std::nullopt;
    return location.string();
}

bool FileManagerUtility::isDirectory(const fs::path& location) {
    std::error_code error;
    const fs::file_status status = fs::status(location, error);
    return !error && fs::is_directory(status);
}

}  // namespace Velnora
