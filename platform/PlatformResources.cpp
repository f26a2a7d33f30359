/*
 * Maps a resource name and type to a file path under one process-wide, mutex-guarded directory.
 * pathForResource() works on a copy of that directory, so the lock is not held while the file
 * system is queried.
 */
#include "platform/PlatformResources.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace Velnora {

namespace {

struct ResourceState {
    VelnoraCpp::Mutex mutex;
    std::string directory VL_GUARDED_BY(mutex) = ".";
};

ResourceState& state() {
    static ResourceState* const resources = new ResourceState();
    return *resources;
}

}  // namespace

void PlatformResources::setResourceDirectory(std::string directory) {
    ResourceState& resources = state();
    VelnoraCpp::MutexLock lock(resources.mutex);
    resources.directory = std::move(directory);
}

std::string PlatformResources::resourceDirectory() {
    ResourceState& resources = state();
    VelnoraCpp::MutexLock lock(resources.mutex);
    return resources.directory;
}

std::optional<std::string> PlatformResources::pathForResource(const std::string& name,
                                                              const std::string& type) {
    // A name that could leave the directory is no resource of the application.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return std::nullopt;
    // With the directory "." the name "zones" and type "csv" give "./zones.csv".
    const std::filesystem::path path = std::filesystem::path(resourceDirectory()) / (name + "." + type);
    std::error_code error;
    // With the error_code overload, a missing file or a failed query ends in nullopt instead of an
    // exception.
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    return path.string();
}

}  // namespace Velnora
