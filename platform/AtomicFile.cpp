/*
 * Writing and clean-up meet in one name pattern: a write fills a temporary sibling of its target
 * and renames it into place, and a process killed before the rename leaves that sibling behind.
 * The removers find such siblings by name, either for one target or for the targets in a folder
 * that the caller accepts. The temporary file of a running write looks just like a leftover, so
 * clean-up has to come before writing starts.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/utils/tools/DebugLog.h"

namespace Velnora {

using VelnoraCpp::debugLog;

namespace {

// The characters mkstemp puts in place of "XXXXXX".
constexpr std::size_t kTempSuffixSize = 6;
bool isTempSuffixChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

// For the target "map.db" the name must have 6 + 2 + 6 = 14 characters, as ".map.db.a1B2c3" has.
// Checking the length first keeps the later indexes in range.
bool AtomicFile::isLeftoverOf(std::string_view fileName, std::string_view targetName) {
    // "." + target + "." + six characters of mkstemp's alphabet.
    if (targetName.empty() || fileName.size() != targetName.size() + 2 + kTempSuffixSize) return false;
    if (fileName.front() != '.' || fileName.substr(1, targetName.size()) != targetName ||
        fileName[targetName.size() + 1] != '.') {
        return false;
    }
    const std::string_view suffix = fileName.substr(fileName.size() - kTempSuffixSize);
    return std::all_of(suffix.begin(), suffix.end(), isTempSuffixChar);
}

std::optional<std::string> AtomicFile::leftoverTarget(std::string_view fileName) {
    // "." + target + "." + six characters, the target not empty.
    if (fileName.size() < 3 + kTempSuffixSize) return std::nullopt;
    // Cut out by position alone: ".map.db.a1B2c3" gives 14 - 2 - 6 = 6 characters from index 1,
    // "map.db". The dots and the suffix are checked next.
    const std::string_view target = fileName.substr(1, fileName.size() - 2 - kTempSuffixSize);
    if (!isLeftoverOf(fileName, target)) return std::nullopt;
    return std::string(target);
}

int AtomicFile::removeLeftoversIn(const std::string& folder,
                                  const std::function<bool(std::string_view)>& ownTarget, bool recursive) {
    int removed = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code kind;
        // A linked folder is not entered, so the walk stays below `folder` and cannot loop through
        // a link.
        if (recursive && it->is_directory(kind) && !it->is_symlink(kind)) {
            removed += removeLeftoversIn(it->path().string(), ownTarget, true);
            continue;
        }
        const std::optional<std::string> target = leftoverTarget(it->path().filename().string());
        if (!target || !ownTarget(*target) || !it->is_regular_file(kind)) continue;
        std::error_code removal;
        // A file that is already gone gives false without an error, so it is neither counted nor
        // logged.
        if (std::filesystem::remove(it->path(), removal)) {
            ++removed;
        } else if (removal) {
            debugLog.d("AtomicFile: cannot remove %s: %s", it->path().c_str(), removal.message().c_str());
        }
    }
    return removed;
}

void AtomicFile::removeLeftovers(const std::string& path) {
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    const std::string name = target.filename().string();
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (!isLeftoverOf(it->path().filename().string(), name)) continue;
        std::error_code removal;
        if (it->is_regular_file(removal) && !std::filesystem::remove(it->path(), removal) && removal) {
            debugLog.d("AtomicFile: cannot remove %s: %s", it->path().c_str(), removal.message().c_str());
        }
    }
}

bool AtomicFile::write(const std::string& path, std::string_view bytes, const char* what) {
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    // A rename cannot cross file systems, hence the target's own folder.
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temp.data());  // creates the file with mode 0600
    if (fd < 0) {
        debugLog.e("%s: cannot create a temporary file in %s: %s", what, folder.c_str(), strerror(errno));
        return false;
    }
    // The umask may have taken bits from the mode at creation; this sets it exactly.
    bool ok = fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    size_t written = 0;
    while (ok && written < bytes.size()) {
        // One call may take only part of the bytes, so the loop goes on from `written`.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) written += static_cast<size_t>(n);
    }
    // Flushed before the rename, or a crash could leave the target's name on a file whose bytes
    // never reached the disk.
    ok = ok && fsync(fd) == 0;
    // Closed even after a failed step, so the descriptor never leaks.
    const int closed = close(fd);
    ok = ok && closed == 0 && rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        debugLog.e("%s: cannot write %s: %s", what, path.c_str(), strerror(errno));
        unlink(temp.c_str());
        return false;
    }
    // Flushing the folder makes the rename itself last through a power loss. The result stays true
    // if this fails, as the target already has the new bytes.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    return true;
}

}  // namespace Velnora
