/*
 * Checks paths by querying the file system and by trial opening, and returns what it finds as
 * message text, where an empty string means that no problem was found.
 */
#include "tools/velnora/InputFiles.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace Velnora::Tools {

namespace fs = std::filesystem;

std::string inputFileProblem(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) return path + ": no such file";
    if (fs::is_directory(status)) return path + ": is a directory, not a file";
    std::ifstream file(path, std::ios::binary);
    if (!file) return path + ": cannot be read (" + std::strerror(errno) + ")";
    return std::string();
}

std::string outputFileProblem(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return path + ": is a directory; name a file to write";
    fs::path folder = fs::path(path).parent_path();
    // A bare name such as "out.csv" has an empty parent path, so the current folder is checked.
    if (folder.empty()) folder = ".";
    const fs::file_status status = fs::status(folder, ec);
    if (!fs::exists(status)) return path + ": its folder " + folder.string() + " does not exist";
    if (!fs::is_directory(status)) return path + ": " + folder.string() + " is not a folder";
    // Making a new entry in a folder takes both write and search permission on it.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return path + ": its folder " + folder.string() + " is not writable (" + std::strerror(errno) + ")";
    // A file that already exists must be writable itself; for a missing one the folder check is
    // enough.
    if (fs::exists(path, ec) && ::access(path.c_str(), W_OK) != 0)
        return path + ": cannot be written (" + std::strerror(errno) + ")";
    return std::string();
}

std::string writeFailure(const std::string& path) {
    // Saved first, because building the message may change errno. For the same reason, call this
    // straight after the failed write.
    const int error = errno;
    return path + ": cannot be written" + (error != 0 ? std::string(" (") + std::strerror(error) + ")" : "");
}

}  // namespace Velnora::Tools
