#pragma once

// Whole-file writes that a crash cannot tear: the bytes go to a temporary file in the same folder, are
// flushed to the disk, and the temporary file is renamed over the target. A reader (or the next process)
// sees the old file or the new one, never a part of either.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Velnora {

class AtomicFile {
  public:
    AtomicFile() = delete;

    // Replaces the file at `path` with `bytes`, private to the user (mode 0600). The folder must exist.
    // True when the file now holds the bytes; false, with a logged error naming `what` and the path,
    // when any step failed (the old file, if any, is then untouched and no temporary file is left).
    static bool write(const std::string& path, std::string_view bytes, const char* what);

    // Removes the temporary files that writes of `path` killed before their rename left in its folder
    // (".<name>.XXXXXX"); other files are left alone. Call it where no write of `path` can be running.
    static void removeLeftovers(const std::string& path);
    // Whether `fileName` is the name of a temporary file of a write of a file named `targetName`.
    static bool isLeftoverOf(std::string_view fileName, std::string_view targetName);
    // The name of the file whose write `fileName` is the temporary file of; nothing when it is none.
    static std::optional<std::string> leftoverTarget(std::string_view fileName);
    // Removes every temporary file directly in `folder` (with `recursive`, in the folders below it too)
    // that a killed write of a file named as `ownTarget` accepts left there, whatever became of that
    // file; every other file stays, so that only a store's own leftovers go from a folder it may share.
    // Call it where no such write can be running: at the start of the store that writes them. Returns
    // how many files went.
    static int removeLeftoversIn(const std::string& folder,
                                 const std::function<bool(std::string_view)>& ownTarget,
                                 bool recursive = false);
};

}  // namespace Velnora
