#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/utils/tools/DebugLog.h"

namespace Velnora {

using VelnoraCpp::debugLog;

bool AtomicFile::write(const std::string& path, std::string_view bytes, const char* what) {
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temp.data());  // creates the file with mode 0600
    if (fd < 0) {
        debugLog.e("%s: cannot create a temporary file in %s: %s", what, folder.c_str(), strerror(errno));
        return false;
    }
    bool ok = fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    size_t written = 0;
    while (ok && written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) written += static_cast<size_t>(n);
    }
    ok = ok && fsync(fd) == 0;
    const int closed = close(fd);
    ok = ok && closed == 0 && rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        debugLog.e("%s: cannot write %s: %s", what, path.c_str(), strerror(errno));
        unlink(temp.c_str());
        return false;
    }
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    return true;
}

}  // namespace Velnora
