/*
 * Deletes the SDK's stored data in two passes: a fixed list of names in the Documents folder, then
 * whatever lies directly in the map-style folder. The filesystem calls that touch the disk take an
 * error code, so a failure turns into a log line instead of an exception. The first pass does not
 * decide whether the second runs.
 */
#include "sdk/utility/VLStorageUtils.h"

#include <filesystem>
#include <system_error>

#include "platform/PlatformSandbox.h"
#include "sdk/utility/VLPrint.h"

namespace Velnora {

namespace {

namespace fs = std::filesystem;

void logLine(VLPrint::Level level, int line, const char* text) {
    VLPrint::p(level, __FILE__, "clearLocalStorage()", line, "%s", text);
}

}  // namespace

// Each name is joined to the Documents folder and deleted with everything below it, so a name
// added here must belong to the SDK alone.
const std::vector<std::string>& VLStorageUtils::sdkDocumentItems() {
    static const std::vector<std::string> items = {"DataModel.sqlite", "images", "images.json", "MapData"};
    return items;
}

std::string VLStorageUtils::filerDir() {
    return (fs::path(PlatformSandbox::libraryDirectory()) / "filer" / "map_styles").string();
}

void VLStorageUtils::clearLocalStorage() {
    std::error_code error;
    const fs::path documents = PlatformSandbox::documentsDirectory();
    if (!fs::is_directory(documents, error)) {
        logLine(VLPrint::Level::warning, __LINE__, "cannot delete file, and clear local storage failed");
    } else {
        for (const std::string& name : sdkDocumentItems()) {
            const fs::path item = documents / name;
            // The status is that of a link itself, so a link whose target is gone still counts as
            // present and is removed. An absent name is skipped without a log line.
            if (!fs::exists(fs::symlink_status(item, error))) continue;
            fs::remove_all(item, error);
            if (error) logLine(VLPrint::Level::warning, __LINE__, "cannot delete file");
        }
        logLine(VLPrint::Level::debug, __LINE__, "SUCCESS! successfully clear all local storage");
    }

    // Listed first, removed after: removing entries while a listing runs may skip some.
    std::vector<fs::path> styles;
    // A failed open or step sets the error and ends the loop, so the check below covers both,
    // including a folder that does not exist.
    for (fs::directory_iterator it(filerDir(), error), end; !error && it != end; it.increment(error)) {
        styles.push_back(it->path());
    }
    if (error) {
        logLine(VLPrint::Level::warning, __LINE__,
                "cannot delete file from map_styles folder, and clear local storage failed ");
        return;
    }
    for (const fs::path& style : styles) {
        std::error_code removeError;
        fs::remove_all(style, removeError);
        if (removeError) logLine(VLPrint::Level::warning, __LINE__, "cannot delete file");
    }
}

}  // namespace Velnora
